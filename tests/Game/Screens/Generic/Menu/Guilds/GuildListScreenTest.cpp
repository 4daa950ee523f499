// The clan browser over the shipped layouts, without a window: what each filter and text asks the
// clan list task for, what a finished page shows, the top-clans cache, the row buttons by the
// player's membership, the creation button's checks and the back button's patience.
#include "Game/Screens/Generic/Menu/Guilds/GuildListScreen.h"

#include <cctype>
#include <algorithm>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Types/Rect.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Objects/Guilds/FetchGuildListTask.h"
#include "Game/Objects/Guilds/GuildFilterMethod.h"
#include "Game/Objects/Guilds/GuildStorage.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildHubFixture.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildListLayoutCheck.h"
#include "tests/Support/SceneSearch.h"

namespace
{
// A clan list task that sends nothing: the test ends its pages.
class CQuietListTask : public NGuild::CFetchGuildListTask
{
public:
    using NGuild::CFetchGuildListTask::CFetchGuildListTask;
    void Start() override
    {
        m_bDone = false;
        m_bPageReady = false;
    }
    bool Update() override { return m_bDone; }
    void EndPage(std::vector<NGuild::SGuildInfo> guilds, int32_t page = 0, int32_t pages = 1,
                 NGuild::EError::Enum error = NGuild::EError::ERR_GUILD_NO_ERROR)
    {
        m_vGuilds = std::move(guilds);
        m_iPageIndex = page;
        m_iPageCount = pages;
        m_eError = error;
        m_bDone = true;
        m_bPageReady = true;
    }
};

struct SLookup
{
    int32_t mask;
    std::string query;
    bool board;
    bool operator==(const SLookup&) const = default;
};

class CTestListScreen : public CGuildListScreen
{
public:
    using CGuildListScreen::CGuildListScreen;

    CQuietListTask* Task() const { return static_cast<CQuietListTask*>(GetLookupTask()); }
    std::vector<SLookup> lookups;
    int nextPages = 0;

protected:
    std::unique_ptr<NGuild::CFetchGuildListTask> MakeLookupTask(int32_t statusMask, const std::string& query,
                                                                bool leaderboardMode) override
    {
        lookups.push_back({statusMask, query, leaderboardMode});
        return std::make_unique<CQuietListTask>(GetGamePointers(), statusMask, NLeaderboard::EType::GUILD_OVERALL,
                                                query, leaderboardMode);
    }
    void FetchNextPage() override
    {
        ++nextPages;
        Task()->Start();
    }
};

// The label on a button: its first text child.
std::string ButtonLabel(const CBaseButton* button)
{
    const auto* node = dynamic_cast<const CBasePositionableObject*>(button);
    if (node == nullptr)
        return "";
    for (const CBasePositionableObject& child : node->GetChildren())
    {
        if (const auto* text = dynamic_cast<const CTextObject*>(&child))
            return text->GetText();
    }
    return "";
}

class GuildListScreenTest : public GuildHubTest::GuildHubFixture
{
protected:
    CTestListScreen* OpenList()
    {
        auto* screen = new CTestListScreen(bag.get());
        menu->Load(screen, nullptr, -10, 0);
        screen->m_pFileIO = nullptr;
        Frame(screen, 0.0f);
        return screen;
    }

    static uint64_t ServiceNow() { return static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS())); }

    static NGuild::SGuildInfo Clan(const std::string& id, int32_t status, bool full = false)
    {
        NGuild::SGuildInfo guild = GuildHubTest::Clan(id, "Clan " + id, status);
        guild.bFull = full;
        guild.uiMaxMembers = 40;
        guild.iScore = 1234;
        return guild;
    }

    // The clan rows' view buttons, in list order.
    static std::vector<std::string> ViewButtons(const CGuildListScreen* screen)
    {
        std::vector<std::string> names;
        for (CBaseButton* button : screen->GetRowButtons())
            names.push_back(button->GetName());
        return names;
    }

    // A button of the screen (side columns or rows), which must exist.
    static void Press(CTestListScreen* screen, const std::string& name)
    {
        CBaseButton* button = FindButtonUnder(screen->GetRootNode(), name);
        ASSERT_NE(button, nullptr) << name;
        screen->HandleButton(button);
    }

    // The label of each row's button, in list order.
    static std::vector<std::string> RowLabels(const CGuildListScreen* screen)
    {
        std::vector<std::string> labels;
        for (CBaseButton* button : screen->GetRowButtons())
            labels.push_back(ButtonLabel(button));
        return labels;
    }
};
} // namespace

TEST(GuildFilterMethodTest, NamesAndTheSortOrder)
{
    struct SCase
    {
        int32_t value;
        const char* name;
        int32_t next;
    };
    const SCase cases[] = {
        {-1, "", 0}, {0, "Top Clans", 1}, {1, "Open", 2}, {2, "Apply", 0}, {3, "", 1}, {4, "", 2},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(NGuild::EFilterMethod::GetString(c.value), c.name) << c.value;
        EXPECT_EQ(NGuild::EFilterMethod::Next(c.value), c.next) << c.value;
    }
}

TEST_F(GuildListScreenTest, SortCyclesTopOpenApplyAndEachPressSearchesAgain)
{
    CTestListScreen* screen = OpenList();
    // The cache has never been filled: the top clans are fetched from the board.
    ASSERT_EQ(screen->lookups, (std::vector<SLookup>{{0, "", true}}));
    EXPECT_TRUE(screen->IsRanked());
    EXPECT_EQ(screen->GetFilterText(), "Top Clans");
    EXPECT_EQ(screen->GetMessageRows(), std::vector<std::string>{"LOADING CLANS..."});

    const struct
    {
        int32_t filter;
        const char* text;
        SLookup lookup;
    } steps[] = {{1, "Open", {1, "", false}}, {2, "Apply", {2, "", false}}, {0, "Top Clans", {0, "", true}}};
    for (const auto& step : steps)
    {
        Press(screen, "Sort");
        EXPECT_EQ(screen->GetFilter(), step.filter);
        EXPECT_EQ(screen->GetFilterText(), step.text);
        EXPECT_EQ(screen->lookups.back(), step.lookup) << step.text;
        EXPECT_EQ(screen->GetMessageRows(), std::vector<std::string>{"LOADING CLANS..."}) << step.text;
    }
    EXPECT_EQ(screen->lookups.size(), 4u) << "one search per press";
}

TEST_F(GuildListScreenTest, AFreshCacheShowsTheTopClansNumberedWithoutARequest)
{
    NGuild::SStorage::UpdateTopGuilds({Clan("a", NGuild::EStatus::OPEN), Clan("b", NGuild::EStatus::FILTERED),
                                       Clan("c", NGuild::EStatus::CLOSED), Clan("d", NGuild::EStatus::OPEN)},
                                      ServiceNow());
    CTestListScreen* screen = OpenList();
    EXPECT_TRUE(screen->lookups.empty());
    EXPECT_TRUE(screen->IsRanked());
    EXPECT_EQ(ViewButtons(screen), (std::vector<std::string>{"View_a", "View_b", "View_c", "View_d"}));
    EXPECT_TRUE(screen->GetMessageRows().empty()) << "blank padding rows only";
    GuildListLayout::ExpectRowsStackedFromTheTop(*screen->GetList());
    // The rows carry their places 1 to 4.
    std::vector<std::string> places;
    for (CUIListItem* item : screen->GetList()->GetItems())
    {
        std::vector<const CBasePositionableObject*> open{item};
        while (!open.empty())
        {
            const CBasePositionableObject* node = open.back();
            open.pop_back();
            if (const auto* text = dynamic_cast<const CTextObject*>(node);
                text != nullptr && text->GetText().size() == 1 && std::isdigit(text->GetText()[0]))
                places.push_back(text->GetText());
            for (const CBasePositionableObject& child : node->GetChildren())
                open.push_back(&child);
        }
    }
    EXPECT_EQ(places, (std::vector<std::string>{"1", "2", "3", "4"}));

    // Searching again under the same filter keeps to the cache.
    Press(screen, "Search_Go");
    EXPECT_TRUE(screen->lookups.empty());
    EXPECT_EQ(ViewButtons(screen).size(), 4u);

    // Once the cache is older than its validity, opening asks again.
    NGuild::SStorage::uiTopGuildsLastUpdatedMS = ServiceNow() - NGuild::SStorage::uiTopGuildsUpdateMS - 1;
    CTestListScreen* stale = OpenList();
    EXPECT_EQ(stale->lookups, (std::vector<SLookup>{{0, "", true}}));
    EXPECT_EQ(stale->GetMessageRows(), std::vector<std::string>{"LOADING CLANS..."});
}

TEST_F(GuildListScreenTest, TheTopClansFetchFillsAStaleCache)
{
    CTestListScreen* screen = OpenList();
    ASSERT_NE(screen->Task(), nullptr);
    screen->Task()->EndPage({Clan("a", NGuild::EStatus::OPEN), Clan("b", NGuild::EStatus::FILTERED)});
    Frame(screen, 0.0f);
    EXPECT_EQ(screen->GetLookupTask(), nullptr) << "the last page deletes the task";
    ASSERT_EQ(NGuild::SStorage::TopGuilds.size(), 2u);
    EXPECT_EQ(NGuild::SStorage::TopGuilds[1].sGuildID, "b");
    EXPECT_FALSE(NGuild::SStorage::TopGuildsInvalid(ServiceNow()));
}

TEST_F(GuildListScreenTest, ADisbandedClanIsNeverListedAndAnEmptyPageSaysNoClansFound)
{
    CTestListScreen* screen = OpenList();
    Press(screen, "Sort"); // Open
    screen->Task()->EndPage(
        {Clan("a", NGuild::EStatus::OPEN), Clan("gone", NGuild::EStatus::DISBANDED), Clan("c", NGuild::EStatus::OPEN)});
    Frame(screen, 0.0f);
    EXPECT_EQ(ViewButtons(screen), (std::vector<std::string>{"View_a", "View_c"}));
    ASSERT_EQ(screen->GetKeptGuilds().size(), 2u);
    EXPECT_EQ(screen->GetTemporaryRowCount(), 0);

    // A page of only disbanded clans finds nothing.
    Press(screen, "Search_Go");
    screen->Task()->EndPage({Clan("gone", NGuild::EStatus::DISBANDED)});
    Frame(screen, 0.0f);
    EXPECT_TRUE(ViewButtons(screen).empty());
    EXPECT_EQ(screen->GetMessageRows(), std::vector<std::string>{"No clans found.\nPlease try a different search."});

    // A failure says so, whatever its code.
    Press(screen, "Search_Go");
    screen->Task()->EndPage({}, 0, 0, NGuild::EError::ERR_GUILD_BAD_RESPONSE);
    Frame(screen, 0.0f);
    EXPECT_EQ(screen->GetMessageRows(), std::vector<std::string>{"Error loading clans.\nPlease try again later."});
    EXPECT_TRUE(NGuild::SStorage::TopGuilds.empty()) << "only the top clans fetch fills the cache";
}

TEST_F(GuildListScreenTest, ANameSearchUnderTopClansAsksForOpenAndByRequestClansAndLeavesTheCache)
{
    NGuild::SStorage::UpdateTopGuilds({Clan("top", NGuild::EStatus::OPEN)}, ServiceNow());
    CTestListScreen* screen = OpenList();
    // Blanks show the prompt but are searched for as typed.
    screen->TextInput("   ");
    EXPECT_EQ(screen->GetSearchFieldText(), "Search Clans...");
    EXPECT_EQ(screen->GetSearchText(), "   ");
    screen->TextInputAccept();
    EXPECT_EQ(screen->lookups, (std::vector<SLookup>{{3, "   ", false}}));
    EXPECT_FALSE(screen->IsRanked());

    screen->TextInput("Keep");
    EXPECT_EQ(screen->GetSearchFieldText(), "Keep");
    screen->TextInputCancel();
    EXPECT_EQ(screen->lookups.size(), 1u) << "cancelling searches nothing";
    Press(screen, "Search_Go");
    EXPECT_EQ(screen->lookups.back(), (SLookup{3, "Keep", false}));
    screen->Task()->EndPage({Clan("k1", NGuild::EStatus::OPEN)});
    Frame(screen, 0.0f);
    EXPECT_EQ(ViewButtons(screen), std::vector<std::string>{"View_k1"});
    ASSERT_EQ(NGuild::SStorage::TopGuilds.size(), 1u);
    EXPECT_EQ(NGuild::SStorage::TopGuilds[0].sGuildID, "top");
}

// Left out for now: the clan lists do not give their CUIList a cell size yet (giving it one moved
// the rows out of the list's visible area in these tests), so the contents' height reads 0 and the
// end of the list always seems reached. To be taken up with the rows' placement.
TEST_F(GuildListScreenTest, FurtherPagesComeAtTheEndOfTheListAfterTheEarlierOnes)
{
    CTestListScreen* screen = OpenList();
    Press(screen, "Sort"); // Open
    std::vector<NGuild::SGuildInfo> first;
    for (int i = 0; i < 60; ++i)
        first.push_back(Clan("p" + std::to_string(i), NGuild::EStatus::OPEN));
    screen->Task()->EndPage(first, 0, 2);
    Frame(screen, 0.0f);
    EXPECT_EQ(screen->GetMessageRows(), std::vector<std::string>{"LOADING CLANS..."}) << "one loading row at the end";
    EXPECT_EQ(screen->GetTemporaryRowCount(), 1);
    EXPECT_EQ(screen->nextPages, 0) << "not while the top of the list shows";

    // Once the list has settled, scrolled to the end, the next page is asked for once.
    Frame(screen, 0.5f);
    EXPECT_EQ(screen->nextPages, 0);
    CUIList* list = screen->GetList();
    screen->GetScroller()->SetScroll(
        CVec2(0.0f, CGuildListScreen::kRowHeight + list->GetH() - list->GetContentsWH().y));
    Frame(screen, 0.0f);
    Frame(screen, 0.0f);
    EXPECT_EQ(screen->nextPages, 1);
    screen->Task()->EndPage({Clan("q0", NGuild::EStatus::OPEN), Clan("p0", NGuild::EStatus::OPEN)}, 1, 2);
    Frame(screen, 0.0f);
    // p0 came with the first page already: it is listed once.
    const std::vector<std::string> views = ViewButtons(screen);
    ASSERT_EQ(views.size(), 61u);
    EXPECT_EQ(views[59], "View_p59");
    EXPECT_EQ(views[60], "View_q0");
    EXPECT_TRUE(screen->GetMessageRows().empty());
    EXPECT_EQ(screen->GetLookupTask(), nullptr);
}

TEST_F(GuildListScreenTest, RowButtonsReadViewForAPlayerInAClanElseJoinOrApply)
{
    const std::vector<NGuild::SGuildInfo> clans = {
        Clan("o", NGuild::EStatus::OPEN), Clan("f", NGuild::EStatus::FILTERED), Clan("c", NGuild::EStatus::CLOSED),
        Clan("full", NGuild::EStatus::OPEN, true)};
    struct SCase
    {
        const char* who;
        void (*join)(CPlayerProfileV1&);
        std::vector<std::string> labels;
        bool create;
    };
    const SCase cases[] = {
        {"no clan", [](CPlayerProfileV1&) {}, {"JOIN", "APPLY", "VIEW", "JOIN"}, true},
        {"a member",
         [](CPlayerProfileV1& p) { p.JoinGuild("mine", "Mine", false); },
         {"VIEW", "VIEW", "VIEW", "VIEW"},
         false},
        {"an applicant",
         [](CPlayerProfileV1& p) { p.JoinGuild("mine", "Mine", true); },
         {"JOIN", "APPLY", "VIEW", "JOIN"},
         true},
        {"one who left",
         [](CPlayerProfileV1& p)
         {
             p.JoinGuild("mine", "Mine", false);
             p.LeaveGuild("mine", false);
         },
         {"JOIN", "APPLY", "VIEW", "JOIN"},
         true},
    };
    for (const SCase& c : cases)
    {
        profile.Guilds.clear();
        c.join(profile);
        NGuild::SStorage::UpdateTopGuilds(clans, ServiceNow());
        CTestListScreen* screen = OpenList();
        EXPECT_EQ(RowLabels(screen), c.labels) << c.who;
        EXPECT_EQ(FindButtonUnder(screen->GetRootNode(), "Create") != nullptr, c.create) << c.who;
        const std::vector<CBaseButton*> buttons = screen->GetRowButtons();
        ASSERT_EQ(buttons.size(), 4u);
        EXPECT_TRUE(buttons[3]->IsDisabled()) << "a full clan cannot be pressed";
        EXPECT_FALSE(buttons[0]->IsDisabled());
    }
}

TEST_F(GuildListScreenTest, TheColumnButtonsStandInOneRowAboveTheListClearOfTheSearchField)
{
    // A player without a clan gets all four: CREATE CLAN once stood under the list's panel.
    CTestListScreen* screen = OpenList();
    ASSERT_NE(screen->GetList(), nullptr);
    const float listTop = screen->GetList()->GetXYConcat().y;
    std::vector<std::pair<std::string, SRect>> row;
    for (const char* name : {"Sort", "Search_Edit", "Create", "Search_Go"})
    {
        const CBaseButton* button = FindButtonUnder(screen->GetRootNode(), name);
        const auto* node = dynamic_cast<const CBasePositionableObject*>(button);
        ASSERT_NE(node, nullptr) << name;
        const SRect box = GuildScreenParts::WorldRect(*node);
        ASSERT_GT(box.width, 0.0f) << name;
        EXPECT_LE(box.y + box.height, listTop + 0.01f) << name << " reaches into the list's panel";
        EXPECT_GE(box.x, 0.0f) << name;
        row.emplace_back(name, box);
    }
    std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.second.x < b.second.x; });
    for (size_t i = 1; i < row.size(); ++i)
        EXPECT_LE(row[i - 1].second.x + row[i - 1].second.width, row[i].second.x + 0.01f)
            << row[i - 1].first << " overlaps " << row[i].first;
    EXPECT_EQ(row.front().first, "Sort");
    EXPECT_EQ(row.back().first, "Search_Go");
}

TEST_F(GuildListScreenTest, CreateIsRefusedWhenDisabledOrWithoutClubAccessElseOpensTheCreation)
{
    CTestListScreen* screen = OpenList();
    NGuild::SSettings::bGuildCreationEnabled = false;
    Press(screen, "Create");
    ASSERT_NE(Alert(screen), nullptr);
    ASSERT_FALSE(loc->GetText(142u).empty());
    EXPECT_EQ(Alert(screen)->GetTitleText()->GetText(), loc->GetText(142u));
    EXPECT_EQ(menu->GetScreen("GuildCreateScreen"), nullptr);
    CloseAlerts(screen);

    NGuild::SSettings::bGuildCreationEnabled = true;
    NGuild::SSettings::bClubAccessRequiredToCreateGuild = true;
    Press(screen, "Create");
    EXPECT_NE(screen->GetScreen("ClubJoinPopup"), nullptr);
    EXPECT_EQ(menu->GetScreen("GuildCreateScreen"), nullptr);

    profile.SetClubRoomMembership(true);
    Press(screen, "Create");
    EXPECT_NE(menu->GetScreen("GuildCreateScreen"), nullptr);
}

TEST_F(GuildListScreenTest, ViewOpensTheHubFromTheListWithTheKeptRecordAndCloses)
{
    CTestListScreen* screen = OpenList();
    Press(screen, "Sort");
    screen->Task()->EndPage({Clan("a", NGuild::EStatus::OPEN), Clan("b", NGuild::EStatus::FILTERED)});
    Frame(screen, 0.0f);
    Frame(screen, 0.0f);
    CBaseButton* view = screen->GetRowButtons().at(1);
    ASSERT_EQ(view->GetName(), "View_b");
    screen->HandleButton(view);
    auto* hub = dynamic_cast<CGuildInfoScreen*>(menu->GetScreen("GuildInfoScreen"));
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(hub->bFromGuildList);
    EXPECT_EQ(hub->sGuildInfo.sGuildID, "b");
    EXPECT_EQ(screen->GetState(), SCREEN_UNLOAD_REQUESTED);
}

TEST_F(GuildListScreenTest, TheBackButtonWaitsWhileTheTextInputOrTheCreationIsOpen)
{
    CTestListScreen* screen = OpenList();
    screen->OpenKeyboardForField();
    EXPECT_FALSE(screen->HandleBackButton());
    EXPECT_NE(screen->GetState(), SCREEN_UNLOAD_REQUESTED);
    for (CBaseScreen* child : screen->GetChildren())
    {
        screen->Unload(child);
        FinishAssetLoads(child);
    }
    SGameTime time;
    time.fDeltaTime = 0.016f;
    for (int i = 0; i < 6; ++i)
        manager->Tick(time);
    ASSERT_EQ(menu->GetScreenRecursive("TextInputScreen"), nullptr);

    // The press is the list's: the menu behind it, which hears the same press next, still finds
    // it open; it closes on the next frame.
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_NE(screen->GetState(), SCREEN_UNLOAD_REQUESTED);
    EXPECT_NE(menu->GetScreenRecursive("GuildListScreen"), nullptr);
    screen->Process(time);
    EXPECT_EQ(screen->GetState(), SCREEN_UNLOAD_REQUESTED);
}
