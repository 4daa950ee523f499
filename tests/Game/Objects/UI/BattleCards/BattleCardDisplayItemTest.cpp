// The card widget: what the face shows for each display, the overlay switches, dimming and the
// locked face.
#include <gtest/gtest.h>

#include <memory>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/GlobalGameValues.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/UI/BattleCards/BattleCardDisplayItem.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// A split card: a tower section of the cost and a quib section of the income and unlock round.
std::unique_ptr<SBattleCardInfo> FaceCard(int towerCost, int income, int unlockRound)
{
    auto card = std::make_unique<SBattleCardInfo>();
    card->m_sName = "3";
    auto tower = std::make_unique<SBattleCardTowerSection>();
    tower->m_iCost = towerCost;
    tower->m_iUpgrades = {2, 1};
    tower->m_sText = "TACKS";
    card->m_Sections[eBattleCardType_Tower] = std::move(tower);
    auto quib = std::make_unique<SBattleCardQuibSection>();
    quib->m_iSectionType = eBattleCardType_Quib;
    quib->m_iCost = 40;
    quib->m_iIncomeChange = income;
    quib->m_iUnlockRound = unlockRound;
    card->m_Sections[eBattleCardType_Quib] = std::move(quib);
    return card;
}

class BattleCardDisplayItemTest : public ::testing::Test
{
protected:
    BattleCardDisplayItemTest() { bag.m_pGameProfile = &profile; }
    ~BattleCardDisplayItemTest() override
    {
        bag.Nullify();
        CLogging::DestroySingleton();
    }

    CGameSystemPointers bag{IBasePointers()};
    CGameProfile profile;
};
} // namespace

TEST_F(BattleCardDisplayItemTest, TheTowerCostFollowsTheSidesMultipliers)
{
    profile.m_UITowerCostMultipliers = {0.5f, 1.5f};
    const auto card = FaceCard(1000, 3, 4);
    CBattleCardDisplayItem item(&bag, card.get(), eBCDT_Split, eBCDS_Full, true, false);
    ASSERT_NE(item.GetCostText(eBCDP_Tower), nullptr);
    EXPECT_EQ(item.GetCostText(eBCDP_Tower)->GetText(), "$750");
    EXPECT_EQ(item.GetCostText(eBCDP_Quib)->GetText(), "$40");
    EXPECT_EQ(item.GetTiersText()->GetText(), "2-1");

    // A new multiplier rebuilds the face; the same one does not.
    profile.m_UITowerCostMultipliers = {2.0f};
    item.UpdateCardTowerCost();
    EXPECT_EQ(item.GetCostText(eBCDP_Tower)->GetText(), "$2000");
    CTextObject* kept = item.GetCostText(eBCDP_Tower);
    item.UpdateCardTowerCost();
    EXPECT_EQ(item.GetCostText(eBCDP_Tower), kept);
}

TEST_F(BattleCardDisplayItemTest, TheIncomeShowsItsIconAndColour)
{
    struct SCase
    {
        int income;
        const char* icon;
        const char* text;
        CRGBA colour;
    };
    const SCase cases[] = {
        {0, "eco_neg_icon", "$0", g_UIRedText},
        {-4, "eco_neg_icon", "$4", g_UIRedText},
        {1, "eco_pos_icon", "$1", g_UIGreenText},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.income);
        const auto card = FaceCard(100, row.income, 0);
        CBattleCardDisplayItem item(&bag, card.get(), eBCDT_Split, eBCDS_Full, false, false);
        EXPECT_EQ(item.GetEcoIconName(), row.icon);
        ASSERT_NE(item.GetIncomeText(), nullptr);
        EXPECT_EQ(item.GetIncomeText()->GetText(), row.text);
        EXPECT_EQ(item.GetIncomeText()->GetColourTop(), row.colour);
    }

    // A locked card's income is neither green nor red.
    const auto card = FaceCard(100, 5, 0);
    CBattleCardDisplayItem locked(&bag, card.get(), eBCDT_Split, eBCDS_Full, false, false);
    locked.Lock(eBCLT_Locked);
    EXPECT_NE(locked.GetIncomeText()->GetColourTop(), g_UIGreenText);
    EXPECT_EQ(locked.GetIncomeText()->GetColourTop(), CRGBA(64, 1, 83, 255));
}

TEST_F(BattleCardDisplayItemTest, ThePadlockTellsTheRoundOutsideAMatch)
{
    const auto card = FaceCard(100, 1, 6);
    CBattleCardDisplayItem collection(&bag, card.get(), eBCDT_Split, eBCDS_Full, false, false);
    ASSERT_NE(collection.GetRoundLockText(), nullptr);
    EXPECT_EQ(collection.GetRoundLockText()->GetText(), "8");
    EXPECT_TRUE(collection.IsRoundLockShown()) << "outside a match it is built visible";

    // A mini card has no texts and no padlock.
    CBattleCardDisplayItem mini(&bag, card.get(), eBCDT_Split, eBCDS_Mini, false, false);
    EXPECT_EQ(mini.GetRoundLockText(), nullptr);
    EXPECT_EQ(mini.GetCostText(eBCDP_Tower), nullptr);
    EXPECT_EQ(mini.GetIncomeText(), nullptr);
}

TEST_F(BattleCardDisplayItemTest, CantAffordTakesOnlyTheThreePanels)
{
    const auto card = FaceCard(100, 1, 0);
    CBattleCardDisplayItem item(&bag, card.get(), eBCDT_Split, eBCDS_Full, true, false);
    for (const std::ptrdiff_t bad : {std::ptrdiff_t{3}, std::ptrdiff_t{-1}})
    {
        CCaptureLog log;
        item.ShowCantAfford(true, bad);
        EXPECT_TRUE(log.HasLineContaining("Invalid index")) << bad;
    }
    EXPECT_FALSE(item.IsCantAffordShown(eBCDP_Tower));
    EXPECT_FALSE(item.IsCantAffordShown(eBCDP_Quib));
    item.ShowCantAfford(true, eBCDP_Quib);
    EXPECT_TRUE(item.IsCantAffordShown(eBCDP_Quib));
    EXPECT_FALSE(item.IsCantAffordShown(eBCDP_Tower));

    // A tower-only card has no quib shade to show.
    CBattleCardDisplayItem tower(&bag, card.get(), eBCDT_Tower, eBCDS_Full, true, false);
    tower.ShowCantAfford(true, eBCDP_Quib);
    EXPECT_FALSE(tower.IsCantAffordShown(eBCDP_Quib));
    tower.ShowCantAfford(true, eBCDP_Tower);
    EXPECT_TRUE(tower.IsCantAffordShown(eBCDP_Tower));
}

TEST_F(BattleCardDisplayItemTest, OverlaysSurviveAnUnchangedDisplayAndMarkersExcludeEachOther)
{
    const auto card = FaceCard(100, 1, 0);
    CBattleCardDisplayItem item(&bag, card.get(), eBCDT_Split, eBCDS_Full, false, false);
    item.SetCheck(true);
    item.UpdateCardType(eBCDT_Split);
    item.Lock(eBCLT_Unlocked);
    item.SetNew(true);
    EXPECT_FALSE(item.IsNew()) << "a visible tick keeps the new marker hidden";
    item.SetCheck(false);
    item.SetNew(true);
    EXPECT_TRUE(item.IsNew());
    item.SetCheck(true);
    EXPECT_FALSE(item.IsNew()) << "the tick hides the marker";

    // A real change rebuilds and resets the overlays.
    item.UpdateCardType(eBCDT_Tower);
    item.SetNew(true);
    EXPECT_TRUE(item.IsNew());
}

TEST_F(BattleCardDisplayItemTest, DimmingSurvivesARebuild)
{
    const auto card = FaceCard(100, 1, 0);
    CBattleCardDisplayItem item(&bag, card.get(), eBCDT_Split, eBCDS_Full, false, false);
    const CVec4 grey(0.2f, 0.2f, 0.2f, 1.0f);
    item.Dim(true, grey);
    item.UpdateCardSize(eBCDS_Mini);
    EXPECT_TRUE(item.IsDimmed());
    EXPECT_EQ(item.GetDimColour().x, 0.2f);
    EXPECT_EQ(item.GetDisplaySize(), eBCDS_Mini);
    item.Dim(false);
    EXPECT_EQ(item.GetDimColour().x, 1.0f);
}

TEST_F(BattleCardDisplayItemTest, ALockedFaceReadsNoCard)
{
    CBattleCardDisplayItem mystery(&bag, nullptr, eBCDT_Split, eBCDS_Full, false, true);
    EXPECT_EQ(mystery.GetLayer(eBCDL_Back).size(), 1u);
    for (int layer = eBCDL_PowerBackground; layer < eBCDL_Count; ++layer)
        EXPECT_TRUE(mystery.GetLayer(static_cast<eBattleCardDrawLayer>(layer)).empty()) << layer;
}

TEST_F(BattleCardDisplayItemTest, TheNaturalDisplayShowsEverySection)
{
    const auto split = FaceCard(1, 1, 0);
    EXPECT_EQ(CBattleCardDisplayItem::NaturalDisplayType(*split), eBCDT_Split);
    split->m_Sections[eBattleCardType_Quib].reset();
    EXPECT_EQ(CBattleCardDisplayItem::NaturalDisplayType(*split), eBCDT_Tower);
    split->m_Sections[eBattleCardType_Tower].reset();
    split->m_Sections[eBattleCardType_Power] = std::make_unique<SBattleCardSection>();
    EXPECT_EQ(CBattleCardDisplayItem::NaturalDisplayType(*split), eBCDT_Power);
}
