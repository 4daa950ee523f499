// The card collection grid: the feature filter, the seven orders (one total order for the
// unstable sort), the promoted card first, the cells kept in step, and the "new" marks.
#include "Game/Objects/UserInterface/BattleCards/BattleCardCollectionDisplay.h"

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardListItem.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"
#include "tests/Game/Objects/Profile/ProfileOperationsTestSupport.h"

namespace
{
nlohmann::json TowerCard(const std::string& name, const char* tower, int cost, int a, int b, const char* method,
                         nlohmann::json features = nlohmann::json::array())
{
    return {{"Name", name},
            {"Visible", true},
            {"UnlockMethod", method},
            {"Tower", {{"Type", tower}, {"Cost", cost}, {"Upgrades", {a, b}}, {"Features", features}}}};
}

nlohmann::json QuibCard(const std::string& name, int cost, nlohmann::json features = nlohmann::json::array())
{
    return {{"Name", name},
            {"Visible", true},
            {"UnlockMethod", "Unlocked"},
            {"Quib", {{"Type", "Red"}, {"Cost", cost}, {"Features", features}}}};
}

nlohmann::json PowerCard(const std::string& name, int cost)
{
    return {{"Name", name}, {"Visible", true}, {"UnlockMethod", "Unlocked"}, {"Power", {{"Cost", cost}}}};
}

class BattleCardCollectionDisplayTest : public ::testing::Test
{
protected:
    BattleCardCollectionDisplayTest()
    {
        world.bag.Own(world.bag.m_OwnedTowerFactory, std::make_unique<CTowerFactory>());
        world.bag.m_pTransitions = &transitions;
        world.Profile().CanSave = false;
    }
    ~BattleCardCollectionDisplayTest() override { world.bag.m_pTransitions = nullptr; }

    void Load(const nlohmann::json& cards)
    {
        world.LoadCards(cards);
        world.Profile().BattleCardDecksNew.clear();
        world.Profile().SetupDefaultDecks();
        display = std::make_unique<CBattleCardCollectionDisplay>(&world.bag, CVec2(), CVec2(480.0f, 400.0f),
                                                                 std::vector<std::string>());
        display->m_vCellSize = CVec2(95.0f, 135.0f);
        for (size_t i = 0; i < world.Cards().GetCount(); ++i)
            display->AddCard(world.Cards().GetInfo(static_cast<unsigned>(i)), false);
        display->ApplyFilter(false);
    }

    std::vector<std::string> Shown() const
    {
        std::vector<std::string> names;
        for (const SBattleCardInfo* card : display->GetShownCards())
            names.push_back(card->m_sName);
        return names;
    }

    std::vector<std::string> Cells() const
    {
        std::vector<std::string> names;
        for (CUIListItem* item : display->GetItems())
        {
            const auto* cell = dynamic_cast<CBattleCardListItem*>(item);
            const CBattleCardDisplayItem* card = cell ? cell->GetCardItem() : nullptr;
            names.push_back(card && card->GetCard() ? card->GetCard()->m_sName : "");
        }
        return names;
    }

    CProfileOperationsWorld world;
    CTransitions transitions;
    std::unique_ptr<CBattleCardCollectionDisplay> display;
};
} // namespace

TEST_F(BattleCardCollectionDisplayTest, TheFilterNeedsEveryFlagAmongTheSectionsTogether)
{
    Load({TowerCard("camoTower", "TackTower", 100, 0, 0, "Unlocked", {"Camo"}),
          QuibCard("regenQuib", 10, {"Regen"}),
          {{"Name", "both"},
           {"Visible", true},
           {"UnlockMethod", "Unlocked"},
           {"Tower", {{"Type", "TackTower"}, {"Cost", 100}, {"Features", {"Camo"}}}},
           {"Quib", {{"Type", "Red"}, {"Cost", 10}, {"Features", {"Regen"}}}}},
          QuibCard("plain", 5)});
    EXPECT_EQ(Shown().size(), 4u) << "an empty filter shows every card";
    display->AddFilterAndApply(eBattleCardFeature_Camo);
    display->AddFilterAndApply(eBattleCardFeature_Regen);
    EXPECT_EQ(Shown(), std::vector<std::string>{"both"});
    EXPECT_EQ(Cells(), std::vector<std::string>{"both"}) << "the grid follows without animation left over";
    display->RemoveFilterAndApply(eBattleCardFeature_Camo);
    display->RemoveFilterAndApply(eBattleCardFeature_Regen);
    EXPECT_EQ(Shown().size(), 4u);

    // Restricted to an empty deck nothing shows.
    display->RestrictToCurrentDeck(true);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(BattleCardCollectionDisplayTest, CardOwnedOrdersByLockThenDeckThenName)
{
    // Tack tower (4) is owned at tier 2 by a new player; ice (128) is not. Battle score 0 keeps the
    // ice cards locked, except one made affordable through a free tier.
    Load({TowerCard("b_owned", "TackTower", 100, 1, 0, "Tower"), TowerCard("a_owned", "TackTower", 100, 2, 0, "Tower"),
          TowerCard("c_locked", "IceTower", 100, 3, 0, "Tower"), TowerCard("a_locked", "IceTower", 100, 3, 0, "Tower"),
          TowerCard("z_deck", "TackTower", 100, 0, 0, "Tower")});
    auto info = std::make_shared<STowerInfo>();
    info->upgradeGateways[0] = {{0, 10}, {0, 0}, {5, 20}, {9, 30}};
    world.bag.m_pTowerFactory->GetFactoryData()->m_Cache["IceTower.tower"] = info;
    world.Profile().BattleScore = 5; // covers ice tier 3: unlockable
    world.Profile().ReplaceDeck(0, std::vector<std::string>{"z_deck"});
    world.Profile().SetCurrentDeck(0);
    // c_locked stays locked through a tier above the battle score.
    world.Cards().GetInfo("c_locked", false);

    display->SetSortingMethodAndApply(eBattleCardSortingMethod_CardOwned);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"z_deck", "a_owned", "b_owned", "a_locked", "c_locked"}));
}

TEST_F(BattleCardCollectionDisplayTest, TowerTierPutsTowerCardsBeforeCardsWithout)
{
    Load({QuibCard("quib", 10), TowerCard("tier3b", "TackTower", 200, 3, 0, "Unlocked"),
          TowerCard("tier3a", "TackTower", 200, 0, 3, "Unlocked"),
          TowerCard("tier3cheap", "TackTower", 50, 3, 1, "Unlocked"),
          TowerCard("tier2", "TackTower", 900, 2, 0, "Unlocked"), PowerCard("power", 1)});
    display->SetSortingMethodAndApply(eBattleCardSortingMethod_TowerTier);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"tier2", "tier3cheap", "tier3a", "tier3b", "power", "quib"}));
}

TEST_F(BattleCardCollectionDisplayTest, EveryOrderIsAStrictWeakOrderingOverMixedCards)
{
    Load({QuibCard("q1", 10),
          QuibCard("q2", 10),
          PowerCard("p1", 5),
          PowerCard("p2", 50),
          TowerCard("t1", "TackTower", 100, 1, 0, "Unlocked"),
          TowerCard("t2", "IceTower", 100, 1, 0, "Tower"),
          {{"Name", "split"},
           {"Visible", true},
           {"UnlockMethod", "Unlocked"},
           {"Tower", {{"Type", "TackTower"}, {"Cost", 100}}},
           {"Quib", {{"Type", "Red"}, {"Cost", 10}}}},
          {{"Name", "bare"}, {"Visible", true}, {"UnlockMethod", "Unlocked"}}});
    std::vector<const SBattleCardInfo*> cards;
    for (size_t i = 0; i < world.Cards().GetCount(); ++i)
        cards.push_back(world.Cards().GetInfo(static_cast<unsigned>(i)));
    for (int method = 0; method < 7; ++method)
    {
        SCOPED_TRACE(method);
        const auto less = [&](const SBattleCardInfo* a, const SBattleCardInfo* b)
        {
            return CBattleCardCollectionDisplay::Compare(static_cast<eBattleCardSortingMethod>(method), *a, *b,
                                                         &world.Profile());
        };
        for (const SBattleCardInfo* a : cards)
        {
            EXPECT_FALSE(less(a, a)) << a->m_sName << " before itself";
            for (const SBattleCardInfo* b : cards)
            {
                if (a != b)
                {
                    EXPECT_NE(less(a, b), less(b, a)) << a->m_sName << " / " << b->m_sName << " not ranked";
                }
                for (const SBattleCardInfo* c : cards)
                {
                    if (less(a, b) && less(b, c))
                    {
                        EXPECT_TRUE(less(a, c)) << a->m_sName << " < " << b->m_sName << " < " << c->m_sName;
                    }
                }
            }
        }
        // Any starting order sorts the same.
        std::vector<const SBattleCardInfo*> first = cards;
        std::sort(first.begin(), first.end(), less);
        std::mt19937 shuffle(static_cast<unsigned>(method));
        for (int round = 0; round < 5; ++round)
        {
            std::vector<const SBattleCardInfo*> again = cards;
            std::shuffle(again.begin(), again.end(), shuffle);
            std::sort(again.begin(), again.end(), less);
            EXPECT_EQ(again, first);
        }
    }
}

TEST_F(BattleCardCollectionDisplayTest, ThePriorityCardComesFirstInEveryOrderUnlessFiltered)
{
    Load({QuibCard("aaa", 1),
          TowerCard("tower", "TackTower", 1, 0, 0, "Unlocked"),
          {{"Name", "spot"},
           {"UnlockMethod", "Win"},
           {"UnlockWin", {{"Count", 10}}},
           {"Quib", {{"Type", "Red"}, {"Cost", 999}, {"Features", {"Lead"}}}}}});
    // The week of "spot" runs now.
    auto weeks = std::make_unique<CVornixSpecialEvents>();
    weeks->LoadSpecialEventList(nlohmann::json::array({{{"type", CVornixSpecialEvents::BATTLE_CARD_SPOTLIGHT},
                                                        {"start", 1000},
                                                        {"end", 9000},
                                                        {"id", "spot1000"},
                                                        {"rewards", nlohmann::json::array()},
                                                        {"metadata", {{"cardID", "spot"}}}}}));
    world.SetServerTime(5000);
    ASSERT_TRUE(BRManager::IsServerTimeAvailable());
    SBattleCardInfo* spot = world.Cards().GetInfo("spot", false);
    ASSERT_NE(spot, nullptr);
    ASSERT_EQ(world.Cards().GetSpotlightCard(BRManager::GetTimeMS()), spot);
    display->AddCard(spot, false);
    for (int method = 0; method < 7; ++method)
    {
        display->SetSortingMethodAndApply(static_cast<eBattleCardSortingMethod>(method));
        ASSERT_FALSE(Shown().empty());
        EXPECT_EQ(Shown().front(), "spot") << method;
        EXPECT_EQ(Cells().front(), "spot") << method;
    }
    // Filtered out, it stays hidden.
    display->AddFilterAndApply(eBattleCardFeature_PopLead);
    const std::vector<std::string> shown = Shown();
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), "spot") == shown.end());
}

TEST_F(BattleCardCollectionDisplayTest, ANewCardSeenInTheGridLosesItsMark)
{
    Load({QuibCard("fresh", 1), QuibCard("old", 2)});
    world.Profile().SetNewCard("fresh", true);
    display->UpdateCards(false, true);
    display->UpdateLayout();
    SGameTime frame;
    frame.fDeltaTime = 1.0f / 60.0f;
    display->Process(frame);
    EXPECT_FALSE(world.Profile().IsCardNew("fresh"));
}

TEST_F(BattleCardCollectionDisplayTest, ACellTooManyFlipsOutBeforeItGoes)
{
    Load({QuibCard("a", 1), QuibCard("b", 2), QuibCard("c", 3)});
    ASSERT_EQ(display->GetItems().size(), 3u);
    display->RemoveCard(world.Cards().GetInfo("c", false), false);
    display->ApplySorting(true);
    EXPECT_EQ(display->GetItems().size(), 2u) << "out of the grid at once";
    ASSERT_EQ(display->GetRemovingItems().size(), 1u) << "but still flipping";
    SGameTime frame;
    frame.fDeltaTime = 0.05f;
    for (int i = 0; i < 10; ++i)
    {
        transitions.ProcessTransitions(0.05f);
        display->Process(frame);
    }
    EXPECT_TRUE(display->GetRemovingItems().empty()) << "deleted once its animator is idle";
}

TEST_F(BattleCardCollectionDisplayTest, AClippingGridDrawsInsideTheListsClipRectangle)
{
    Load({QuibCard("a", 1), QuibCard("b", 2), QuibCard("c", 3)});
    display->UpdateLayout();
    // The rectangle a plain list of the same place and size opens.
    ResetRenderSingletons();
    CUIList plain(&world.bag, display->GetXY(), CVec2(480.0f, 400.0f));
    plain.SetScissor(true, CVec2(0.0f, 10.0f), CVec2(480.0f, 300.0f));
    plain.Draw(true);
    const std::vector<std::string> expected = RecordedScissors();
    ASSERT_EQ(expected.size(), 2u);

    for (const bool clips : {true, false})
    {
        SCOPED_TRACE(clips);
        ResetRenderSingletons();
        display->SetScissor(clips, CVec2(0.0f, 10.0f), CVec2(480.0f, 300.0f));
        display->Draw(true);
        EXPECT_EQ(RecordedScissors(), clips ? expected : std::vector<std::string>());
    }
    ResetRenderSingletons();
}
