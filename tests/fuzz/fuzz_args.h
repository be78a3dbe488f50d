// The command line of a fuzz input: its bytes cut at every NUL into arguments, so that
// an argument may hold any other byte (spaces, line ends, "=").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzsupport {

inline std::vector<std::string> Arguments(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> args(1);
    for (std::size_t k = 0; k < size; ++k) {
        if (data[k] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[k]);
    }
    if (size == 0)
        args.clear();
    return args;
}

// A failed check of the harness: libFuzzer reports the input as a crash.
inline void Require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

}  // namespace fuzzsupport
