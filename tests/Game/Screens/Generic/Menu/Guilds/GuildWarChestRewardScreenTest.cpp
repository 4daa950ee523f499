// The war-chest reward popup: what each prize grants with and without the heroes' bonus, what the
// categories show, and a collection that runs once however often it is asked for.
#include "Game/Screens/Generic/Menu/Guilds/GuildWarChestRewardScreen.h"

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Game/Events/NewItemsNotificationUpdated.h"
#include "Game/Factories/PrizeDataList.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildHubFixture.h"
#include "tests/Support/EventCounter.h"

namespace
{
// The popup whose saves are counted instead of written.
class CTestRewardScreen : public CGuildWarChestRewardScreen
{
public:
    using CGuildWarChestRewardScreen::CGuildWarChestRewardScreen;
    int saves = 0;

protected:
    void SaveProfile() override { ++saves; }
};

struct SRewardTreeDeleter
{
    void operator()(CBasePositionableObject* node) const
    {
        node->DeleteChildren();
        delete node;
    }
};

void CollectRewardShown(const CBasePositionableObject* node, std::vector<std::string>& texts,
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
        CollectRewardShown(&child, texts, values);
}

class GuildWarChestRewardScreenTest : public GuildHubTest::GuildHubFixture
{
protected:
    void SetUp() override
    {
        GuildHubTest::GuildHubFixture::SetUp();
        const nlohmann::json block = {
            {"WarChestTiers",
             {{{"Keys", 100}, {"Prizes", {"med5", "energy5", "skin", "piece", "nothing-known"}}, {"Name", "Iron"}}}},
            {"Prizes",
             {{{"Name", "med5"}, {"Type", "Medallions"}, {"Quantity", 5}, {"Icon", "medallion_icon"}},
              {{"Name", "energy5"}, {"Type", "Energy"}, {"Quantity", 5}},
              {{"Name", "skin"}, {"Type", "ProfileSkin"}, {"ID", "skin_gold"}, {"Quantity", 1}},
              {{"Name", "piece"}, {"Type", "GuildSymbol"}, {"ID", "Shield_4"}, {"Quantity", 1}}}}};
        NGuild::SSettings::ReadFromSKU(block, bag.get());
        profile.Medallions = 100;
        profile.m_uEnergyCap = 1000;
        profile.m_uEnergy = 10;
    }

    CTestRewardScreen* OpenReward(int64_t heroTenths)
    {
        NGuild::SWarChestInfo chest;
        chest.sTier = NGuild::SSettings::WarChestTiers.at(0);
        chest.iHeroBonus = heroTenths;
        chest.iClanKeys = 120;
        SGuildWarChestRewardScreenData data(chest);
        auto* screen = new CTestRewardScreen(bag.get());
        menu->Load(screen, &data, -10, 0);
        screen->Show();
        return screen;
    }

    std::vector<std::string> CategoryTexts(CGuildWarChestRewardScreen* screen, uint32_t type)
    {
        std::vector<SPrizeInfo*> prizes;
        for (const char* name : {"med5", "energy5"})
        {
            SPrizeInfo* prize = NGuild::SSettings::pWarChestPrizes->GetInfo(name, false);
            if (prize->type == type)
                prizes.push_back(prize);
        }
        const float m = static_cast<float>(screen->GetWarChest().iHeroBonus) / 10.0f;
        std::unique_ptr<CBasePositionableObject, SRewardTreeDeleter> node(
            screen->CreateCategoryDisplay(type, prizes, m));
        std::vector<std::string> texts;
        std::vector<long long> values;
        CollectRewardShown(node.get(), texts, values);
        for (long long value : values)
            texts.push_back(std::to_string(value));
        return texts;
    }
};
} // namespace

TEST_F(GuildWarChestRewardScreenTest, TheHeroesBonusRoundsUpForPrizesOfTheMaskOnly)
{
    // Multiplier in tenths; prize kinds with the bonus; medallions and energy granted; what the
    // medallion category shows.
    const struct
    {
        int64_t tenths;
        uint64_t mask;
        uint64_t medallions;
        uint64_t energy;
        std::vector<std::string> shown;
    } cases[] = {
        {15, 2, 13, 5, {"+ Hero Bonus", "5", "8"}},
        {15, 6, 13, 13, {"+ Hero Bonus", "5", "8"}},
        {0, 2, 5, 5, {"Medallions!", "5"}},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.tenths);
        NGuild::SSettings::uiHeroPrizes = entry.mask;
        profile.Medallions = 100;
        profile.m_uEnergy = 10;
        CTestRewardScreen* screen = OpenReward(entry.tenths);
        EXPECT_EQ(CategoryTexts(screen, PrizeType::Medallions), entry.shown);
        screen->HandleBackButton();
        EXPECT_EQ(profile.Medallions, 100 + entry.medallions);
        EXPECT_EQ(profile.m_uEnergy, 10 + entry.energy);
    }
    const auto adds = analytics.Named("CurrencyAdd");
    ASSERT_FALSE(adds.empty());
    for (const auto& add : adds)
        EXPECT_EQ(add.pairs.at("Description"), "WarChest_Prize");
}

TEST_F(GuildWarChestRewardScreenTest, TheCollectionRunsOnceHoweverOftenItIsAskedFor)
{
    CEventCounter<CNewItemsNotificationUpdated> newItems(events);
    CTestRewardScreen* screen = OpenReward(15);
    EXPECT_TRUE(screen->GetCollectButton()->IsDisabled()) << "nothing to collect before the chest opens";

    // The back key before "Open" still grants everything.
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(profile.Medallions, 113u);
    EXPECT_TRUE(profile.IsProfileSkinUnlocked("skin_gold"));
    EXPECT_TRUE(profile.IsGuildSymbolComponentUnlocked("Shield_4"));
    EXPECT_TRUE(profile.ProcessedWarChest);
    EXPECT_EQ(screen->saves, 1);
    EXPECT_EQ(newItems.count, 1);
    EXPECT_EQ(screen->GetSubState(), SUBSTATE_HIDING);

    // "Collect" and the back key again while it closes: nothing more.
    CColouredButton collect(nullptr, "Collect", CVec2(), CVec2(1.0f, 1.0f), false);
    screen->HandleButton(&collect);
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(profile.Medallions, 113u);
    EXPECT_EQ(screen->saves, 1);
    EXPECT_EQ(newItems.count, 1);

    const auto awards = analytics.Named("warchestAward");
    ASSERT_EQ(awards.size(), 1u);
    EXPECT_EQ(awards[0].pairs.at("errorType"), "INVALID");
    EXPECT_EQ(awards[0].pairs.at("hasReward"), "1");
    EXPECT_EQ(awards[0].pairs.at("level"), "0");
    EXPECT_EQ(awards[0].pairs.at("hero"), "15");
    EXPECT_EQ(awards[0].pairs.at("keys"), "120");
}

TEST_F(GuildWarChestRewardScreenTest, AnOwnedSkinIsNeitherAddedAgainNorShownAsNew)
{
    profile.UnlockProfileSkin("skin_gold");
    profile.UnlockGuildSymbolComponent("Shield_4");
    const size_t skins = profile.ProfileSkinUnlocks.size();
    CEventCounter<CNewItemsNotificationUpdated> newItems(events);
    CTestRewardScreen* screen = OpenReward(0);
    screen->HandleBackButton();
    EXPECT_EQ(profile.ProfileSkinUnlocks.size(), skins);
    EXPECT_FALSE(profile.HasNewItemToView("skin_gold", 0));
    EXPECT_EQ(newItems.count, 0);
}

// OPEN plays the chest's own opening at once: the groups only change places after their delays.
TEST_F(GuildWarChestRewardScreenTest, OpenPlaysTheChestsOpeningOnceBeforeTheGroupsChangePlaces)
{
    CTestRewardScreen* screen = OpenReward(0);
    CCompoundSprite* chest = screen->GetChest();
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(chest->GetAnimationSystem(), nullptr);
    EXPECT_EQ(chest->GetAnimationSystem()->GetPlayMode(), CAnimationSystem::PLAY_STOPPED);
    CColouredButton open(nullptr, "Open", CVec2(), CVec2(1.0f, 1.0f), false);
    screen->HandleButton(&open);
    EXPECT_EQ(chest->GetAnimationSystem()->GetPlayMode(), CAnimationSystem::PLAY_TO_STOP_TIME);
}

TEST_F(GuildWarChestRewardScreenTest, OpeningShowsThePrizesAndTheSkinExplanationOnlyWithASkin)
{
    CTestRewardScreen* screen = OpenReward(0);
    ASSERT_NE(screen->GetSkinInfoGroup(), nullptr);
    // Medallions, energy, symbols and skins: one category each, in ascending kind.
    EXPECT_EQ(screen->GetCategoryList()->GetItems().size(), 4u);
    CColouredButton open(nullptr, "Open", CVec2(), CVec2(1.0f, 1.0f), false);
    screen->HandleButton(&open);
    EXPECT_TRUE(screen->GetOpenButton()->IsDisabled());
    EXPECT_FALSE(screen->GetCollectButton()->IsDisabled());
    EXPECT_FALSE(screen->HasCollected()) << "opening grants nothing yet";

    // A chest of medallions alone has no skin button, and a popup without data grants nothing.
    NGuild::SSettings::WarChestTiers[0].vPrizes = {"med5"};
    EXPECT_EQ(OpenReward(0)->GetSkinInfoGroup(), nullptr);
    auto* empty = new CTestRewardScreen(bag.get());
    menu->Load(empty, nullptr, -10, 0);
    profile.Medallions = 100;
    empty->HandleBackButton();
    EXPECT_EQ(profile.Medallions, 100u);
    EXPECT_TRUE(profile.ProcessedWarChest) << "still marked processed";
    EXPECT_EQ(empty->saves, 1);
}
