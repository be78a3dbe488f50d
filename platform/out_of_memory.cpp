/*
 * Keeps the current stage's name in a fixed buffer and builds the failure line from it.
 */
#include "platform/out_of_memory.h"

#include <algorithm>
#include <cstring>

namespace platform {

void WorkInHand::Now(std::string_view what) noexcept
{
    Size = std::min(what.size(), Capacity);
    std::memcpy(Text, what.data(), Size);
    // A new stage forgets the old one's round, so AtRound has to follow Now.
    Round = -1;
}

std::string OutOfMemoryLine(const WorkInHand& work)
{
    std::string line = "out of memory while ";
    line += work.What();
    if (work.RoundReached() >= 0)
        line += " (at round " + std::to_string(work.RoundReached()) + ")";
    return line;
}

}  // namespace platform
