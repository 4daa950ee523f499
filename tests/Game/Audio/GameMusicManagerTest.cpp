// The one music track: switches, fades and mutes.
#include "Game/Audio/GameMusicManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Game/Audio/FakeAudio.h"

namespace
{
class GameMusicManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C_GameMusicManager::DestroyInstance();
        IBasePointers base;
        base.m_pMusicManager = &music;
        bag = std::make_unique<CGameSystemPointers>(base);
        bag->m_pPlayerProfile = &profile;
        manager = C_GameMusicManager::Instance();
        manager->SetGamePointers(bag.get());
    }
    void TearDown() override
    {
        C_GameMusicManager::DestroyInstance();
        bag->m_pPlayerProfile = nullptr;
    }

    bool Called(const std::string& call) const
    {
        return std::find(music.calls.begin(), music.calls.end(), call) != music.calls.end();
    }

    // Runs frames of 0.05 s.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            manager->Process(0.05f);
    }

    CFakeMusicPlayer music;
    CPlayerProfileV1 profile;
    std::unique_ptr<CGameSystemPointers> bag;
    C_GameMusicManager* manager = nullptr;
};
} // namespace

TEST_F(GameMusicManagerTest, TheMuteCountNeverGoesBelowZero)
{
    manager->Mute();
    manager->Unmute();
    manager->Unmute();
    manager->AdEnded(true, static_cast<eAdWatchType>(0));
    EXPECT_EQ(manager->GetMuteCount(), 0);
    manager->AdStarted();
    EXPECT_EQ(manager->GetMuteCount(), 1);
}

TEST_F(GameMusicManagerTest, SwitchingMusicOnClearsTheMutesAndStoresTheSwitch)
{
    manager->Mute();
    manager->Mute();
    manager->SetMusicEnabled(false);
    EXPECT_FALSE(profile.m_bMusicEnabled);
    EXPECT_EQ(manager->GetMuteCount(), 2);
    manager->SetMusicEnabled(true);
    EXPECT_TRUE(profile.m_bMusicEnabled);
    EXPECT_EQ(manager->GetMuteCount(), 0);
}

TEST_F(GameMusicManagerTest, ANewTrackWhileMusicCannotPlayStartsAtOnce)
{
    manager->SetMusicEnabled(false);
    manager->StartNewTrack("musicMain.mp3");
    EXPECT_TRUE(Called("load musicMain.mp3"));
    EXPECT_EQ(manager->GetCurrentTrack(), "musicMain.mp3");
}

TEST_F(GameMusicManagerTest, ANewTrackFadesTheOldOneOutFirst)
{
    ASSERT_TRUE(manager->IsMusicEnabled());
    manager->StartNewTrack("musicMain.mp3");
    EXPECT_FALSE(Called("load musicMain.mp3"));
    // From half level the fade down takes five frames of 0.05 s; the next frame switches.
    Frames(5);
    EXPECT_FALSE(Called("load musicMain.mp3"));
    Frames(1);
    EXPECT_TRUE(Called("load musicMain.mp3"));
    EXPECT_TRUE(Called("loop musicMain.mp3"));
    // Then it fades up to the base level.
    Frames(20);
    EXPECT_FLOAT_EQ(manager->GetCurrentLevel(), 1.0f);
    EXPECT_FLOAT_EQ(music.volume, 0.75f);
}

TEST_F(GameMusicManagerTest, AMutedTrackFadesOutStopsAndPlaysAgainWhenUnmuted)
{
    manager->SetMusicEnabled(false);
    manager->StartNewTrack("musicMain.mp3");
    manager->SetMusicEnabled(true);
    Frames(20);
    ASSERT_TRUE(music.IsPlaying());
    music.calls.clear();

    manager->Mute();
    Frames(20);
    EXPECT_FLOAT_EQ(manager->GetCurrentLevel(), 0.0f);
    EXPECT_TRUE(Called("stop musicMain.mp3"));
    EXPECT_FALSE(music.IsPlaying());

    manager->Unmute();
    Frames(1);
    EXPECT_TRUE(music.IsPlaying());
}
