// The net impact of an agent's neighbourhood on a candidate strategy: the sum over
// the 480 cells at city-block distance 1 .. 15 on the torus, ring by ring (each ring
// from its left point through the lower, right and upper points), of
// (2 - DistanceEffect(StrategyDistance[s][t])) / A(ring), less the switching cost
// Threshold x StrategyDistance[s][own strategy].
//
// ImpactOf is the plain transcription and the reference. ImpactsOf is the path the
// rounds run: it sums every candidate in one pass over precomputed neighbour offsets
// and a table of terms per (ring, neighbour strategy, candidate), each candidate's sum
// in the same cell order, so every result equals ImpactOf's bit for bit. Ties are
// found by exact equality, so that equality is a matter of correctness.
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

// Reference: one candidate s at the agent in column x, row y. Sets m.SwitchCost.
double ImpactOf(Model& m, int x, int y, int s);

// Fast path: impacts[s] for s = 1 .. StrategyCount, each equal to ImpactOf(m, x, y, s).
// Leaves m.SwitchCost as the last candidate's, as the reference calls in order would.
void ImpactsOf(Model& m, int x, int y, ImpactList& impacts);

// The fast path's own state in the model (term table, padded code torus, kept
// decisions), for the planned rounds of UpdateAgent. SyncFastState brings it up to date
// with the choices and the grid as they stand, dropping every kept decision whose
// neighbourhood changed (all of them when the terms changed). TermsCurrent tells,
// cheaply, whether the choices the window may change at any visit still fit the terms.
void SyncFastState(Model& m);
bool TermsCurrent(const Model& m);
// The agent at (x, y) has just changed strategy through the model: its code follows and
// the kept decisions within reach of it are dropped.
void NoteStrategy(Model& m, int x, int y);
// Several agents (numbers 1 .. 2500) summed together on the grid as the synced code
// torus shows it: impacts[k] for agentNos[k].
void ImpactsOfMany(Model& m, const int* agentNos, int count, ImpactList* impacts);

// Which build of the fast sum runs: the one for wide vector units where the processor
// has them (the default), or the baseline one. For tests and benchmarks.
void UseWideSum(bool wide);

// City-block distance between two cells on the torus.
int TorusDistance(int x1, int y1, int x2, int y2);

// The cell (column, row) of neighbour number n (0 .. 479, in walk order) of the agent
// at (x, y), wrapped onto the torus, and that neighbour's ring.
struct NeighbourCell {
    int Column, Row, Ring;
};
NeighbourCell NeighbourOf(int x, int y, int n);

}  // namespace model
