#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/CacheSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/ClearSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/OpenSessionUsingToken.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedClock.h"

// The session token file: written by one leaf, read back by another, refused when it is not whole.
namespace
{
constexpr std::time_t kNow = 1700000000;
const char kPath[] = "org.kesh5.onlineservices/Live/current.session";

std::string LoginText(const std::string& sessionID, uint64_t expires)
{
    return "{\"session\":{\"expires\":" + std::to_string(expires) + ",\"sessionID\":\"" + sessionID +
           "\"},\"user\":{\"age\":0,\"avatar\":3,\"brapiID\":\"u-1\",\"clan\":0,\"continent\":\"ZZ\","
           "\"country\":\"ZZ\",\"displayName\":\"Player\",\"online\":false,\"onlineApp\":0,"
           "\"providersAvailable\":[\"steam\"],\"shortcode\":\"abc\"}}";
}

class TokenCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { CLogging::DestroySingleton(); }
    void TearDown() override { CLogging::DestroySingleton(); }

    std::unique_ptr<BRSessionBlackboard> Board()
    {
        return std::make_unique<BRSessionBlackboard>(nullptr, BRAccessToken(), BRResponseUser(), 2, 43, "key",
                                                     BRCLUSTER_LIVE, std::vector<std::string>());
    }

    void Store(const CFilePolicy& policy, const std::string& contents)
    {
        std::unique_ptr<IFile> file(files.OpenFile(kPath, policy, eFileOpenMode_Write));
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->WriteString(contents, IFile::eWriteSync_Force));
        file->Close(IFile::eWriteSync_Force);
    }

    // Reads the Document copy through the leaf; the board then holds what it found.
    int Open(BRSessionBlackboard& board)
    {
        BA_OpenSessionUsingToken leaf(&files);
        leaf.Start(&board);
        return leaf.GetStatus();
    }

    CManualClock clock{0.0, kNow};
    CScopedClock scopedClock{clock};
    OSXFileIO files;
};
} // namespace

TEST_F(TokenCacheTest, WrittenSessionReadsBackWithTheSameTokenAndUser)
{
    auto written = Board();
    written->accessToken = BRAccessToken(BRMessageSession{"s-1", (kNow + 60) * 1000});
    written->user.brapiID = "u-1";
    written->user.displayName = "Player";
    written->user.providersAvailable = {"steam"};
    BA_CacheSession cache(&files);
    cache.Start(written.get());
    ASSERT_EQ(cache.GetStatus(), BehaviourTree::Success);
    EXPECT_EQ(written->GetLog().back(), "Success");

    auto read = Board();
    ASSERT_EQ(Open(*read), BehaviourTree::Success);
    EXPECT_EQ(read->accessToken.sessionID, "s-1");
    EXPECT_EQ(read->accessToken.expires, (kNow + 60) * 1000);
    EXPECT_EQ(read->user.brapiID, "u-1");
    EXPECT_EQ(read->user.displayName, "Player");
    EXPECT_EQ(read->user.providersAvailable, std::vector<std::string>{"steam"});
    EXPECT_EQ(read->sessionLoginService, BRLOGIN_CACHE);
    EXPECT_EQ(read->GetLog().back(), "Checking existing access token is valid and not expired..True");
}

TEST_F(TokenCacheTest, TokenFileIsScrambledAndReadableByItsOwnerOnly)
{
    auto written = Board();
    written->accessToken = BRAccessToken(BRMessageSession{"SECRET-SESSION", (kNow + 60) * 1000});
    BA_CacheSession cache(&files);
    cache.Start(written.get());
    ASSERT_EQ(cache.GetStatus(), BehaviourTree::Success);

    const std::string path = files.GetPath(eFileLocation_Documents, kPath);
    struct stat status = {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    std::ifstream in(path, std::ios::binary);
    const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contents.compare(0, 6, "TQDATA"), 0);
    EXPECT_EQ(contents.find("SECRET-SESSION"), std::string::npos);
}

TEST_F(TokenCacheTest, FilesThatAreNotAWholeValidTokenAreRefused)
{
    struct SCase
    {
        const char* name;
        std::string contents;
        bool loggedInvalid;
    };
    std::string badChecksum = LocalDataFormat::Wrap(LoginText("s-1", (kNow + 60) * 1000));
    badChecksum[20] ^= 1;
    const SCase cases[] = {
        {"ten bytes starting like the header", "TQDATA1234", true},
        {"the tag alone", "TQDATA", true},
        {"a body that fails its checksum", badChecksum, true},
        {"not JSON", "hello", false},
        {"no session id", LoginText("", (kNow + 60) * 1000), false},
        {"expired a millisecond before this second", LoginText("s-1", kNow * 1000 - 1), false},
        {"a login record without its user", "{\"session\":{\"expires\":99999999999999,\"sessionID\":\"s\"}}", false},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        Store(files.m_documentPolicy, row.contents);
        CCaptureLog log;
        auto board = Board();
        EXPECT_EQ(Open(*board), BehaviourTree::Failure);
        EXPECT_TRUE(board->accessToken.sessionID.empty());
        EXPECT_FALSE(board->m_error.IsValid()) << "a refused file sets no error";
        EXPECT_EQ(log.HasLineEndingWith("Invalid File"), row.loggedInvalid);
        EXPECT_EQ(board->GetLog().back(), "Checking existing access token is valid and not expired..False");
    }
}

TEST_F(TokenCacheTest, AcceptedFormsOfTheFile)
{
    struct SCase
    {
        const char* name;
        std::string contents;
    };
    std::string upperCase = LocalDataFormat::Wrap(LoginText("s-1", kNow * 1000));
    for (size_t i = 6; i < 14; ++i)
        upperCase[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upperCase[i])));
    const SCase cases[] = {
        {"expiring within this second", LocalDataFormat::Wrap(LoginText("s-1", kNow * 1000))},
        {"upper-case checksum digits", upperCase},
        {"plain JSON of older versions", LoginText("s-1", (kNow + 5) * 1000)},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        Store(files.m_documentPolicy, row.contents);
        auto board = Board();
        EXPECT_EQ(Open(*board), BehaviourTree::Success);
        EXPECT_EQ(board->accessToken.sessionID, "s-1");
    }
}

TEST_F(TokenCacheTest, OlderCopyInTheCacheFolderIsUsedAndRemoved)
{
    Store(files.m_cachePolicy, LoginText("from-cache", (kNow + 5) * 1000));
    Store(files.m_documentPolicy, LoginText("from-documents", (kNow + 5) * 1000));
    auto board = Board();
    ASSERT_EQ(Open(*board), BehaviourTree::Success);
    EXPECT_EQ(board->accessToken.sessionID, "from-cache");
    EXPECT_FALSE(files.FileExists(kPath, files.m_cachePolicy));
    EXPECT_TRUE(files.FileExists(kPath, files.m_documentPolicy));

    Store(files.m_cachePolicy, "TQDATA1234");
    auto next = Board();
    ASSERT_EQ(Open(*next), BehaviourTree::Success);
    EXPECT_EQ(next->accessToken.sessionID, "from-documents");
    EXPECT_TRUE(files.FileExists(kPath, files.m_cachePolicy)) << "an unreadable copy is left where it is";
}

TEST_F(TokenCacheTest, WithoutFileAccessBothLeavesFailAndSayWhy)
{
    auto board = Board();
    BA_OpenSessionUsingToken open(nullptr);
    open.Start(board.get());
    EXPECT_EQ(open.GetStatus(), BehaviourTree::Failure);
    EXPECT_EQ(board->GetLog().back(), "Checking existing access token is valid and not expired..False");
    BA_CacheSession cache(nullptr);
    cache.Start(board.get());
    EXPECT_EQ(cache.GetStatus(), BehaviourTree::Failure);
    EXPECT_EQ(board->GetLog().back(), "Failure");
}

TEST_F(TokenCacheTest, ClearSessionEmptiesTheBoardOnly)
{
    Store(files.m_documentPolicy, LoginText("s-1", (kNow + 5) * 1000));
    auto board = Board();
    ASSERT_EQ(Open(*board), BehaviourTree::Success);
    BA_ClearSession clear;
    clear.Start(board.get());
    EXPECT_EQ(clear.GetStatus(), BehaviourTree::Success);
    EXPECT_TRUE(board->accessToken.sessionID.empty());
    EXPECT_EQ(board->accessToken.expires, 0u);
    EXPECT_TRUE(board->user.brapiID.empty());
    EXPECT_TRUE(files.FileExists(kPath, files.m_documentPolicy));
}

TEST_F(TokenCacheTest, BlackboardLogKeepsItsNewestLinesInOrder)
{
    auto board = Board();
    for (size_t i = 0; i < BRSessionBlackboard::kMaxLogLines + 10; ++i)
        board->LogMsg(std::to_string(i));
    ASSERT_EQ(board->GetLog().size(), BRSessionBlackboard::kMaxLogLines);
    EXPECT_EQ(board->GetLog().front(), "10");
    EXPECT_EQ(board->GetLog().back(), std::to_string(BRSessionBlackboard::kMaxLogLines + 9));
    EXPECT_EQ(board->GetDroppedLogLines(), 10u);
}
