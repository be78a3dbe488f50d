#include "model/fast_impacts.h"

#include "model/impact.h"
#include "model/impact_kernel.h"
#include "model/update.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace model {

namespace {

bool WideSumAvailable()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
#else
    return false;
#endif
}

SumBatchFunction SumFor(bool wide)
{
#if defined(__x86_64__)
    if (wide && WideSumAvailable())
        return SumBatchWide;
#else
    (void)wide;
#endif
    return SumBatchBaseline;
}

// The code the sum reads for an agent: its strategy number, or 0 for one that no term
// row holds (the fast sum takes at most MaxCandidates strategies).
std::uint8_t CodeOf(const Slots& cell, bool oneDimension)
{
    const std::uint8_t code =
        oneDimension ? cell[1] : static_cast<std::uint8_t>(1 + 2 * (cell[1] == 1) + (cell[2] == 1));
    return code <= MaxCandidates ? code : 0;
}

// How far past the visit under way the plan looks for agents to sum together: enough
// to fill a batch in settled rounds, where most agents decide from a kept decision.
constexpr int PlanReach = 256;
constexpr int PrefetchAhead = 32;
// How little the rings after each of a decision's early looks may add, as shares of what
// ring 1 may, for the look to be worth taking: the first settles a good part of the
// decisions of a fresh population under steeply falling weights, the last nearly all.
constexpr double StopShares[] = {0.05, 0.02, 0.005};
// How many of the visits ahead that need a sum a batch covers, those whose sums still
// hold included. A sum taken j visits ahead survives while none of the j agents visited
// before it changes within reach: about (1 - c q)^j for a share c of agents changing
// and a share q of the world within reach. Where that is small (a fresh population in a
// small world) a batch looks only a few visits ahead; a dropped sum costs a whole sum
// again, while a batch of a few costs little more than one alone.
int AheadHorizon(int radius, int agents, int changes, int visits)
{
    const double reach = static_cast<double>(NeighbourCountOf(radius) + 1) / agents;
    const double changing = (changes + 1.0) / (visits + 2.0);
    const double horizon = 0.35 / (reach * changing);
    return horizon >= PlanBatch ? PlanBatch : horizon <= 3 ? 3 : static_cast<int>(horizon);
}

}  // namespace

void SumBatchBaseline(const std::uint8_t* codes, const int* bases, int count, const std::int32_t* walk,
                      const TermBlock* terms, RingSpan rings, int candidates, double (*sums)[KernelLanes])
{
    typedef double V2 __attribute__((vector_size(16)));
    if (candidates <= 2) {
        SumBatchOfCount<V2, 1>(codes, bases, count, walk, terms, rings, sums);
        return;
    }
    // Two or three vectors an agent: four agents at a time keep the sums in registers.
    for (int first = 0; first < count; first += 4) {
        const int part = count - first < 4 ? count - first : 4;
        if (candidates <= 4)
            SumBatchOfCount<V2, 2>(codes, bases + first, part, walk, terms, rings, sums + first);
        else
            SumBatchOfCount<V2, 3>(codes, bases + first, part, walk, terms, rings, sums + first);
    }
}

FastImpacts::FastImpacts() : Sum(SumFor(true)) {}

void FastImpacts::UseBaselineSum(bool baseline)
{
    Sum = SumFor(!baseline);
}

void FastImpacts::Resize(const World& world)
{
    Width = world.Width;
    Height = world.Height;
    Radius = world.Radius;
    CodeStride = Height + 2 * Radius;
    Walk.clear();
    Walk.reserve(static_cast<std::size_t>(NeighbourCountOf(Radius)));
    WalkNeighbours(Radius, [this](int dx, int dy, int) { Walk.push_back(dx * CodeStride + dy); });
    AssignLarge<std::uint8_t>(Codes, static_cast<std::size_t>(Width + 2 * Radius) * static_cast<std::size_t>(CodeStride), 0);
    AssignLarge<std::uint8_t>(State, static_cast<std::size_t>(world.AgentCount()) + DropSpan, 0);
    KeptInBits = false;
    KeptStride = static_cast<std::size_t>(Width + 63) / 64;
    Kept.assign(KeptStride * static_cast<std::size_t>(Height) + 1, 0);
    LastChanges = LastVisits = 0;
    Lenient = false;
    std::vector<std::int64_t>().swap(Leeway);
    MaskWords = Radius <= MaxMaskRadius ? (2 * Radius + 1 + 7) / 8 : 0;
    LargeWorld = world.AgentCount() >= LargeWorldAgents;
    // About a first-level cache of lines in flight: two of codes and one of kept
    // decisions for each row or column of a neighbourhood, an agent.
    CodesAhead = std::clamp(512 / (3 * (2 * Radius + 1)), 4, PlanBatch);
    Order = nullptr;
    Terms.clear();
    TermImpact = -1;
    PlanCount = 0;
    ForgetAhead();
    Changed.clear();
    Changed.reserve(static_cast<std::size_t>(world.AgentCount() / 32 + 1));
}

std::size_t FastImpacts::Bytes() const
{
    return sizeof *this + Walk.capacity() * sizeof Walk[0] + Codes.capacity() + State.capacity() +
           Kept.capacity() * sizeof Kept[0] +
           Changed.capacity() * sizeof Changed[0] + Terms.capacity() * sizeof(TermBlock) +
           (Leeway.capacity() + LeewayRows.capacity()) * sizeof(std::int64_t);
}

bool FastImpacts::Warm(const Model& m)
{
    return m.Choice.Temperature > 0;
}

bool FastImpacts::TermsFit(const Model& m) const
{
    if (!TermsCurrent(m) || TermStrategyCount != m.StrategyCount)
        return false;
    for (int s = 1; s <= m.StrategyCount && s <= MaxCandidates; ++s)
        for (int t = 1; t <= m.StrategyCount && t <= MaxCandidates; ++t)
            if (TermDistances[s][t] != m.StrategyDistance[s][t])
                return false;
    return true;
}

bool FastImpacts::TermsCurrent(const Model& m) const
{
    return TermImpact == m.Choice.Impact && TermDistancePar == m.Choice.DistancePar &&
           TermDimSize == m.Choice.DimSize && TermThreshold == m.Threshold && TermWarm == Warm(m);
}

// Each term computed by the reference's own expression, so it has the reference's value.
void FastImpacts::BuildTerms(const Model& m)
{
    TermImpact = m.Choice.Impact;
    TermDistancePar = m.Choice.DistancePar;
    TermDimSize = m.Choice.DimSize;
    TermStrategyCount = m.StrategyCount;
    TermThreshold = m.Threshold;
    // Sums taken ahead without a temperature may have stopped early.
    TermWarm = Warm(m);
    const int n = std::min<int>(m.StrategyCount, MaxCandidates);
    for (int s = 1; s <= n; ++s)
        for (int t = 1; t <= n; ++t)
            TermDistances[s][t] = m.StrategyDistance[s][t];
    Terms.assign(static_cast<std::size_t>(Radius + 1), TermBlock{});
    for (int i = 1; i <= Radius; ++i)
        for (int t = 1; t <= n; ++t)
            for (int s = 1; s <= n; ++s) {
                double u = DistanceEffect(m, m.StrategyDistance[s][t]);
                double a = SpatialWeight(i, m.Choice.DistancePar);
                Terms[static_cast<std::size_t>(i)].Rows[t][s - 1] = (2 - u) / a;
            }
    PlanStops(n);
    BuildLeewayRows(n);
    // Kept decisions were taken with other terms or another switching cost.
    DropAllKept();
}

// Leeways in fixed point as fine as lets a lead as large as any two sums stay far below
// 2^62 units; what a change spends, rounded up, so that every leeway errs low.
void FastImpacts::BuildLeewayRows(int n)
{
    double largest = 1;
    for (int s = 1; s <= n; ++s)
        largest = std::max(largest, Scale[s]);
    LeewayUsable = std::isfinite(largest) && Radius <= MaxLeewayRadius;
    LeewayShift = LeewayUsable ? 40 - std::ilogb(largest) : 0;
    const std::size_t width = static_cast<std::size_t>(2 * Radius + 1);
    LeewayRows.assign(LeewayUsable ? (MaxCandidates + 1) * (MaxCandidates + 1) * static_cast<std::size_t>(Radius + 1) * width : 0, 0);
    if (!LeewayUsable) {
        KeepLeeway(false);
        return;
    }
    for (int from = 0; from <= n; ++from)
        for (int to = 0; to <= n; ++to)
            for (int ady = 0; ady <= Radius; ++ady) {
                std::int64_t* row = LeewayRows.data() + (LeewayRow(from, to, ady) - LeewayRows.data());
                for (int j = 0; j <= 2 * Radius; ++j) {
                    const int ring = std::abs(j - Radius) + ady;
                    if (ring == 0 || ring > Radius)
                        continue;
                    // The lead of one candidate over another moves by the difference of
                    // their two moves: at most the range of the moves.
                    double low = 0, high = 0;
                    for (int s = 1; s <= n; ++s) {
                        const double move = Terms[static_cast<std::size_t>(ring)].Rows[to][s - 1] -
                                            Terms[static_cast<std::size_t>(ring)].Rows[from][s - 1];
                        low = s == 1 ? move : std::min(low, move);
                        high = s == 1 ? move : std::max(high, move);
                    }
                    const double range = (high - low) * (1 + 1e-9);
                    row[j] = range == 0 ? 0 : static_cast<std::int64_t>(std::ceil(std::ldexp(range, LeewayShift))) + 1;
                }
            }
}

// Leeways kept from now on (every kept decision holding with leeway 0, as it holds
// until a change), or no more (every decision whose leeway ran out dropped).
void FastImpacts::KeepLeeway(bool on)
{
    on = on && LeewayUsable && LeewayAllowed;
    if (on == Lenient)
        return;
    const auto agents = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height);
    if (on) {
        HoldKeptInBits(false);
        AssignLarge<std::int64_t>(Leeway, agents, 0);
    } else {
        for (std::size_t k = 0; k < agents; ++k)
            if (Leeway[k] < 0)
                State[k] &= static_cast<std::uint8_t>(~TiedBits);
    }
    Lenient = on;
}

// The leeway of the decision taken from impacts summed to the end (stop -1) or to
// Stops[stop], in units: what the top leads every other by, less the most the rings
// left may add to either, the bound on the rounding of the reference's additions and a
// margin for the switching cost's subtraction; 0 where that leaves nothing or for a tie.
std::int64_t FastImpacts::LeewayOf(const ImpactList& impacts, int n, int stop) const
{
    int top = 1;
    for (int s = 2; s <= n; ++s)
        if (impacts[s] > impacts[top])
            top = s;
    const double rounding = NeighbourCountOf(Radius) * 0x1p-50;
    const auto bound = [&](int s) {
        return (stop >= 0 ? Slack[stop][s] : 0) + rounding * Scale[s] + 1e-12 * (std::abs(impacts[s]) + 2 * Scale[s]);
    };
    const double topBound = bound(top);
    double lead = 0x1p100;
    for (int s = 1; s <= n; ++s)
        if (s != top)
            lead = std::min(lead, impacts[top] - impacts[s] - topBound - bound(s));
    if (!(lead > 0))
        return 0;
    return static_cast<std::int64_t>(std::min(std::floor(std::ldexp(lead, LeewayShift)), 0x1p61));
}

namespace {

// sums[k] -= by[k] for k < count, two at a time.
inline void SpendSpan(std::int64_t* sums, const std::int64_t* by, int count)
{
    typedef std::int64_t V2 __attribute__((vector_size(16)));
    int k = 0;
    for (; k + 2 <= count; k += 2) {
        V2 a, b;
        std::memcpy(&a, sums + k, sizeof a);
        std::memcpy(&b, by + k, sizeof b);
        a -= b;
        std::memcpy(sums + k, &a, sizeof a);
    }
    if (k < count)
        sums[k] -= by[k];
}

}  // namespace

// The cell (x, y) went from code `from` to code `to`: every leeway within reach is spent
// by what the change may move its sums; the cell's own decision goes, its switching costs
// having changed. Each row of the diamond is a run of agents, wrapped at the torus's edge.
void FastImpacts::SpendLeewayAround(int x, int y, int from, int to)
{
    State[static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x - 1)] &=
        static_cast<std::uint8_t>(~TiedBits);
    for (int dy = -Radius; dy <= Radius; ++dy) {
        const int row = Wrap(y + dy, Height);
        std::int64_t* leeways = Leeway.data() + static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(Width);
        const int ady = std::abs(dy), h = Radius - ady;
        const std::int64_t* spend = LeewayRow(from, to, ady) + (Radius - h);
        const int first = x - 1 - h, last = x - 1 + h;
        if (first >= 0 && last < Width) {
            SpendSpan(leeways + first, spend, 2 * h + 1);
        } else if (first < 0) {
            const int before = -first;  // columns wrapped to the row's end
            SpendSpan(leeways + (Width - before), spend, before);
            SpendSpan(leeways, spend + before, 2 * h + 1 - before);
        } else {
            const int inside = Width - first;  // columns before the row's end
            SpendSpan(leeways + first, spend, inside);
            SpendSpan(leeways, spend + inside, 2 * h + 1 - inside);
        }
    }
}

// With weights that fall fast enough over the rings, the first ring after which what
// the rest can add to any candidate is at most a small share of what ring 1 can.
void FastImpacts::PlanStops(int n)
{
    // reach[i][s]: the most that ring i's 4i cells can add to candidate s, either sign.
    std::vector<std::array<double, MaxCandidates + 1>> reach(static_cast<std::size_t>(Radius) + 1);
    for (int i = 1; i <= Radius; ++i)
        for (int s = 1; s <= n; ++s) {
            double most = 0;
            for (int t = 1; t <= n; ++t)
                most = std::max(most, std::abs(Terms[static_cast<std::size_t>(i)].Rows[t][s - 1]));
            reach[static_cast<std::size_t>(i)][static_cast<std::size_t>(s)] = 4.0 * i * most;
        }
    double first = 0;
    for (int s = 1; s <= n; ++s) {
        first = std::max(first, reach[1][static_cast<std::size_t>(s)]);
        Scale[s] = 0;
        for (int i = 1; i <= Radius; ++i)
            Scale[s] += reach[static_cast<std::size_t>(i)][static_cast<std::size_t>(s)];
    }
    StopCount = 0;
    double tail[MaxCandidates + 1]{};
    for (int s = 1; s <= n; ++s)
        tail[s] = Scale[s];
    int share = 0;
    for (int k = 1; k < Radius && share < MaxStops; ++k) {
        double most = 0;
        for (int s = 1; s <= n; ++s) {
            tail[s] -= reach[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)];
            most = std::max(most, tail[s]);
        }
        if (most > StopShares[share] * first)
            continue;
        // The rest summed afresh (not by difference), widened for the rounding of each
        // addition: each off by at most half a unit in the last place of a sum no larger
        // than Scale.
        Stops[StopCount] = k;
        for (int s = 1; s <= n; ++s) {
            double rest = 0;
            for (int i = k + 1; i <= Radius; ++i)
                rest += reach[static_cast<std::size_t>(i)][static_cast<std::size_t>(s)];
            Slack[StopCount][s] = rest * (1 + 1e-9) + NeighbourCountOf(Radius) * 0x1p-51 * Scale[s];
        }
        ++StopCount;
        while (share < MaxStops && most <= StopShares[share] * first)
            ++share;  // a share this ring already meets has its look here
    }
}

// Whether partial impacts (sums to ring CheckRing less the switching cost) settle the
// decision: one candidate leads every other by more than both can still move, so it
// alone is at the top of the whole sums too, and no tie can arise.
bool FastImpacts::Decided(const double* impacts, int n, const double* slack) const
{
    int top = 1;
    for (int s = 2; s <= n; ++s)
        if (impacts[s] > impacts[top])
            top = s;
    const auto bound = [&](int s) { return slack[s] + 1e-12 * (std::abs(impacts[s]) + 2 * Scale[s]); };
    const double topBound = bound(top);
    for (int s = 1; s <= n; ++s)
        if (s != top && !(impacts[top] - impacts[s] > topBound + bound(s)))
            return false;
    return true;
}

// Sums for decisions: where the outer rings weigh little, a sum stops after one of the
// Stops where that settles the decision; the impacts it gives then have the same single
// strategy at the top as the whole sums. The sums left go on together.
void FastImpacts::SumToDecide(Model& m, const int* agentNos, int count, ImpactList* impacts, int* stops)
{
    if (StopCount == 0 || Warm(m)) {
        SumMany(m, agentNos, count, impacts);
        if (stops)
            std::fill(stops, stops + count, -1);
        return;
    }
    const World& w = m.Torus();
    const int n = m.StrategyCount;
    const bool coded = m.OneDimension() || m.DimSize == 2;
    int lastOwn = 0;
    for (int first = 0; first < count; first += MaxBatch) {
        int batch = std::min(count - first, MaxBatch);
        int bases[MaxBatch], owns[MaxBatch], which[MaxBatch];
        for (int k = 0; k < batch; ++k) {
            const int agent = agentNos[first + k], x = AgentColumn(w, agent), y = AgentRow(w, agent);
            bases[k] = CodeIndex(x, y);
            owns[k] = coded ? State[static_cast<std::size_t>(agent - 1)] >> CodeShift : StrategyOf(m, x, y);
            which[k] = first + k;
        }
        lastOwn = owns[batch - 1];
        alignas(64) double sums[MaxBatch][KernelLanes];
        int done = 0;  // rings summed so far
        for (int stop = 0; stop <= StopCount && batch > 0; ++stop) {
            const int last = stop < StopCount ? Stops[stop] : Radius;
            Sum(Codes.data(), bases, batch, Walk.data(), Terms.data(), RingSpan{done + 1, last}, n, sums);
            done = last;
            int left = 0;
            for (int k = 0; k < batch; ++k) {
                ImpactList& out = impacts[which[k]];
                for (int s = 1; s <= n; ++s)
                    out[s] = sums[k][s - 1] - SwitchCostOf(m, s, owns[k]);
                if (stops)
                    stops[which[k]] = stop < StopCount ? stop : -1;
                if (stop < StopCount && !Decided(out.data(), n, Slack[stop])) {
                    bases[left] = bases[k];
                    owns[left] = owns[k];
                    which[left] = which[k];
                    if (left != k)
                        std::memcpy(sums[left], sums[k], sizeof sums[k]);
                    ++left;
                }
            }
            batch = left;
        }
    }
    m.SwitchCost = SwitchCostOf(m, n, lastOwn);
}

void FastImpacts::DropAllKept()
{
    if (KeptInBits)
        std::fill(Kept.begin(), Kept.end(), 0);
    else
        for (std::uint8_t& state : State)
            state &= static_cast<std::uint8_t>(~TiedBits);
}

// From one way of holding kept decisions to the other, every one as it stands: a bit
// for each tied set, or the tied sets of decisions whose bit is clear emptied.
void FastImpacts::HoldKeptInBits(bool bits)
{
    if (bits == KeptInBits)
        return;
    for (int y = 1; y <= Height; ++y) {
        std::uint8_t* row = State.data() + static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(Width);
        std::uint64_t* words = Kept.data() + static_cast<std::size_t>(y - 1) * KeptStride;
        for (int x = 0; x < Width; ++x) {
            const std::uint64_t bit = std::uint64_t{1} << (x % 64);
            if (bits) {
                if ((row[x] & TiedBits) != 0)
                    words[x / 64] |= bit;
                else
                    words[x / 64] &= ~bit;
            } else if ((words[x / 64] & bit) == 0) {
                row[x] &= static_cast<std::uint8_t>(~TiedBits);
            }
        }
    }
    KeptInBits = bits;
}

// Every image of cell (x, y) in the padded torus takes code.
void FastImpacts::WriteCode(int x, int y, std::uint8_t code)
{
    int columns[2] = {x - 1 + Radius, -1}, rows[2] = {y - 1 + Radius, -1};
    if (x <= Radius)
        columns[1] = columns[0] + Width;
    else if (x > Width - Radius)
        columns[1] = columns[0] - Width;
    if (y <= Radius)
        rows[1] = rows[0] + Height;
    else if (y > Height - Radius)
        rows[1] = rows[0] - Height;
    for (int column : columns)
        for (int row : rows)
            if (column >= 0 && row >= 0)
                Codes[static_cast<std::size_t>(column) * static_cast<std::size_t>(CodeStride) +
                      static_cast<std::size_t>(row)] = code;
    std::uint8_t& state = State[static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(Width) +
                                static_cast<std::size_t>(x - 1)];
    state = static_cast<std::uint8_t>((state & TiedBits) | (code << CodeShift));
}

namespace {

// Clears the tied bits of bytes first .. last (first <= last): eight at a time where the
// run is long enough, then the bytes left one by one.
void ClearTied(std::uint8_t* first, std::uint8_t* last, std::uint8_t tiedBits)
{
    const std::uint64_t keep = ~(std::uint64_t{0x0101010101010101} * tiedBits);
    for (; first + 7 <= last; first += 8) {
        std::uint64_t word;
        std::memcpy(&word, first, sizeof word);
        word &= keep;
        std::memcpy(first, &word, sizeof word);
    }
    for (; first <= last; ++first)
        *first &= static_cast<std::uint8_t>(~tiedBits);
}

}  // namespace

// Drops the kept decisions of every agent within reach of (x, y), itself included: in
// each row of the diamond, the columns x - h .. x + h wrapped onto the torus.
void FastImpacts::DropKeptAround(int x, int y)
{
    if (KeptInBits)
        DropKeptBitsAround(x, y);
    else
        DropKeptTiedAround(x, y);
}

// Clears the kept bits of columns from .. to (0-based, from <= to) of one row.
void FastImpacts::ClearKeptBits(std::uint64_t* row, int from, int to)
{
    const int first = from / 64, last = to / 64;
    const std::uint64_t low = ~std::uint64_t{0} << (from % 64);      // bits from .. 63 of the first word
    const std::uint64_t high = ~std::uint64_t{0} >> (63 - to % 64);  // bits 0 .. to of the last word
    if (first == last) {
        row[first] &= ~(low & high);
        return;
    }
    row[first] &= ~low;
    for (int k = first + 1; k < last; ++k)
        row[k] = 0;
    row[last] &= ~high;
}

void FastImpacts::DropKeptBitsAround(int x, int y)
{
    const int left = x - 1 - Radius;
    if (MaskWords > 0 && left >= 0 && x - 1 + Radius < Width) {
        // No row wraps sideways: each row's reach, bits Radius - h .. Radius + h, moved
        // to the left edge, in the word holding that edge and the next (the extra word
        // past the last row).
        const std::size_t word = static_cast<std::size_t>(left) / 64;
        const int shift = left % 64;
        int row = y - Radius < 1 ? y - Radius + Height : y - Radius;
        std::uint64_t* at = Kept.data() + static_cast<std::size_t>(row - 1) * KeptStride + word;
        for (int dy = -Radius; dy <= Radius; ++dy) {
            const int h = Radius - std::abs(dy);
            const std::uint64_t mask = ((std::uint64_t{2} << (2 * h)) - 1) << (Radius - h);
            at[0] &= ~(mask << shift);
            at[1] &= ~(shift == 0 ? 0 : mask >> (64 - shift));
            if (++row > Height) {
                row = 1;
                at = Kept.data() + word;
            } else {
                at += KeptStride;
            }
        }
        return;
    }
    for (int dy = -Radius; dy <= Radius; ++dy) {
        std::uint64_t* row = Kept.data() + static_cast<std::size_t>(Wrap(y + dy, Height) - 1) * KeptStride;
        const int h = Radius - std::abs(dy);
        const int from = x - 1 - h, to = x - 1 + h;
        if (from < 0) {
            ClearKeptBits(row, 0, to);
            ClearKeptBits(row, from + Width, Width - 1);
        } else if (to >= Width) {
            ClearKeptBits(row, from, Width - 1);
            ClearKeptBits(row, 0, to - Width);
        } else {
            ClearKeptBits(row, from, to);
        }
    }
}

void FastImpacts::DropKeptTiedAround(int x, int y)
{
    const int left = x - 1 - Radius;
    if (MaskWords > 0 && left >= 0 && x - 1 + Radius < Width) {
        // No row wraps sideways: the words from column x - Radius on, through a mask of
        // the tied bits of the row's reach, bytes Radius - h .. Radius + h of them (past
        // the row's end the mask is 0, and past the last row lies DropSpan).
        constexpr std::uint64_t tied = std::uint64_t{0x0101010101010101} * TiedBits;
        int row = y - Radius < 1 ? y - Radius + Height : y - Radius;
        std::uint8_t* at = State.data() + static_cast<std::size_t>(row - 1) * Width + left;
        for (int dy = -Radius; dy <= Radius; ++dy) {
            const int h = Radius - std::abs(dy);
            for (int w = 0; w < MaskWords; ++w) {
                const int first = std::max(Radius - h - 8 * w, 0), last = std::min(Radius + h - 8 * w, 7);
                if (first > last)
                    continue;
                const std::uint64_t mask = (~std::uint64_t{0} >> (8 * (7 - last))) & (~std::uint64_t{0} << (8 * first));
                std::uint64_t word;
                std::memcpy(&word, at + 8 * w, sizeof word);
                word &= ~(mask & tied);
                std::memcpy(at + 8 * w, &word, sizeof word);
            }
            if (++row > Height) {
                row = 1;
                at = State.data() + left;
            } else {
                at += Width;
            }
        }
        return;
    }
    for (int dy = -Radius; dy <= Radius; ++dy) {
        std::uint8_t* row = State.data() + static_cast<std::size_t>(Wrap(y + dy, Height) - 1) * Width;
        const int h = Radius - std::abs(dy);
        const int from = x - 1 - h, to = x - 1 + h;
        if (from < 0) {
            ClearTied(row, row + to, TiedBits);
            ClearTied(row + from + Width, row + Width - 1, TiedBits);
        } else if (to >= Width) {
            ClearTied(row + from, row + Width - 1, TiedBits);
            ClearTied(row, row + to - Width, TiedBits);
        } else {
            ClearTied(row + from, row + to, TiedBits);
        }
    }
}

bool FastImpacts::Sync(const Model& m)
{
    if (!TermsFit(m))
        BuildTerms(m);
    // Where many cells changed (a fresh population), every kept decision goes at once.
    const bool one = m.OneDimension();
    Changed.clear();
    bool many = false;
    for (int x = 1; x <= Width; ++x) {
        const Slots* cells = m.StrategyGrid[x];
        const std::uint8_t* codes = Codes.data() + CodeIndex(x, 1);
        for (int y = 1; y <= Height; ++y) {
            const std::uint8_t code = CodeOf(cells[y], one);
            if (codes[y - 1] != code) {
                WriteCode(x, y, code);
                if (many)
                    continue;
                if (Changed.size() == Changed.capacity())
                    many = true;
                else
                    Changed.push_back(AgentNumber(World{Width, Height, Radius, 0}, x, y));
            }
        }
    }
    if (many) {
        DropAllKept();
        return true;
    }
    for (int agent : Changed)
        DropKeptAround((agent - 1) % Width + 1, (agent - 1) / Width + 1);
    return false;
}

// Sync for the cells an agent's sum reads: what an unplanned visit needs.
void FastImpacts::SyncAround(const Model& m, int x, int y)
{
    if (!TermsFit(m))
        BuildTerms(m);
    const bool one = m.OneDimension();
    for (int dx = -Radius; dx <= Radius; ++dx) {
        const int column = Wrap(x + dx, Width);
        const int reach = Radius - std::abs(dx);
        const Slots* cells = m.StrategyGrid[column];
        const std::uint8_t* codes = Codes.data() + CodeIndex(column, 1);
        for (int dy = -reach; dy <= reach; ++dy) {
            const int row = Wrap(y + dy, Height);
            const std::uint8_t code = CodeOf(cells[row], one);
            if (codes[row - 1] != code) {
                WriteCode(column, row, code);
                DropKeptAround(column, row);
            }
        }
    }
}

void FastImpacts::NoteStrategy(Model& m, int x, int y)
{
    const int from = State[static_cast<std::size_t>(AgentNumber(m.Torus(), x, y) - 1)] >> CodeShift;
    const std::uint8_t to = CodeOf(m.StrategyGrid[x][y], m.OneDimension());
    WriteCode(x, y, to);
    if (Lenient)
        SpendLeewayAround(x, y, from, to);
    else
        DropKeptAround(x, y);
    if (PlanCount > 0) {
        ++PlanChanges;
        DropPlannedNear(x, y);
    }
}

// Several agents summed together on the grid as the synced code torus shows it.
void FastImpacts::SumMany(Model& m, const int* agentNos, int count, ImpactList* impacts)
{
    const World& w = m.Torus();
    const int n = m.StrategyCount;
    for (int first = 0; first < count; first += MaxBatch) {
        const int batch = std::min(count - first, MaxBatch);
        int bases[MaxBatch];
        for (int k = 0; k < batch; ++k)
            bases[k] = CodeIndex(AgentColumn(w, agentNos[first + k]), AgentRow(w, agentNos[first + k]));
        alignas(64) double sums[MaxBatch][KernelLanes];
        Sum(Codes.data(), bases, batch, Walk.data(), Terms.data(), RingSpan{1, Radius}, n, sums);
        for (int k = 0; k < batch; ++k) {
            const int agent = agentNos[first + k];
            const int own = StrategyOf(m, AgentColumn(w, agent), AgentRow(w, agent));
            ImpactList& out = impacts[first + k];
            for (int s = 1; s <= n; ++s) {
                m.SwitchCost = SwitchCostOf(m, s, own);
                out[s] = sums[k][s - 1] - m.SwitchCost;
            }
        }
    }
}

void FastImpacts::Impacts(Model& m, int x, int y, ImpactList& impacts)
{
    if (m.StrategyCount > MaxCandidates) {
        for (int s = 1; s <= m.StrategyCount; ++s)
            impacts[s] = ImpactOf(m, x, y, s);
        return;
    }
    SyncAround(m, x, y);
    const int agent = AgentNumber(m.Torus(), x, y);
    SumMany(m, &agent, 1, &impacts);
}

void FastImpacts::PlanVisits(Model& m, const std::int32_t* order, int count)
{
    if (PlanCount > 0 && Next > 0) {
        LastChanges = PlanChanges;
        LastVisits = Next;
    }
    PlanCount = std::min(count, m.Agents());
    Order = order;
    Next = 0;
    PlanChanges = 0;
    ForgetAhead();
    const bool fresh = Sync(m);
    KeepLeeway(Reuse && !fresh && LastVisits > 0 && LastChanges * LeewayShare <= LastVisits &&
               LastChanges * QuietShare >= LastVisits);
    if (!Lenient)
        HoldKeptInBits(fresh || LastVisits == 0 || LastChanges * BusyShare >= LastVisits);
}

void FastImpacts::ForgetAhead()
{
    for (PlannedSum& sum : Ahead)
        sum.Valid = false;
}

// Sums, together, the impacts of the visit at position pos and of the next few planned
// visits that have neither a kept decision to take nor a sum that still holds, and are
// not fixed. A sum dropped by a change within reach is so taken again in a batch.
void FastImpacts::SumAheadFrom(Model& m, int pos)
{
    const World& w = m.Torus();
    const auto holds = [this](int p) {
        for (const PlannedSum& sum : Ahead)
            if (sum.Valid && sum.Pos == p)
                return true;
        return false;
    };
    int agents[PlanBatch], positions[PlanBatch];
    // At a temperature every visit sums: an agent ahead is summed whatever it kept.
    const bool reuse = Reuse && !Warm(m);
    const int horizon = AheadHorizon(Radius, w.AgentCount(), PlanChanges, pos);
    int size = 0, looked = 0;
    const int end = std::min(PlanCount, pos + PlanReach);
    for (int p = pos; p < end && size < PlanBatch && looked < horizon; ++p) {
        const int agent = Order[static_cast<std::size_t>(p)];
        if (p != pos && ((reuse && IsKept(agent)) || IsFixed(m, agent)))
            continue;
        ++looked;
        if (p != pos && holds(p))
            continue;
        positions[size] = p;
        agents[size++] = agent;
    }
    int free[PlanBatch];
    int freeCount = 0;
    for (int k = 0; k < static_cast<int>(Ahead.size()) && freeCount < size; ++k)
        if (!Ahead[static_cast<std::size_t>(k)].Valid || Ahead[static_cast<std::size_t>(k)].Pos < pos)
            free[freeCount++] = k;
    if (freeCount < size) {
        ForgetAhead();
        for (freeCount = 0; freeCount < size; ++freeCount)
            free[freeCount] = freeCount;
    }
    ImpactList sums[PlanBatch];
    int stops[PlanBatch];
    SumToDecide(m, agents, size, sums, stops);
    for (int k = 0; k < size; ++k) {
        PlannedSum& slot = Ahead[static_cast<std::size_t>(free[k])];
        slot.Pos = positions[k];
        slot.X = AgentColumn(w, agents[k]);
        slot.Y = AgentRow(w, agents[k]);
        slot.Valid = true;
        slot.Stop = stops[k];
        slot.Impacts = sums[k];
    }
}

// The planned impacts of the visit at position pos, taken: summed now, with the next
// few, where no sum taken ahead holds.
const FastImpacts::PlannedSum& FastImpacts::PlannedImpacts(Model& m, int pos)
{
    for (int round = 0; round < 2; ++round) {
        for (PlannedSum& sum : Ahead)
            if (sum.Valid && sum.Pos == pos) {
                sum.Valid = false;
                return sum;
            }
        SumAheadFrom(m, pos);
    }
    throw std::logic_error("fast impacts: a planned sum went missing");
}

// A change at (x, y) drops the sums taken ahead for agents within reach of it.
void FastImpacts::DropPlannedNear(int x, int y)
{
    for (PlannedSum& sum : Ahead) {
        if (!sum.Valid)
            continue;
        const int dx = std::abs(sum.X - x), dy = std::abs(sum.Y - y);
        if (std::min(dx, Width - dx) + std::min(dy, Height - dy) <= Radius)
            sum.Valid = false;
    }
}

// In a large world a visit's agent lies anywhere in memory: what a visit reads is
// fetched a few visits ahead, so that a settled round does not wait for memory. While
// many agents change (a fresh population), what a change writes is fetched as well: the
// agent's cell and the rows of kept decisions around it.
// Both are inlined into Decide: called, a function that only fetches ahead gives
// nothing back and changes nothing, so the compiler may drop the call altogether.
[[gnu::always_inline]] inline void FastImpacts::Prefetch(const Model& m, int agent) const
{
    __builtin_prefetch(&State[static_cast<std::size_t>(agent - 1)]);
    if (Lenient)
        __builtin_prefetch(&Leeway[static_cast<std::size_t>(agent - 1)]);
    if (!KeptInBits)
        return;
    __builtin_prefetch(&Kept[KeptWord(agent)]);
    if (!LargeWorld || PlanChanges * 8 < Next)
        return;
    const int x = (agent - 1) % Width + 1, y = (agent - 1) / Width + 1;
    __builtin_prefetch(&m.StrategyGrid[x][y], 1);
    const std::size_t word = static_cast<std::size_t>(x - 1) / 64;
    int row = y - Radius < 1 ? y - Radius + Height : y - Radius;
    for (int k = 0; k <= 2 * Radius; ++k) {
        __builtin_prefetch(&Kept[static_cast<std::size_t>(row - 1) * KeptStride + word], 1);
        row = row == Height ? 1 : row + 1;
    }
}

// The codes an agent's sum will read, where it has no kept decision, a column of its
// neighbourhood at a time; and its cell in the grid, which a change writes.
[[gnu::always_inline]] inline void FastImpacts::PrefetchCodes(const Model& m, int agent) const
{
    if (Reuse && !TermWarm && IsKept(agent))
        return;
    const int x = (agent - 1) % Width + 1, y = (agent - 1) / Width + 1;
    __builtin_prefetch(&m.StrategyGrid[x][y], 1);
    const std::uint8_t* centre = Codes.data() + CodeIndex(x, y);
    for (int dx = -Radius; dx <= Radius; ++dx) {
        const int reach = Radius - std::abs(dx);
        const std::uint8_t* column = centre + static_cast<std::ptrdiff_t>(dx) * CodeStride;
        __builtin_prefetch(column - reach);
        __builtin_prefetch(column + reach);
    }
}

void FastImpacts::PassOver(const Model& m, int x, int y)
{
    if (PlanCount > 0 && Next < PlanCount && Order[static_cast<std::size_t>(Next)] == AgentNumber(m.Torus(), x, y))
        ++Next;
    else
        PlanCount = 0;
}

FastImpacts::Decision FastImpacts::Decide(Model& m, int x, int y)
{
    const int n = m.StrategyCount;
    const int agent = AgentNumber(m.Torus(), x, y);
    const bool planned = PlanCount > 0 && Next < PlanCount && Order[static_cast<std::size_t>(Next)] == agent;
    if (!planned)
        PlanCount = 0;  // not the visit the plan expects: the rest of the round goes unplanned
    else {
        if (Next + PrefetchAhead < PlanCount)
            Prefetch(m, Order[static_cast<std::size_t>(Next + PrefetchAhead)]);
        if (Next + CodesAhead < PlanCount)
            PrefetchCodes(m, Order[static_cast<std::size_t>(Next + CodesAhead)]);
    }
    if (n > MaxCandidates) {
        ImpactList impacts{};
        for (int s = 1; s <= n; ++s)
            impacts[s] = ImpactOf(m, x, y, s);
        return {ChooseOf(m, impacts, n), StrategyOf(m, x, y)};
    }
    const int pos = planned ? Next++ : -1;
    if (!planned) {
        SyncAround(m, x, y);
    } else if (!TermsCurrent(m)) {
        // The window changed a choice mid-round: nothing summed or kept before still holds.
        Sync(m);
        ForgetAhead();
    }
    std::uint8_t& state = State[static_cast<std::size_t>(agent - 1)];
    ++VisitCount;
    if (Warm(m)) {
        // Every weight needs its whole sum: no kept decision, no early stop.
        ImpactList impacts;
        if (planned)
            impacts = PlannedImpacts(m, pos).Impacts;
        else
            SumMany(m, &agent, 1, &impacts);
        const std::uint8_t own = m.OneDimension() || m.DimSize == 2 ? static_cast<std::uint8_t>(state >> CodeShift)
                                                                    : StrategyOf(m, x, y);
        m.SwitchCost = SwitchCostOf(m, n, own);
        return {ChooseOf(m, impacts, n), own};
    }
    if (Reuse && IsKept(agent)) {
        ++ReusedCount;
    } else {
        unsigned tied;
        if (planned) {
            const PlannedSum& sum = PlannedImpacts(m, pos);
            tied = TiedAtTop(sum.Impacts, n);
            if (Lenient)
                Leeway[static_cast<std::size_t>(agent - 1)] = tied & (tied - 1) ? 0 : LeewayOf(sum.Impacts, n, sum.Stop);
        } else {
            ImpactList impacts;
            int stop;
            SumToDecide(m, &agent, 1, &impacts, &stop);
            tied = TiedAtTop(impacts, n);
            if (Lenient)
                Leeway[static_cast<std::size_t>(agent - 1)] = tied & (tied - 1) ? 0 : LeewayOf(impacts, n, stop);
        }
        state = static_cast<std::uint8_t>((state & ~TiedBits) | tied);
        if (KeptInBits)
            Kept[KeptWord(agent)] |= KeptBit(agent, Width);
    }
    // The code is the strategy, but for a two-dimension population set up as another.
    const std::uint8_t own = m.OneDimension() || m.DimSize == 2 ? static_cast<std::uint8_t>(state >> CodeShift)
                                                                : StrategyOf(m, x, y);
    m.SwitchCost = SwitchCostOf(m, n, own);
    return {PickTied(state & TiedBits, m.Random), own};
}

}  // namespace model
