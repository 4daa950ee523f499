// The frame runs the game's hooks in their fixed order, and the energy recharge keeps partial
// periods and the cap.
#include <gtest/gtest.h>

#include <vector>

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/GameSystemPointers.h"
#include "tests/Game/StartedGame.h"

namespace
{
using Hook = CKesh5Game::EFrameHook;

// Records each step of the frame as it runs it.
class CRecordingGame : public CStartedGame
{
protected:
    void RunFrameHook(EFrameHook hook) override
    {
        ran.push_back(hook);
        CStartedGame::RunFrameHook(hook);
    }

public:
    std::vector<EFrameHook> ran;
};

class Kesh5GameFrameTest : public StartedGameTest
{
protected:
    CManualClock clock;
};
} // namespace

TEST_F(Kesh5GameFrameTest, EveryFrameRunsTheHooksInTheirOrder)
{
    CRecordingGame* recording = Start<CRecordingGame>();
    const std::vector<Hook> expected = {
        Hook::BackKey,        Hook::TowerFactoryCheck,  Hook::EngineFrame,    Hook::Transitions,
        Hook::SteamCallbacks, Hook::ServerSettingsPoll, Hook::OnlineServices, Hook::Music,
        Hook::EventQueue,     Hook::EnergyRecharge,     Hook::OnlineMark,     Hook::Notifications,
        Hook::OnceASecond,    Hook::MatchMessages,
    };
    EXPECT_EQ(CKesh5Game::GetFrameHookOrder(), expected);
    for (int frame = 0; frame < 2; ++frame)
    {
        recording->ran.clear();
        Frame(0.016f);
        EXPECT_EQ(recording->ran, expected) << "frame " << frame;
    }
}

TEST_F(Kesh5GameFrameTest, EnergyRechargesWholePeriodsUpToTheCapAndKeepsTheRest)
{
    SetClock(&clock);
    CRecordingGame* recording = Start<CRecordingGame>();
    CPlayerProfileV1* profile = recording->GetGamePointers()->m_pPlayerProfile;
    BRManager::GetManager()->StoreServerTime(1'800'000'000'000);
    ASSERT_TRUE(BRManager::IsServerTimeAvailable());
    const int64_t now = BRManager::GetTimeMS() / 1000;
    const int64_t rate = static_cast<int64_t>(profile->CalcEnergyRechargeRate());
    ASSERT_GT(rate, 1);

    struct SCase
    {
        uint64_t energy;
        uint64_t cap;
        int64_t sinceBase; // seconds between the stored time and now
        uint64_t energyAfter;
        int64_t baseAfter; // relative to now
    };
    const SCase cases[] = {
        {5, 20, rate - 1, 5, -(rate - 1)},                // less than a period: nothing changes
        {5, 20, 2 * rate + 3, 7, -3},                     // two periods, three seconds kept
        {18, 20, 100 * rate, 20, -100 * rate + 2 * rate}, // never above the cap
        {20, 20, 100 * rate, 20, -100 * rate},            // at the cap nothing happens
        {5, 20, -50, 5, 0},                               // the server clock went back
    };
    for (const SCase& c : cases)
    {
        profile->m_uEnergy = c.energy;
        profile->m_uEnergyCap = c.cap;
        profile->m_iEnergyRechargeBaseTime = now - c.sinceBase;
        recording->RechargeEnergy();
        EXPECT_EQ(profile->m_uEnergy, c.energyAfter) << c.sinceBase;
        EXPECT_EQ(profile->m_iEnergyRechargeBaseTime - now, c.baseAfter) << c.sinceBase;
    }
}
