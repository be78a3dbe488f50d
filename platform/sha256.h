// SHA-256 (FIPS 180-4) of bytes, for the records of a run that name the population it
// started from and the agents it held fixed, so that a replay can tell whether it has
// the same ones. Our own small implementation over fixed-width integers, so that every
// build (Linux, the Windows cross build, the page) gives the same digest without a
// library that one of them lacks. Bytes may come in pieces of any size.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Sha256 {
public:
    Sha256();
    void Add(std::string_view bytes);
    // The digest as 64 lower-case hexadecimal digits; the object is spent.
    std::string HexDigest();

private:
    void Compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> State;
    std::array<std::uint8_t, 64> Block{};
    std::size_t Filled = 0;
    std::uint64_t Length = 0;  // bytes added
};

// The digest of bytes given at once.
std::string Sha256Hex(std::string_view bytes);

}  // namespace platform
