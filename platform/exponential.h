// The exponential function over IEEE doubles, of the program's own so that it gives the
// same bits on every system and compiler: C libraries differ in the last bit of exp, and
// a run at a temperature (model/update.h) draws against sums of exponentials. Only
// additions, subtractions, multiplications, divisions and exact scaling by powers of
// two, none of them fused (the build turns contraction off); within 1 unit in the last
// place of the exact value. The model calls it with arguments 0 and below.
#pragma once

namespace platform {

// e^x: 1 for 0 and for -0, 0 below -745.14 (and for -infinity), infinity above 709.79,
// x itself for NaN.
double Exponential(double x);

}  // namespace platform
