// Memory running out, told as any other failure is: one line that names what was being
// done. A front end (the runner, tavrel sweep, tavrel-mpi, the window) keeps a
// WorkInHand naming each stage of its work as the stage starts, and catches
// std::bad_alloc once, around the whole of that work; by the time the catch is reached
// the unwinding has freed what the work held and removed the atomic writer's temporary
// files (their AtomicFile objects are dropped uncommitted), so nothing half-written
// stays. It then tells OutOfMemoryLine() and ends with its own status for a failure.
//
// Naming a stage allocates nothing (a fixed buffer; a longer name is cut), so it is safe
// to do even when little memory is left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class WorkInHand {
public:
    WorkInHand() = default;
    explicit WorkInHand(std::string_view what) noexcept { Now(what); }

    // What is being done from now on, as "keeping every round of the 900x900 world for
    // --history": the line reads "out of memory while <what>".
    void Now(std::string_view what) noexcept;
    // The round the work has reached, told after the stage where it is not negative.
    void AtRound(std::int64_t roundNo) noexcept { Round = roundNo; }

    std::string_view What() const noexcept { return {Text, Size}; }
    std::int64_t RoundReached() const noexcept { return Round; }

private:
    static constexpr std::size_t Capacity = 240;
    char Text[Capacity] = {};
    std::size_t Size = 0;
    std::int64_t Round = -1;
};

// "out of memory while keeping every round of the 900x900 world for --history (at round
// 312)", without the program's name or a line end.
std::string OutOfMemoryLine(const WorkInHand& work);

}  // namespace platform
