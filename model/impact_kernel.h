// The inner sum of the fast impact path, shared by the baseline build of it and a build
// for wide vector units. Each lane of a vector is one candidate's running sum, so every
// candidate is still summed term by term in walk order: a lane's result is the
// reference's sum bit for bit, whatever the vector width. Up to MaxBatch agents are
// summed together, each its own chain of additions, so that several chains are in
// flight at once. Neighbours are read from the padded code torus of FastImpacts, at
// offsets that are the same for every agent. A sum may stop after a ring and go on later
// from the sums it reached, which adds the same terms in the same order. Included only by the two translation units
// that instantiate it; the templates have internal linkage and are always inlined into
// the one function of each build, so each build's instruction set stays its own.
#pragma once

#include "model/fast_impacts.h"

#include <cstdint>
#include <cstring>

namespace model {

constexpr int KernelLanes = TermLanes;
constexpr int MaxBatch = PlanBatch;

// codes: the padded code torus; bases[k]: the index of agent k in it; walk[n]: the
// offset of neighbour n from any agent; terms[i]: the term rows of ring i, for rings
// first .. last; sums[k][s - 1]: the sum for candidate s, on entry the sum over rings
// 1 .. first - 1 (ignored when first is 1).
using SumBatchFunction = void (*)(const std::uint8_t* codes, const int* bases, int count, const std::int32_t* walk,
                                  const TermBlock* terms, RingSpan rings, int candidates,
                                  double (*sums)[KernelLanes]);

void SumBatchBaseline(const std::uint8_t* codes, const int* bases, int count, const std::int32_t* walk,
                      const TermBlock* terms, RingSpan rings, int candidates, double (*sums)[KernelLanes]);
#if defined(__x86_64__)
void SumBatchWide(const std::uint8_t* codes, const int* bases, int count, const std::int32_t* walk,
                  const TermBlock* terms, RingSpan rings, int candidates, double (*sums)[KernelLanes]);
#endif

namespace {

template <typename V, int R, int K>
[[gnu::always_inline]] inline void SumBatch(const std::uint8_t* codes, const int* bases, const std::int32_t* walk,
                                            const TermBlock* terms, RingSpan rings, double (*sums)[KernelLanes])
{
    constexpr int W = sizeof(V) / sizeof(double);
    V acc[K][R];
    if (rings.First == 1)
        std::memset(acc, 0, sizeof acc);
    else
        for (int k = 0; k < K; ++k)
            std::memcpy(acc[k], sums[k], sizeof acc[k]);
    const std::uint8_t* agent[K];
    for (int k = 0; k < K; ++k)
        agent[k] = codes + bases[k];
    int n = NeighbourCountOf(rings.First - 1);
    for (int i = rings.First; i <= rings.Last; ++i) {
        const auto& ring = terms[i].Rows;
        for (int end = n + 4 * i; n < end; ++n) {
            const int d = walk[n];
#pragma GCC unroll 8
            for (int k = 0; k < K; ++k) {
                const double* row = ring[agent[k][d]];
#pragma GCC unroll 4
                for (int r = 0; r < R; ++r) {
                    V v;
                    std::memcpy(&v, row + r * W, sizeof v);
                    acc[k][r] += v;
                }
            }
        }
    }
    for (int k = 0; k < K; ++k)
        std::memcpy(sums[k], acc[k], sizeof acc[k]);
}

template <typename V, int R>
[[gnu::always_inline]] inline void SumBatchOfCount(const std::uint8_t* codes, const int* bases, int count,
                                                   const std::int32_t* walk, const TermBlock* terms, RingSpan rings,
                                                   double (*sums)[KernelLanes])
{
    static_assert(MaxBatch == 8, "one case per batch size");
    switch (count) {
    case 8: SumBatch<V, R, 8>(codes, bases, walk, terms, rings, sums); break;
    case 7: SumBatch<V, R, 7>(codes, bases, walk, terms, rings, sums); break;
    case 6: SumBatch<V, R, 6>(codes, bases, walk, terms, rings, sums); break;
    case 5: SumBatch<V, R, 5>(codes, bases, walk, terms, rings, sums); break;
    case 4: SumBatch<V, R, 4>(codes, bases, walk, terms, rings, sums); break;
    case 3: SumBatch<V, R, 3>(codes, bases, walk, terms, rings, sums); break;
    case 2: SumBatch<V, R, 2>(codes, bases, walk, terms, rings, sums); break;
    default: SumBatch<V, R, 1>(codes, bases, walk, terms, rings, sums); break;
    }
}

}  // namespace

}  // namespace model
