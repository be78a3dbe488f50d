/*
 * Hashes a population's strategies to 64 bits, from a model or from a grid in agent order; the two
 * loops must stay alike, or a played run and its recorded round would no longer compare equal.
 */
#include "run/fingerprint.h"

#include <cstdio>

namespace run {

namespace {

constexpr std::uint64_t FnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t FnvPrime = 0x100000001b3ull;

}  // namespace

std::uint64_t Fingerprint(const model::Model& m)
{
    std::uint64_t h = FnvOffset;
    const model::World& w = m.Torus();
    for (int agent = 1; agent <= w.AgentCount(); ++agent) {
        // XOR before multiply is what makes this FNV-1a; the product wraps modulo 2^64.
        h ^= model::StrategyOf(m, model::AgentColumn(w, agent), model::AgentRow(w, agent));
        h *= FnvPrime;
    }
    return h;
}

std::uint64_t Fingerprint(std::span<const std::uint8_t> strategies)
{
    std::uint64_t h = FnvOffset;
    for (std::uint8_t s : strategies) {
        h ^= s;
        h *= FnvPrime;
    }
    return h;
}

std::string FingerprintText(std::uint64_t fingerprint)
{
    // Sixteen digits and the closing zero; 255 gives 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(fingerprint));
    return text;
}

}  // namespace run
