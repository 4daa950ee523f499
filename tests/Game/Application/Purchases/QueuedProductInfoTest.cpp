// The queue of purchases paid for but not yet granted, in its scrambled file.
#include "Game/Application/Purchases/QueuedProductInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Serialization/ArchiveUtilities.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class QueuedProductInfoTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }

    static std::vector<QueuedProductInfo> TwoPurchases()
    {
        return {{"keshvornix_medallions_1", "user-1", ""}, {"keshvornix_starter", "", ""}};
    }
};
} // namespace

TEST_F(QueuedProductInfoTest, QueueRoundTripsInOrderThroughTheScrambledForm)
{
    std::string stored;
    ASSERT_TRUE(encrypt_and_serialize(TwoPurchases(), stored));
    EXPECT_EQ(stored.compare(0, 6, "TQDATA"), 0);

    std::string plain = stored;
    ASSERT_TRUE(UnscrambleArchiveText(plain));
    EXPECT_EQ(plain,
              R"({"version":1.0,"":[{"p":"keshvornix_medallions_1","n":"user-1"},{"p":"keshvornix_starter","n":""}]})");

    std::vector<QueuedProductInfo> read;
    ASSERT_TRUE(decrypt_and_deserialize(read, stored, true));
    EXPECT_EQ(read, TwoPurchases());
}

TEST_F(QueuedProductInfoTest, AGrantIdIsWrittenAfterTheBuyerAndReadBack)
{
    const std::vector<QueuedProductInfo> queue = {{"keshvornix_a", "user-1", "0123abcd"}, {"keshvornix_b", "", ""}};
    std::string stored;
    ASSERT_TRUE(encrypt_and_serialize(queue, stored));
    std::string plain = stored;
    ASSERT_TRUE(UnscrambleArchiveText(plain));
    EXPECT_EQ(plain,
              R"({"version":1.0,"":[{"p":"keshvornix_a","n":"user-1","g":"0123abcd"},{"p":"keshvornix_b","n":""}]})");

    std::vector<QueuedProductInfo> read;
    ASSERT_TRUE(decrypt_and_deserialize(read, stored, true));
    EXPECT_EQ(read, queue);
}

TEST_F(QueuedProductInfoTest, AnEmptyQueueIsAnEmptyArrayAndReadsBackEmpty)
{
    std::string stored;
    ASSERT_TRUE(encrypt_and_serialize(std::vector<QueuedProductInfo>(), stored));
    std::string plain = stored;
    ASSERT_TRUE(UnscrambleArchiveText(plain));
    EXPECT_EQ(plain, R"({"version":1.0,"":[]})");

    std::vector<QueuedProductInfo> read = TwoPurchases();
    ASSERT_TRUE(decrypt_and_deserialize(read, stored, true));
    EXPECT_TRUE(read.empty());
}

TEST_F(QueuedProductInfoTest, PlainTextWithoutTheHeaderIsAccepted)
{
    std::vector<QueuedProductInfo> read;
    ASSERT_TRUE(decrypt_and_deserialize(read, R"({"version":1.0,"":[{"p":"keshvornix_a"},{"n":"u"}]})", true));
    ASSERT_EQ(read.size(), 2u);
    // A missing key reads as an empty text.
    EXPECT_EQ(read[0], (QueuedProductInfo{"keshvornix_a", "", ""}));
    EXPECT_EQ(read[1], (QueuedProductInfo{"", "u", ""}));
}

TEST_F(QueuedProductInfoTest, AChecksumMismatchAnswersFalseAndLeavesTheQueueAlone)
{
    std::string stored;
    ASSERT_TRUE(encrypt_and_serialize(TwoPurchases(), stored));
    stored.back() = static_cast<char>(stored.back() ^ 1);

    CCaptureLog log;
    std::vector<QueuedProductInfo> queue = {{"keshvornix_kept", "me", ""}};
    EXPECT_FALSE(decrypt_and_deserialize(queue, stored, true));
    EXPECT_TRUE(log.HasLineEndingWith("Invalid File"));
    EXPECT_EQ(queue, (std::vector<QueuedProductInfo>{{"keshvornix_kept", "me", ""}}));
}

TEST_F(QueuedProductInfoTest, ReadingReplacesTheQueueAndNeverAppends)
{
    std::string stored;
    ASSERT_TRUE(encrypt_and_serialize(TwoPurchases(), stored));
    std::vector<QueuedProductInfo> queue = {{"keshvornix_old", "x", ""}, {"keshvornix_older", "y", ""}, {"z", "w", ""}};
    ASSERT_TRUE(decrypt_and_deserialize(queue, stored, true));
    EXPECT_EQ(queue, TwoPurchases());
}

TEST_F(QueuedProductInfoTest, TextThatDoesNotReadAnswersFalseAndLeavesTheQueueAlone)
{
    std::vector<QueuedProductInfo> queue = TwoPurchases();
    EXPECT_FALSE(decrypt_and_deserialize(queue, "{not json", true));
    EXPECT_FALSE(decrypt_and_deserialize(queue, "", true));
    EXPECT_EQ(queue, TwoPurchases());
}

TEST_F(QueuedProductInfoTest, TheFileIsReadThroughTheFileAccess)
{
    OSXFileIO fileIO;
    std::string stored;
    ASSERT_TRUE(encrypt_and_serialize(TwoPurchases(), stored));
    {
        std::unique_ptr<IFile> file(
            fileIO.OpenFile(c_QueuedPurchasesFile, fileIO.m_documentPolicy, eFileOpenMode_Write));
        ASSERT_TRUE(file);
        ASSERT_TRUE(encrypt_and_serialize(TwoPurchases(), file.get()));
    }
    std::vector<QueuedProductInfo> read;
    ASSERT_TRUE(decrypt_and_deserialize(read, &fileIO, c_QueuedPurchasesFile, fileIO.m_documentPolicy, false));
    EXPECT_EQ(read, TwoPurchases());

    // A file that is not there, a null file and no file access answer false.
    EXPECT_FALSE(decrypt_and_deserialize(read, &fileIO, "absent.queue", fileIO.m_documentPolicy, true));
    EXPECT_FALSE(decrypt_and_deserialize(read, static_cast<IFile*>(nullptr), true));
    EXPECT_FALSE(encrypt_and_serialize(read, static_cast<IFile*>(nullptr)));
    CCaptureLog log;
    EXPECT_FALSE(decrypt_and_deserialize(read, nullptr, c_QueuedPurchasesFile, fileIO.m_documentPolicy, true));
    EXPECT_TRUE(log.HasLineEndingWith(
        "Couldn't load file purchase.queue: No file manager has been set in CJSONWrapper instance."));
    EXPECT_EQ(read, TwoPurchases());
}
