// The inner sum of the fast impact path, shared by the baseline build of it and a
// build for wide vector units. Each lane of a vector is one candidate's running sum, so
// every candidate is still summed term by term in walk order: a lane's result is the
// reference's sum bit for bit, whatever the vector width. Included only by the two
// translation units that instantiate it; everything here has internal linkage so the
// two builds never merge.
#pragma once

#include "model/model_state.h"

#include <cstdint>
#include <cstring>

namespace model {

constexpr int KernelLanes = 8;  // candidates per term row (5 used at most)
constexpr int MaxBatch = PlanBatch;  // agents summed together

// Terms[ring][t][s - 1]: the term a neighbour holding t adds to candidate s in ring.
using TermRows = double[MaxRing + 1][KernelLanes][KernelLanes];

using SumBatchFunction = void (*)(const std::uint8_t* grid, const std::uint16_t* const* offsets, int count,
                                  const TermRows& terms, bool oneDimension, int candidates,
                                  double (*sums)[KernelLanes]);

void SumBatchBaseline(const std::uint8_t* grid, const std::uint16_t* const* offsets, int count,
                      const TermRows& terms, bool oneDimension, int candidates, double (*sums)[KernelLanes]);
void SumBatchWide(const std::uint8_t* grid, const std::uint16_t* const* offsets, int count,
                  const TermRows& terms, bool oneDimension, int candidates, double (*sums)[KernelLanes]);

namespace {

template <typename V, int R, int K, bool OneDimension>
void SumBatch(const std::uint8_t* grid, const std::uint16_t* const* offsets, const TermRows& terms,
              double (*sums)[KernelLanes])
{
    constexpr int W = sizeof(V) / sizeof(double);
    V acc[K][R];
    std::memset(acc, 0, sizeof acc);
    int n = 0;
    for (int i = 1; i <= MaxRing; ++i) {
        const auto& ring = terms[i];
        for (int end = n + 4 * i; n < end; ++n)
#pragma GCC unroll 8
            for (int k = 0; k < K; ++k) {
                const std::uint8_t* cell = grid + offsets[k][n];
                int t = OneDimension ? cell[0] : 1 + 2 * (cell[0] == 1) + (cell[1] == 1);
                const double* row = ring[t & (KernelLanes - 1)];
#pragma GCC unroll 4
                for (int r = 0; r < R; ++r) {
                    V v;
                    std::memcpy(&v, row + r * W, sizeof v);
                    acc[k][r] += v;
                }
            }
    }
    for (int k = 0; k < K; ++k)
        std::memcpy(sums[k], acc[k], sizeof acc[k]);
}

template <typename V, int R, bool OneDimension>
void SumBatchOfCount(const std::uint8_t* grid, const std::uint16_t* const* offsets, int count,
                     const TermRows& terms, double (*sums)[KernelLanes])
{
    switch (count) {
    case 8: SumBatch<V, R, 8, OneDimension>(grid, offsets, terms, sums); break;
    case 7: SumBatch<V, R, 7, OneDimension>(grid, offsets, terms, sums); break;
    case 6: SumBatch<V, R, 6, OneDimension>(grid, offsets, terms, sums); break;
    case 5: SumBatch<V, R, 5, OneDimension>(grid, offsets, terms, sums); break;
    case 4: SumBatch<V, R, 4, OneDimension>(grid, offsets, terms, sums); break;
    case 3: SumBatch<V, R, 3, OneDimension>(grid, offsets, terms, sums); break;
    case 2: SumBatch<V, R, 2, OneDimension>(grid, offsets, terms, sums); break;
    default: SumBatch<V, R, 1, OneDimension>(grid, offsets, terms, sums); break;
    }
}

template <typename V>
void SumBatchOfWidth(const std::uint8_t* grid, const std::uint16_t* const* offsets, int count,
                     const TermRows& terms, bool oneDimension, int candidates, double (*sums)[KernelLanes])
{
    constexpr int W = sizeof(V) / sizeof(double);
    const int rows = (candidates + W - 1) / W;
    if constexpr (W >= KernelLanes) {
        (void)rows;
        if (oneDimension)
            SumBatchOfCount<V, 1, true>(grid, offsets, count, terms, sums);
        else
            SumBatchOfCount<V, 1, false>(grid, offsets, count, terms, sums);
    } else {
        if (rows <= 1) {
            oneDimension ? SumBatchOfCount<V, 1, true>(grid, offsets, count, terms, sums)
                         : SumBatchOfCount<V, 1, false>(grid, offsets, count, terms, sums);
        } else if (rows == 2) {
            oneDimension ? SumBatchOfCount<V, 2, true>(grid, offsets, count, terms, sums)
                         : SumBatchOfCount<V, 2, false>(grid, offsets, count, terms, sums);
        } else if (rows == 3) {
            oneDimension ? SumBatchOfCount<V, 3, true>(grid, offsets, count, terms, sums)
                         : SumBatchOfCount<V, 3, false>(grid, offsets, count, terms, sums);
        } else {
            oneDimension ? SumBatchOfCount<V, KernelLanes / W, true>(grid, offsets, count, terms, sums)
                         : SumBatchOfCount<V, KernelLanes / W, false>(grid, offsets, count, terms, sums);
        }
    }
}

}  // namespace

}  // namespace model
