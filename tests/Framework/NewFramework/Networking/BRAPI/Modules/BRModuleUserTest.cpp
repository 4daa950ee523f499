#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUser.h"

#include "tests/Framework/NewFramework/Networking/BRAPI/Modules/ModuleFixture.h"

namespace
{
class BRModuleUserTest : public ModuleFixture
{
protected:
    BRModuleUser* User() { return Modules()->User(); }
};

// Restores the avatar base address a test changed.
struct SAvatarBaseGuard
{
    std::string saved = BRModuleUser::GetAvatarBaseURL();
    ~SAvatarBaseGuard() { BRModuleUser::SetAvatarBaseURL(saved); }
};
} // namespace

TEST_F(BRModuleUserTest, EachOperationPostsItsRecordToItsPath)
{
    BRMessageUserOnline online{"s-1", 300, "lobby"};
    User()->MarkOnline(online, nullptr);
    BRMessageUserOnlineCheck check{"abc"};
    User()->OnlineCheck(check, nullptr);
    BRMessageUserOnlineGamestate states;
    User()->GameStateCheck(states, nullptr);
    BRMessageUserSearch search{"brapiID", {"a", "b"}, true};
    User()->Search(search, nullptr);
    BRMessageUserCurrent current;
    User()->CurrentUserDetails(current, nullptr);
    BRMessageUserFacebookLongToken token{"t"};
    User()->ExtendFacebookToken(token, nullptr);
    BRMessageUserZelkGamecenterMerge merge{"g1", "g2"};
    User()->GamecenterMerge(merge);
    BRMessageSyncGooglePlayID sync{"acc", "gp"};
    User()->SyncGooglePlayID(sync, nullptr);
    BRMessageUserZelkGoogleplayIds ids{"acc", "gp"};
    User()->ZelkGoogleplayIds(ids, nullptr);

    struct SExpected
    {
        const char* path;
        const char* data;
    };
    const SExpected expected[] = {
        {"/user/online", R"({"duration":300,"gamestate":"lobby","sessionID":"s-1"})"},
        {"/user/online/check", R"({"brapiID":"abc"})"},
        {"/user/online/gamestate", "{}"},
        {"/user/search", R"({"includeOnlineStatus":true,"keys":["a","b"],"method":"brapiID"})"},
        {"/user/current", "{}"},
        {"/user/facebook/longToken", R"({"token":"t"})"},
        {"/user/zelk/gamecenter/merge", R"({"identifiers":["g1","g2"]})"},
        {"/user/zelk/googleplay/merge", R"({"accessToken":"acc","googleplayID":"gp"})"},
        {"/user/zelk/googleplay/ids", R"({"accessToken":"acc","googleplayID":"gp"})"},
    };
    ASSERT_EQ(http.sent.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(PathOf(i), expected[i].path);
        EXPECT_EQ(DataOf(i), expected[i].data);
        EXPECT_EQ(http.sent[i].request.m_eMethod, HTTP_POST);
        EXPECT_EQ(http.sent[i].request.m_timeouts.m_iTotalTimeout, 15);
    }
    // Replies to callbacks without a target call nothing and leave nothing behind.
    for (size_t i = 0; i < std::size(expected); ++i)
        ReplyData(i, "{}");
    EXPECT_EQ(User()->GetActiveRequestCount(), 0u);
}

TEST_F(BRModuleUserTest, OnlineCheckDeliversTheMarkAndAMissingMemberLeavesTheDefaults)
{
    SModuleOutcome<BRResponseUserOnlineCheck> found;
    BRMessageUserOnlineCheck check{"abc"};
    User()->OnlineCheck(check, Into(found));
    ReplyData(0, R"({"online":{"hasSession":true,"sessionID":"s-9","expiresIn":120,"gamestate":"match"}})");
    ASSERT_EQ(found.calls, 1);
    EXPECT_FALSE(found.error.has_value());
    EXPECT_TRUE(found.response.online.hasSession);
    EXPECT_EQ(found.response.online.sessionID, "s-9");
    EXPECT_EQ(found.response.online.expiresIn, 120u);
    EXPECT_EQ(found.response.online.gamestate, "match");

    SModuleOutcome<BRResponseUserOnlineCheck> empty;
    User()->OnlineCheck(check, Into(empty));
    ReplyData(1, "{}");
    ASSERT_EQ(empty.calls, 1);
    EXPECT_FALSE(empty.error.has_value());
    EXPECT_FALSE(empty.response.online.hasSession);
    EXPECT_TRUE(empty.response.online.sessionID.empty());
}

TEST_F(BRModuleUserTest, GameStateCountsStopAtTheFirstMemberThatIsNoNumber)
{
    SModuleOutcome<BRResponseUserOnlineGamestate> outcome;
    BRMessageUserOnlineGamestate states;
    User()->GameStateCheck(states, Into(outcome));
    ReplyData(0, R"({"gamestate":{"a":3,"b":"x","c":5}})");
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_EQ(outcome.response.gamestate.counts, (std::map<std::string, uint64_t>{{"a", 3}}));
}

TEST_F(BRModuleUserTest, FailedMarkReachesTheCallerWithTheErrorAndADefaultRecord)
{
    SModuleOutcome<BRResponseUserOnline> outcome;
    BRMessageUserOnline online{"s", 60, "menu"};
    User()->MarkOnline(online, Into(outcome));
    http.Reply(0, 500, R"({"error":{"type":"ERR_NOT_LOGGED_IN","details":{"reason":"Log in","fix":""}}})");
    ASSERT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->m_sTypeText, "ERR_NOT_LOGGED_IN");
    EXPECT_FALSE(outcome.response.online.hasSession);
}

TEST_F(BRModuleUserTest, GamecenterMergeCallsNothingWhateverTheReply)
{
    BRMessageUserZelkGamecenterMerge merge{"a", "b"};
    User()->GamecenterMerge(merge);
    User()->GamecenterMerge(merge);
    ReplyData(0, "{}");
    http.Reply(1, 500, R"({"error":{"type":"X","details":{"reason":"no","fix":""}}})");
    EXPECT_EQ(User()->GetActiveRequestCount(), 0u);
}

TEST_F(BRModuleUserTest, AvatarSizeIsThePowerOfTwoAboveBetween64And512)
{
    const std::pair<int, int> cases[] = {{-5, 64},   {0, 64},    {1, 64},       {64, 64},
                                         {65, 128},  {128, 128}, {200, 256},    {257, 512},
                                         {512, 512}, {513, 512}, {100000, 512}, {2147483647, 512}};
    for (const auto& [wanted, offered] : cases)
        EXPECT_EQ(BRModuleUser::GetUserAvatarAvailableSize(wanted), offered) << "wanted " << wanted;
}

TEST_F(BRModuleUserTest, AvatarAddressIsTheBaseThenSizeNumberAndExtension)
{
    SAvatarBaseGuard guard;
    ASSERT_TRUE(BRModuleUser::SetAvatarBaseURL("https://files.test/zelk/avatars/"));
    EXPECT_EQ(BRModuleUser::GetUserAvatarURL(7, 100, "png"), "https://files.test/zelk/avatars/128/7.png");
    EXPECT_EQ(BRModuleUser::GetUserAvatarURL(3, 64, "jpg"), "https://files.test/zelk/avatars/64/3.jpg");
    EXPECT_EQ(BRModuleUser::GetUserAvatarURL(12, 300, "png"), "https://files.test/zelk/avatars/512/12.png");
    EXPECT_EQ(BRModuleUser::GetUserAvatarURL(-4, 1, "png"), "https://files.test/zelk/avatars/64/-4.png");
}

TEST_F(BRModuleUserTest, AvatarsAreFetchedOverHttpsOnly)
{
    SAvatarBaseGuard guard;
    EXPECT_EQ(BRModuleUser::GetAvatarBaseURL().rfind("https://", 0), 0u) << "the built-in base is secure";
    ASSERT_TRUE(BRModuleUser::SetAvatarBaseURL("https://files.test/zelk/avatars/"));
    for (const char* refused : {"http://files.test/zelk/avatars/", "ftp://files.test/", "https://files.test/zelk", "",
                                "https://", "HTTP://files.test/"})
    {
        EXPECT_FALSE(BRModuleUser::SetAvatarBaseURL(refused)) << refused;
        EXPECT_EQ(BRModuleUser::GetAvatarBaseURL(), "https://files.test/zelk/avatars/") << refused;
    }
}
