#include <gtest/gtest.h>

#include <string>

#include "Framework/NewFramework/Utilities/Crypt/Digest.h"
#include "Framework/NewFramework/Utilities/Crypt/HashHelper.h"

namespace
{
std::string Hex(const std::vector<unsigned char>& bytes)
{
    return HashHelper::BufferToHexString(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

struct SDigestCase
{
    CDigest::eAlgorithm algorithm;
    const char* text;
    const char* digest;
};

// RFC 1321 and FIPS 180 examples.
const SDigestCase kDigestCases[] = {
    {CDigest::MD5, "", "d41d8cd98f00b204e9800998ecf8427e"},
    {CDigest::MD5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
    {CDigest::MD5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {CDigest::SHA1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {CDigest::SHA1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
};
} // namespace

TEST(Digest, KnownVectors)
{
    for (const SDigestCase& c : kDigestCases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Hex(CDigest::Compute(c.algorithm, c.text, std::string(c.text).size())), c.digest);
    }
}

TEST(Digest, PiecesGiveTheSameDigestAndFinalStartsOver)
{
    CDigest digest(CDigest::SHA1);
    digest.Update("a", 1);
    digest.Update("bc", 2);
    EXPECT_EQ(Hex(digest.Final()), "a9993e364706816aba3e25717850c26c9cd0d89d");
    digest.Update("abc", 3);
    EXPECT_EQ(Hex(digest.Final()), "a9993e364706816aba3e25717850c26c9cd0d89d");
}
