// The shared uniform generator of the run-time library that the model, the update
// rule and the run draw from. A 32-bit linear congruential generator: every draw
// first advances Seed to Seed * 134775813 + 1 (mod 2^32); an integer draw with bound n
// is the upper 32 bits of Seed * n (0 .. n - 1), a real draw is Seed / 2^32 in [0, 1).
// Randomize() reseeds from the high-resolution clock, or from the fixed seed when one
// was given, so that a fixed seed makes every reseed of a run start the same sequence.
// Each model object owns one generator; nothing here is shared between threads.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

class RandomGenerator {
public:
    // Sets the seed from the fixed seed if there is one, else from the clock.
    void Randomize();
    // 0 .. n - 1 with equal chances; n must be at least 1.
    std::uint32_t Random(std::uint32_t n)  // inline: rounds draw it 50,000 times to shuffle
    {
        Seed = Seed * 134775813u + 1u;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(Seed) * n) >> 32);
    }
    // A real in [0, 1).
    double RandomReal();

    void SetFixedSeed(std::optional<std::uint32_t> seed) { FixedSeed = seed; }
    std::optional<std::uint32_t> GetFixedSeed() const { return FixedSeed; }
    // The seed right after the last Randomize(): with it as fixed seed the
    // same sequence of draws comes again.
    std::uint32_t LastReseed() const { return Reseeded; }

    std::uint32_t Seed = 0;

private:
    std::optional<std::uint32_t> FixedSeed;
    std::uint32_t Reseeded = 0;
};

// Low 32 bits of the high-resolution clock.
std::uint32_t ClockSeed();

}  // namespace platform
