#include "platform/exponential.h"

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// ln 2 split in two: the high part has its last 32 bits zero, so that k times it is
// exact for every k the range reaches (|k| < 2^11).
constexpr double Ln2High = 6.93147180369123816490e-01;  // 0x3FE62E42FEE00000
constexpr double Ln2Low = 1.90821492927058770002e-10;   // 0x3DEA39EF35793C76
constexpr double InverseLn2 = 1.44269504088896338700e+00;
// The minimax polynomial of the remainder's rational form on [-ln2 / 2, ln2 / 2]
// (the coefficients of the classic freely distributable mathematics library).
constexpr double P1 = 1.66666666666666019037e-01;
constexpr double P2 = -2.77777777770155933842e-03;
constexpr double P3 = 6.61375632143793436117e-05;
constexpr double P4 = -1.65339022054652515390e-06;
constexpr double P5 = 4.13813679705723846039e-08;
constexpr double Overflow = 7.09782712893383973096e+02;   // above: infinity
constexpr double Underflow = -7.45133219101941108420e+02; // below: 0

// The double of these bits (the page's standard library has no std::bit_cast).
double FromBits(std::uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// 2^k for k in -1022 .. 1023, built from its bits: exact.
double PowerOfTwo(int k)
{
    return FromBits(static_cast<std::uint64_t>(k + 1023) << 52);
}

// y 2^k, exact but where the result is subnormal (then rounded once, as IEEE
// multiplication rounds everywhere).
double Scaled(double y, int k)
{
    if (k > 1023)
        return y * PowerOfTwo(k - 1) * 2.0;
    if (k < -1021)
        return y * PowerOfTwo(k + 1000) * PowerOfTwo(-1000);
    return y * PowerOfTwo(k);
}

}  // namespace

double Exponential(double x)
{
    if (x != x)
        return x;
    if (x > Overflow)
        return FromBits(0x7FF0000000000000);
    if (x < Underflow)
        return 0.0;
    const double magnitude = x < 0 ? -x : x;
    if (magnitude < 0x1p-28)
        return 1.0 + x;
    // x = k ln2 + r with |r| <= ln2 / 2, r carried as hi - lo.
    int k = 0;
    double hi = x, lo = 0.0;
    if (magnitude > 0.5 * Ln2High) {
        if (magnitude < 1.5 * Ln2High) {
            k = x < 0 ? -1 : 1;
            hi = x < 0 ? x + Ln2High : x - Ln2High;
            lo = x < 0 ? -Ln2Low : Ln2Low;
        } else {
            // Rounded to the nearest whole number by truncating x / ln2 + 1/2 towards 0.
            k = static_cast<int>(InverseLn2 * x + (x < 0 ? -0.5 : 0.5));
            const double t = k;
            hi = x - t * Ln2High;
            lo = t * Ln2Low;
        }
    }
    const double r = hi - lo;
    const double t = r * r;
    const double c = r - t * (P1 + t * (P2 + t * (P3 + t * (P4 + t * P5))));
    if (k == 0)
        return 1.0 - ((r * c) / (c - 2.0) - r);
    const double y = 1.0 - ((lo - (r * c) / (2.0 - c)) - hi);
    return Scaled(y, k);
}

}  // namespace platform
