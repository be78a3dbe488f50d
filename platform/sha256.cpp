/*
 * Computes a SHA-256 digest piece by piece. Add gathers bytes in the 64-byte Block and hands each
 * full one to Compress, which mixes it into the eight words of State. HexDigest pads what is left,
 * compresses the last one or two blocks and spells State as text. The padding goes into the same
 * Block and State, so each message needs an object of its own.
 */
#include "platform/sha256.h"

namespace platform {

namespace {

constexpr std::array<std::uint32_t, 64> RoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint32_t RotateRight(std::uint32_t x, int n)
{
    // n must be 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit
    // value.
    return (x >> n) | (x << (32 - n));
}

}  // namespace

Sha256::Sha256()
    : State{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19}
{
}

void Sha256::Compress(const std::uint8_t* block)
{
    std::array<std::uint32_t, 64> w{};
    // Big-endian whatever the machine's byte order: the bytes 61 62 63 80 become 0x61626380.
    for (int t = 0; t < 16; ++t)
        w[t] = std::uint32_t{block[4 * t]} << 24 | std::uint32_t{block[4 * t + 1]} << 16 |
               std::uint32_t{block[4 * t + 2]} << 8 | std::uint32_t{block[4 * t + 3]};
    for (int t = 16; t < 64; ++t) {
        const std::uint32_t s0 = RotateRight(w[t - 15], 7) ^ RotateRight(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const std::uint32_t s1 = RotateRight(w[t - 2], 17) ^ RotateRight(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    std::uint32_t a = State[0], b = State[1], c = State[2], d = State[3], e = State[4], f = State[5], g = State[6],
                  h = State[7];
    for (int t = 0; t < 64; ++t) {
        const std::uint32_t t1 = h + (RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25)) +
                                 ((e & f) ^ (~e & g)) + RoundConstants[t] + w[t];
        const std::uint32_t t2 =
            (RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // Each word moves one place down, last first, so that none is overwritten before it is
        // copied.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adding to the state from before the rounds chains this block onto the earlier ones.
    State[0] += a;
    State[1] += b;
    State[2] += c;
    State[3] += d;
    State[4] += e;
    State[5] += f;
    State[6] += g;
    State[7] += h;
}

void Sha256::Add(std::string_view bytes)
{
    Length += bytes.size();
    for (const char byte : bytes) {
        Block[Filled++] = static_cast<std::uint8_t>(byte);
        if (Filled == Block.size()) {
            Compress(Block.data());
            Filled = 0;
        }
    }
}

std::string Sha256Hex(std::string_view bytes)
{
    Sha256 digest;
    digest.Add(bytes);
    return digest.HexDigest();
}

std::string Sha256::HexDigest()
{
    // Length counts message bytes only; the padding below writes to Block directly and leaves it
    // alone.
    const std::uint64_t bits = Length * 8;
    // The padding: a one bit, zeros up to 56 bytes of a block, the length in bits.
    Block[Filled++] = 0x80;
    // The length needs the last 8 bytes of a block. After 55 message bytes Filled is 56 here and
    // one block is enough; after 56 it is 57, so this block is filled up with zeros and the length
    // goes into another.
    if (Filled > 56) {
        while (Filled < 64)
            Block[Filled++] = 0;
        Compress(Block.data());
        Filled = 0;
    }
    while (Filled < 56)
        Block[Filled++] = 0;
    for (int k = 7; k >= 0; --k)
        Block[Filled++] = static_cast<std::uint8_t>(bits >> (8 * k));
    Compress(Block.data());
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    // Highest four bits first, leading zeros kept, so each word gives exactly eight digits.
    for (const std::uint32_t word : State)
        for (int k = 28; k >= 0; k -= 4)
            text += Hex[(word >> k) & 0xf];
    return text;
}

}  // namespace platform
