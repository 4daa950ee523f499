// The salted digest of the asset archive and the partial hash derived from it.
#include "Game/Application/Startup/DataHash.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

namespace
{
class DataHashTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }

    // A file access whose assets are the temporary folder's.
    std::unique_ptr<OSXFileIO> MakeFileIO() const
    {
        CScopedEnv resources("KESH5_RESOURCES", root.Path().c_str());
        return std::make_unique<OSXFileIO>();
    }

    std::string Repeated(const std::string& text, int times) const
    {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += text;
        return out;
    }

    CTempDir root;
};
} // namespace

TEST_F(DataHashTest, TheDigestIsSaltedWithZeroPaddedSalts)
{
    // MD5("00000001" "0000000000000002" MD5(archive) "00000abc"), for an archive inside one piece
    // and for one of three whole pieces and a part of a fourth.
    struct SCase
    {
        int repeats;
        const char* digest;
    };
    const SCase cases[] = {
        {200, "4660e36a238124d3ba9d939d9bfdab93"},
        {3 * static_cast<int>(CDataHash::kPieceSize) / 13 + 100, "9816d298a6b3ca0de371637a11f4ac95"},
    };
    for (const SCase& test : cases)
    {
        root.WriteFile("Assets/data.jet", Repeated("archive-bytes", test.repeats));
        auto fileIO = MakeFileIO();
        EXPECT_EQ(CDataHash::Calculate(fileIO.get(), {0x1u, 0x2ull, 0xabcu}), test.digest) << test.repeats;
    }
}

TEST_F(DataHashTest, AMissingArchiveGivesTheFailureText)
{
    auto fileIO = MakeFileIO();
    CCaptureLog log;
    EXPECT_EQ(CDataHash::Calculate(fileIO.get(), CDataHash::BuildSalts()), "Couldn't open data file");
    EXPECT_EQ(CDataHash::Calculate(nullptr, CDataHash::BuildSalts()), "Couldn't open data file");
}

TEST_F(DataHashTest, TheStoredDigestStandsOnTheFourthLine)
{
    const std::string digest = "0123456789abcdef0123456789abcdef";
    root.WriteFile("Assets/data.brz", "kesh5 data\nbuilt\nthird line\ndata digest: " + digest + "\n");
    auto fileIO = MakeFileIO();
    EXPECT_EQ(CDataHash::GetExpected(fileIO.get()), digest);
}

TEST_F(DataHashTest, AShortOrMissingDigestFileGivesNoDigest)
{
    auto fileIO = MakeFileIO();
    {
        CCaptureLog log;
        EXPECT_EQ(CDataHash::GetExpected(fileIO.get()), "");
    }
    root.WriteFile("Assets/data.brz", "one\ntwo\n");
    EXPECT_EQ(CDataHash::GetExpected(fileIO.get()), "");
    root.WriteFile("Assets/data.brz", "one\ntwo\nthree\ndata digest: 0123");
    EXPECT_EQ(CDataHash::GetExpected(fileIO.get()), "");
}

TEST_F(DataHashTest, PartialIsZeroWhenEqualElseTheLastEightDigits)
{
    const std::string computed = "0123456789abcdef01234567deadbeef";
    EXPECT_EQ(CDataHash::Partial(computed, computed), 0u);
    // One digit differs.
    EXPECT_EQ(CDataHash::Partial(computed, "0123456789abcdef01234567deadbeee"), 0xdeadbeefull);
    // No stored digest.
    EXPECT_EQ(CDataHash::Partial("ffffffffffffffffffffffff00000001", ""), 1u);
}

TEST_F(DataHashTest, AnUnreadableArchiveGivesAFixedNonZeroPartialAndSaysSo)
{
    CCaptureLog log;
    const uint64_t partial = CDataHash::Partial("Couldn't open data file", "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(partial, CDataHash::kUnreadablePartial);
    EXPECT_NE(partial, 0u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("The data hash could not be computed"), std::string::npos);
}
