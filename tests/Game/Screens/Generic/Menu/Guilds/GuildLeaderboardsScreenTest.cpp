// The hub's top-clans page: the overall board from a fresh cache without a request, a lookup and
// its loading row otherwise, the four boards, disbanded clans left out, and a view button opening
// the other clan's members in the hub.
#include "Game/Screens/Generic/Menu/Guilds/GuildLeaderboardsScreen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Objects/Guilds/FetchGuildListTask.h"
#include "Game/Objects/Guilds/GuildStorage.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildHubFixture.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildListLayoutCheck.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/SceneSearch.h"

namespace
{
class CQuietBoardTask : public NGuild::CFetchGuildListTask
{
public:
    using NGuild::CFetchGuildListTask::CFetchGuildListTask;
    void Start() override
    {
        m_bDone = false;
        m_bPageReady = false;
    }
    bool Update() override { return m_bDone; }
    void EndPage(std::vector<NGuild::SGuildInfo> guilds,
                 NGuild::EError::Enum error = NGuild::EError::ERR_GUILD_NO_ERROR)
    {
        m_vGuilds = std::move(guilds);
        m_iPageIndex = 0;
        m_iPageCount = 1;
        m_eError = error;
        m_bDone = true;
        m_bPageReady = true;
    }
};

class CTestBoardsScreen : public CGuildLeaderboardsScreen
{
public:
    using CGuildLeaderboardsScreen::CGuildLeaderboardsScreen;

    CQuietBoardTask* Task() const { return static_cast<CQuietBoardTask*>(GetLookupTask()); }
    std::vector<int32_t> lookups; // the board types asked for

protected:
    std::unique_ptr<NGuild::CFetchGuildListTask> MakeLookupTask(int32_t boardType) override
    {
        lookups.push_back(boardType);
        return std::make_unique<CQuietBoardTask>(GetGamePointers(), 0,
                                                 static_cast<NLeaderboard::EType::Enum>(boardType), "", true);
    }
};

class GuildLeaderboardsScreenTest : public GuildHubTest::GuildHubFixture
{
protected:
    void SetUp() override
    {
        GuildHubTest::GuildHubFixture::SetUp();
        // A content box of eight rows once the list's margin is taken off.
        box.SetXY(256.0f, 200.0f);
        box.SetWH(CVec2(300.0f, 8.0f * 21.0f + 4.0f));
        strip.SetXY(256.0f, 300.0f);
        strip.SetWH(CVec2(300.0f, 30.0f));
    }

    CTestBoardsScreen* OpenBoards()
    {
        auto* screen = new CTestBoardsScreen(bag.get());
        SGuildInfoSubScreenData data(own, &root, &box, &strip, {}, ScreenPointMap());
        menu->Load(screen, &data, -10, 0);
        Frame(screen, 0.0f);
        return screen;
    }

    static uint64_t ServiceNow() { return static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS())); }

    static std::vector<std::string> Views(const CGuildLeaderboardsScreen* screen)
    {
        std::vector<std::string> names;
        for (CBaseButton* button : screen->GetRowButtons())
            names.push_back(button->GetName());
        return names;
    }

    // The text object showing exactly the text, searched depth first; null when there is none.
    static CTextObject* FindText(const CBasePositionableObject& node, const std::string& text)
    {
        for (const CBasePositionableObject& child : node.GetChildren())
        {
            if (auto* found = dynamic_cast<const CTextObject*>(&child); found != nullptr && found->GetText() == text)
                return const_cast<CTextObject*>(found);
            if (CTextObject* below = FindText(child, text))
                return below;
        }
        return nullptr;
    }

    static void Press(CTestBoardsScreen* screen, const std::string& name)
    {
        CBaseButton* button = FindButtonUnder(screen->GetRootNode(), name);
        ASSERT_NE(button, nullptr) << name;
        screen->HandleButton(button);
    }

    // Frames until the rows have popped out and the asked-for board came in.
    void Settle(CTestBoardsScreen* screen)
    {
        for (int i = 0; i < 6; ++i)
            Frame(screen, 0.1f);
    }

    CBasePositionableObject root;
    CBasePositionableObject box;
    CBasePositionableObject strip;
    NGuild::SGuildInfo own = GuildHubTest::Clan("mine", "Mine", NGuild::EStatus::OPEN);
};
} // namespace

TEST(GuildLeaderboardsStateTest, EachStateLooksUpItsBoard)
{
    using S = CGuildLeaderboardsScreen;
    EXPECT_EQ(S::BoardTypeOf(S::eLB_Overall), 5);
    EXPECT_EQ(S::BoardTypeOf(S::eLB_Classic), 6);
    EXPECT_EQ(S::BoardTypeOf(S::eLB_Club), 8);
    EXPECT_EQ(S::BoardTypeOf(S::eLB_Card), 7);
    EXPECT_EQ(S::BoardTypeOf(static_cast<S::State>(9)), 5) << "an unknown state falls back to the overall board";
}

TEST_F(GuildLeaderboardsScreenTest, AFreshCacheShowsTheOverallBoardAtOnceWithoutARequest)
{
    NGuild::SStorage::UpdateTopGuilds(
        {GuildHubTest::Clan("a", "A", NGuild::EStatus::OPEN), GuildHubTest::Clan("b", "B", NGuild::EStatus::OPEN)},
        ServiceNow());
    CTestBoardsScreen* screen = OpenBoards();
    EXPECT_TRUE(screen->lookups.empty());
    EXPECT_EQ(Views(screen), (std::vector<std::string>{"View_a", "View_b"}));
    EXPECT_TRUE(screen->GetMessageRows().empty()) << "no loading row";
    EXPECT_EQ(screen->GetList()->GetItems().size(), 8u) << "spacers fill the visible height";
    GuildListLayout::ExpectRowsStackedFromTheTop(*screen->GetList());
    EXPECT_EQ(screen->GetHighlighted(), "Top_Overall");
}

TEST_F(GuildLeaderboardsScreenTest, AStaleCacheShowsLoadingTopClansUntilTheLookupEndsAndIsRefreshed)
{
    NGuild::SStorage::UpdateTopGuilds({GuildHubTest::Clan("old", "Old", NGuild::EStatus::OPEN)}, 1);
    CTestBoardsScreen* screen = OpenBoards();
    EXPECT_EQ(screen->lookups, std::vector<int32_t>{5});
    EXPECT_EQ(screen->GetMessageRows(), std::vector<std::string>{"LOADING TOP CLANS..."});
    EXPECT_TRUE(Views(screen).empty());

    // Disbanded clans are left out and the numbers have no gap.
    screen->Task()->EndPage({GuildHubTest::Clan("a", "A", NGuild::EStatus::OPEN),
                             GuildHubTest::Clan("gone", "Gone", NGuild::EStatus::DISBANDED),
                             GuildHubTest::Clan("c", "C", NGuild::EStatus::FILTERED)});
    Frame(screen, 0.0f);
    EXPECT_EQ(Views(screen), (std::vector<std::string>{"View_a", "View_c"}));
    EXPECT_TRUE(screen->GetMessageRows().empty());
    EXPECT_EQ(screen->GetLookupTask(), nullptr);
    ASSERT_EQ(NGuild::SStorage::TopGuilds.size(), 2u);
    EXPECT_EQ(NGuild::SStorage::TopGuilds[1].sGuildID, "c");
    EXPECT_FALSE(NGuild::SStorage::TopGuildsInvalid(ServiceNow()));
}

TEST_F(GuildLeaderboardsScreenTest, AnotherBoardIsAlwaysLookedUpOnceTheOldRowsHavePoppedOut)
{
    NGuild::SStorage::UpdateTopGuilds({GuildHubTest::Clan("a", "A", NGuild::EStatus::OPEN)}, ServiceNow());
    CTestBoardsScreen* screen = OpenBoards();
    Settle(screen);
    struct SCase
    {
        const char* button;
        CGuildLeaderboardsScreen::State state;
        int32_t board;
    };
    const SCase cases[] = {{"Top_Club", CGuildLeaderboardsScreen::eLB_Club, 8},
                           {"Top_Card", CGuildLeaderboardsScreen::eLB_Card, 7},
                           {"Top_Classic", CGuildLeaderboardsScreen::eLB_Classic, 6}};
    for (const SCase& c : cases)
    {
        const size_t before = screen->lookups.size();
        Press(screen, c.button);
        EXPECT_EQ(screen->GetBoardState(), c.state);
        EXPECT_EQ(screen->GetBoardType(), c.board);
        EXPECT_TRUE(screen->IsRefreshRequested()) << "waits for the rows to pop out";
        EXPECT_EQ(screen->GetHighlighted(), c.button);
        Settle(screen);
        EXPECT_FALSE(screen->IsRefreshRequested());
        ASSERT_EQ(screen->lookups.size(), before + 1) << c.button;
        EXPECT_EQ(screen->lookups.back(), c.board);
        EXPECT_EQ(screen->GetMessageRows(), std::vector<std::string>{"LOADING TOP CLANS..."});
        screen->Task()->EndPage({GuildHubTest::Clan("z", "Z", NGuild::EStatus::OPEN)});
        Frame(screen, 0.0f);
    }
    // The other boards never touch the overall cache.
    ASSERT_EQ(NGuild::SStorage::TopGuilds.size(), 1u);
    EXPECT_EQ(NGuild::SStorage::TopGuilds[0].sGuildID, "a");
}

TEST_F(GuildLeaderboardsScreenTest, AFailedLookupSaysSoAndAnEmptyBoardSaysThereAreNone)
{
    CTestBoardsScreen* screen = OpenBoards();
    CCaptureLog log;
    screen->Task()->EndPage({}, NGuild::EError::ERR_GUILD_BAD_RESPONSE);
    Frame(screen, 0.0f);
    EXPECT_EQ(screen->GetMessageRows(),
              std::vector<std::string>{"There was a problem fetching top clans.\nPlease try again later."});
    EXPECT_TRUE(log.HasLineContaining("Error getting guilds:"));
    EXPECT_TRUE(NGuild::SStorage::TopGuildsInvalid(ServiceNow())) << "a failure is not cached";

    CTestBoardsScreen* empty = OpenBoards();
    empty->Task()->EndPage({GuildHubTest::Clan("gone", "Gone", NGuild::EStatus::DISBANDED)});
    Frame(empty, 0.0f);
    EXPECT_EQ(empty->GetMessageRows(), std::vector<std::string>{"THERE ARE NO TOP CLANS..."});
    EXPECT_TRUE(Views(empty).empty());
}

TEST_F(GuildLeaderboardsScreenTest, ViewShowsTheOtherClanInTheHubFromAnyBoard)
{
    bag->m_pScreenManager = manager.get();
    GuildHubTest::CTestHub* hub = OpenHub(own);
    CTestBoardsScreen* screen = OpenBoards();
    Press(screen, "Top_Club");
    Settle(screen);
    ASSERT_NE(screen->Task(), nullptr);
    screen->Task()->EndPage({GuildHubTest::Clan("club1", "Club One", NGuild::EStatus::OPEN)});
    Frame(screen, 0.0f);
    Frame(screen, 0.0f);
    const std::vector<CBaseButton*> views = screen->GetRowButtons();
    ASSERT_EQ(views.size(), 1u);
    screen->HandleButton(views[0]);
    EXPECT_EQ(hub->sRemoteGuildInfo.sGuildID, "club1");
    EXPECT_EQ(hub->iViewMode, 1);
    bag->m_pScreenManager = nullptr;
}

// "CLASSIC" is the widest of the four board names: each is shrunk to its small button's face.
TEST_F(GuildLeaderboardsScreenTest, EveryBoardButtonsLabelStaysOnItsButton)
{
    CTestBoardsScreen* screen = OpenBoards();
    for (const char* name : {"Top_Overall", "Top_Club", "Top_Card", "Top_Classic"})
    {
        SCOPED_TRACE(name);
        const auto* button = dynamic_cast<const CBasePositionableObject*>(FindButtonUnder(screen->GetRootNode(), name));
        ASSERT_NE(button, nullptr);
        ExpectLabelOnItsButton(*button);
    }
}

TEST_F(GuildLeaderboardsScreenTest, AClanNameLongerThanItsCellShrinksIntoItAndAShortOneKeepsItsSize)
{
    const std::string longName = "Walkers of the Long Road 10";
    NGuild::SStorage::UpdateTopGuilds(
        {GuildHubTest::Clan("a", "A", NGuild::EStatus::OPEN), GuildHubTest::Clan("b", longName, NGuild::EStatus::OPEN)},
        ServiceNow());
    CTestBoardsScreen* screen = OpenBoards();
    const struct
    {
        std::string name;
        bool shrinks;
    } rows[] = {{"A", false}, {longName, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CTextObject* text = FindText(*screen->GetRootNode(), row.name);
        ASSERT_NE(text, nullptr);
        ASSERT_NE(text->GetParent(), nullptr);
        text->RefreshVertices();
        // Left-aligned at its x, the name ends inside its cell, short of the keys and the button.
        const float cellHalf = text->GetParent()->GetW() / 2.0f;
        EXPECT_GE(text->GetX(), -cellHalf - 0.01f);
        EXPECT_LE(text->GetX() + text->GetW(), cellHalf + 0.01f);
        if (row.shrinks)
            EXPECT_LT(text->GetScale().x, 1.0f);
        else
            EXPECT_FLOAT_EQ(text->GetScale().x, 1.0f) << "a name that fits is drawn as before";
    }
}
