#include "run/fingerprint.h"

#include <cstdio>

namespace run {

std::uint64_t Fingerprint(const model::Model& m)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (int agent = 1; agent <= model::AgentCount; ++agent) {
        h ^= model::StrategyOf(m, model::AgentColumn(agent), model::AgentRow(agent));
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string FingerprintText(std::uint64_t fingerprint)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(fingerprint));
    return text;
}

}  // namespace run
