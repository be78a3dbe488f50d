// The fast impact path as one object, owned by the model: the visiting order of the
// round under way (to sum upcoming agents together), the table of terms, a padded copy
// of the grid's strategy codes and the decisions kept between visits. Every decision it
// gives is the one the reference sum gives (model/impact.h), bit for bit and draw for
// draw; UpdateAgent calls it, tests and benchmarks read its counters.
//
// Codes is the torus of strategy codes padded by Radius cells on every side (a cell
// near an edge appears up to four times), so that every agent's neighbours lie at the
// same distances in memory. A kept decision (the set of strategies tied at the top)
// stays valid while none of the cells of the agent's neighbourhood, itself included,
// has changed its code, and the terms it was taken with still hold. Changes made to the
// grid from outside (set-up, interventions, tests) are found by comparing codes: all
// of them when a round is planned, the visited agent's neighbourhood at an unplanned
// visit.
//
// What a visit reads of its own agent is one byte (State, by agent number): the agent's
// code in the top bits and the set tied at the top of its last decision in the low
// ones. Whether that decision still holds is kept one of two ways, chosen for each
// planned round by how many agents changed in the last: in a quiet round, by the tied
// set itself (none when 0), so that a settled visit in a large world touches one line
// of its own; in a round of many changes, by one bit an agent (Kept, row by row), so
// that a change drops the decisions around it in an array an eighth of State's size. A
// drop clears a row's reach a word or a few at a time through masks. Its memory: about
// 2.3 bytes an agent at 15 rings in large worlds.
//
// A decision needs only the set tied at the top. Where the weights fall steeply over the
// rings, a sum for a decision stops after an inner ring when one candidate there leads
// every other by more than the outer rings (and the rounding of their additions) can
// move the two: that candidate alone tops the whole sums as well. Otherwise the sum goes
// on from where it stopped, adding the same terms in the same order. Impacts asked for
// as numbers (Impacts) are always whole sums, and so are those of decisions at a
// temperature above 0, which weigh every strategy by its exact net impact: there no
// decision is kept, and every visit sums.
//
// In rounds where agents keep changing (noise, a population still settling) almost every
// kept decision would be dropped, though most changes move a sum far less than its lead.
// There a decision with one strategy at the top is kept with its leeway (Leeway): how far
// the top's whole sum leads every other's, less the bounds on the rounding of the
// reference's additions (and, for a sum that stopped early, on the rings left), in fixed
// point (2^-LeewayShift a unit, rounded down). A change within reach spends, for every
// agent around it, the range of what it moves the candidates' terms there (rounded up:
// the most it can move one lead), and a
// decision holds while its leeway is not below 0: the true sums then still have the same
// single strategy at the top, and so have the reference's. A decision with a tie at the
// top is kept with leeway 0, so that a change that moves any term drops it, as it does
// elsewhere; a change of the agent's own strategy drops its decision. Whether a round
// keeps leeways is chosen by the last one's changes.
#pragma once

#include "model/world.h"
#include "platform/system.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace model {

struct Model;

// v made n copies of value, its memory newly taken where it needs more and then, before
// it is written, advised for large pages: the arrays of a large world are read all over.
template <typename T>
void AssignLarge(std::vector<T>& v, std::size_t n, const T& value)
{
    if (v.capacity() < n) {
        std::vector<T>().swap(v);
        v.reserve(n);
        platform::AdviseLargePages(v.data(), n * sizeof(T));
    }
    v.assign(n, value);
}

constexpr int SlotCount = 10;  // strategies a count or an impact list has room for

// Net impacts of strategies 1 .. StrategyCount (index 0 unused).
using ImpactList = std::array<double, SlotCount + 1>;

constexpr int PlanBatch = 8;   // agents summed together
constexpr int TermLanes = 8;   // candidates per term row (5 used at most)
constexpr int MaxCandidates = 5;  // the most strategies the fast sum takes; more go to the reference

// The terms of one ring: Rows[t][s - 1] is what a neighbour holding t adds to
// candidate s, computed by the reference's own expression; row 0, for a code the sum
// does not take, adds nothing.
struct alignas(64) TermBlock {
    double Rows[MaxCandidates + 1][TermLanes]{};
};

// Rings First .. Last of a neighbourhood.
struct RingSpan {
    int First, Last;
};

class FastImpacts {
public:
    FastImpacts();

    // Empties every kept decision and plan and sizes the state for world.
    void Resize(const World& world);

    // The visiting order of the round about to be played (agent numbers, order[0]
    // visited first), so that upcoming agents are summed together. Brings the state up
    // to date with the grid. Optional: a visit that is not the one the plan expects
    // drops the plan for the rest of the round. The order is read where it lies, so it
    // must stay as it is until the round's last visit.
    void PlanVisits(Model& m, const std::int32_t* order, int count);

    // The decision of the agent at (x, y) visited now: the strategy adopted, with one
    // draw from m's generator on an exact tie, and the strategy the agent holds. Leaves
    // m.SwitchCost as the reference's calls in order would.
    struct Decision {
        std::uint8_t Chosen, Own;
    };
    Decision Decide(Model& m, int x, int y);
    // The rest of the round goes unplanned.
    void DropPlan() { PlanCount = 0; }
    // The agent at (x, y) is visited and passed over (a fixed agent): the plan moves on.
    void PassOver(const Model& m, int x, int y);
    // The agent at (x, y) has just taken a new strategy through the model.
    void NoteStrategy(Model& m, int x, int y);

    // impacts[s] for s = 1 .. StrategyCount of the agent at (x, y), each equal to
    // ImpactOf(m, x, y, s); m.SwitchCost as the last candidate's.
    void Impacts(Model& m, int x, int y, ImpactList& impacts);

    // Kept decisions taken (the default) or not: off only to measure what they save.
    void SetReuse(bool reuse) { Reuse = reuse; }
    // Kept decisions held as bits (true) or in the tied sets: chosen by each planned
    // round; set here only to measure or test either way.
    void HoldKeptInBits(bool bits);
    // Decisions kept with their leeway where rounds change many agents (the default) or
    // never: off only to measure what they save.
    void SetLeeway(bool leeway)
    {
        LeewayAllowed = leeway;
        if (!leeway)
            KeepLeeway(false);
    }
    // The baseline build of the sum in place of the one for wide vector units.
    void UseBaselineSum(bool baseline);
    // Decisions given, and of them those taken from a kept decision.
    std::int64_t Visits() const { return VisitCount; }
    std::int64_t Reused() const { return ReusedCount; }
    // The bytes this object holds for its world.
    std::size_t Bytes() const;

private:
    using SumFunction = void (*)(const std::uint8_t*, const int*, int, const std::int32_t*, const TermBlock*, RingSpan,
                                 int, double (*)[TermLanes]);

    static bool Warm(const Model& m);  // a temperature above 0: every decision weighs whole sums
    bool TermsFit(const Model& m) const;
    bool TermsCurrent(const Model& m) const;
    void BuildTerms(const Model& m);
    bool Sync(const Model& m);
    void SyncAround(const Model& m, int x, int y);
    void WriteCode(int x, int y, std::uint8_t code);
    void DropKeptAround(int x, int y);
    void DropAllKept();
    static constexpr std::uint8_t TiedBits = 0x1F;  // a set of MaxCandidates strategies
    static constexpr int CodeShift = 5;
    std::size_t KeptWord(int agent) const
    {
        return static_cast<std::size_t>((agent - 1) / Width) * KeptStride + static_cast<std::size_t>((agent - 1) % Width) / 64;
    }
    static std::uint64_t KeptBit(int agent, int width) { return std::uint64_t{1} << ((agent - 1) % width % 64); }
    bool IsKept(int agent) const
    {
        return KeptInBits ? (Kept[KeptWord(agent)] & KeptBit(agent, Width)) != 0
                          : (State[static_cast<std::size_t>(agent - 1)] & TiedBits) != 0 &&
                                (!Lenient || Leeway[static_cast<std::size_t>(agent - 1)] >= 0);
    }
    void ClearKeptBits(std::uint64_t* row, int from, int to);
    void DropKeptBitsAround(int x, int y);
    void DropKeptTiedAround(int x, int y);
    int CodeIndex(int x, int y) const { return (x - 1 + Radius) * CodeStride + (y - 1 + Radius); }
    void SumMany(Model& m, const int* agentNos, int count, ImpactList* impacts);
    // stops[k], where given: the stop after which agent k's sum ended, or -1 for a whole sum.
    void SumToDecide(Model& m, const int* agentNos, int count, ImpactList* impacts, int* stops = nullptr);
    bool Decided(const double* impacts, int n, const double* slack) const;
    void PlanStops(int n);
    void BuildLeewayRows(int n);
    void KeepLeeway(bool on);
    void SpendLeewayAround(int x, int y, int from, int to);
    std::int64_t LeewayOf(const ImpactList& impacts, int n, int stop) const;
    void SumAheadFrom(Model& m, int pos);
    struct PlannedSum;
    const PlannedSum& PlannedImpacts(Model& m, int pos);
    void DropPlannedNear(int x, int y);
    void ForgetAhead();
    void Prefetch(const Model& m, int agent) const;
    void PrefetchCodes(const Model& m, int agent) const;

    // The world.
    int Width = 0, Height = 0, Radius = 0;
    int CodeStride = 0;                  // Height + 2 x Radius
    std::vector<std::int32_t> Walk;      // neighbour offsets in Codes, in walk order
    std::vector<std::uint8_t> Codes;     // (Width + 2R) x (Height + 2R), column by column
    // Agent n - 1: its code (CodeShift up; the low three bits of it), and bit s - 1 for
    // each strategy s tied at the top of its kept decision. Followed by DropSpan bytes
    // that a drop may touch but never changes.
    std::vector<std::uint8_t> State;
    // For up to MaxMaskRadius rings, a drop clears a row of a neighbourhood a word at a
    // time: MaskWords words of agents' bytes from column x - Radius on, or the two words
    // of bits holding that reach.
    static constexpr int MaxMaskRadius = 31;
    static constexpr int DropSpan = 64;
    int MaskWords = 0;
    // Whether agent n's last decision still holds, while KeptInBits: row (n - 1) div
    // Width, bit (n - 1) mod Width of the row's KeptStride words, and one word more that
    // a drop may touch but never sets.
    bool KeptInBits = false;
    std::vector<std::uint64_t> Kept;
    std::size_t KeptStride = 0;
    // A round with at least this share of changing visits is followed by one with kept
    // decisions as bits.
    static constexpr int BusyShare = 16;  // 1 in 16
    int LastChanges = 0, LastVisits = 0;
    // Worlds whose state outgrows the caches close to the core: a change's writes are
    // fetched ahead as well.
    static constexpr int LargeWorldAgents = 1 << 16;
    bool LargeWorld = false;
    int CodesAhead = 4;  // visits ahead whose codes are fetched
    std::vector<int> Changed;            // cells a sync found changed, while they are few

    // The terms and what they were built for.
    int TermImpact = -1, TermDistancePar = -1, TermDimSize = -1, TermStrategyCount = -1;
    double TermThreshold = 0;
    bool TermWarm = false;  // built for a temperature above 0
    double TermDistances[MaxCandidates + 1][MaxCandidates + 1]{};
    std::vector<TermBlock> Terms;        // rings 0 .. Radius (0 unused)
    // Where the outer rings weigh little, a sum for a decision may stop after ring
    // Stops[j] (j < StopCount) if its top candidate leads the others by more than the
    // rings left can move them: Slack[j][s] bounds what rings Stops[j] + 1 .. Radius add
    // to candidate s, rounding included; Scale[s] bounds every partial sum.
    static constexpr int MaxStops = 3;
    int StopCount = 0;
    int Stops[MaxStops]{};
    double Slack[MaxStops][MaxCandidates + 1]{};
    double Scale[MaxCandidates + 1]{};
    SumFunction Sum;

    // The plan of the round under way.
    const std::int32_t* Order = nullptr;
    int PlanCount = 0;  // visits planned; 0 when there is no plan
    int Next = 0;       // position in Order of the visit expected next
    int PlanChanges = 0;  // changes in the round so far
    // Sums taken ahead of their visits, a batch at a time: the position in Order each is
    // for, the agent's cell, and whether it still holds (no change within reach since,
    // and not yet taken).
    struct PlannedSum {
        int Pos = -1, X = 0, Y = 0;
        bool Valid = false;
        int Stop = -1;  // as SumToDecide's stops
        ImpactList Impacts{};
    };
    std::array<PlannedSum, 2 * PlanBatch> Ahead{};

    // Leeways, while Lenient: agent n's at Leeway[n - 1], for the decision its tied set
    // holds. LeewayRow(from, to, |dy|): what a change from code `from` to `to` spends of
    // the leeways of a row |dy| away, columns -Radius .. +Radius (0 at the change itself).
    bool LeewayAllowed = true;
    bool Lenient = false;
    bool LeewayUsable = false;  // the terms fit the fixed point and the table its size
    int LeewayShift = 0;
    std::vector<std::int64_t> Leeway;
    std::vector<std::int64_t> LeewayRows;
    const std::int64_t* LeewayRow(int from, int to, int rowDistance) const
    {
        return LeewayRows.data() +
               ((static_cast<std::size_t>(from) * (MaxCandidates + 1) + static_cast<std::size_t>(to)) *
                    static_cast<std::size_t>(Radius + 1) +
                static_cast<std::size_t>(rowDistance)) *
                   static_cast<std::size_t>(2 * Radius + 1);
    }
    // A round changing at most one agent in LeewayShare visits, and at least one in
    // QuietShare, is followed by one that keeps leeways: a fresh population changes more
    // and settles in a few rounds, while in a quiet round few decisions are dropped and
    // reading leeways as well costs more than it saves. Beyond
    // MaxLeewayRadius rings the table of what changes spend grows too large.
    static constexpr int LeewayShare = 16;
    static constexpr int QuietShare = 512;
    static constexpr int MaxLeewayRadius = 64;

    bool Reuse = true;
    std::int64_t VisitCount = 0;
    std::int64_t ReusedCount = 0;
};

}  // namespace model
