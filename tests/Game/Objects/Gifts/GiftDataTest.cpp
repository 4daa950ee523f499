#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"
#include "Game/Objects/Gifts/GiftData.h"

namespace
{
SGiftData RoundTrip(const SGiftData& gift)
{
    return SGiftData::Deserialize(nlohmann::json::parse(SGiftData::Serialize(gift, true).dump()));
}
} // namespace

TEST(GiftDataTest, DefaultRecordWritesEmptyObjectAndReadsBackItsDefaultTexts)
{
    const SGiftData gift;
    EXPECT_EQ(SGiftData::Serialize(gift, true).dump(), "{}");
    const SGiftData read = SGiftData::Deserialize(nlohmann::json::object());
    EXPECT_EQ(read.m_title, "YOU HAVE BEEN SENT A GIFT!");
    EXPECT_EQ(read.m_message, "You have received a gift!");
    for (const auto& [key, present] : read.m_flags)
        EXPECT_FALSE(present) << key;
}

TEST(GiftDataTest, ZeroMedallionsCarryTheirFlagAndAreEmpty)
{
    SGiftData gift;
    gift.SetNumMedallions(0);
    EXPECT_TRUE(gift.Has("Medallions"));
    EXPECT_TRUE(gift.Empty());
    gift.SetNumMedallions(1);
    EXPECT_FALSE(gift.Empty());
}

TEST(GiftDataTest, WarchestMultiplierOfZeroIsEmptyButNaNIsNot)
{
    SGiftData gift;
    gift.SetNumWarchestMult(0.0f);
    EXPECT_TRUE(gift.Empty());
    gift.SetNumWarchestMult(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(gift.Empty());
}

TEST(GiftDataTest, BadgeWithCountZeroIsEmptyWhateverItsTexts)
{
    SGiftData gift;
    gift.SetBadgeData(NBadges::SBadgeWinData{"gold", "WORLD", "GB", 3, -1, -1, 50, 0});
    EXPECT_TRUE(gift.Empty());
    gift.SetBadgeData(NBadges::SBadgeWinData{"gold", "WORLD", "GB", 3, -1, -1, 50, 1});
    EXPECT_FALSE(gift.Empty());
}

TEST(GiftDataTest, IdentifierIsWrittenOnlyWithTheSecondArgumentAndItsFlag)
{
    SGiftData gift;
    gift.SetId("abc");
    EXPECT_FALSE(SGiftData::Serialize(gift, false).contains("id"));
    EXPECT_EQ(SGiftData::Serialize(gift, true).value("id", ""), "abc");

    SGiftData unflagged;
    unflagged.m_id = "abc";
    EXPECT_FALSE(SGiftData::Serialize(unflagged, true).contains("id"));
}

TEST(GiftDataTest, RecordsDifferingOnlyInIdentifierWriteTheSameWithoutIt)
{
    SGiftData first;
    first.SetNumEnergy(4);
    first.SetId("one");
    SGiftData second = first;
    second.SetId("two");
    EXPECT_EQ(SGiftData::Serialize(first, false).dump(), SGiftData::Serialize(second, false).dump());
}

TEST(GiftDataTest, MembersAreWrittenInTheFixedOrder)
{
    SGiftData gift;
    gift.SetPowerXP_Multiplier(PowerMultiplier{2.0f, 3});
    gift.SetDodaRerozos(3);
    gift.SetNumKeys(1);
    gift.SetCard("Freeze");
    gift.SetClubAccess(1);
    gift.SetNumMedallions(5);
    gift.SetTimestamp(9);
    gift.SetMessage("hi");
    gift.SetTitle("T");
    EXPECT_EQ(SGiftData::Serialize(gift, true).dump(),
              R"({"title":"T","msg":"hi","timestamp":9,"Medallions":5,"ClubAccess":1,"Card":"Freeze","Keys":1,)"
              R"("DodaRerozo":3,"PowerXP_MultiplierWins":3,"PowerXP_MultiplierValue":2.0})");
}

TEST(GiftDataTest, MultiplierKeysNeedTheWholeMultiplierFlag)
{
    SGiftData gift;
    gift.m_flags["PowerXP_MultiplierWins"] = true;
    gift.m_powerXPMultiplier.remainingWins = 4;
    const auto out = SGiftData::Serialize(gift, true);
    EXPECT_FALSE(out.contains("PowerXP_MultiplierWins"));
    EXPECT_FALSE(out.contains("PowerXP_MultiplierValue"));
}

TEST(GiftDataTest, EverySetValueSurvivesWritingAndReading)
{
    SGiftData gift;
    gift.SetTitle("Title");
    gift.SetMessage("Message");
    gift.SetTimestamp(1ull << 40);
    gift.SetId("digest");
    gift.SetNumMedallions(1);
    gift.SetNumLossRemoval(2);
    gift.SetNumEnergy(3);
    gift.SetNumBattleScore(-4);
    gift.SetNumWins(5);
    gift.SetNumLosses(6);
    gift.SetRemoveAds(1);
    gift.SetClubAccess(7);
    gift.SetClubDailyAccess(8);
    gift.SetCard("Freeze");
    gift.SetDeckSlots(2);
    gift.SetNumWinsCard(9);
    gift.SetNumLossesCard(10);
    gift.SetNumLossRemovalCard(11);
    gift.SetNumBattleSpins(12);
    gift.SetBattleSpinTimeReset(1);
    gift.SetProfileSkin("skin");
    gift.SetGuildSymbol("symbol");
    gift.SetNumKeys(13);
    gift.SetNumWarchestMult(1.5f);
    gift.SetChatAccess(14);
    gift.SetBadgeData(NBadges::SBadgeWinData{"gold", "WORLD", "GB", 4, -1, -1, 900, 2});
    gift.SetNumPrestige(15);
    gift.SetChatPack("pack");
    gift.SetTowerSkin("tower");
    gift.SetProjectileSkin("dart");
    gift.SetQuibDecal("decal");
    gift.SetClearActiveTournament(true);
    gift.SetClearActiveOpenTournament(true);
    gift.SetOpenTokens(7);
    gift.SetPowerXP_Track(16);
    gift.SetPowerXP_Tower(17);
    gift.SetPowerXP_Quib(18);
    gift.SetPowerXP_Sabotage(19);
    gift.SetPowerXP_Economy(20);
    gift.SetPowerXP_Universal(21);
    gift.SetPowerXP_Multiplier(PowerMultiplier{1.5f, 3});
    gift.SetDodaRerozos(3);

    SGiftData read = RoundTrip(gift);
    // Only set flags count: the reader also records absent keys as false.
    for (const auto& [key, present] : gift.m_flags)
        EXPECT_TRUE(read.Has(key)) << key;
    read.m_flags = gift.m_flags;
    EXPECT_EQ(read, gift);
}

TEST(GiftDataTest, DeckSlotGiftReadsBackWithItsFlag)
{
    SGiftData gift;
    gift.SetDeckSlots(2);
    const SGiftData read = RoundTrip(gift);
    EXPECT_TRUE(read.Has("DeckSlot"));
    EXPECT_EQ(read.m_deckSlots, 2);
    EXPECT_FALSE(read.Has("Medallions"));
}

TEST(GiftDataTest, MemberOfTheWrongKindThrows)
{
    EXPECT_THROW(SGiftData::Deserialize(nlohmann::json{{"Medallions", "five"}}), JSON_PropertyException);
    EXPECT_THROW(SGiftData::Deserialize(nlohmann::json{{"OpenTokens", -1}}), JSON_PropertyException);
    EXPECT_THROW(SGiftData::Deserialize(nlohmann::json{{"Energy", 4294967297ll}}), JSON_PropertyException);
    EXPECT_THROW(SGiftData::Deserialize(nlohmann::json::array()), JSON_PropertyException);
    EXPECT_EQ(SGiftData::Deserialize(nlohmann::json{{"WarchestMult", 2}}).m_warchestMult, 2.0f);
}
