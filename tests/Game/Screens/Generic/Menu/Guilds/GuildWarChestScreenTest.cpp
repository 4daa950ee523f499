// The war-chest sub-screen and the figures it shares with the reward popup: the progress to the
// next chest (never a division by a span of no keys), the capped hero bonus, the chest selected
// first with its padlocks, and the arrows.
#include "Game/Screens/Generic/Menu/Guilds/GuildWarChestScreen.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Objects/TickerTextObject.h"
#include "Game/Factories/PrizeDataList.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/ProgressBar.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildWarChestMath.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildHubFixture.h"

namespace
{
NGuild::SWarChestTier ChestTier(int32_t level, int64_t keys)
{
    NGuild::SWarChestTier tier;
    tier.iLevel = level;
    tier.iKeys = keys;
    return tier;
}

// Frees a detached node with everything under it.
struct SChestTreeDeleter
{
    void operator()(CBasePositionableObject* node) const
    {
        node->DeleteChildren();
        delete node;
    }
};

// Every text and value shown under the node, in tree order.
void CollectChestShown(const CBasePositionableObject* node, std::vector<std::string>& texts,
                       std::vector<long long>& values)
{
    if (auto* text = dynamic_cast<const CTextObject*>(node))
        texts.push_back(text->GetText());
    // A value display's own text is its value.
    if (auto* value = dynamic_cast<const CValueDisplay*>(node))
    {
        values.push_back(value->GetValue());
        return;
    }
    for (const CBasePositionableObject& child : node->GetChildren())
        CollectChestShown(&child, texts, values);
}

class GuildWarChestScreenTest : public GuildHubTest::GuildHubFixture
{
protected:
    void SetUp() override
    {
        GuildHubTest::GuildHubFixture::SetUp();
        // Three chests at 100, 200 and 300 keys; the first holds medallions, the second a symbol too.
        const nlohmann::json block = {
            {"WarChestTiers",
             {{{"Keys", 100}, {"Prizes", {"med5"}}, {"Graphic", "chest_1.json"}, {"Name", "Wooden Chest"}},
              {{"Keys", 200}, {"Prizes", {"med5", "shield"}}, {"Name", "Iron Chest"}},
              {{"Keys", 300}, {"Prizes", {"med5", "nothing-known"}}, {"Name", "Gold Chest"}}}},
            {"Prizes",
             {{{"Name", "med5"}, {"Type", "Medallions"}, {"Quantity", 5}},
              {{"Name", "shield"}, {"Type", "GuildSymbol"}, {"ID", "Shield_3"}, {"Quantity", 1}}}}};
        NGuild::SSettings::ReadFromSKU(block, bag.get());
        clan = GuildHubTest::Clan("g1", "Clan One", NGuild::EStatus::OPEN);
        clan.mMembers["hero"] = GuildHubTest::Member("hero", "Hank", NGuild::EPermissions::MEMBER);
    }

    CGuildWarChestScreen* OpenChest(int64_t keys, int32_t reachedLevel)
    {
        clan.sWarChestInfo.iClanKeys = keys;
        clan.sWarChestInfo.sTier =
            reachedLevel < 0 ? NGuild::SWarChestTier() : NGuild::SSettings::WarChestTiers.at(reachedLevel);
        auto* screen = new CGuildWarChestScreen(bag.get());
        SGuildInfoSubScreenData data(clan, &root, &panel, &panel, {}, ScreenPointMap());
        menu->Load(screen, &data, -10, 0);
        return screen;
    }

    CBasePositionableObject root;
    CBasePositionableObject panel;
    NGuild::SGuildInfo clan;
};
} // namespace

TEST(GuildWarChestMathTest, ProgressNeverDividesByASpanOfNoKeysAndStaysWithinTheBar)
{
    // Keys; reached tier; next tier; the progress.
    const struct
    {
        int64_t keys;
        NGuild::SWarChestTier reached;
        NGuild::SWarChestTier next;
        float progress;
    } cases[] = {
        {25, NGuild::SWarChestTier(), ChestTier(0, 100), 0.25f}, // nothing reached yet
        {150, ChestTier(0, 100), ChestTier(1, 200), 0.5f},       // half way
        {350, ChestTier(2, 300), NGuild::SWarChestTier(), 1.0f}, // every tier reached
        {150, ChestTier(1, 200), ChestTier(1, 200), 0.0f},       // below the reached threshold
        {100, ChestTier(0, 100), ChestTier(1, 100), 0.0f},       // two tiers at one threshold
        {500, ChestTier(0, 100), ChestTier(1, 200), 1.0f},       // past the next one: full, not more
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.keys);
        EXPECT_FLOAT_EQ(GuildWarChestMath::KeysProgress(entry.keys, entry.reached, entry.next), entry.progress);
    }
}

TEST(GuildWarChestMathTest, TheHeroBonusRoundsUpAndItsMultiplierIsCapped)
{
    // Quantity; multiplier in tenths; the bonus.
    const struct
    {
        int64_t quantity;
        int64_t tenths;
        int64_t bonus;
    } cases[] = {
        {5, 15, 8}, {5, 10, 5}, {5, 0, 0}, {5, -20, 0}, {5, 1000, 15}, {0, 15, 0}, {7, 11, 8},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(GuildWarChestMath::HeroBonus(entry.quantity, entry.tenths), entry.bonus)
            << entry.quantity << " at " << entry.tenths;
    EXPECT_EQ(GuildWarChestMath::CappedHeroMultiplier(1000), GuildWarChestMath::kMaxHeroMultiplier);
    EXPECT_EQ(GuildWarChestMath::FirstSelectedChest(-1, 3), 0u);
    EXPECT_EQ(GuildWarChestMath::FirstSelectedChest(2, 3), 2u);
    EXPECT_EQ(GuildWarChestMath::FirstSelectedChest(0, 0), 0u);
}

TEST_F(GuildWarChestScreenTest, WithNoTierReachedTheFirstChestIsSelectedAndEveryChestIsLocked)
{
    CGuildWarChestScreen* screen = OpenChest(25, -1);
    EXPECT_EQ(screen->GetSelected(), 0);
    ASSERT_EQ(screen->GetChestNodes().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NE(screen->GetPadlock(i), nullptr) << i;
        EXPECT_EQ(screen->GetGlow(i), nullptr) << i;
    }
    EXPECT_FLOAT_EQ(screen->GetKeysBar()->GetProgress(), 0.25f);
    EXPECT_EQ(screen->GetChestNodes()[0]->GetPoppingState(), POPPING_IN);
    EXPECT_EQ(screen->GetChestNodes()[1]->GetPoppingState(), POPPED_OUT);
    EXPECT_NE(screen->GetLeftArrow()->GetPoppingState(), POPPING_IN) << "nothing to the left";
    EXPECT_EQ(screen->GetRightArrow()->GetPoppingState(), POPPING_IN);
    EXPECT_EQ(screen->GetHeroesLabel()->GetText(), "No heroes this week");
}

TEST_F(GuildWarChestScreenTest, WithEveryTierReachedTheLastChestGlowsFullAndUnlocked)
{
    CGuildWarChestScreen* screen = OpenChest(350, 2);
    EXPECT_EQ(screen->GetSelected(), 2);
    EXPECT_FLOAT_EQ(screen->GetKeysBar()->GetProgress(), 1.0f);
    EXPECT_EQ(screen->GetPadlock(2), nullptr);
    EXPECT_NE(screen->GetGlow(2), nullptr);
    EXPECT_NE(screen->GetRightArrow()->GetPoppingState(), POPPING_IN);

    // The arrows step and stop at the ends.
    CColouredButton left(nullptr, "LeftArrow", CVec2(), CVec2(1.0f, 1.0f), false);
    for (int expected : {1, 0, 0})
    {
        screen->HandleButton(&left);
        EXPECT_EQ(screen->GetSelected(), expected);
    }
    EXPECT_EQ(screen->GetRightArrow()->GetPoppingState(), POPPING_IN);
}

TEST_F(GuildWarChestScreenTest, KeysBelowTheReachedThresholdShowNoProgressRatherThanANegativeOne)
{
    CGuildWarChestScreen* screen = OpenChest(150, 1);
    EXPECT_FLOAT_EQ(screen->GetKeysBar()->GetProgress(), 0.0f);
    EXPECT_EQ(screen->GetSelected(), 2);
    EXPECT_EQ(screen->GetPadlock(0), nullptr);
    EXPECT_NE(screen->GetPadlock(2), nullptr);
}

TEST_F(GuildWarChestScreenTest, AHeroPrizeShowsItsCappedBonusAndHeroesAreNamed)
{
    clan.sWarChestInfo.vHeroIDs = {"hero", "gone"};
    CGuildWarChestScreen* screen = OpenChest(25, -1);
    EXPECT_EQ(screen->GetHeroesLabel()->GetText(), "Heroes: ");
    EXPECT_EQ(screen->GetHeroesTicker()->GetText(), "Hank") << "a hero no longer in the clan has no name";

    // Multiplier in tenths; the line; the amount shown.
    const struct
    {
        long long tenths;
        const char* line;
        long long amount;
    } cases[] = {{15, "1.5x Hero Bonus!", 8}, {0, "0.0x Hero Bonus!", 0}, {500, "3.0x Hero Bonus!", 15}};
    SPrizeInfo* prize = NGuild::SSettings::pWarChestPrizes->GetInfo("med5", false);
    ASSERT_NE(prize, nullptr);
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.tenths);
        std::unique_ptr<CBasePositionableObject, SChestTreeDeleter> display(
            screen->CreatePrizeDisplay(prize, false, true, entry.tenths, true));
        std::vector<std::string> texts;
        std::vector<long long> values;
        CollectChestShown(display.get(), texts, values);
        EXPECT_EQ(texts.front(), entry.line);
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.front(), entry.amount);
    }
}
