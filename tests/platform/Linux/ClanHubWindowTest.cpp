// In the real window, over the main menu: the clan hub for the player's own clan, its header,
// side buttons and members list drawn from the shipped sheets, fonts and layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Objects/TickerTextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/CurrentLeaderboardIDEvent.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildMembersScreen.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/ProgressBar.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildWarChestScreen.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Tasks/TaskBase.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildHubDoubles.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
using HubWindowHub = GuildHubTest::CTestHub;

// A node's drawn span along x in the window, from its summed position and its alignment.
struct SHubSpan
{
    float left;
    float right;
};

SHubSpan HubSpan(const CBasePositionableObject& node, float width)
{
    const float x = node.GetXYConcat().x;
    switch (node.GetAlignmentX())
    {
    case SPRITE_ALIGNMENT_LEFT:
        return {x, x + width};
    case SPRITE_ALIGNMENT_RIGHT:
        return {x - width, x};
    default:
        return {x - width / 2.0f, x + width / 2.0f};
    }
}

template <class T> void HubCollect(const CBasePositionableObject& node, std::vector<const T*>& found)
{
    if (const auto* match = dynamic_cast<const T*>(&node))
        found.push_back(match);
    for (const CBasePositionableObject& child : node.GetChildren())
        HubCollect(child, found);
}

// The box a node is drawn in, in design points: its laid-out size under every scale above it
// (a text laid out first), placed by its alignment; no turns.
struct SChestPageBox
{
    float left;
    float right;
    float top;
    float bottom;
};

// Where a node is drawn: each place taken under the scales of the nodes above it (the summed
// positions leave those scales out).
CVec2 ChestPageAt(const CBasePositionableObject& node)
{
    const CBasePositionableObject* parent = node.GetParent();
    if (parent == nullptr)
        return node.GetXY();
    return ChestPageAt(*parent) + node.GetXY() * parent->GetScaleConcat();
}

SChestPageBox ChestPageBox(const CBasePositionableObject& node)
{
    if (auto* text = dynamic_cast<const CTextObject*>(&node))
        const_cast<CTextObject*>(text)->RefreshVertices();
    const CVec2 at = ChestPageAt(node);
    const CVec2 scale = node.GetScaleConcat();
    const float w = node.GetSize().x * std::abs(scale.x);
    const float h = node.GetSize().y * std::abs(scale.y);
    const float left = node.GetAlignmentX() == SPRITE_ALIGNMENT_LEFT    ? at.x
                       : node.GetAlignmentX() == SPRITE_ALIGNMENT_RIGHT ? at.x - w
                                                                        : at.x - w / 2.0f;
    const float top = node.GetAlignmentY() == SPRITE_ALIGNMENT_TOP      ? at.y
                      : node.GetAlignmentY() == SPRITE_ALIGNMENT_BOTTOM ? at.y - h
                                                                        : at.y - h / 2.0f;
    return {left, left + w, top, top + h};
}

void ExpectChestPageInside(const SChestPageBox& inner, const SChestPageBox& outer, const std::string& what)
{
    EXPECT_GE(inner.left, outer.left - 0.5f) << what << " sticks out on the left";
    EXPECT_LE(inner.right, outer.right + 0.5f) << what << " sticks out on the right";
    EXPECT_GE(inner.top, outer.top - 0.5f) << what << " sticks out at the top";
    EXPECT_LE(inner.bottom, outer.bottom + 0.5f) << what << " sticks out at the bottom";
}

// Two boxes share more than a sliver.
bool ChestPageBoxesOverlap(const SChestPageBox& a, const SChestPageBox& b)
{
    const float across = std::min(a.right, b.right) - std::max(a.left, b.left);
    const float down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return across > 0.5f && down > 0.5f;
}

// What a page shows where it is seen: visible and not popped away to nothing.
bool ChestPageShown(const CBasePositionableObject& node)
{
    const CVec2 scale = node.GetScaleConcat();
    return node.GetVisibleConcat() && std::abs(scale.x) > 0.01f && std::abs(scale.y) > 0.01f;
}

// The drawn pieces of a prize column one by one: each text, and each value display's icon and
// number, that is shown now.
std::vector<std::pair<std::string, SChestPageBox>> ChestColumnPieces(const CBasePositionableObject& column)
{
    std::vector<std::pair<std::string, SChestPageBox>> pieces;
    std::vector<const CTextObject*> texts;
    HubCollect(column, texts);
    for (const CTextObject* text : texts)
    {
        if (ChestPageShown(*text) && !text->GetText().empty())
            pieces.emplace_back("\"" + text->GetText() + "\"", ChestPageBox(*text));
    }
    // A picture made of layers counts as one piece.
    std::vector<const CCompoundSprite*> pictures;
    HubCollect(column, pictures);
    for (const CCompoundSprite* picture : pictures)
    {
        if (ChestPageShown(*picture))
            pieces.emplace_back("a picture", ChestPageBox(*picture));
    }
    std::vector<const CSprite*> sprites;
    HubCollect(column, sprites);
    for (const CSprite* sprite : sprites)
    {
        const bool layer =
            dynamic_cast<const CCompoundSprite*>(sprite) != nullptr ||
            std::any_of(pictures.begin(), pictures.end(),
                        [sprite](const CCompoundSprite* picture) { return sprite->IsInSubtreeOf(picture); });
        if (!layer && ChestPageShown(*sprite))
            pieces.emplace_back("an icon", ChestPageBox(*sprite));
    }
    return pieces;
}

// Whether anything in the node's tree, from its top, is still popping in or out.
bool HubTreePopping(const CBasePositionableObject& node)
{
    const CBasePositionableObject* top = &node;
    while (top->GetParent() != nullptr)
        top = top->GetParent();
    std::vector<const CPoppingObject*> poppers;
    HubCollect(*top, poppers);
    return std::any_of(poppers.begin(), poppers.end(),
                       [](const CPoppingObject* popper)
                       {
                           const ePoppingState state = popper->GetPoppingState();
                           return state == POPPING_IN || state == POPPING_OUT;
                       });
}

class ClanHubWindowTest : public match_window::CMenuWindowFixture
{
protected:
    // Game seconds a page switch may take before the test gives up on it: slow frames each move
    // the clock the more, so this only ends a test that would hang.
    static constexpr double kSwitchSeconds = 30.0;

    // Runs frames until the condition holds or the game's clock has moved on by the seconds
    // given; answers the condition.
    template <class F> bool RunUntilWithinGameSeconds(F condition, double seconds)
    {
        const double until = CApp::m_gameTime.dTotalTime + seconds;
        RunUntil([&] { return condition() || CApp::m_gameTime.dTotalTime >= until; }, 1'000'000);
        return condition();
    }

    // Runs the game until the hub has shown the page it switches to: none waits, one is current,
    // and nothing of it still pops in or out (a page is found by `node`, null until it is built).
    // A page that has come in still has its game time to load what it draws.
    template <class T>
    bool RunUntilHubPageShows(HubWindowHub* hub, const std::function<const CBasePositionableObject*(T&)>& node)
    {
        const auto shown = [&]
        {
            auto* page = dynamic_cast<T*>(hub->GetCurrentSubScreen());
            const CBasePositionableObject* built = page != nullptr ? node(*page) : nullptr;
            return hub->GetPendingSubScreen() == nullptr && built != nullptr && !HubTreePopping(*built);
        };
        RunForGameSeconds(2.0, 1200);
        return RunUntilWithinGameSeconds(shown, kSwitchSeconds);
    }

    // Asks the hub for the named page as its side button does and runs the game until it shows:
    // that very page, once the one shown before has gone. Null when it did not come.
    template <class T>
    T* ShowHubPage(HubWindowHub* hub, const std::string& name,
                   const std::function<const CBasePositionableObject*(T&)>& node)
    {
        hub->ShowSubScreen(name);
        CBaseScreen* asked = hub->GetPendingSubScreen();
        EXPECT_NE(asked, nullptr) << name << " was not asked for: another switch was under way";
        if (asked == nullptr || !RunUntilHubPageShows<T>(hub, node))
            return nullptr;
        return hub->GetCurrentSubScreen() == asked ? dynamic_cast<T*>(asked) : nullptr;
    }

    // The hub over the menu for the player's own clan "Keepers" of four, its record as given here.
    HubWindowHub* OpenKeepersHub(const std::function<void(NGuild::SGuildInfo&)>& adjust)
    {
        using P = NGuild::EPermissions;
        NGuild::SGuildInfo clan;
        clan.sGuildID = "g1";
        clan.sGuildName = "Keepers";
        clan.eStatus = NGuild::EStatus::OPEN;
        clan.sOwnerID = GuildHubTest::kMe;
        clan.sMetadata.Tagline = "Hold the line";
        clan.sMetadata.Symbol.Layers = {"colour_teal", "shape_ring", "", ""};
        clan.mMembers[GuildHubTest::kMe] = GuildHubTest::Member(GuildHubTest::kMe, "Player", P::LEADER, 340);
        clan.mMembers["co"] = GuildHubTest::Member("co", "Cole", P::CO_LEADER, 220);
        clan.mMembers["off"] = GuildHubTest::Member("off", "Otto", P::OFFICER, 150);
        clan.mMembers["mo"] = GuildHubTest::Member("mo", "Mo", P::MEMBER, 90);
        clan.uiNumMembers = 4;
        clan.uiMaxMembers = 40;
        clan.iScore = 800;
        if (adjust)
            adjust(clan);
        CGameSystemPointers* pointers = Menu()->GetGamePointers();
        EXPECT_NE(pointers->m_pPlayerProfile, nullptr);
        if (pointers->m_pPlayerProfile == nullptr)
            return nullptr;
        pointers->m_pPlayerProfile->JoinGuild("g1", "Keepers", false);

        auto* hub = new HubWindowHub(pointers);
        hub->served = clan;
        hub->syncInGuild = true;
        hub->syncGuild = clan;
        SGuildInfoScreenData data(NGuild::SGuildInfo(), false);
        data.sGuildInfo.sGuildID = "g1";
        Menu()->Load(hub, &data, -10.0f, 0);
        hub->Show();
        RunForGameSeconds(2.5, 1500);
        // The clan's record chooses the first page; the next switch waits until it has come in.
        EXPECT_TRUE(RunUntilWithinGameSeconds(
            [hub] { return hub->GetPendingSubScreen() == nullptr && hub->GetCurrentSubScreen() != nullptr; },
            kSwitchSeconds))
            << "the hub's first page never came in";
        return hub;
    }
};
} // namespace

TEST_F(ClanHubWindowTest, TheOwnClansHubShowsItsHeaderAndMembersOneUnderAnother)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    HubWindowHub* hub = OpenKeepersHub(nullptr);
    ASSERT_NE(hub, nullptr);

    EXPECT_EQ(hub->GetTitleText()->GetText(), "Keepers");
    EXPECT_EQ(hub->GetLeaderText()->GetText(), "Player");

    // The header: the keys' number after its icon; the leader's name in a window 25 points narrower
    // than its box, right of the leader icon, scrolling only when the name is wider than that.
    const CValueDisplay* score = hub->GetScoreDisplay();
    ASSERT_NE(score, nullptr);
    ASSERT_NE(score->GetIcon(), nullptr);
    const SHubSpan scoreIcon = HubSpan(*score->GetIcon(), score->GetIcon()->GetW());
    const SHubSpan scoreText = HubSpan(*score->GetText(), score->GetText()->GetW());
    EXPECT_LE(scoreIcon.right, scoreText.left) << "the keys' number overlaps its icon";
    // The number and its key stand on the middle of their box, as the member count does on its own.
    ASSERT_NE(score->GetParent(), nullptr);
    const match_window::SDrawnBox scoreBox =
        match_window::DrawnBox(*const_cast<CBasePositionableObject*>(score->GetParent()));
    const float boxMiddle = (scoreBox.top + scoreBox.bottom) / 2.0f;
    for (CBasePositionableObject* part : {static_cast<CBasePositionableObject*>(score->GetText()),
                                          static_cast<CBasePositionableObject*>(score->GetIcon())})
    {
        const match_window::SDrawnBox drawn = match_window::DrawnBox(*part);
        EXPECT_NEAR((drawn.top + drawn.bottom) / 2.0f, boxMiddle, 1.0f)
            << (part == score->GetIcon() ? "the key" : "the keys' number") << " is off the middle of its box";
        EXPECT_GE(drawn.top, scoreBox.top - 0.5f);
        EXPECT_LE(drawn.bottom, scoreBox.bottom + 0.5f);
    }
    const auto* leader = dynamic_cast<const CTickerTextObject*>(hub->GetLeaderText());
    ASSERT_NE(leader, nullptr);
    const CBasePositionableObject* leaderBox = hub->GetLeaderInset();
    EXPECT_GT(leader->GetW(), 40.0f) << "the leader's name is not laid out";
    EXPECT_FLOAT_EQ(leader->GetWindowWidth(), leaderBox->GetW() - 25.0f);
    if (leader->GetW() <= leader->GetWindowWidth())
    {
        EXPECT_EQ(leader->GetOffset(), 0.0f) << "a name that fits scrolls";
    }
    const SHubSpan window = HubSpan(*leader, leader->GetWindowWidth());
    std::vector<const CSprite*> leaderIcons;
    HubCollect(*leaderBox, leaderIcons);
    ASSERT_FALSE(leaderIcons.empty());
    const CSprite* leaderIcon = leaderIcons.back();
    EXPECT_LE(HubSpan(*leaderIcon, leaderIcon->GetW()).right, window.left) << "the leader's name covers its icon";
    EXPECT_GT(window.right, HubSpan(*leaderBox, leaderBox->GetW()).left + leaderBox->GetW() / 2.0f);
    // A scrolling name shows only inside its box, short of the options button beside it.
    EXPECT_LE(window.right, HubSpan(*leaderBox, leaderBox->GetW()).right + 0.5f)
        << "the leader's name runs past its box";
    // The side buttons' words lie on their faces once their font has loaded.
    for (const auto& [name, button] : hub->GetSideButtons())
    {
        std::vector<const CTextObject*> labels;
        for (const CBasePositionableObject& child : button->GetChildren())
        {
            if (const auto* text = dynamic_cast<const CTextObject*>(&child))
                labels.push_back(text);
        }
        ASSERT_EQ(labels.size(), 1u) << name;
        EXPECT_LE(HubSpan(*labels[0], labels[0]->GetW()).right, HubSpan(*button, button->GetW()).right) << name;
        EXPECT_GE(HubSpan(*labels[0], labels[0]->GetW()).left, HubSpan(*button, button->GetW()).left) << name;
    }
    ASSERT_FALSE(Screenshot("clan_hub_first_page").empty());

    // The war chest: every number with an icon stands after its icon, not on it.
    auto* chest = ShowHubPage<CGuildWarChestScreen>(hub, "GuildWarChestScreen",
                                                    [](CGuildWarChestScreen& page) { return page.GetKeysBar(); });
    ASSERT_NE(chest, nullptr) << "the war chest did not open";
    ASSERT_NE(chest->GetKeysBar(), nullptr);
    ASSERT_FALSE(Screenshot("clan_hub_war_chest").empty());
    ASSERT_EQ(hub->GetCurrentSubScreen(), chest) << "the war chest went while the window was read";
    std::vector<const CValueDisplay*> chestValues;
    for (const CBasePositionableObject* node = chest->GetKeysBar(); node != nullptr; node = node->GetParent())
    {
        if (node->GetParent() == nullptr)
            HubCollect(*node, chestValues);
    }
    size_t checked = 0;
    for (const CValueDisplay* value : chestValues)
    {
        // A chest level shows its icon alone.
        if (value->GetIcon() == nullptr || value->GetText()->GetText().empty() || !value->GetVisibleConcat() ||
            value->GetType() == CValueDisplay::VALUE_DISPLAY_CHEST_LEVEL)
            continue;
        ++checked;
        EXPECT_LE(HubSpan(*value->GetIcon(), value->GetIcon()->GetW()).right,
                  HubSpan(*value->GetText(), value->GetText()->GetW()).left + 0.5f)
            << "a number overlaps its icon: " << value->GetText()->GetText();
    }
    EXPECT_GT(checked, 1u);

    // Nothing on the war chest lies on anything else: the bar and its labels in the content box,
    // the chest clear of the rewards panel, the panel's texts inside it, each heroes' bonus above
    // its amount, the heroes line in its strip.
    ASSERT_NE(chest->GetFirstPanel(), nullptr);
    ASSERT_NE(chest->GetSecondPanel(), nullptr);
    ASSERT_NE(chest->GetRewardsPanel(), nullptr);
    const SChestPageBox content = ChestPageBox(*chest->GetFirstPanel());
    const SChestPageBox rewards = ChestPageBox(*chest->GetRewardsPanel());
    ExpectChestPageInside(ChestPageBox(*chest->GetKeysBar()), content, "the keys bar");
    ExpectChestPageInside(rewards, content, "the rewards panel");
    size_t thresholds = 0;
    for (const CValueDisplay* value : chestValues)
    {
        if (value->GetType() != CValueDisplay::VALUE_DISPLAY_CLAN_KEYS || !value->GetVisibleConcat() ||
            !value->IsInSubtreeOf(chest->GetKeysBar()))
            continue;
        ++thresholds;
        ExpectChestPageInside(ChestPageBox(*value->GetIcon()), content, "a key threshold's icon");
        ExpectChestPageInside(ChestPageBox(*value->GetText()), content, "a key threshold");
    }
    EXPECT_EQ(thresholds, 2u) << "the reached and the next tier's thresholds";
    const size_t selected = static_cast<size_t>(chest->GetSelected());
    ASSERT_LT(selected, chest->GetChestNodes().size());
    std::vector<const CCompoundSprite*> chestLooks;
    HubCollect(*chest->GetChestNodes()[selected], chestLooks);
    ASSERT_FALSE(chestLooks.empty());
    for (const CCompoundSprite* look : chestLooks)
    {
        const SChestPageBox box = ChestPageBox(*look);
        EXPECT_LE(box.right, rewards.left + 0.5f) << "the chest runs under the rewards panel";
        EXPECT_GE(box.left, ChestPageBox(*chest->GetKeysBar()).right - 0.5f) << "the chest lies on the keys bar";
    }
    std::vector<const CTextObject*> columnTexts;
    HubCollect(*chest->GetPrizeColumns()[selected], columnTexts);
    size_t bonuses = 0;
    for (const CTextObject* text : columnTexts)
    {
        if (text->GetText() == "Chest    Contains")
        {
            const SChestPageBox title = ChestPageBox(*text);
            EXPECT_GE(title.left, rewards.left) << "the title is wider than its panel";
            EXPECT_LE(title.right, rewards.right) << "the title is wider than its panel";
        }
        if (text->GetText().find("Hero Bonus!") == std::string::npos)
            continue;
        ++bonuses;
        const SChestPageBox bonus = ChestPageBox(*text);
        EXPECT_GE(bonus.left, rewards.left) << "the heroes' bonus runs out of its panel";
        EXPECT_LE(bonus.right, rewards.right) << "the heroes' bonus runs out of its panel";
        std::vector<const CValueDisplay*> amounts;
        HubCollect(*text->GetParent(), amounts);
        ASSERT_EQ(amounts.size(), 1u);
        EXPECT_LE(bonus.bottom, ChestPageBox(*amounts[0]->GetText()).top + 0.5f)
            << "the heroes' bonus lies on its amount";
    }
    EXPECT_GT(bonuses, 0u) << "the shipped chests hold a prize with the heroes' bonus";
    ASSERT_NE(chest->GetHeroesLabel(), nullptr);
    EXPECT_EQ(chest->GetHeroesLabel()->GetText(), "No heroes this week");
    ExpectChestPageInside(ChestPageBox(*chest->GetHeroesLabel()), ChestPageBox(*chest->GetSecondPanel()),
                          "the heroes line");

    // The members page, as its side button opens it.
    auto* members = ShowHubPage<CGuildMembersScreen>(hub, "GuildMembersScreen",
                                                     [](CGuildMembersScreen& page) { return page.GetList(); });
    ASSERT_NE(members, nullptr) << "the members page did not open";
    const std::vector<unsigned char> frame = Screenshot("clan_hub_members");
    ASSERT_FALSE(frame.empty());
    ASSERT_EQ(hub->GetCurrentSubScreen(), members) << "the members page went while the window was read";

    // The four members from the top of the content box, one row each, inside the window.
    const CUIList* list = members->GetList();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->GetItems().size(), 4u);
    const match_window::SDrawnBox area = match_window::DrawnBox(*const_cast<CUIList*>(list));
    for (size_t i = 0; i < 4; ++i)
    {
        const CVec2 at = list->GetItems()[i]->GetXYConcat();
        EXPECT_NEAR(at.y, area.top + CGuildMembersScreen::kRowHeight * (static_cast<float>(i) + 0.5f), 0.5f)
            << "row " << i;
        EXPECT_GT(at.x, 0.0f);
        EXPECT_LT(at.x, static_cast<float>(match_window::kDesignWidth));
    }

    // In each row the name, the keys, the rank icon and the rank name stand one after another,
    // and the row's bar spans the row but for the online light.
    const char* names[] = {"Player", "Cole", "Otto", "Mo"};
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(names[i]);
        const CUIListItem& row = *list->GetItems()[i];
        std::vector<const CTextObject*> texts;
        HubCollect(row, texts);
        std::vector<const CValueDisplay*> values;
        HubCollect(row, values);
        ASSERT_EQ(values.size(), 1u);
        const CTextObject* name = nullptr;
        const CTextObject* rank = nullptr;
        for (const CTextObject* text : texts)
        {
            if (text->GetText() == names[i])
                name = text;
            if (text->GetParent() != nullptr && text->GetParent() != values[0] && !text->IsInSubtreeOf(values[0]) &&
                text->GetText() != names[i])
                rank = text;
        }
        ASSERT_NE(name, nullptr);
        ASSERT_NE(rank, nullptr);
        const CSprite* rankIcon = nullptr;
        for (const CBasePositionableObject& sibling : rank->GetParent()->GetChildren())
        {
            if (const auto* sprite = dynamic_cast<const CSprite*>(&sibling))
                rankIcon = sprite;
        }
        ASSERT_NE(rankIcon, nullptr);
        const SHubSpan nameSpan = HubSpan(*name, name->GetW());
        const SHubSpan keys = HubSpan(*values[0]->GetIcon(), values[0]->GetIcon()->GetW());
        const SHubSpan keysText = HubSpan(*values[0]->GetText(), values[0]->GetText()->GetW());
        const SHubSpan icon = HubSpan(*rankIcon, rankIcon->GetW());
        const SHubSpan rankSpan = HubSpan(*rank, rank->GetW());
        const SHubSpan rowSpan = HubSpan(row, row.GetW());
        EXPECT_GE(nameSpan.left, rowSpan.left);
        EXPECT_LT(nameSpan.right, std::min(keys.left, keysText.left)) << "the name runs into the keys";
        EXPECT_LT(std::max(keys.right, keysText.right), icon.left) << "the keys run into the rank icon";
        EXPECT_LE(icon.right, rankSpan.left) << "the rank icon overlaps the rank name";
        EXPECT_LE(rankSpan.right, rowSpan.right);
        const CBasePositionableObject* bar = name->GetParent()->GetParent();
        ASSERT_NE(bar, nullptr);
        EXPECT_GT(bar->GetW(), row.GetW() - 40.0f) << "the bar is narrower than its row";
    }
    EXPECT_GT(area.top, 0.0f);
    EXPECT_LT(area.bottom, static_cast<float>(match_window::kDesignHeight));
}

// The war chest of a clan with keys towards its second chest, heroes with long names and the week
// running: each chest in turn with its prizes, and nothing on the page lies on anything else.
TEST_F(ClanHubWindowTest, EveryChestOfTheWarChestShowsItsPrizesClearOfEachOtherAndOfTheChest)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    if (!BRManager::IsServerTimeAvailable())
        BRManager::GetManager()->StoreServerTime(int64_t{1'800'000'000'000});
    CGameSystemPointers* pointers = Menu()->GetGamePointers();
    ASSERT_NE(pointers->m_pPlayerProfile, nullptr);
    NLeaderboard::CCurrentLeaderboardIDEvent week(true, 0, "", "WeeklyMedallions:42");
    week.m_uUpdatedAtMS = static_cast<uint64_t>(BRManager::GetTimeMS());
    week.m_uRemainingMS = 3ull * 24 * 3600 * 1000;
    pointers->m_pPlayerProfile->CurrentLeaderboard = week;
    ASSERT_GE(NGuild::SSettings::WarChestTiers.size(), 3u) << "the shipped chests";
    HubWindowHub* hub = OpenKeepersHub(
        [](NGuild::SGuildInfo& clan)
        {
            clan.sWarChestInfo.iClanKeys = NGuild::SSettings::WarChestTiers[0].iKeys + 20;
            clan.sWarChestInfo.sTier = NGuild::SSettings::WarChestTiers[0];
            clan.sWarChestInfo.iHeroBonus = 15;
            clan.sWarChestInfo.vHeroIDs = {"co", "off", "mo"};
            clan.mMembers["co"].sStats.Name = "Cole the Unyielding";
            clan.mMembers["off"].sStats.Name = "Otto of the Long Road";
        });
    ASSERT_NE(hub, nullptr);
    auto* chest = ShowHubPage<CGuildWarChestScreen>(hub, "GuildWarChestScreen",
                                                    [](CGuildWarChestScreen& page) { return page.GetKeysBar(); });
    ASSERT_NE(chest, nullptr) << "the war chest did not open";
    ASSERT_EQ(chest->GetSelected(), 1) << "the chest being worked towards";
    ASSERT_NE(chest->GetGlow(0), nullptr) << "the reached chest glows";
    ASSERT_NE(chest->GetWeekTimer(), nullptr);
    ASSERT_TRUE(chest->GetWeekTimer()->GetVisibleConcat()) << "the week is known, so its time shows";

    const SChestPageBox content = ChestPageBox(*chest->GetFirstPanel());
    const SChestPageBox strip = ChestPageBox(*chest->GetSecondPanel());
    const SChestPageBox rewards = ChestPageBox(*chest->GetRewardsPanel());
    const SChestPageBox bar = ChestPageBox(*chest->GetKeysBar());
    ExpectChestPageInside(bar, content, "the keys bar");
    ExpectChestPageInside(rewards, content, "the rewards panel");

    // The heroes: the label, then their names in a window that ends inside the strip.
    const CTextObject* label = chest->GetHeroesLabel();
    const CTickerTextObject* ticker = chest->GetHeroesTicker();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(ticker, nullptr);
    EXPECT_EQ(label->GetText(), "Heroes: ");
    EXPECT_EQ(ticker->GetText(), "Cole the Unyielding, Otto of the Long Road, Mo");
    const SChestPageBox labelBox = ChestPageBox(*label);
    ExpectChestPageInside(labelBox, strip, "the heroes label");
    // The window the names scroll through, placed as the ticker is aligned.
    const float windowW = ticker->GetWindowWidth() * std::abs(ticker->GetScaleConcat().x);
    const float tickerAt = ChestPageAt(*ticker).x;
    const float windowLeft = ticker->GetAlignmentX() == SPRITE_ALIGNMENT_LEFT    ? tickerAt
                             : ticker->GetAlignmentX() == SPRITE_ALIGNMENT_RIGHT ? tickerAt - windowW
                                                                                 : tickerAt - windowW / 2.0f;
    EXPECT_GE(windowLeft, labelBox.right) << "the heroes' names scroll over their label";
    EXPECT_LE(windowLeft + windowW, strip.right + 0.5f) << "the heroes' names run past their strip";

    // The tier numbers and thresholds at the bar's ends, which the chest and its arrows keep clear of.
    std::vector<SChestPageBox> barLabels;
    std::vector<const CValueDisplay*> barValues;
    HubCollect(*chest->GetKeysBar(), barValues);
    for (const CValueDisplay* value : barValues)
    {
        for (const CBasePositionableObject* piece : {static_cast<const CBasePositionableObject*>(value->GetIcon()),
                                                     static_cast<const CBasePositionableObject*>(value->GetText())})
        {
            if (piece != nullptr && ChestPageShown(*piece))
                barLabels.push_back(ChestPageBox(*piece));
        }
    }
    EXPECT_GE(barLabels.size(), 4u) << "two numbers and two thresholds";

    const size_t count = chest->GetChestNodes().size();
    for (size_t index = 0; index < count; ++index)
    {
        // The arrows walk to the chest; the right one from the first, as a player does.
        while (static_cast<size_t>(chest->GetSelected()) != index)
        {
            const char* name = static_cast<size_t>(chest->GetSelected()) < index ? "RightArrow" : "LeftArrow";
            std::vector<const CBaseButton*> buttons;
            HubCollect(*chest->GetChestNodes()[0]->GetParent(), buttons);
            CBaseButton* arrow = nullptr;
            for (const CBaseButton* button : buttons)
            {
                if (button->GetName() == name)
                    arrow = const_cast<CBaseButton*>(button);
            }
            ASSERT_NE(arrow, nullptr) << name;
            chest->HandleButton(arrow);
            RunForGameSeconds(1.0, 600);
            // The chest and its column pop in on the game's clock; judged once they have.
            ASSERT_TRUE(
                RunUntilWithinGameSeconds([&] { return !HubTreePopping(*chest->GetKeysBar()); }, kSwitchSeconds))
                << "the chest " << index + 1 << " never stood still";
        }
        SCOPED_TRACE("chest " + std::to_string(index + 1));
        ASSERT_FALSE(Screenshot("clan_hub_war_chest_" + std::to_string(index + 1)).empty());
        ASSERT_EQ(hub->GetCurrentSubScreen(), chest) << "the war chest went while the window was read";

        // The chest between the bar and the rewards, clear of the arrows and the week's time.
        std::vector<const CCompoundSprite*> looks;
        HubCollect(*chest->GetChestNodes()[index], looks);
        ASSERT_FALSE(looks.empty());
        std::vector<SChestPageBox> around;
        for (const CPoppingObject* arrow : {chest->GetLeftArrow(), chest->GetRightArrow()})
        {
            std::vector<const CSprite*> arrowSprites;
            HubCollect(*arrow, arrowSprites);
            for (const CSprite* sprite : arrowSprites)
            {
                if (!ChestPageShown(*sprite))
                    continue;
                const SChestPageBox box = ChestPageBox(*sprite);
                EXPECT_GE(box.left, bar.right - 0.5f) << "an arrow lies on the keys bar";
                EXPECT_LE(box.right, rewards.left + 0.5f) << "an arrow lies on the rewards panel";
                for (const SChestPageBox& label : barLabels)
                    EXPECT_FALSE(ChestPageBoxesOverlap(box, label)) << "an arrow lies on a label of the keys bar";
                around.push_back(box);
            }
        }
        around.push_back(ChestPageBox(*chest->GetWeekTimer()->GetText()));
        if (chest->GetWeekTimer()->GetIcon() != nullptr)
            around.push_back(ChestPageBox(*chest->GetWeekTimer()->GetIcon()));
        for (const CCompoundSprite* look : looks)
        {
            const SChestPageBox box = ChestPageBox(*look);
            EXPECT_GE(box.left, bar.right - 0.5f) << "the chest lies on the keys bar";
            EXPECT_LE(box.right, rewards.left + 0.5f) << "the chest runs under the rewards panel";
            ExpectChestPageInside(box, content, "the chest");
            for (const SChestPageBox& other : around)
                EXPECT_FALSE(ChestPageBoxesOverlap(box, other)) << "an arrow or the week's time lies on the chest";
            for (const SChestPageBox& label : barLabels)
                EXPECT_FALSE(ChestPageBoxesOverlap(box, label)) << "the chest lies on a label of the keys bar";
        }
        ExpectChestPageInside(ChestPageBox(*chest->GetWeekTimer()->GetText()), content, "the week's time");

        // The column: every piece inside the panel, none on another.
        const auto pieces = ChestColumnPieces(*chest->GetPrizeColumns()[index]);
        EXPECT_GE(pieces.size(), 3u) << "a title, the chest's number and a prize";
        for (size_t a = 0; a < pieces.size(); ++a)
        {
            ExpectChestPageInside(pieces[a].second, rewards, pieces[a].first);
            for (size_t b = a + 1; b < pieces.size(); ++b)
                EXPECT_FALSE(ChestPageBoxesOverlap(pieces[a].second, pieces[b].second))
                    << pieces[a].first << " lies on " << pieces[b].first;
        }
    }
}
