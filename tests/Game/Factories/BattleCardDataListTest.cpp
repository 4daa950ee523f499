// The card list: card records and their computed titles, building and merging, the refusal of
// card numbers beyond the deck bit field, deck repair with its analytics, and the card events.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Objects/Cards/CardBattleAnalyticsHelper.h"
#include "tests/Game/Objects/Profile/ProfileOperationsTestSupport.h"
#include "tests/Support/CaptureLog.h"

using json = nlohmann::json;

namespace
{
using tCardDeck = std::vector<std::string>;

JSONArray CardArray(const json& cards)
{
    return JSONArray(cards.begin(), cards.end());
}

class BattleCardDataListTest : public ::testing::Test
{
protected:
    BattleCardDataListTest()
    {
        world.bag.m_pQuibFactory = &quibs;
        REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Global);
        REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Gameplay);
    }
    ~BattleCardDataListTest() override { world.bag.m_pQuibFactory = nullptr; }

    CBattleCardDataList& Cards() { return world.Cards(); }
    const SBattleCardInfo& Card(const std::string& name) { return *Cards().GetInfo(name, true); }

    // Fifteen starting cards named 1 to 15, then the cards given.
    void LoadWithDefaultDeck(const json& more = json::array())
    {
        json cards = json::array();
        for (int i = 1; i <= 15; ++i)
            cards.push_back({{"Name", std::to_string(i)}, {"StartingCard", true}, {"UnlockMethod", "Unlocked"}});
        for (const json& card : more)
            cards.push_back(card);
        world.LoadCards(cards);
    }

    CQuibFactory quibs;
    CProfileOperationsWorld world;
};
} // namespace

TEST_F(BattleCardDataListTest, QuibSectionsGetTheirTitleAndAvatarFromTheQuibType)
{
    struct SCase
    {
        const char* type;
        json features;
        const char* title;
        const char* avatar;
    };
    const SCase cases[] = {
        {"Red", json::array({"Camo", "Regen"}), "CAMO REGEN RED x10", "red_quib.json"},
        {"Red", json::array({"Camo"}), "CAMO RED x10", "red_quib.json"},
        {"Blue", json::array({"Regen", "Spaced"}), "REGEN BLUE x10", "blue_quib.json"},
        {"Ceramic", json::array(), "CERAMIC x10", "ceramic_quib.json"},
        // The DIVU class (types above 4095) use the bare name.
        {"ZEZU", json::array(), "ZEZU x10", "zezu"},
        {"DIVU", json::array(), "DIVU x10", "divu"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(std::string(row.type) + " " + row.features.dump());
        world.LoadCards(json::array(
            {{{"Name", "1"}, {"Quib", {{"Type", row.type}, {"NumQuibs", 10}, {"Features", row.features}}}}}));
        const SBattleCardQuibSection* quib = Card("1").GetQuibSection();
        ASSERT_NE(quib, nullptr);
        EXPECT_EQ(quib->m_sText, row.title);
        EXPECT_EQ(quib->m_sAvatarSprite, row.avatar);
    }
}

TEST_F(BattleCardDataListTest, ACardReadsEverySectionAndGivenTextsWinOverComputedOnes)
{
    world.LoadCards(json::array({{{"Name", "7"},
                                  {"Description", "Sends reds"},
                                  {"CardSprite", "split"},
                                  {"DiscardCost", 25},
                                  {"CardSet", "Veteran"},
                                  {"Quib",
                                   {{"Type", "Red"},
                                    {"NumQuibs", 8},
                                    {"Interval", 0.25},
                                    {"IncomeChange", 3},
                                    {"UnlockRound", 6},
                                    {"Cost", 120},
                                    {"Features", json::array({"Camo"})},
                                    {"Text", "MY REDS"},
                                    {"AvatarSprite", "mine"},
                                    {"BackgroundSprite", "back"}}}}}));
    const SBattleCardInfo& card = Card("7");
    EXPECT_EQ(card.m_sDescription, "Sends reds");
    EXPECT_EQ(card.m_sCardSprite, "split");
    EXPECT_EQ(card.m_iDiscardCost, 25);
    EXPECT_EQ(card.m_iCardSet, eBattleCardSet_Veteran);
    EXPECT_EQ(card.GetTowerSection(), nullptr);
    EXPECT_EQ(card.GetPowerSection(), nullptr);
    const SBattleCardQuibSection& quib = *card.GetQuibSection();
    EXPECT_EQ(quib.m_iSectionType, eBattleCardType_Quib);
    EXPECT_EQ(quib.m_uType, quibs.StringToFlag(CQuibFactory::eCategory_QuibType, "Red"));
    EXPECT_EQ(quib.m_iNumQuibs, 8);
    EXPECT_FLOAT_EQ(quib.m_fInterval, 0.25f);
    EXPECT_EQ(quib.m_iIncomeChange, 3);
    EXPECT_EQ(quib.m_iUnlockRound, 6);
    EXPECT_EQ(quib.m_iCost, 120);
    EXPECT_EQ(quib.m_uFeatures, uint64_t{eBattleCardFeature_Camo});
    EXPECT_EQ(quib.m_sText, "MY REDS");
    EXPECT_EQ(quib.m_sAvatarSprite, "mine");
    EXPECT_EQ(quib.m_sBackgroundSprite, "back");

    // The wave the round manager sends is the quib section's.
    ASSERT_TRUE(card.m_Send.has_value());
    EXPECT_EQ(card.m_Send->quibType, quib.m_uType);
    EXPECT_EQ(card.m_Send->quantity, 8u);
    EXPECT_EQ(card.m_Send->flags, SBattleCardSendInfo::kFlagCamo);
    EXPECT_FLOAT_EQ(card.m_Send->interval, 0.25f);
}

TEST_F(BattleCardDataListTest, TheHigherUpgradeLevelNamesATowerCard)
{
    using tLocation = std::optional<std::pair<unsigned, unsigned>>;
    struct SCase
    {
        std::array<int, 2> upgrades;
        tLocation location; // (path, tier)
    };
    const SCase cases[] = {
        {{0, 3}, std::make_pair(1u, 2u)}, {{2, 2}, std::make_pair(0u, 1u)}, // a tie goes to path 0
        {{4, 1}, std::make_pair(0u, 3u)}, {{0, 0}, std::nullopt},           // the tower's own name and icon
        {{-2, 0}, std::nullopt},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(std::to_string(row.upgrades[0]) + "," + std::to_string(row.upgrades[1]));
        EXPECT_EQ(CBattleCardDataList::TitleUpgradeOf(row.upgrades), row.location);
    }
}

TEST_F(BattleCardDataListTest, FreshValuesAndTheWinUnlock)
{
    CCaptureLog log;
    world.LoadCards(json::array({{{"Name", "1"}},
                                 {{"Name", "2"}, {"UnlockMethod", "Win"}},
                                 {{"Name", "3"},
                                  {"UnlockMethod", "Win"},
                                  {"UnlockWin", {{"Count", 10}, {"SpotlightCount", 4}, {"Type", "Clover"}}}}}));
    const SBattleCardInfo& plain = Card("1");
    EXPECT_EQ(plain.m_eUnlockMethod, BattleCardUnlockMethod::Tower);
    EXPECT_EQ(plain.m_iCardSet, eBattleCardSet_Basic);
    EXPECT_TRUE(log.HasLineContaining("card that requires 'win' unlock has no win parameters"));

    const SBattleCardInfo& won = Card("3");
    EXPECT_EQ(won.m_WinUnlock.count, 10);
    EXPECT_EQ(won.m_WinUnlock.spotlightCount, 4);
    EXPECT_EQ(won.m_WinUnlock.type, 6);
    EXPECT_EQ(won.m_WinUnlock.typeName, "Clover");
    EXPECT_EQ(Cards().GetCardsForUnlockMethod(BattleCardUnlockMethod::Win).size(), 2u);
    EXPECT_EQ(Cards().GetCardsForUnlockMethod(BattleCardUnlockMethod::Tower).size(), 1u);
}

TEST_F(BattleCardDataListTest, AMistypedKeyKeepsWhatWasReadBeforeIt)
{
    CCaptureLog log;
    world.LoadCards(
        json::array({{{"Name", "4"}, {"Description", "kept"}, {"DiscardCost", "lots"}, {"UnlockMethod", "Win"}}}));
    const SBattleCardInfo& card = Card("4");
    EXPECT_EQ(card.m_sDescription, "kept");
    EXPECT_EQ(card.m_iDiscardCost, 0);
    EXPECT_EQ(card.m_eUnlockMethod, BattleCardUnlockMethod::Tower) << "keys after the error are not read";
    EXPECT_TRUE(log.HasLineContaining("DiscardCost"));
}

TEST_F(BattleCardDataListTest, RebuildingNamesDuplicatesAndSkipsTheSameArray)
{
    const JSONArray twice =
        CardArray(json::array({{{"Name", "5"}, {"Description", "first"}}, {{"Name", "5"}, {"Description", "second"}}}));
    CCaptureLog log;
    EXPECT_TRUE(Cards().RebuildCache(twice, false));
    EXPECT_TRUE(log.HasLineContaining("A entry already exists in list (BattleCards) with that name (5)!"));
    EXPECT_EQ(Card("5").m_sDescription, "second") << "the last card of a name is the one found";
    EXPECT_FALSE(Cards().RebuildCache(twice, false));
    EXPECT_TRUE(Cards().RebuildCache(twice, true));
}

TEST_F(BattleCardDataListTest, CardNumbersBeyondTheBitFieldAreRefused)
{
    CCaptureLog log;
    world.LoadCards(json::array({{{"Name", "1023"}}, {{"Name", "1024"}}, {{"Name", "4294967296"}}, {{"Name", "12"}}}));
    EXPECT_NE(Cards().GetInfo("1023", false), nullptr);
    EXPECT_NE(Cards().GetInfo("12", false), nullptr);
    EXPECT_EQ(Cards().GetInfo("1024", false), nullptr);
    EXPECT_EQ(Cards().GetInfo("4294967296", false), nullptr);
    EXPECT_EQ(Cards().GetCount(), 2u);
    EXPECT_TRUE(log.HasLineContaining("Battle card 1024 is refused"));

    // A modifier cannot bring one in either.
    Cards().MergeCache(CardArray(json::array({{{"Name", "5000"}}})));
    EXPECT_EQ(Cards().GetInfo("5000", false), nullptr);
}

TEST_F(BattleCardDataListTest, TowerLevelsOutsideZeroToFourAreRefusedAtLoadAndInModifiers)
{
    CCaptureLog log;
    const auto tower = [](int a, int b) { return json{{"Type", "TackTower"}, {"Cost", 100}, {"Upgrades", {a, b}}}; };
    world.LoadCards(json::array({{{"Name", "1"}, {"Tower", tower(4, 0)}},
                                 {{"Name", "2"}, {"Tower", tower(5, 0)}},
                                 {{"Name", "3"}, {"Tower", tower(0, -1)}}}));
    ASSERT_NE(Cards().GetInfo("1", false), nullptr) << "level 4 has a price";
    EXPECT_EQ(Cards().GetInfo("2", false), nullptr);
    EXPECT_EQ(Cards().GetInfo("3", false), nullptr);
    EXPECT_TRUE(log.HasLineContaining("Battle card 2 is refused: its tower levels must be 0 to 4"));

    // A modifier cannot raise a card past level 4 either: the card keeps what it had.
    Cards().MergeCache(CardArray(json::array({{{"Name", "1"}, {"Tower", tower(0, 7)}}})));
    ASSERT_NE(Cards().GetInfo("1", false), nullptr);
    ASSERT_NE(Cards().GetInfo("1", false)->GetTowerSection(), nullptr);
    EXPECT_EQ(Cards().GetInfo("1", false)->GetTowerSection()->m_iUpgrades, (std::array<int, 2>{4, 0}));
    EXPECT_TRUE(log.HasLineContaining("Battle card modifier 1 is refused"));
}

TEST_F(BattleCardDataListTest, MergingChangesOnlyTheKeysGivenAndAddsNewCards)
{
    world.LoadCards(json::array({{{"Name", "6"},
                                  {"Description", "old"},
                                  {"DiscardCost", 30},
                                  {"Visible", true},
                                  {"Quib", {{"Type", "Red"}, {"NumQuibs", 4}, {"Features", json::array({"Camo"})}}}}}));
    const SBattleCardInfo* before = &Card("6");
    Cards().MergeCache(CardArray(json::array(
        {{{"Name", "6"}, {"Description", "new"}, {"Visible", false}, {"Quib", {{"Features", json::array({"Regen"})}}}},
         {{"Name", "8"}, {"StartingCard", true}}})));

    const SBattleCardInfo& card = Card("6");
    EXPECT_EQ(&card, before) << "updated in place";
    EXPECT_EQ(card.m_sDescription, "new");
    EXPECT_EQ(card.m_iDiscardCost, 30);
    EXPECT_TRUE(Cards().IsCardVisible(&card)) << "a merge never hides a card";
    EXPECT_EQ(card.GetQuibSection()->m_sText, "CAMO REGEN RED x4") << "features accumulate, the title follows";
    EXPECT_EQ(Card("8").m_bStartingCard, true);
    EXPECT_EQ(Cards().GetDefaultDeck(), (tCardDeck{"8"}));
    EXPECT_EQ(Cards().GetCardsForUnlockMethod(BattleCardUnlockMethod::Tower).size(), 2u) << "each card filed once";
}

TEST_F(BattleCardDataListTest, ARebuildForgetsTheVisibilityOfTheCardsItDeleted)
{
    world.LoadCards(json::array({{{"Name", "1"}, {"Visible", true}}}));
    ASSERT_TRUE(Cards().IsCardVisible(&Card("1")));
    world.LoadCards(json::array({{{"Name", "1"}}, {{"Name", "2"}}}));
    EXPECT_FALSE(Cards().IsCardVisible(&Card("1")));
    EXPECT_FALSE(Cards().IsCardVisible(&Card("2")));
}

TEST_F(BattleCardDataListTest, AReloadFilesOnlyTheNewCardsByTheirUnlockMethod)
{
    world.LoadCards(json::array({{{"Name", "1"}},
                                 {{"Name", "2"}},
                                 {{"Name", "3"},
                                  {"UnlockMethod", "Win"},
                                  {"UnlockWin", {{"Count", 10}, {"SpotlightCount", 4}, {"Type", "Clover"}}}}}));
    ASSERT_EQ(Cards().GetCardsForUnlockMethod(BattleCardUnlockMethod::Tower).size(), 2u);
    ASSERT_EQ(Cards().GetCardsForUnlockMethod(BattleCardUnlockMethod::Win).size(), 1u);
    world.LoadCards(json::array({{{"Name", "4"}}}));
    const auto& towers = Cards().GetCardsForUnlockMethod(BattleCardUnlockMethod::Tower);
    ASSERT_EQ(towers.size(), 1u) << "the cards of the earlier load are gone from the lists";
    EXPECT_EQ(towers.front(), &Card("4"));
    EXPECT_TRUE(Cards().GetCardsForUnlockMethod(BattleCardUnlockMethod::Win).empty());
}

TEST_F(BattleCardDataListTest, DeckRepairPadsAndReportsTheDeck)
{
    LoadWithDefaultDeck();
    tCardDeck twelve;
    for (const char* name : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "13", "14", "15"})
        twelve.push_back(name);

    tCardDeck zero = twelve;
    Cards().FixInvalidDeck(world.Profile(), zero, 0);
    tCardDeck expected = twelve;
    for (const char* name : {"10", "11", "12"})
        expected.push_back(name);
    EXPECT_EQ(zero, expected) << "the first three default cards not in the deck";

    tCardDeck two = twelve;
    Cards().FixInvalidDeck(world.Profile(), two, 2);
    tCardDeck padded = twelve;
    padded.resize(15);
    EXPECT_EQ(two, padded);

    const auto reports = world.analytics.Named("cardDeckInvalid");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].pairs.at("deck_slot"), "0");
    EXPECT_EQ(reports[0].pairs.at("deck_invalid_size"), "12");
    EXPECT_EQ(reports[0].pairs.at("deck_fixed_size"), "15");
    EXPECT_EQ(reports[0].pairs.at("deck_invalid"), "0111111111000111");
    EXPECT_EQ(reports[0].pairs.at("deck_fixed"), "0111111111111111");
    EXPECT_EQ(reports[1].pairs.at("deck_slot"), "2");

    // A valid deck is left alone, silently.
    tCardDeck valid = expected;
    Cards().FixInvalidDeck(world.Profile(), valid, 0);
    EXPECT_EQ(valid, expected);
    EXPECT_EQ(world.analytics.Named("cardDeckInvalid").size(), 2u);
}

TEST_F(BattleCardDataListTest, UnknownNamesInADeckAreDroppedWithALog)
{
    LoadWithDefaultDeck();
    tCardDeck deck = Cards().GetDefaultDeck();
    deck[3] = "777";
    CCaptureLog log;
    tCardDeck one = deck;
    Cards().FixInvalidDeck(world.Profile(), one, 1);
    EXPECT_EQ(one[3], "");
    tCardDeck zero = deck;
    zero[0] = "778";
    Cards().FixInvalidDeck(world.Profile(), zero, 0);
    EXPECT_EQ(zero[0], "1");
    EXPECT_EQ(zero[3], "4");
    EXPECT_TRUE(log.HasLineContaining("could not find key 777"));
}

TEST_F(BattleCardDataListTest, AClubMemberNeedsHalfTheWinsOfACardOutOfTheSpotlight)
{
    world.LoadCards(
        json::array({{{"Name", "9"}, {"UnlockMethod", "Win"}, {"UnlockWin", {{"Count", 10}, {"SpotlightCount", 3}}}}}));
    const SBattleCardInfo& card = Card("9");
    const auto needed = [&](bool spotlight, bool club)
    {
        return CBattleCardDataList::GetCardRequiredWins(card, spotlight) -
               CBattleCardDataList::GetCardBonusWins(card, spotlight, club);
    };
    EXPECT_EQ(needed(false, true), 5);
    EXPECT_EQ(needed(false, false), 10);
    EXPECT_EQ(needed(true, true), 3) << "the spotlight card gets no bonus";
}

TEST(CardBattleAnalyticsHelperTest, TheDeckBitFieldMarksEachCardNumber)
{
    struct SCase
    {
        tCardDeck deck;
        const char* bits;
    };
    const SCase cases[] = {
        {{"3", "0", ""}, "1001"},
        {{"", ""}, ""},
        {{}, ""},
        {{"2abc"}, "001"},
        {{"abc"}, "1"}, // no number counts as 0
        {{"-3"}, ""},   // a negative number sets nothing
        {{"1023"}, nullptr},
        {{"1024", "1"}, "01"},        // beyond the highest card number: nothing
        {{"4294967296", "2"}, "001"}, // a 4 GB position never allocates
        {{"99999999999999999999999"}, ""},
    };
    for (const SCase& row : cases)
    {
        std::string shown;
        for (const std::string& name : row.deck)
            shown += "[" + name + "]";
        SCOPED_TRACE(shown);
        const std::string bits = CardBattleAnalyticsHelper::GetBitfieldFromDeck(row.deck);
        if (row.bits == nullptr)
        {
            ASSERT_EQ(bits.size(), 1024u);
            EXPECT_EQ(bits.back(), '1');
            EXPECT_EQ(bits.find('1'), 1023u);
        }
        else
        {
            EXPECT_EQ(bits, row.bits);
        }
    }
}

TEST_F(BattleCardDataListTest, CardEventsCarryTheirKeys)
{
    CardBattleAnalyticsHelper::UsedCard("12", CardBattleAnalyticsHelper::CardUsage_Quib, "CardRules", 7, 12.9);
    CardBattleAnalyticsHelper::UsedCard("13", CardBattleAnalyticsHelper::CardUsage_Trash, "CardRules", 8, 40.0);
    const auto used = world.analytics.Named("usedBattleCard");
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(
        used[0].pairs,
        (std::map<std::string, std::string>{
            {"card_id", "12"}, {"usage", "quib"}, {"ruleset", "CardRules"}, {"round", "7"}, {"game_time", "12"}}));
    EXPECT_EQ(used[1].pairs.at("usage"), "trash");
    EXPECT_EQ(used[1].pairs.at("game_time"), "40");
    EXPECT_STREQ(CardBattleAnalyticsHelper::UsageName(0), "tower");
    EXPECT_STREQ(CardBattleAnalyticsHelper::UsageName(5), "Unknown");

    CardBattleAnalyticsHelper::DeckChanged({"", ""}, 1);
    EXPECT_TRUE(world.analytics.Named("cardDeckChanged").empty());
    CardBattleAnalyticsHelper::DeckChanged({"2", "", "0"}, 1);
    const auto changed = world.analytics.Named("cardDeckChanged");
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].pairs.at("deck"), "101");
    EXPECT_EQ(changed[0].pairs.at("deck_slot"), "1");
}
