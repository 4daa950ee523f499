// What a played match pays the local player once it is over, by the rules, the result and its
// reason.

#include "tests/Game/Screens/Generic/Game/GameScreenEndFixture.h"

#include <memory>

namespace
{
// The rules' reward values for the reward cases.
struct SRewardRules
{
    uint32_t winMedallions = 40;
    float winMod = 1.5f;
    float streakMod = 2.0f;
    int32_t streakMax = -1;
    uint32_t noLivesLost = 5;
    uint32_t winScore = 30;
    uint32_t lossMedallions = 10;
    uint32_t lossScore = 7;
};

void ApplyRewardRules(CGameRules& rules, const SRewardRules& values)
{
    SGameRulesInfo& info = rules.GetInfo();
    info.WinMedallions = values.winMedallions;
    info.WinMedallionsMod = values.winMod;
    info.WinStreakMedallionsMod = values.streakMod;
    info.WinStreakMedallionsMax = values.streakMax;
    info.WinMedallionsNoLivesLost = values.noLivesLost;
    info.WinBattleScore = values.winScore;
    info.LossMedallions = values.lossMedallions;
    info.LossBattleScore = values.lossScore;
}
} // namespace

TEST_F(GameScreenEnd, TheRewardsFollowTheRulesTheResultAndItsReason)
{
    struct SCase
    {
        const char* name;
        bool won;
        int reason;
        int32_t streakMax;
        bool privateMatch;
        int sandbox;
        uint64_t medallions;
        uint64_t battleScore;
    };
    // A win: trunc(1.5 x 40) = 60, doubled for the streak while it is below its maximum, and 5 more
    // when the opponent ran out of lives and no life was lost.
    const SCase cases[] = {
        {"a win by lives", true, CWonGameEvent::OpponentLost, -1, false, 0, 125, 30},
        {"a win by surrender has no bonus", true, CWonGameEvent::OpponentSurrendered, -1, false, 0, 120, 30},
        {"a first win against a streak maximum of 1", true, CWonGameEvent::OpponentLost, 1, false, 0, 65, 30},
        {"a first win against a streak maximum of 3", true, CWonGameEvent::OpponentLost, 3, false, 0, 125, 30},
        {"a defeat by lives", false, CLostGameEvent::OutOfLives, -1, false, 0, 10, 7},
        {"a defeat at the round limit", false, CLostGameEvent::RoundLimit, -1, false, 0, 10, 7},
        {"a surrender", false, CLostGameEvent::Quit, -1, false, 0, 10, 0},
        {"a defeat by towers", false, CLostGameEvent::OutOfTowers, -1, false, 0, 10, 0},
        {"a private win", true, CWonGameEvent::OpponentLost, -1, true, 0, 0, 0},
        {"a sandbox defeat", false, CLostGameEvent::OutOfLives, -1, false, 1, 0, 0},
    };
    for (const SCase& row : cases)
    {
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
        packet.privateMatch = row.privateMatch;
        CGameScreen* screen = Open(packet);
        ASSERT_NE(screen, nullptr) << row.name;
        SRewardRules values;
        values.streakMax = row.streakMax;
        ApplyRewardRules(*world.bag.m_pGameRules, values);
        world.bag.m_pGameRules->GetInfo().SandboxGame = row.sandbox;
        world.profile.ResetCurrentWinStreakForID(packet.roomName);
        const uint64_t scoreBefore = world.profile.BattleScore;
        const uint64_t medallionsBefore = world.profile.Medallions;
        const uint64_t privateBefore = world.profile.PrivatePlayed;

        if (row.won)
            CEventManager::SendEvent(&world.events, std::make_unique<CWonGameEvent>(0, 0, row.reason));
        else
            SendLost(row.reason);

        EXPECT_EQ(screen->GetMedallionsEarned(), row.medallions) << row.name;
        EXPECT_EQ(world.profile.Medallions - medallionsBefore, row.medallions) << row.name;
        EXPECT_EQ(world.profile.BattleScore - scoreBefore, row.battleScore) << row.name;
        EXPECT_EQ(world.profile.PrivatePlayed - privateBefore, row.privateMatch ? 1u : 0u) << row.name;
        // The end screen's copy carries the same amounts.
        const CPopupEvent* popup = screen->GetPopupQueue().Top();
        if (row.sandbox == 0)
        {
            ASSERT_NE(popup, nullptr) << row.name;
            if (const auto* lost = dynamic_cast<const CLostGameEvent*>(popup))
            {
                EXPECT_EQ(lost->m_uMedallions, row.medallions) << row.name;
                EXPECT_EQ(lost->m_uBattlePoints, row.battleScore) << row.name;
            }
            if (const auto* won = dynamic_cast<const CWonGameEvent*>(popup))
            {
                EXPECT_EQ(won->m_First, row.medallions) << row.name;
                EXPECT_EQ(won->m_Second, row.battleScore) << row.name;
            }
        }
    }
}

TEST_F(GameScreenEnd, TheStreakMultiplierStopsAtTheStreakMaximum)
{
    SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
    packet.privateMatch = false;
    world.profile.ResetCurrentWinStreakForID(packet.roomName);
    // With a maximum of 3 the first and second wins in a row are doubled, the third no longer.
    const uint64_t expected[] = {125, 125, 65};
    for (uint64_t medallions : expected)
    {
        CGameScreen* screen = Open(packet);
        SRewardRules values;
        values.streakMax = 3;
        ApplyRewardRules(*world.bag.m_pGameRules, values);
        CEventManager::SendEvent(&world.events, std::make_unique<CWonGameEvent>(0, 0, CWonGameEvent::OpponentLost));
        EXPECT_EQ(screen->GetMedallionsEarned(), medallions);
    }
}

TEST_F(GameScreenEnd, AFirstWinEarnsKeysByTheClanPriceAndARematchNone)
{
    struct SCase
    {
        const char* name;
        uint32_t medallions;
        uint32_t rematchWins;
        uint32_t keys;
    };
    const SCase cases[] = {{"250 at 100 a key", 250, 0, 2}, {"50 still earn one", 50, 0, 1}, {"a rematch", 250, 1, 0}};
    NGuild::SSettings::ResetToDefaults();
    for (const SCase& row : cases)
    {
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
        packet.privateMatch = false;
        packet.rematchWins = row.rematchWins;
        CGameScreen* screen = Open(packet);
        SRewardRules values;
        values.winMedallions = row.medallions;
        values.winMod = 1.0f;
        values.streakMod = 1.0f;
        values.noLivesLost = 0;
        ApplyRewardRules(*world.bag.m_pGameRules, values);
        CEventManager::SendEvent(&world.events, std::make_unique<CWonGameEvent>(0, 0, CWonGameEvent::OpponentLost));
        EXPECT_EQ(screen->GetMedallionsEarned(), row.medallions) << row.name;
        EXPECT_EQ(screen->GetKeysEarned(), row.keys) << row.name;
    }
}

TEST_F(GameScreenEnd, AKeyPriceOfZeroFromTheServerIsRefusedAndLogged)
{
    NGuild::SSettings::ResetToDefaults();
    struct SCase
    {
        const char* name;
        nlohmann::json value;
        uint64_t kept;
        bool logged;
    };
    const SCase cases[] = {{"a price of 250", 250, 250, false},
                           {"zero", 0, 250, true},
                           {"negative", -5, 250, true},
                           {"text", "many", 250, true}};
    for (const SCase& row : cases)
    {
        CCaptureLog log;
        NGuild::SSettings::ReadFromSKU(nlohmann::json{{"MedallionsPerKey", row.value}}, nullptr);
        EXPECT_EQ(NGuild::SSettings::uiMedallionsPerKey, row.kept) << row.name;
        EXPECT_EQ(log.HasLineContaining("MedallionsPerKey"), row.logged) << row.name;
    }
    NGuild::SSettings::ResetToDefaults();
}
