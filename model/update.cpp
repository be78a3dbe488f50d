#include "model/update.h"

#include <algorithm>
#include <utility>

namespace model {

std::uint8_t ChooseStrategy(const ImpactList& impacts, int n, platform::RandomGenerator& random)
{
    ImpactList impact = impacts;
    std::array<std::uint8_t, SlotCount + 1> strategy{};
    for (int s = 1; s <= n; ++s)
        strategy[s] = static_cast<std::uint8_t>(s);

    // Selection sort, highest first, moving only on a strictly greater impact: the
    // strategies tied at the top end up in ascending number at positions 1 .. c.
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

    if (tied == 1)
        return strategy[1];
    return strategy[1 + random.Random(static_cast<std::uint32_t>(tied))];
}

namespace {

// The planned impacts of the agent at (x, y) if it is the visit the plan expects next;
// nullptr (and the plan given up) otherwise.
const ImpactList* PlannedImpacts(Model& m, int x, int y, int& slot)
{
    VisitPlan& plan = m.Plan;
    const int agent = (y - 1) * GridSize + x;
    if (plan.Next >= plan.Count || plan.Order[plan.Next] != agent) {
        plan.Count = 0;
        return nullptr;
    }
    slot = plan.Next - plan.BatchStart;
    if (slot < 0 || slot >= plan.BatchSize) {
        plan.BatchStart = plan.Next;
        plan.BatchSize = std::min(PlanBatch, plan.Count - plan.Next);
        ImpactsOfMany(m, &plan.Order[plan.Next], plan.BatchSize, plan.Impacts.data());
        plan.Valid.fill(true);
        slot = 0;
    }
    if (!plan.Valid[slot])
        ImpactsOf(m, x, y, plan.Impacts[slot]);
    ++plan.Next;
    return &plan.Impacts[slot];
}

// A change at (x, y) drops the planned impacts of later agents of the batch within reach.
void DropPlannedNear(Model& m, int x, int y, int slot)
{
    VisitPlan& plan = m.Plan;
    for (int j = slot + 1; j < plan.BatchSize; ++j) {
        int other = plan.Order[plan.BatchStart + j];
        if (TorusDistance(x, y, AgentColumn(other), AgentRow(other)) <= MaxRing)
            plan.Valid[j] = false;
    }
}

}  // namespace

void UpdateAgent(Model& m, int x, int y, std::int32_t& changes, ImpactPath path)
{
    const int n = m.StrategyCount;
    ImpactList impacts{};
    int slot = -1;
    const ImpactList* planned = nullptr;
    if (path == ImpactPath::Fast && m.Plan.Count > 0)
        planned = PlannedImpacts(m, x, y, slot);
    if (planned) {
        impacts = *planned;
        m.SwitchCost = m.Threshold * m.StrategyDistance[n][StrategyOf(m, x, y)];
    } else if (path == ImpactPath::Fast) {
        ImpactsOf(m, x, y, impacts);
    } else {
        m.Plan.Count = 0;
        for (int s = 1; s <= n; ++s)
            impacts[s] = ImpactOf(m, x, y, s);
    }

    std::uint8_t chosen = ChooseStrategy(impacts, n, m.Random);
    if (chosen == StrategyOf(m, x, y))
        return;
    ++changes;
    WriteStrategy(m, x, y, chosen);
    if (planned)
        DropPlannedNear(m, x, y, slot);
}

}  // namespace model

namespace model {

void PlanVisits(Model& m, const std::int32_t* order, int count)
{
    VisitPlan& plan = m.Plan;
    plan.Count = std::min(count, AgentCount);
    std::copy(order, order + plan.Count, plan.Order.begin());
    plan.Next = 0;
    plan.BatchStart = 0;
    plan.BatchSize = 0;
}

}  // namespace model
