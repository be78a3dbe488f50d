// The fast impact sum built for 512-bit vector units: one vector holds all candidates.
// Chosen at run time only where the processor has them.
#include "model/impact_kernel.h"

namespace model {

void SumBatchWide(const std::uint8_t* grid, const std::uint16_t* const* offsets, int count,
                  const TermRows& terms, bool oneDimension, int candidates, double (*sums)[KernelLanes])
{
    typedef double V8 __attribute__((vector_size(64)));
    SumBatchOfWidth<V8>(grid, offsets, count, terms, oneDimension, candidates, sums);
}

}  // namespace model
