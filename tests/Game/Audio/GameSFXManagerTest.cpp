// Named sound effects from their tables, played at most once per minimum interval.
#include "Game/Audio/GameSFXManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Game/Audio/FakeAudio.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

namespace
{
class GameSFXManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C_GameSFXManager::DestroyInstance();
        CApp::m_gameTime = SGameTime();
        CGlobalRandom::Seed(7);
        root.WriteFile("Assets/JSON/Audio/global.json", R"({"SFX": [["TAP", 0.1, ["tap.wav"]]]})");
        root.WriteFile("Assets/JSON/Audio/menu_sfx.json",
                       R"({"SFX": [["BUY", 0.0, ["buy.wav", "buy2.wav"]], ["TICK", 0.0, ["tick.wav"]]]})");
        root.WriteFile("Assets/JSON/Audio/game_sfx.json", R"({"SFX": [["POPS", 0.0, ["pop.wav"]]]})");
        {
            CScopedEnv resources("KESH5_RESOURCES", root.Path().c_str());
            fileIO = std::make_unique<OSXFileIO>();
        }
        IBasePointers base;
        base.m_pFileIO = fileIO.get();
        base.m_pSoundManager = &sounds;
        bag = std::make_unique<CGameSystemPointers>(base);
        bag->m_pPlayerProfile = &profile;
        manager = C_GameSFXManager::Instance();
        manager->SetGamePointers(bag.get());
    }
    void TearDown() override
    {
        C_GameSFXManager::DestroyInstance();
        bag->m_pPlayerProfile = nullptr;
        CApp::m_gameTime = SGameTime();
        CGlobalRandom::Reset();
        CLogging::DestroySingleton();
    }

    // Whether a line holds the text (assertions add where they were raised after it).
    static bool Logged(const CCaptureLog& log, const std::string& text)
    {
        for (const std::string& line : log.lines)
        {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    CTempDir root;
    std::unique_ptr<OSXFileIO> fileIO;
    CFakeSoundPlayer sounds;
    CPlayerProfileV1 profile;
    std::unique_ptr<CGameSystemPointers> bag;
    C_GameSFXManager* manager = nullptr;
};
} // namespace

TEST_F(GameSFXManagerTest, NamesAreLookedUpExactly)
{
    EXPECT_EQ(C_GameSFXManager::GetSFXID("POPS"), 0);
    EXPECT_EQ(C_GameSFXManager::GetSFXID("TAP"), SFX_TAP);
    EXPECT_EQ(C_GameSFXManager::GetSFXID("SPIN_SPIN_SPIN"), 77);
    EXPECT_EQ(C_GameSFXManager::GetSFXID("tap"), -1);
    EXPECT_EQ(C_GameSFXManager::GetSFXID(""), -1);
}

TEST_F(GameSFXManagerTest, AnEffectAskedTwiceWithinItsIntervalPlaysOnce)
{
    manager->PreLoadAll(SFX_FILE_GLOBAL, true);
    ASSERT_TRUE(manager->IsLoaded());
    CApp::m_gameTime.dTotalTime = 10.0;
    manager->Play(SFX_TAP);
    CApp::m_gameTime.dTotalTime = 10.05;
    manager->Play(SFX_TAP);
    EXPECT_EQ(sounds.played.size(), 1u);
    CApp::m_gameTime.dTotalTime = 10.2;
    C_GameSFXManager::PlayFromEnum(SFX_TAP);
    EXPECT_EQ(sounds.played.size(), 2u);
    C_GameSFXManager::PlayFromEnum(SFX_NONE);
    EXPECT_EQ(sounds.played.size(), 2u);
}

TEST_F(GameSFXManagerTest, SwitchedOffNothingPlaysAndLoadedVariantsStop)
{
    manager->PreLoadAll(SFX_FILE_GLOBAL, true);
    manager->PreLoadAll(SFX_FILE_MENU, true);
    manager->SetSFXEnabled(false);
    EXPECT_FALSE(profile.m_bSFXEnabled);
    EXPECT_EQ(sounds.stopped.size(), 4u);
    manager->Play(SFX_BUY);
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(GameSFXManagerTest, ReloadingTheMenuTableKeepsGlobalEffectsAndDropsTheGameOnes)
{
    manager->PreLoadAll(SFX_FILE_GLOBAL, true);
    manager->PreLoadAll(SFX_FILE_GAME, true);
    EXPECT_TRUE(sounds.IsLoaded("POPS/pop.wav"));
    manager->PreLoadAll(SFX_FILE_MENU, true);
    CApp::m_gameTime.dTotalTime = 1.0;
    EXPECT_FALSE(sounds.IsLoaded("POPS/pop.wav"));
    EXPECT_TRUE(sounds.IsLoaded("TAP/tap.wav"));
    EXPECT_TRUE(sounds.IsLoaded("BUY/buy2.wav"));

    manager->Play(SFX_TAP);
    EXPECT_EQ(sounds.played.size(), 1u);
    CCaptureLog log;
    manager->Play(SFX_POPS);
    EXPECT_EQ(sounds.played.size(), 1u);
    EXPECT_TRUE(Logged(log, "SFX UNINITIALIZED: POPS"));
}

TEST_F(GameSFXManagerTest, AnUnknownNameEndsTheTableThere)
{
    root.WriteFile(
        "Assets/JSON/Audio/game_sfx.json",
        R"({"SFX": [["POPS", 0.0, ["pop.wav"]], ["NOT_AN_EFFECT", 0.0, ["x.wav"]], ["EXPLOSION", 0.0, ["b.wav"]]]})");
    CCaptureLog log;
    manager->PreLoadAll(SFX_FILE_GAME, false);
    EXPECT_TRUE(Logged(log, "NO SFX ENUM FOUND FOR SFX NAME NOT_AN_EFFECT"));
    EXPECT_FALSE(manager->IsLoaded());
    EXPECT_TRUE(sounds.IsLoaded("POPS/pop.wav"));
    EXPECT_FALSE(sounds.IsLoaded("EXPLOSION/b.wav"));
}

TEST_F(GameSFXManagerTest, AnEffectWithoutSoundsIsRefusedAtLoadAndNeverPicked)
{
    root.WriteFile("Assets/JSON/Audio/game_sfx.json", R"({"SFX": [["POPS", 0.0, []], ["EXPLOSION", 0.0, ["b.wav"]]]})");
    CCaptureLog log;
    manager->PreLoadAll(SFX_FILE_GAME, false);
    CApp::m_gameTime.dTotalTime = 1.0;
    EXPECT_TRUE(log.HasLineEndingWith("the effect POPS names no sound files; it is left out"));
    EXPECT_TRUE(manager->IsLoaded());
    manager->Play(SFX_POPS);
    manager->Play(SFX_EXPLOSION);
    EXPECT_EQ(sounds.played.size(), 1u);
}

TEST_F(GameSFXManagerTest, EffectsSharingASoundFileEachPlayIt)
{
    root.WriteFile("Assets/JSON/Audio/game_sfx.json",
                   R"({"SFX": [["POPS", 0.0, ["hit.wav"]], ["EXPLOSION", 0.0, ["hit.wav"]]]})");
    manager->PreLoadAll(SFX_FILE_GAME, false);
    CApp::m_gameTime.dTotalTime = 1.0;
    manager->Play(SFX_POPS);
    manager->Play(SFX_EXPLOSION);
    ASSERT_EQ(sounds.played.size(), 2u);
    EXPECT_NE(sounds.played[0], sounds.played[1]);
}

TEST_F(GameSFXManagerTest, AVariantThatGaveNoSoundPlaysNothingAndSaysSo)
{
    // The same file twice in one effect: its second load gives no sound.
    root.WriteFile("Assets/JSON/Audio/game_sfx.json", R"({"SFX": [["POPS", 0.0, ["hit.wav", "hit.wav"]]]})");
    manager->PreLoadAll(SFX_FILE_GAME, false);
    CApp::m_gameTime.dTotalTime = 1.0;
    CCaptureLog log;
    // The seeded generator picks both variants within a few plays.
    for (int i = 0; i < 16; ++i)
        manager->Play(SFX_POPS);
    EXPECT_FALSE(sounds.played.empty());
    EXPECT_TRUE(log.HasLineEndingWith("Playing SFX that should exist"));
}

TEST_F(GameSFXManagerTest, AMistypedTableIsLoggedAndLeavesTheManagerUnloaded)
{
    root.WriteFile("Assets/JSON/Audio/game_sfx.json", R"({"SFX": [["POPS", "soon", ["pop.wav"]]]})");
    CCaptureLog log;
    manager->PreLoadAll(SFX_FILE_GAME, false);
    EXPECT_FALSE(manager->IsLoaded());
    EXPECT_TRUE(Logged(log, "There was a problem pre-loading the SFX"));
}
