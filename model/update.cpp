#include "model/update.h"

#include <algorithm>
#include <utility>

namespace model {

namespace {

// Selection sort, highest first, moving only on a strictly greater impact: the
// strategies tied at the top end up in ascending number at ranked[0 .. tied - 1].
int RankStrategies(const ImpactList& impacts, int n, std::uint8_t* ranked)
{
    ImpactList impact = impacts;
    std::array<std::uint8_t, SlotCount + 1> strategy{};
    for (int s = 1; s <= n; ++s)
        strategy[s] = static_cast<std::uint8_t>(s);
    for (int i = 1; i <= n - 1; ++i) {
        int best = i;
        for (int j = i + 1; j <= n; ++j)
            if (impact[j] > impact[best])
                best = j;
        std::swap(impact[i], impact[best]);
        std::swap(strategy[i], strategy[best]);
    }
    int tied = 0;
    for (int i = 1; i <= n; ++i)
        if (!(impact[i] < impact[1]))
            ++tied;
    for (int i = 1; i <= n; ++i)
        ranked[i - 1] = strategy[i];
    return tied;
}

std::uint8_t PickRanked(const std::uint8_t* ranked, int tied, platform::RandomGenerator& random)
{
    if (tied == 1)
        return ranked[0];
    return ranked[random.Random(static_cast<std::uint32_t>(tied))];
}

constexpr int KeptTied = 7;  // where a kept decision holds its tie count
constexpr int MaxKept = 5;   // the most strategies a kept decision ranks

// How far past the visit under way the plan looks for agents to sum together: enough
// to fill a batch in settled rounds, where most agents decide from a kept decision.
constexpr int PlanReach = 256;

// Sums, together, the impacts of the visit at position pos and of the next few planned
// visits that have no kept decision to take.
void PlanBatchFrom(Model& m, int pos)
{
    VisitPlan& plan = m.Plan;
    const DecisionMemory& memory = m.Memory;
    int agents[PlanBatch];
    int size = 0;
    int p = pos;
    const int end = std::min(plan.Count, pos + PlanReach);
    for (; p < end && size < PlanBatch; ++p) {
        const int agent = plan.Order[static_cast<std::size_t>(p)];
        if (p == pos || !memory.Reuse || !IsKept(memory, AgentColumn(agent), AgentRow(agent))) {
            plan.BatchPos[static_cast<std::size_t>(size)] = p;
            agents[size++] = agent;
        }
    }
    plan.BatchSize = size;
    plan.BatchLast = p - 1;
    ImpactsOfMany(m, agents, size, plan.Impacts.data());
    plan.Valid.fill(true);
}

// The planned impacts of the visit at position pos, summed now if the batch did not
// cover it or a change within reach dropped them.
const ImpactList& PlannedImpacts(Model& m, int pos, int x, int y)
{
    VisitPlan& plan = m.Plan;
    if (pos > plan.BatchLast) {
        PlanBatchFrom(m, pos);
        return plan.Impacts[0];
    }
    for (int j = 0; j < plan.BatchSize; ++j)
        if (plan.BatchPos[static_cast<std::size_t>(j)] == pos && plan.Valid[static_cast<std::size_t>(j)])
            return plan.Impacts[static_cast<std::size_t>(j)];
    // Kept when the batch was planned, or dropped since: this one alone.
    const int agent = (y - 1) * GridSize + x;
    plan.BatchPos[0] = pos;
    plan.BatchSize = std::max(plan.BatchSize, 1);
    plan.Valid[0] = true;
    ImpactsOfMany(m, &agent, 1, &plan.Impacts[0]);
    return plan.Impacts[0];
}

// A change at (x, y) drops the planned impacts of later visits of the batch within reach.
void DropPlannedNear(Model& m, int x, int y, int pos)
{
    VisitPlan& plan = m.Plan;
    for (int j = 0; j < plan.BatchSize; ++j) {
        if (plan.BatchPos[static_cast<std::size_t>(j)] <= pos)
            continue;
        int other = plan.Order[static_cast<std::size_t>(plan.BatchPos[static_cast<std::size_t>(j)])];
        if (TorusDistance(x, y, AgentColumn(other), AgentRow(other)) <= MaxRing)
            plan.Valid[static_cast<std::size_t>(j)] = false;
    }
}

// A visit in a planned round: the kept decision where the agent's neighbourhood has not
// changed since it was taken, else one taken now (and kept) on planned impacts.
std::uint8_t PlannedDecision(Model& m, int x, int y)
{
    VisitPlan& plan = m.Plan;
    DecisionMemory& memory = m.Memory;
    const int pos = plan.Next++;
    if (!TermsCurrent(m)) {
        // The window changed a choice mid-round: nothing summed or kept before still holds.
        SyncFastState(m);
        plan.BatchSize = 0;
        plan.BatchLast = pos - 1;
    }
    const int n = m.StrategyCount;
    const std::size_t agent = static_cast<std::size_t>((y - 1) * GridSize + x - 1);
    std::array<std::uint8_t, 8>& kept = memory.Ranked[agent];
    ++memory.Visits;
    if (memory.Reuse && IsKept(memory, x, y)) {
        ++memory.Reused;
    } else {
        kept[KeptTied] = static_cast<std::uint8_t>(RankStrategies(PlannedImpacts(m, pos, x, y), n, kept.data()));
        Keep(memory, x, y);
    }
    m.SwitchCost = m.Threshold * m.StrategyDistance[n][StrategyOf(m, x, y)];
    return PickRanked(kept.data(), kept[KeptTied], m.Random);
}

}  // namespace

std::uint8_t ChooseStrategy(const ImpactList& impacts, int n, platform::RandomGenerator& random)
{
    std::uint8_t ranked[SlotCount];
    const int tied = RankStrategies(impacts, n, ranked);
    return PickRanked(ranked, tied, random);
}

void UpdateAgent(Model& m, int x, int y, std::int32_t& changes, ImpactPath path)
{
    const int n = m.StrategyCount;
    VisitPlan& plan = m.Plan;
    bool planned = false;
    if (path == ImpactPath::Fast && plan.Count > 0) {
        planned = plan.Next < plan.Count && plan.Order[static_cast<std::size_t>(plan.Next)] == (y - 1) * GridSize + x;
        if (!planned)
            plan.Count = 0;  // not the visit the plan expects: the rest of the round goes unplanned
    }

    std::uint8_t chosen;
    if (planned && n <= MaxKept) {
        chosen = PlannedDecision(m, x, y);
    } else {
        ImpactList impacts{};
        if (planned)
            impacts = PlannedImpacts(m, plan.Next++, x, y);
        else if (path == ImpactPath::Fast)
            ImpactsOf(m, x, y, impacts);
        else {
            plan.Count = 0;
            for (int s = 1; s <= n; ++s)
                impacts[s] = ImpactOf(m, x, y, s);
        }
        if (planned)
            m.SwitchCost = m.Threshold * m.StrategyDistance[n][StrategyOf(m, x, y)];
        chosen = ChooseStrategy(impacts, n, m.Random);
    }

    if (chosen == StrategyOf(m, x, y))
        return;
    ++changes;
    WriteStrategy(m, x, y, chosen);
    if (planned) {
        NoteStrategy(m, x, y);
        DropPlannedNear(m, x, y, plan.Next - 1);
    }
}

}  // namespace model

namespace model {

void PlanVisits(Model& m, const std::int32_t* order, int count)
{
    VisitPlan& plan = m.Plan;
    plan.Count = std::min(count, AgentCount);
    std::copy(order, order + plan.Count, plan.Order.begin());
    plan.Next = 0;
    plan.BatchSize = 0;
    plan.BatchLast = -1;
    SyncFastState(m);
}

}  // namespace model
