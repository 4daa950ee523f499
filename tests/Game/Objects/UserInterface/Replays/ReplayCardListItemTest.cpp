// A replay card filled from a match record: its info line, players, towers and thumbnail.
#include "Game/Objects/UserInterface/Replays/ReplayCardListItem.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
class ReplayCardListItemTest : public PopupFixture
{
protected:
    std::unique_ptr<CReplayCardListItem> Card(const std::string& state, bool expiry = false)
    {
        auto replay = std::make_shared<Replays::CReplay>();
        replay->matchID = "ABCDEFG";
        replay->state = state;
        replay->matchMetadata.map = map;
        replay->matchMetadata.views = 1234;
        replay->matchMetadata.likes = 56789;
        replay->matchMetadata.duration = 725000;
        replay->matchMetadata.players[0].name = "Ann";
        replay->matchMetadata.players[1].name = "Bob";
        auto card = std::make_unique<CReplayCardListItem>(CVec2(236.0f, 110.0f), bag.get(), expiry, true);
        card->SetReplay(replay);
        return card;
    }
    std::string map = "park";
};
} // namespace

TEST_F(ReplayCardListItemTest, AFinishedMatchShowsViewsAndDurationAndALiveOneOnlyItsMark)
{
    struct SCase
    {
        const char* state;
        bool leftShown;
        const char* left;
        const char* centre;
    };
    const SCase cases[] = {{"finished", true, "Views: 1,234", "12:05"}, {"running", false, "", "[LIVE]"}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.state);
        std::unique_ptr<CReplayCardListItem> card = Card(row.state);
        EXPECT_EQ(card->GetLeftText()->m_bVisible, row.leftShown);
        if (row.leftShown)
        {
            EXPECT_EQ(card->GetLeftText()->GetText(), row.left);
        }
        EXPECT_EQ(card->GetCentreText()->GetText(), row.centre);
        EXPECT_EQ(card->GetRightText()->GetText(), "56,789");
        ASSERT_NE(card->GetPlayerName(0), nullptr);
        EXPECT_EQ(card->GetPlayerName(0)->GetText(), "Ann");
        EXPECT_EQ(card->GetPlayerName(1)->GetText(), "Bob");
        EXPECT_TRUE(card->GetThumbnail()->m_bVisible);
        EXPECT_FALSE(card->GetTournamentIcon()->m_bVisible);
        EXPECT_EQ(card->GetExpiryText(), nullptr);
    }
}

TEST_F(ReplayCardListItemTest, TheThumbnailIsShownAtItsTargetSizeWithAFallbackForUnknownMaps)
{
    for (const char* name : {"park", "NoSuchMap"})
    {
        SCOPED_TRACE(name);
        map = name;
        std::unique_ptr<CReplayCardListItem> card = Card("finished");
        CSprite* thumb = card->GetThumbnail();
        ASSERT_GT(thumb->GetW(), 0.0f);
        // A size is its frame's times its scale.
        EXPECT_NEAR(thumb->GetW(), 108.0f, 0.01f);
        EXPECT_NEAR(thumb->GetH(), 80.0f, 0.01f);
    }
}

TEST_F(ReplayCardListItemTest, OnlyCardsMadeForExpiryHaveTheLine)
{
    std::unique_ptr<CReplayCardListItem> card = Card("finished", true);
    ASSERT_NE(card->GetExpiryText(), nullptr);
    // Created at 0, the server's time far later: long expired.
    card->UpdateExpiryDisplay();
    EXPECT_EQ(card->GetExpiryText()->GetText(), "Expired");
}

TEST_F(ReplayCardListItemTest, TheTestTowersAreLeftOutOfALoadoutButUnknownNamesStay)
{
    CTowerFactory towers;
    struct SCase
    {
        std::vector<std::string> loadout;
        std::vector<std::string> shown;
    };
    const SCase cases[] = {
        {{"TestTower", "RodoDiridi", "ZizaVurori"}, {"RodoDiridi"}},
        {{"NoSuchTower", "TackTower"}, {"NoSuchTower", "TackTower"}},
        {{}, {}},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(CReplayCardListItem::FilterLoadout(row.loadout, &towers), row.shown);
    // Without a factory nothing is known, so nothing is left out.
    EXPECT_EQ(CReplayCardListItem::FilterLoadout({"TestTower", "RodoDiridi"}, nullptr).size(), 2u);
}

TEST_F(ReplayCardListItemTest, ARecordWithoutALoadoutShowsTheFirstFiveCardsOfTheHand)
{
    // Shipped cards of each kind: both sections, a tower, a quib and a power alone.
    JSONArray definitions;
    for (const char* name : {"0", "5", "6", "7", "8"})
    {
        std::ifstream in(std::string(KESH5_SOURCE_DIR) + "/content/Assets/JSON/BattleCardDefinitions/" + name +
                         ".card");
        const nlohmann::json definition = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(definition.is_object()) << name;
        definitions.push_back(definition);
    }
    CBattleCardDataList cards(bag.get());
    cards.RebuildCache(definitions, true);
    bag->m_pBattleCardDataList = &cards;

    auto replay = std::make_shared<Replays::CReplay>();
    replay->state = "finished";
    replay->matchMetadata.map = map;
    // The host brought no towers: six cards, one of which the list lacks; the guest's towers
    // leave his hand unseen.
    replay->matchMetadata.players[0].hand = {0, 5, 999, 6, 8, 7};
    replay->matchMetadata.players[1].loadout = {"RodoDiridi"};
    replay->matchMetadata.players[1].hand = {0, 5};
    auto card = std::make_unique<CReplayCardListItem>(CVec2(236.0f, 110.0f), bag.get(), false, true);
    card->SetReplay(replay);

    struct SCase
    {
        const char* name;
        eBattleCardDisplayType type;
        float x;
    };
    // The missing card keeps its place empty; the sixth is not drawn.
    const SCase faces[] = {
        {"0", eBCDT_Split, 0.0f}, {"5", eBCDT_Tower, 20.0f}, {"6", eBCDT_Quib, 60.0f}, {"8", eBCDT_Power, 80.0f}};
    const std::vector<CBattleCardDisplayItem*>& hand = card->GetHandCards(0);
    ASSERT_EQ(hand.size(), std::size(faces));
    for (size_t i = 0; i < hand.size(); ++i)
    {
        SCOPED_TRACE(faces[i].name);
        ASSERT_NE(hand[i]->GetCard(), nullptr);
        EXPECT_EQ(hand[i]->GetCard()->m_sName, faces[i].name);
        EXPECT_EQ(hand[i]->GetDisplayType(), faces[i].type);
        EXPECT_EQ(hand[i]->GetDisplaySize(), eBCDS_Mini);
        EXPECT_FLOAT_EQ(hand[i]->GetXY().x, faces[i].x);
        EXPECT_FLOAT_EQ(hand[i]->GetScale().x, 0.55f);
    }
    // The row's cards are centred on the hand's length.
    EXPECT_FLOAT_EQ(hand[0]->GetParent()->GetXY().x, -50.0f);
    EXPECT_TRUE(card->GetHandCards(1).empty()) << "a loadout hides the hand";
    card.reset();
    bag->m_pBattleCardDataList = nullptr;
}

TEST_F(ReplayCardListItemTest, AnOpenTournamentMatchWearsItsSeasonsThemeAndShowsItsStage)
{
    // A season of two opens; the match belongs to the second.
    const auto open = [](const std::string& id)
    {
        return nlohmann::json{
            {"id", id},
            {"startTime", 1000},
            {"endTime", 2000},
            {"stages", nlohmann::json::array({{{"optional", {{"startTime", 1000}}}, {"maxPlayerCount", 64}}})}};
    };
    CVornixSpecialEvents events;
    events.LoadSpecialEventList(nlohmann::json::array(
        {{{"type", CVornixSpecialEvents::KESHB_BR_SEASON},
          {"start", 1000},
          {"end", 2000},
          {"id", "S1"},
          {"rewards", nlohmann::json::array()},
          {"metadata", {{"season_theme", {{"theme_name", "frost"}}}, {"opens", {open("O1"), open("O2")}}}}}}));
    TournamentSeason::CTournamentSeasonData seasons(nullptr);
    seasons.UpdateFromSKU();
    ASSERT_TRUE(seasons.GetSeasonData("S1").IsValid());
    bag->m_pTournamentSeasonData = &seasons;

    struct SCase
    {
        const char* openID;
        uint32_t stage;
        int32_t index;
        int32_t groupSize;
        const char* theme;    // empty: the ordinary card
        const char* gameMode; // the name on the shade
        const char* strip;    // the stage strip, without its localised stage name
    };
    // The stage's localised name stands between the group and the place.
    const SCase cases[] = {
        {"O2", 0, 7, 4, "br_open_ui_frost", "BR OPEN 2", "Group 2 - LOC_BROPEN_STAGE_0 4 - Round 3"},
        {"O2", 0, 7, 0, "br_open_ui_frost", "BR OPEN 2", "Group X - LOC_BROPEN_STAGE_0 8 - Round 3"},
        {"O1", 1, 7, 4, "br_open_ui_frost", "BR OPEN 1", "LOC_BROPEN_STAGE_1 8 - Round 3"},
        {"O1", 5, 7, 4, "br_open_ui_frost", "BR OPEN 1", "LOC_BROPEN_STAGE_2 - Round 3"},
        {"NOSUCHOPEN", 0, 7, 4, "", "Assault", nullptr},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(testing::Message() << row.openID << " stage " << row.stage << " group " << row.groupSize);
        auto replay = std::make_shared<Replays::CReplay>();
        replay->state = "finished";
        replay->matchMetadata.map = map;
        replay->matchMetadata.gameModeName = "Assault";
        replay->matchMetadata.tournamentID = "T1";
        replay->matchMetadata.openID = row.openID;
        replay->matchMetadata.openStage = row.stage;
        replay->matchMetadata.stageTournamentIndex = row.index;
        replay->matchMetadata.stageGroupSize = row.groupSize;
        replay->matchMetadata.tournamentRound = 2;
        auto card = std::make_unique<CReplayCardListItem>(CVec2(236.0f, 110.0f), bag.get(), false, true);
        card->SetReplay(replay);
        EXPECT_EQ(card->GetThemeSheet(), row.theme);
        EXPECT_EQ(card->GetGameModeText()->GetText(), row.gameMode);
        // An open's match shows the open's icon, not the tournament's.
        EXPECT_EQ(card->GetTournamentIcon()->m_bVisible, row.strip == nullptr);
        if (row.strip == nullptr)
        {
            EXPECT_EQ(card->GetStageText(), nullptr);
            continue;
        }
        ASSERT_NE(card->GetStageText(), nullptr);
        // Without a localisation the key stands for its text.
        EXPECT_EQ(card->GetStageText()->GetText(), row.strip);
    }
    bag->m_pTournamentSeasonData = nullptr;
}
