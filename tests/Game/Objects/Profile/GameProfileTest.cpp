#include "Game/Objects/Profile/GameProfile.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/ChangedMoneyMultEvent.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/GameSetupFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/EventCounter.h"

namespace
{
SGameTime Step(float seconds)
{
    SGameTime time;
    time.fDeltaTime = seconds;
    return time;
}

class GameProfileTest : public ::testing::Test
{
protected:
    GameProfileTest() : bag(std::make_unique<CGameSystemPointers>(IBasePointers()))
    {
        bag->m_pEventManager = &events;
        bag->m_pGameRules = rules.get();
        profile = std::make_unique<CGameProfile>(bag.get());
        bag->m_pGameProfile = profile.get();
        changes.Subscribe(&events);
    }
    ~GameProfileTest() override
    {
        profile.reset();
        bag->Nullify();
        REZodedudad::DestroyInstance();
    }

    void UseRules(const SGameRulesInfo& info)
    {
        rules = std::make_unique<CGameRules>(info);
        bag->m_pGameRules = rules.get();
    }

    CEventManager events;
    std::unique_ptr<CGameRules> rules = std::make_unique<CGameRules>();
    std::unique_ptr<CGameSystemPointers> bag;
    std::unique_ptr<CGameProfile> profile;
    CEventCounter<CChangedMoneyMultEvent> changes;
};

TEST_F(GameProfileTest, RemovingMoreThanIsHeldLeavesNothing)
{
    struct SCase
    {
        double held;
        double removed;
        double left;
    };
    for (const SCase& c : {SCase{100.0, 150.0, 0.0}, SCase{100.0, 100.0, 0.0}, SCase{100.0, 99.5, 0.5}})
    {
        profile->SetMoney(c.held);
        profile->RemoveMoney(c.removed);
        EXPECT_DOUBLE_EQ(profile->GetMoney(), c.left) << c.removed << " of " << c.held;
    }
}

TEST_F(GameProfileTest, MoneyMultipliersOfASourceMultiply)
{
    profile->AddMoneyMult(MS_PerPop, 2.0f);
    profile->AddMoneyMult(MS_PerPop, 1.5f);
    profile->AddMoney(10.0, MS_PerPop);
    EXPECT_DOUBLE_EQ(profile->GetMoney(), 30.0);
    // Another source is paid plainly.
    profile->AddMoney(10.0, MS_Tax);
    EXPECT_DOUBLE_EQ(profile->GetMoney(), 40.0);
    EXPECT_EQ(changes.count, 2);
}

TEST_F(GameProfileTest, AMaskOfSourcesReachesEachAndRemovalDropsOneEqualEntry)
{
    profile->AddMoneyMult(MS_PerPop | MS_Tax, 2.0f);
    profile->AddMoneyMult(MS_PerPop, 2.0f);
    profile->AddMoneyMult(MS_PerPop, 3.0f);
    EXPECT_DOUBLE_EQ(profile->GetMoneyMult(MS_Tax), 2.0);
    EXPECT_DOUBLE_EQ(profile->GetMoneyMult(MS_PerPop), 12.0);
    // Two holders of an equal multiplier each take only their own back.
    profile->RemoveMoneyMult(MS_PerPop, 2.0f);
    EXPECT_DOUBLE_EQ(profile->GetMoneyMult(MS_PerPop), 6.0);
    EXPECT_DOUBLE_EQ(profile->GetMoneyMult(MS_Tax), 2.0);
    profile->RemoveMoneyMult(MS_PerPop, 2.0f);
    EXPECT_DOUBLE_EQ(profile->GetMoneyMult(MS_PerPop), 3.0);
    // A source without a list is skipped.
    profile->RemoveMoneyMult(MS_Debug, 2.0f);
    EXPECT_DOUBLE_EQ(profile->GetMoneyMult(MS_Debug), 1.0);
    EXPECT_EQ(changes.count, 6);
}

TEST_F(GameProfileTest, IncomeStaysWithinTheRulesBounds)
{
    SGameRulesInfo info;
    info.MinGiveCashAmount = 50.0;
    info.MaxGiveCashAmount = 200.0;
    UseRules(info);
    profile->UpdateIncome(10.0);
    EXPECT_DOUBLE_EQ(profile->GetBaseIncome(), 50.0);
    profile->UpdateIncome(500.0);
    EXPECT_DOUBLE_EQ(profile->GetBaseIncome(), 200.0);

    info.MaxGiveCashAmount = -1.0;
    UseRules(info);
    profile->UpdateIncome(1.0e6);
    EXPECT_DOUBLE_EQ(profile->GetBaseIncome(), 1.0e6 + 200.0);
}

TEST_F(GameProfileTest, IncomeMultiplierMustBePositive)
{
    CCaptureLog log;
    profile->SetIncome(100.0);
    profile->SetIncomeMultiplier(1.5f);
    profile->SetIncomeMultiplier(0.0f);
    profile->SetIncomeMultiplier(-2.0f);
    EXPECT_FLOAT_EQ(profile->GetIncomeMultiplier(), 1.5f);
    EXPECT_DOUBLE_EQ(profile->CalculateIncome(), 150.0);
    EXPECT_TRUE(log.HasLineContaining("The income multiplier must be greater than zero."));
}

TEST_F(GameProfileTest, StartGameTakesTheSetUp)
{
    SGameSetup setup;
    setup.Health = 120;
    setup.Money = 500.0f;
    setup.MoneyModifier = 1.5f;
    setup.StartRound = 3;
    setup.LoadoutTowers = {"Dart", "Tack"};
    setup.Inventory = {{4, 2}, {4, 9}, {8, 1}};
    setup.TowerAmountLimits = {{16, 3}};
    setup.TowerRanks = {{4, 2}};
    profile->AddInventoryTower(32, 5);
    profile->LockHandCard(1, 10.0);
    profile->StartGame("park", "m1", GT_Random, GD_Hard, GM_Arena, setup);

    EXPECT_EQ(profile->m_Health, 120);
    EXPECT_DOUBLE_EQ(profile->GetMoney(), 750.0);
    EXPECT_EQ(profile->m_CurrentRound, 3);
    EXPECT_EQ(profile->m_Level, "park");
    EXPECT_EQ(profile->m_GameMode, GM_Arena);
    EXPECT_EQ(profile->m_Towers, setup.LoadoutTowers);
    // The first entry of a type wins; what was held before is gone.
    EXPECT_EQ(profile->GetInventoryTowerCount(4), 2u);
    EXPECT_EQ(profile->GetInventoryTowerCount(32), 0u);
    EXPECT_EQ(profile->GetLimitedTowersRemaining(16), 3);
    EXPECT_EQ(profile->GetLimitedTowersRemaining(4), -1);
    EXPECT_FALSE(profile->IsHandCardLocked(1));
    EXPECT_TRUE(profile->IsTowerUpgradeUnlocked(4, 2));
    EXPECT_FALSE(profile->IsTowerUpgradeUnlocked(4, 3));
    EXPECT_FALSE(profile->IsTowerUpgradeUnlocked(8, 0));
}

TEST_F(GameProfileTest, SandboxUnlocksEveryUpgrade)
{
    SGameRulesInfo info;
    info.SandboxGame = 1;
    UseRules(info);
    EXPECT_TRUE(profile->IsTowerUpgradeUnlocked(8, 4));
}

TEST_F(GameProfileTest, InventoryAndLimitedTowersCountDown)
{
    profile->AddInventoryTower(4, 1);
    EXPECT_TRUE(profile->TryUseInventoryTower(4));
    EXPECT_FALSE(profile->TryUseInventoryTower(4));
    EXPECT_FALSE(profile->TryUseInventoryTower(8));

    EXPECT_FALSE(profile->IsLimitedTower(4));
    profile->AddLimitedTower(4, 1);
    profile->UseLimitedTower(4);
    profile->UseLimitedTower(4);
    EXPECT_TRUE(profile->IsLimitedTower(4));
    EXPECT_EQ(profile->GetLimitedTowersRemaining(4), 0);
}

TEST_F(GameProfileTest, ProcessRunsTheClockAndThePowerCooldown)
{
    profile->m_GlobalPowerCooldown = 0.1f;
    profile->Process(Step(0.25f));
    EXPECT_DOUBLE_EQ(profile->m_TimePlayed, 0.25);
    EXPECT_LT(profile->m_GlobalPowerCooldown, 0.0f);
    profile->m_bClockRunning = false;
    profile->Process(Step(0.25f));
    EXPECT_DOUBLE_EQ(profile->m_TimePlayed, 0.25);
}

TEST_F(GameProfileTest, ShownTowerCostFactorsFollowTheirEvents)
{
    events.SendEvent(std::make_unique<CAddUITowerMultEvent>(0.5f));
    events.SendEvent(std::make_unique<CAddUITowerMultEvent>(0.5f));
    events.SendEvent(std::make_unique<CAddUITowerMultEvent>(2.0f));
    events.SendEvent(std::make_unique<CRemoveUITowerMultEvent>(0.5f));
    // One equal entry per removal: the other task's 0.5 is still in force.
    EXPECT_EQ(profile->m_UITowerCostMultipliers, (std::vector<float>{0.5f, 2.0f}));
    events.SendEvent(std::make_unique<CRemoveUITowerMultEvent>(0.5f));
    EXPECT_EQ(profile->m_UITowerCostMultipliers, std::vector<float>{2.0f});
}

TEST(GameProfileNamesTest, NamesClampAndParseExactly)
{
    EXPECT_EQ(ToString(static_cast<eMoneySource>(48)), "PerPop");
    EXPECT_EQ(ToString(static_cast<eMoneySource>(1024)), "Tutorial");
    EXPECT_EQ(ToString(static_cast<eMoneySource>(0)), "Debug");
    EXPECT_EQ(ToString(static_cast<eGameModes>(-1)), "Assault");
    EXPECT_EQ(ToString(GM_None), "Sandbox");
    EXPECT_EQ(ToDisplayString(GM_Arena), "Battle Arena");
    EXPECT_EQ(ToShortDisplayString(GM_CardBattle), "Card");
    EXPECT_EQ(ToString(static_cast<eGameDifficulty>(7)), "Hard");

    eGameModes mode = GM_None;
    EXPECT_TRUE(TryParse("CardBattle", mode));
    EXPECT_EQ(mode, GM_CardBattle);
    EXPECT_FALSE(TryParse("cardbattle", mode));
    EXPECT_EQ(mode, GM_CardBattle);
    eGameType type = GT_Standard;
    EXPECT_TRUE(TryParse("Special", type));
    EXPECT_EQ(type, GT_Special);
    eGameDifficulty difficulty = GD_None;
    EXPECT_FALSE(TryParse("Impossible", difficulty));
    EXPECT_EQ(difficulty, GD_None);
}

TEST(PowerUseTrackerTest, ReducersShortenTheCooldownDownToTheMinimum)
{
    PowerUseTracker tracker(1, 2, 20.0f, 60.0f, 0.0f, 0, 3);
    CBaseTower* const a = reinterpret_cast<CBaseTower*>(0x10);
    CBaseTower* const b = reinterpret_cast<CBaseTower*>(0x20);
    tracker.AddCooldownReducer(a, 10.0f);
    EXPECT_FLOAT_EQ(tracker.GetCooldownDuration(), 50.0f);
    tracker.AddCooldownReducer(a, 30.0f); // replaces
    tracker.AddCooldownReducer(b, 25.0f);
    EXPECT_FLOAT_EQ(tracker.GetCooldownDuration(), 20.0f);
    tracker.RemoveCooldownReducer(a);
    EXPECT_FLOAT_EQ(tracker.GetCooldownDuration(), 35.0f);
}

TEST(PowerUseTrackerTest, CooldownRunsToReadyAndUseStartsItAgain)
{
    PowerUseTracker tracker(1, 2, 0.0f, 1.0f, 0.5f, 0, 2);
    EXPECT_FALSE(tracker.IsReady());
    EXPECT_FLOAT_EQ(tracker.GetPercentComplete(), 0.5f);
    tracker.Update(Step(0.5f));
    EXPECT_TRUE(tracker.IsReady());
    EXPECT_FLOAT_EQ(tracker.GetPercentComplete(), 1.0f);
    tracker.Update(Step(0.5f)); // no further once ready
    EXPECT_FLOAT_EQ(tracker.GetCooldownTime(), 1.0f);
    tracker.Use(true);
    EXPECT_FALSE(tracker.IsReady());
    EXPECT_EQ(tracker.RemainingUses(), 1);
    tracker.Use(false);
    EXPECT_EQ(tracker.RemainingUses(), 1);
    tracker.Reset();
    EXPECT_TRUE(tracker.IsReady());
    EXPECT_EQ(tracker.RemainingUses(), 2);
}

TEST(PowerUseTrackerTest, PercentWithAMinimumTime)
{
    PowerUseTracker tracker(1, 2, 0.0f, 10.0f, 4.0f, 0, 1);
    // T = 20, f = 20 − 5 = 15, but the cooldown has run only 4 s.
    EXPECT_FLOAT_EQ(tracker.GetPercentCompleteWithMinTime(5.0f, 20.0f), 0.2f);
    // f = 10 − 8 = 2 is below the 4 s run: 2 ÷ 10.
    EXPECT_FLOAT_EQ(tracker.GetPercentCompleteWithMinTime(8.0f, 0.0f), 0.2f);
    // The time the cooldown has run caps the fill.
    EXPECT_FLOAT_EQ(tracker.GetPercentCompleteWithMinTime(-1.0f, 0.0f), 0.4f);
    PowerUseTracker instant(1, 2, 0.0f, 0.0f, 0.0f, 0, 1);
    EXPECT_FLOAT_EQ(instant.GetPercentCompleteWithMinTime(0.0f, 0.0f), 1.0f);
}

class GameProfileCardsTest : public GameProfileTest
{
protected:
    GameProfileCardsTest()
    {
        for (int i = 0; i < 12; ++i)
            cards[static_cast<size_t>(i)].m_iIndex = i;
    }
    std::vector<const SBattleCardInfo*> Cards(int from, int to) const
    {
        std::vector<const SBattleCardInfo*> list;
        for (int i = from; i < to; ++i)
            list.push_back(&cards[static_cast<size_t>(i)]);
        return list;
    }
    std::array<SBattleCardInfo, 12> cards;
};

TEST_F(GameProfileCardsTest, AForcedCardIsAlwaysTheNextCard)
{
    profile->m_Deck = Cards(5, 12);
    profile->DrawHandFromDeck(Cards(0, 5), &cards[11], false);
    EXPECT_EQ(profile->m_Hand[0], &cards[0]);
    EXPECT_EQ(profile->m_Hand[4], &cards[4]);
    EXPECT_EQ(profile->m_pNextCard, &cards[11]);
    for (int i = 0; i < 3; ++i)
    {
        profile->ChooseNextCard();
        EXPECT_EQ(profile->m_pNextCard, &cards[11]);
    }
    profile->ReplaceHandCard(2);
    EXPECT_EQ(profile->m_Hand[2], &cards[11]);
    EXPECT_EQ(profile->m_DiscardPile, std::vector<const SBattleCardInfo*>{&cards[2]});
}

TEST_F(GameProfileCardsTest, ReplacingTakesTheNextCardAndDrawsAnother)
{
    profile->m_Deck = Cards(5, 12);
    profile->DrawHandFromDeck(Cards(0, 5), nullptr, false);
    EXPECT_EQ(profile->m_pNextCard, &cards[5]);
    profile->ReplaceHandCard(0);
    EXPECT_EQ(profile->m_Hand[0], &cards[5]);
    EXPECT_EQ(profile->m_pNextCard, &cards[6]);
    // Out of range: nothing is replaced, but a card is drawn.
    profile->ReplaceHandCard(7);
    EXPECT_EQ(profile->m_pNextCard, &cards[7]);
    EXPECT_EQ(profile->m_DiscardPile.size(), 1u);
}

TEST_F(GameProfileCardsTest, ASmallDeckIsLoggedAndDealtWhole)
{
    CCaptureLog log;
    profile->m_Deck = Cards(0, 3);
    profile->DrawHandFromDeck(Cards(6, 11), nullptr, false);
    EXPECT_FALSE(log.lines.empty());
    EXPECT_EQ(profile->m_Hand[0], &cards[0]);
    EXPECT_EQ(profile->m_Hand[2], &cards[2]);
    EXPECT_EQ(profile->m_Hand[3], &cards[9]);
}

TEST_F(GameProfileCardsTest, AnEmptyHandFillsFromTheDeck)
{
    profile->m_Deck = Cards(0, 12);
    profile->ChooseNextCard();
    profile->FillCardHand();
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(profile->m_Hand[i], &cards[i]);
    EXPECT_EQ(profile->m_pNextCard, &cards[5]);
}

TEST_F(GameProfileCardsTest, TheShuffleDependsOnlyOnTheMatchSeedAndTheSide)
{
    auto shuffled = [&](uint32_t seed, uint32_t side)
    {
        CGameProfile other(bag.get());
        other.SeedShuffle(seed, side);
        other.m_Deck = Cards(0, 12);
        other.ShuffleDeck();
        return other.m_Deck;
    };
    CGlobalRandom::Seed(99);
    const auto first = shuffled(1234, 0);
    CGlobalRandom::Seed(7);
    EXPECT_EQ(shuffled(1234, 0), first);
    EXPECT_NE(shuffled(1234, 1), first);
    EXPECT_NE(shuffled(4321, 0), first);
    EXPECT_NE(first, Cards(0, 12));
    auto sorted = first;
    std::sort(sorted.begin(), sorted.end());
    auto all = Cards(0, 12);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(sorted, all);
    CGlobalRandom::Reset();
}

TEST_F(GameProfileCardsTest, LockedSlotsCountDownByMatchTime)
{
    profile->m_TimePlayed = 10.0;
    profile->LockHandCard(3, 14.0);
    EXPECT_TRUE(profile->IsHandCardLocked(3));
    EXPECT_FALSE(profile->CanUnlockHandCard(3));
    profile->m_TimePlayed = 11.0;
    EXPECT_DOUBLE_EQ(profile->GetHandCardLockedTimeRemaining(3), 0.75);
    profile->m_TimePlayed = 15.0;
    EXPECT_TRUE(profile->CanUnlockHandCard(3));
    EXPECT_DOUBLE_EQ(profile->GetHandCardLockedTimeRemaining(3), 0.0);
    profile->UnlockHandCard(3);
    EXPECT_FALSE(profile->IsHandCardLocked(3));
    // Slots out of range are ignored.
    profile->LockHandCard(5, 20.0);
    EXPECT_FALSE(profile->IsHandCardLocked(5));
    EXPECT_FALSE(profile->CanUnlockHandCard(-1));
}
} // namespace
