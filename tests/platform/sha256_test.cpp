// SHA-256 against the examples of FIPS 180-4 (one block, two blocks, a million bytes)
// and messages whose padding falls at each edge of a block (55, 56, 63, 64 and 119
// bytes, digests from an independent implementation), given whole and in pieces of
// every size from 1 to 70 bytes.
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct DigestCase {
    const char* Name;
    std::string Message;
    const char* Digest;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DigestCase. Without it a failing case is shown as raw bytes instead of by name.
void PrintTo(const DigestCase& c, std::ostream* os) { *os << c.Name; }

class Sha256Digest : public testing::TestWithParam<DigestCase> {};

TEST_P(Sha256Digest, MatchesTheKnownDigestWholeOrInPieces)
{
    const DigestCase& c = GetParam();
    EXPECT_EQ(platform::Sha256Hex(c.Message), c.Digest);
    // Pieces longer than 64 bytes cross a block's end by themselves: the 119-byte message in
    // pieces of 70 goes in as 70 and then 49 bytes.
    for (std::size_t piece = 1; piece <= 70; ++piece) {
        platform::Sha256 digest;
        // substr cuts the last piece to what is left. For the empty message the loop body is
        // skipped, so the digest is read without an Add.
        for (std::size_t at = 0; at < c.Message.size(); at += piece)
            digest.Add(std::string_view(c.Message).substr(at, piece));
        // ASSERT leaves at the first size that fails, so one cause is not told up to 70 times.
        ASSERT_EQ(digest.HexDigest(), c.Digest) << "in pieces of " << piece;
    }
}

// Padding takes at least nine bytes, a marker and an eight-byte length: 55 + 9 fills one block of
// 64 exactly, 56 + 9 runs into a second, and 119 + 9 fills two.
INSTANTIATE_TEST_SUITE_P(
    Cases, Sha256Digest,
    testing::Values(
        DigestCase{"Empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        DigestCase{"OneBlockAbc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        DigestCase{"TwoBlocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                   "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        DigestCase{"MillionAs", std::string(1000000, 'a'),
                   "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        DigestCase{"PaddingFitsTheBlock", std::string(55, 'x'),
                   "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        DigestCase{"PaddingNeedsABlockMore", std::string(56, 'x'),
                   "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        DigestCase{"OneByteShortOfABlock", std::string(63, 'x'),
                   "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
        DigestCase{"AWholeBlock", std::string(64, 'x'),
                   "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
        DigestCase{"TwoBlocksLessNine", std::string(119, 'x'),
                   "000b48d4edf0fa7bee3c6236ecd2785baa5db4eeb8bb54341b029e0d9fa5fb0c"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
