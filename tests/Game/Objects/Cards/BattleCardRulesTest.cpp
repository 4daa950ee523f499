// Whether a battle card may be played at a moment of the match: round locks, the opponent's send
// queue, cash against the section's price, one-use towers, and the picked-up card's flight.
#include <gtest/gtest.h>

#include <memory>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Cards/BattleCardRules.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "tests/Support/CaptureLog.h"

namespace
{
constexpr uint64_t kCardTowerType = 4;

// One card with the sections asked for, each costing `cost`.
std::unique_ptr<SBattleCardInfo> RuleCard(bool tower, bool quib, bool power, int cost, int unlockRound = 0)
{
    auto card = std::make_unique<SBattleCardInfo>();
    card->m_sName = "31";
    if (tower)
    {
        auto section = std::make_unique<SBattleCardTowerSection>();
        section->m_uType = kCardTowerType;
        section->m_iCost = cost;
        card->m_Sections[eBattleCardType_Tower] = std::move(section);
    }
    if (quib)
    {
        auto section = std::make_unique<SBattleCardQuibSection>();
        section->m_iSectionType = eBattleCardType_Quib;
        section->m_uType = 2;
        section->m_iNumQuibs = 3;
        section->m_fInterval = 0.5f;
        section->m_iCost = cost;
        section->m_iUnlockRound = unlockRound;
        card->m_Sections[eBattleCardType_Quib] = std::move(section);
        card->m_Send = SBattleCardSendInfo{2, 0, 3, 0.5f};
    }
    if (power)
    {
        auto section = std::make_unique<SBattleCardSection>();
        section->m_iSectionType = eBattleCardType_Power;
        section->m_iCost = cost;
        card->m_Sections[eBattleCardType_Power] = std::move(section);
    }
    return card;
}

class BattleCardRulesTest : public ::testing::Test
{
protected:
    BattleCardRulesTest()
    {
        opponentBag.m_pGameRules = &rules;
        opponent.SetGameSystemPointers(&opponentBag);
        rules.GetInfo().QuibUnlockRoundOffset = 0;
        rules.GetInfo().QuibUnlockRoundMultiplier = 1.0f;
    }
    ~BattleCardRulesTest() override
    {
        opponentBag.Nullify();
        CLogging::DestroySingleton();
    }

    bool CanUse(int type, const SBattleCardInfo& card)
    {
        return battle_cards::can_use_card(own, opponent, profile, player, rules, type, card, &tower);
    }
    void FillOpponentQueue(const SBattleCardInfo& card)
    {
        for (unsigned id = 1; id <= rules.GetInfo().QuibSendQueueLimit; ++id)
            opponent.SendQuibWave(id, card, false, false);
    }

    CGameRules rules;
    CGameSystemPointers opponentBag{IBasePointers()};
    CRoundManager own;
    CRoundManager opponent;
    CGameProfile profile;
    CPlayerProfileV1 player;
    STowerInfo tower; // no template tower: the section's cost is the price
};
} // namespace

TEST_F(BattleCardRulesTest, AQuibSectionUnlocksAtItsRoundMovedByTheRules)
{
    struct SCase
    {
        int offset;
        float multiplier;
        int reducers;
        int firstFreeRound;
    };
    const SCase cases[] = {
        {0, 1.0f, 0, 6},   {0, 1.0f, 1, 5}, {0, 1.0f, 9, 0}, // more reducers than rounds: never locked
        {-10, 1.0f, 0, 0},                                   // the base floors at 0
        {2, 1.5f, 0, 12},                                    // (6 + 2) x 1.5
        {0, 0.5f, 0, 3},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(testing::Message() << row.offset << " " << row.multiplier << " " << row.reducers);
        rules.GetInfo().QuibUnlockRoundOffset = row.offset;
        rules.GetInfo().QuibUnlockRoundMultiplier = row.multiplier;
        // Round-reducing towers are only counted.
        profile.m_QuibRoundReducers.assign(static_cast<size_t>(row.reducers), nullptr);
        for (int round = 0; round <= 14; ++round)
        {
            own.m_CurrentRound = round;
            EXPECT_EQ(battle_cards::is_quib_card_round_locked(rules, own, profile, 6), round < row.firstFreeRound)
                << "round " << round;
        }
    }
    profile.m_QuibRoundReducers.clear();
}

TEST_F(BattleCardRulesTest, AQuibCardNeedsItsRoundTheQueueSpaceAndTheCash)
{
    const auto card = RuleCard(false, true, false, 100, 6);
    profile.m_Money = 100.0;
    own.m_CurrentRound = 5;
    EXPECT_FALSE(CanUse(BattleCardPlacementType::Quib, *card)) << "round-locked";
    own.m_CurrentRound = 6;
    EXPECT_TRUE(CanUse(BattleCardPlacementType::Quib, *card)) << "cost equal to cash";
    profile.m_Money = 99.0;
    EXPECT_FALSE(CanUse(BattleCardPlacementType::Quib, *card)) << "one short";

    profile.m_Money = 1.0e9;
    FillOpponentQueue(*card);
    ASSERT_TRUE(opponent.IsQuibSendQueueFull());
    EXPECT_FALSE(CanUse(BattleCardPlacementType::Quib, *card)) << "a full send queue refuses every quib card";
    const auto free = RuleCard(false, true, false, 0, 0);
    EXPECT_FALSE(CanUse(BattleCardPlacementType::Quib, *free));
}

TEST_F(BattleCardRulesTest, ATowerCardPaysWithAOneUseTowerOrTheMultipliedPrice)
{
    const auto card = RuleCard(true, false, false, 1000);
    profile.m_Money = 599.0;
    profile.m_UITowerCostMultipliers = {0.5f, 1.2f};
    EXPECT_DOUBLE_EQ(battle_cards::tower_card_price(*card, profile, rules, own, tower), 600.0) << "x0.6";
    EXPECT_FALSE(CanUse(BattleCardPlacementType::Tower, *card));
    profile.m_Money = 600.0;
    EXPECT_TRUE(CanUse(BattleCardPlacementType::Tower, *card));

    // A one-use tower of the type plays without cash, from the match or from the stock.
    profile.m_Money = 0.0;
    profile.AddInventoryTower(kCardTowerType, 1);
    EXPECT_TRUE(CanUse(BattleCardPlacementType::Tower, *card));
    profile.m_InventoryTowers.clear();
    EXPECT_FALSE(CanUse(BattleCardPlacementType::Tower, *card));
    player.AddInventoryTower(kCardTowerType);
    EXPECT_TRUE(CanUse(BattleCardPlacementType::Tower, *card));
}

TEST_F(BattleCardRulesTest, OnlyTheSectionOfThePlacementCounts)
{
    profile.m_Money = 1.0e6;
    own.m_CurrentRound = 50;
    struct SCase
    {
        bool tower, quib, power;
        int type;
        bool playable;
    };
    const SCase cases[] = {
        {true, false, false, BattleCardPlacementType::Tower, true},
        {true, false, false, BattleCardPlacementType::Quib, false},
        {false, true, false, BattleCardPlacementType::Tower, false},
        {false, true, false, BattleCardPlacementType::Quib, true},
        {false, false, true, BattleCardPlacementType::Power, true},
        {true, true, false, BattleCardPlacementType::Power, false},
        {true, true, true, BattleCardPlacementType::Refused, false},
        {true, true, true, BattleCardPlacementType::None, false},
        {true, true, true, 7, false},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(testing::Message() << row.tower << row.quib << row.power << " type " << row.type);
        EXPECT_EQ(CanUse(row.type, *RuleCard(row.tower, row.quib, row.power, 10)), row.playable);
    }

    // A power card is only its cost against the cash.
    const auto power = RuleCard(false, false, true, 250);
    profile.m_Money = 249.0;
    EXPECT_FALSE(CanUse(BattleCardPlacementType::Power, *power));
    profile.m_Money = 250.0;
    EXPECT_TRUE(CanUse(BattleCardPlacementType::Power, *power));
}

TEST_F(BattleCardRulesTest, ATowerPlacementWithoutATowerDefinitionIsAsserted)
{
    profile.m_Money = 1.0e6;
    CCaptureLog log;
    EXPECT_FALSE(battle_cards::can_use_card(own, opponent, profile, player, rules, BattleCardPlacementType::Tower,
                                            *RuleCard(true, false, false, 0), nullptr));
    EXPECT_TRUE(log.HasLineContaining("Bad tower info"));
}

TEST(BattleCardTransitionTest, TheCardEasesOutToThePointerAndStandsUp)
{
    CBasePositionableObject node;
    auto transition = battle_cards::start_battle_card_transition(CVec2(0.0f, 0.0f), 40.0f);
    battle_cards::update_battle_card_transition(CVec2(100.0f, 200.0f), node, transition, 0.1f);
    EXPECT_NEAR(node.GetXY().x, 75.0f, 1e-3f) << "halfway in time is three quarters of the way";
    EXPECT_NEAR(node.GetXY().y, 150.0f, 1e-3f);
    EXPECT_NEAR(node.GetAngle(), 10.0f, 1e-3f);
    battle_cards::update_battle_card_transition(CVec2(100.0f, 200.0f), node, transition, 0.1f);
    EXPECT_NEAR(node.GetXY().x, 100.0f, 1e-3f);
    EXPECT_NEAR(node.GetAngle(), 0.0f, 1e-4f);
    // Later it keeps to the moving target.
    battle_cards::update_battle_card_transition(CVec2(-30.0f, 5.0f), node, transition, 0.5f);
    EXPECT_NEAR(node.GetXY().x, -30.0f, 1e-3f);
    EXPECT_NEAR(node.GetXY().y, 5.0f, 1e-3f);
}
