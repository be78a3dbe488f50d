/*
 * Sums what the strategies around an agent contribute to a candidate strategy, and supplies the
 * torus geometry. The reference path runs from ImpactOf to NeighbourhoodSumOf, which walks the
 * rings and weighs each transformed distance; ImpactsOf hands the candidates to m.Fast instead.
 * The reference reads StrategyDistance, Threshold and Choice from the model, so they must be set
 * first.
 */
#include "model/impact.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace model {

double DistanceEffect(double d, int impactItem, bool oneDimension)
{
    // These curves are scaled to give 2 at d = 2, as (5 - 2) * 2 / 3 = 2; the two-dimension set
    // gives 1 at d = 1.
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
    case 3: return static_cast<double>(ring) * ring;
    case 4: return static_cast<double>(ring) * ring * ring * ring;
    default: return 1.0;  // "nb" and " 0"
    }
}

double DistanceEffect(const Model& m, double d)
{
    return DistanceEffect(d, m.Choice.Impact, m.OneDimension());
}

NeighbourCell NeighbourOf(const World& w, int x, int y, int n)
{
    NeighbourCell cell{};
    int k = 0;
    WalkNeighbours(w.Radius, [&](int dx, int dy, int ring) {
        // The walk has no early exit, so k counts on past the match; an n outside it leaves the
        // cell all zero.
        if (k++ == n)
            cell = {Wrap(x + dx, w.Width), Wrap(y + dy, w.Height), ring};
    });
    return cell;
}

NeighbourCell NeighbourOf(int x, int y, int n)
{
    return NeighbourOf(World{}, x, y, n);
}

double NeighbourhoodSumOf(const Model& m, int x, int y, int s)
{
    double sum = 0;
    const int width = m.Width(), height = m.Height();
    WalkNeighbours(m.Radius(), [&](int dx, int dy, int i) {
        int t = StrategyOf(m, Wrap(x + dx, width), Wrap(y + dy, height));
        double u = DistanceEffect(m, m.StrategyDistance[s][t]);
        double a = SpatialWeight(i, m.Choice.DistancePar);
        // Rings start at 1, so a is at least 1. With u = 0.5 in ring 2 under item 3, the term is
        // 1.5 / 4 = 0.375.
        sum += (2 - u) / a;
    });
    return sum;
}

double ImpactOf(Model& m, int x, int y, int s)
{
    const double sum = NeighbourhoodSumOf(m, x, y, s);
    m.SwitchCost = SwitchCostOf(m, s, StrategyOf(m, x, y));
    return sum - m.SwitchCost;
}

void ImpactsOf(Model& m, int x, int y, ImpactList& impacts)
{
    m.Fast.Impacts(m, x, y, impacts);
}

int TorusDistance(const World& w, int x1, int y1, int x2, int y2)
{
    int dx = std::abs(x1 - x2), dy = std::abs(y1 - y2);
    // Columns 1 and 49 of 50 are 48 apart directly but 50 - 48 = 2 across the edge. Both cells
    // must lie on the torus, or the second operand can turn negative.
    return std::min(dx, w.Width - dx) + std::min(dy, w.Height - dy);
}

int TorusDistance(int x1, int y1, int x2, int y2)
{
    return TorusDistance(World{}, x1, y1, x2, y2);
}

}  // namespace model
