/*
 * Reseeds the generator and draws reals from it; unsigned arithmetic wraps, so the multiplication
 * is itself the reduction modulo 2^32.
 */
#include "platform/random.h"

#include <chrono>

namespace platform {

std::uint32_t ClockSeed()
{
    auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks);
}

void RandomGenerator::Randomize()
{
    Seed = FixedSeed ? *FixedSeed : ClockSeed();
    Reseeded = Seed;
}

double RandomGenerator::RandomReal()
{
    Seed = Seed * 134775813u + 1u;
    return static_cast<double>(Seed) / 4294967296.0;
}

}  // namespace platform
