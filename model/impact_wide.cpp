// The fast impact sum built for 512-bit vector units, on x86-64 only: the function
// carries its own instruction set, so the rest of the program stays baseline and runs
// everywhere. Chosen at run time only where the processor has AVX-512.
#include "model/impact_kernel.h"

#if defined(__x86_64__)

namespace model {

__attribute__((target("avx512f"))) void SumBatchWide(const std::uint8_t* codes, const int* bases, int count,
                                                     const std::int32_t* walk, const TermBlock* terms, RingSpan rings,
                                                     int candidates, double (*sums)[KernelLanes])
{
    typedef double V2 __attribute__((vector_size(16)));
    typedef double V4 __attribute__((vector_size(32)));
    typedef double V8 __attribute__((vector_size(64)));
    if (candidates <= 2)
        SumBatchOfCount<V2, 1>(codes, bases, count, walk, terms, rings, sums);
    else if (candidates <= 4)
        SumBatchOfCount<V4, 1>(codes, bases, count, walk, terms, rings, sums);
    else
        SumBatchOfCount<V8, 1>(codes, bases, count, walk, terms, rings, sums);
}

}  // namespace model

#endif
