#include "model/impact.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace model {

double DistanceEffect(double d, int impactItem, bool oneDimension)
{
    if (oneDimension) {
        switch (impactItem) {
        case item::ImpactSquare: return d * d / 2;
        case item::ImpactLinear: return d;
        case item::ImpactRoot2: return std::sqrt(2 * d);
        case item::ImpactRoot4: return 2 * std::sqrt(std::sqrt(d)) / std::sqrt(std::sqrt(2.0));
        default: return (5 - d) * d / 3;
        }
    }
    switch (impactItem) {
    case item::ImpactSquare: return d * d;
    case item::ImpactLinear: return d;
    case item::ImpactRoot2: return std::sqrt(d);
    case item::ImpactRoot4: return std::sqrt(std::sqrt(d));
    default: return (2.5 - d) * d * 2 / 3;
    }
}

double SpatialWeight(int ring, int distanceParItem)
{
    switch (distanceParItem) {
    case 2: return static_cast<double>(ring);
    case 3: return static_cast<double>(ring * ring);
    case 4: return static_cast<double>(ring * ring * ring * ring);
    default: return 1.0;  // "nb" and " 0"
    }
}

double DistanceEffect(const Model& m, double d)
{
    return DistanceEffect(d, m.Choice.Impact, m.OneDimension());
}

namespace {

int Wrap(int v)
{
    if (v < 1)
        return v + GridSize;
    if (v > GridSize)
        return v - GridSize;
    return v;
}

struct Side {
    int FirstDx, FirstDy, StepDx, StepDy;  // first cell as multiples of the ring i
};
constexpr Side Sides[4] = {{-1, 0, +1, +1}, {0, +1, +1, -1}, {+1, 0, -1, -1}, {0, -1, -1, +1}};

// Offsets (dx, dy) and ring of the 480 neighbours, in walk order.
struct Offset {
    int Dx, Dy, Ring;
};
const std::vector<Offset>& WalkOffsets()
{
    static const std::vector<Offset> offsets = [] {
        std::vector<Offset> list;
        list.reserve(NeighbourCount);
        for (int i = 1; i <= MaxRing; ++i)
            for (const Side& side : Sides)
                for (int k = 0; k < i; ++k)
                    list.push_back({side.FirstDx * i + k * side.StepDx, side.FirstDy * i + k * side.StepDy, i});
        return list;
    }();
    return offsets;
}

}  // namespace

NeighbourCell NeighbourOf(int x, int y, int n)
{
    const Offset& o = WalkOffsets()[n];
    return {Wrap(x + o.Dx), Wrap(y + o.Dy), o.Ring};
}

double ImpactOf(Model& m, int x, int y, int s)
{
    double sum = 0;
    for (int i = 1; i <= MaxRing; ++i)
        for (const Side& side : Sides)
            for (int k = 0; k < i; ++k) {
                int column = Wrap(x + side.FirstDx * i + k * side.StepDx);
                int row = Wrap(y + side.FirstDy * i + k * side.StepDy);
                int t = StrategyOf(m, column, row);
                double u = DistanceEffect(m, m.StrategyDistance[s][t]);
                double a = SpatialWeight(i, m.Choice.DistancePar);
                sum += (2 - u) / a;
            }
    int own = StrategyOf(m, x, y);
    m.SwitchCost = m.Threshold * m.StrategyDistance[s][own];
    return sum - m.SwitchCost;
}

namespace {

static_assert(sizeof(Slots) == SlotCount + 1, "an agent's slots must be packed");
constexpr int ColumnStride = (GridSize + 1) * static_cast<int>(sizeof(Slots));
constexpr int RowStride = static_cast<int>(sizeof(Slots));

// Byte offsets of slot 1 of every neighbour of every agent, in walk order, relative
// to &StrategyGrid[0][0][0]. Built once; shared read-only by all models and threads.
using OffsetRow = std::array<std::uint16_t, NeighbourCount>;
const OffsetRow* NeighbourOffsets()
{
    static const std::unique_ptr<OffsetRow[]> table = [] {
        auto rows = std::make_unique<OffsetRow[]>(AgentCount);
        for (int x = 1; x <= GridSize; ++x)
            for (int y = 1; y <= GridSize; ++y) {
                OffsetRow& row = rows[(x - 1) * GridSize + (y - 1)];
                for (int n = 0; n < NeighbourCount; ++n) {
                    NeighbourCell c = NeighbourOf(x, y, n);
                    row[n] = static_cast<std::uint16_t>(c.Column * ColumnStride + c.Row * RowStride + 1);
                }
            }
        return rows;
    }();
    return table.get();
}

constexpr int MaxCandidates = 5;  // the largest StrategyCount the choices give

// Terms[ring][t][s] = (2 - DistanceEffect(StrategyDistance[s][t])) / A(ring), computed
// by the same expression as the reference so each term has the reference's value.
struct TermTableKey {
    int Impact = -1, DistancePar = -1, DimSize = -1, StrategyCount = -1;
    double Distances[MaxCandidates + 1][MaxCandidates + 1]{};
    bool operator==(const TermTableKey&) const = default;
};

struct TermTable {
    TermTableKey Key;
    double Terms[MaxRing + 1][MaxCandidates + 1][MaxCandidates + 1]{};
};

TermTableKey KeyOf(const Model& m)
{
    TermTableKey key;
    key.Impact = m.Choice.Impact;
    key.DistancePar = m.Choice.DistancePar;
    key.DimSize = m.Choice.DimSize;
    key.StrategyCount = m.StrategyCount;
    for (int s = 1; s <= m.StrategyCount; ++s)
        for (int t = 1; t <= m.StrategyCount; ++t)
            key.Distances[s][t] = m.StrategyDistance[s][t];
    return key;
}

const TermTable& TermsFor(const Model& m)
{
    thread_local TermTable table;
    TermTableKey key = KeyOf(m);
    if (!(key == table.Key)) {
        table.Key = key;
        for (int i = 1; i <= MaxRing; ++i)
            for (int t = 1; t <= m.StrategyCount; ++t)
                for (int s = 1; s <= m.StrategyCount; ++s) {
                    double u = DistanceEffect(m, m.StrategyDistance[s][t]);
                    double a = SpatialWeight(i, m.Choice.DistancePar);
                    table.Terms[i][t][s] = (2 - u) / a;
                }
    }
    return table;
}

template <int N, bool OneDimension>
void SumRings(const std::uint8_t* grid, const std::uint16_t* offsets, const TermTable& table, double* sums)
{
    double sum[N + 1] = {};
    int n = 0;
    for (int i = 1; i <= MaxRing; ++i) {
        const auto& ringTerms = table.Terms[i];
        for (int end = n + 4 * i; n < end; ++n) {
            const std::uint8_t* cell = grid + offsets[n];
            int t = OneDimension ? cell[0] : 1 + 2 * (cell[0] == 1) + (cell[1] == 1);
            const double* terms = ringTerms[t];
            for (int s = 1; s <= N; ++s)
                sum[s] += terms[s];
        }
    }
    for (int s = 1; s <= N; ++s)
        sums[s] = sum[s];
}

template <bool OneDimension>
void SumRingsFor(int n, const std::uint8_t* grid, const std::uint16_t* offsets, const TermTable& table, double* sums)
{
    switch (n) {
    case 2: SumRings<2, OneDimension>(grid, offsets, table, sums); break;
    case 4: SumRings<4, OneDimension>(grid, offsets, table, sums); break;
    case 5: SumRings<5, OneDimension>(grid, offsets, table, sums); break;
    case 3: SumRings<3, OneDimension>(grid, offsets, table, sums); break;
    default: SumRings<1, OneDimension>(grid, offsets, table, sums); break;
    }
}

}  // namespace

void ImpactsOf(Model& m, int x, int y, ImpactList& impacts)
{
    const int n = m.StrategyCount;
    if (n > MaxCandidates) {
        for (int s = 1; s <= n; ++s)
            impacts[s] = ImpactOf(m, x, y, s);
        return;
    }
    const TermTable& table = TermsFor(m);
    const std::uint8_t* grid = &m.StrategyGrid[0][0][0];
    const std::uint16_t* offsets = NeighbourOffsets()[(x - 1) * GridSize + (y - 1)].data();
    if (m.OneDimension())
        SumRingsFor<true>(n, grid, offsets, table, impacts.data());
    else
        SumRingsFor<false>(n, grid, offsets, table, impacts.data());

    int own = StrategyOf(m, x, y);
    for (int s = 1; s <= n; ++s) {
        m.SwitchCost = m.Threshold * m.StrategyDistance[s][own];
        impacts[s] -= m.SwitchCost;
    }
}

}  // namespace model
