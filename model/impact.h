// The net impact of an agent's neighbourhood on a candidate strategy: the sum over the
// cells at city-block distance 1 .. Radius on the torus, ring by ring (each ring from
// its left point through the lower, right and upper points), of
// (2 - DistanceEffect(StrategyDistance[s][t])) / A(ring), less the switching cost
// Threshold x StrategyDistance[s][own strategy].
//
// ImpactOf is the plain transcription and the reference. The rounds run the fast path
// (model/fast_impacts.h), which sums every candidate in one pass over precomputed
// neighbour offsets and a table of terms per (ring, neighbour strategy, candidate),
// each candidate's sum in the same cell order, so every result equals ImpactOf's bit
// for bit. Ties are found by exact equality, so that equality is a matter of correctness.
#pragma once

#include "model/model_state.h"

#include <array>

namespace model {

// The "impact(dist)" transform of a strategy distance for the given item and mode.
double DistanceEffect(double d, int impactItem, bool oneDimension);
// The spatial weight A(i) of ring i for the given "Distance Par" item.
double SpatialWeight(int ring, int distanceParItem);
// DistanceEffect for the model's current choices.
double DistanceEffect(const Model& m, double d);
// What the agent pays to move from strategy own to s.
inline double SwitchCostOf(const Model& m, int s, int own) { return m.Threshold * m.StrategyDistance[s][own]; }

// The neighbourhood walk: f(dx, dy, ring) for every cell at distance 1 .. rings from an
// agent, in the order the sums take them (ring by ring; each ring from its left point
// through the lower, right and upper points; dy grows downwards).
template <typename F>
inline void WalkNeighbours(int rings, F&& f)
{
    struct Side {
        int FirstDx, FirstDy, StepDx, StepDy;  // first cell as multiples of the ring i
    };
    constexpr Side sides[4] = {{-1, 0, +1, +1}, {0, +1, +1, -1}, {+1, 0, -1, -1}, {0, -1, -1, +1}};
    for (int i = 1; i <= rings; ++i)
        for (const Side& side : sides)
            for (int k = 0; k < i; ++k)
                f(side.FirstDx * i + k * side.StepDx, side.FirstDy * i + k * side.StepDy, i);
}

// The neighbourhood's sum for candidate s at the agent in column x, row y, before the
// switching cost: the reference's sum, term for term.
double NeighbourhoodSumOf(const Model& m, int x, int y, int s);
// Reference: one candidate s at the agent in column x, row y. Sets m.SwitchCost.
double ImpactOf(Model& m, int x, int y, int s);

// Fast path: impacts[s] for s = 1 .. StrategyCount, each equal to ImpactOf(m, x, y, s).
// Leaves m.SwitchCost as the last candidate's, as the reference calls in order would.
void ImpactsOf(Model& m, int x, int y, ImpactList& impacts);

// City-block distance between two cells on the model's torus.
int TorusDistance(const World& w, int x1, int y1, int x2, int y2);
// The same on the default world.
int TorusDistance(int x1, int y1, int x2, int y2);

// The cell (column, row) of neighbour number n (0 .. NeighbourCountOf(Radius) - 1, in
// walk order) of the agent at (x, y), wrapped onto the torus, and that neighbour's ring.
struct NeighbourCell {
    int Column, Row, Ring;
};
NeighbourCell NeighbourOf(const World& w, int x, int y, int n);
// The same on the default world.
NeighbourCell NeighbourOf(int x, int y, int n);

}  // namespace model
