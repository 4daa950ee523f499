// The splash screen: its fades, the two loading stages, the one "SCHWING", the main menu opened
// once on the fourth frame after the closing fade, and the local settings it reads.
#include "Game/Screens/Splash/TQSplashScreen.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <cstdint>
#include <memory>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/File.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class TQSplashScreenTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        CTQSplashScreen::ResetRunForTests();
    }
    void TearDown() override
    {
        CTQSplashScreen::ResetRunForTests();
        StartedGameTest::TearDown();
    }

    CTQSplashScreen* Splash() const
    {
        return game->m_pScreenManager->GetScreenRecursive<CTQSplashScreen>("TQSplashScreen");
    }
    CTQSplashScreen* StartSplash()
    {
        Start();
        splash = Splash();
        EXPECT_NE(splash, nullptr);
        return splash;
    }
    // One frame of the game and of the splash. Headless, textures never finish loading, so the
    // screen manager holds the splash back: its frame step is run here.
    void Step(float seconds)
    {
        Frame(seconds);
        SGameTime time;
        time.fDeltaTime = seconds;
        if (splash && splash->GetState() != SCREEN_RUNNING)
            splash->Process(time);
    }
    static bool Closing(const CBaseScreen* screen)
    {
        const eScreenState state = screen->GetState();
        return state == SCREEN_UNLOAD_REQUESTED || state == SCREEN_HIDDEN || state == SCREEN_WAITING_FOR_ASSETS ||
               state == SCREEN_UNINITIALISED;
    }
    void WriteLocalSettings(const std::string& text)
    {
        CBaseFileIO* files = game->GetGamePointers()->m_pFileIO;
        std::unique_ptr<IFile> file(files->OpenFile(c_LocalSettingsFile, files->m_documentPolicy, eFileOpenMode_Write));
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->WriteString(text, IFile::eWriteSync_Force));
    }

    CTQSplashScreen* splash = nullptr;
};
} // namespace

TEST_F(TQSplashScreenTest, TheCoverFadesOutOverHalfASecondAndTheFirstFramesDeltaIsIgnored)
{
    StartSplash();
    ASSERT_NE(splash, nullptr);
    ASSERT_EQ(splash->GetStage(), CTQSplashScreen::eStage_FadeIn);
    EXPECT_FLOAT_EQ(splash->GetCoverAlpha(), 1.0f);

    // The long first frame after loading counts as nothing.
    Step(3.0f);
    EXPECT_EQ(splash->GetStage(), CTQSplashScreen::eStage_FadeIn);
    EXPECT_NEAR(splash->GetCoverAlpha(), 1.0f, 0.01f);

    Step(0.25f);
    EXPECT_NEAR(splash->GetCoverAlpha(), 0.5f, 0.01f);
    EXPECT_EQ(splash->GetStage(), CTQSplashScreen::eStage_FadeIn);
    Step(0.25f);
    EXPECT_NEAR(splash->GetCoverAlpha(), 0.0f, 0.01f);
    EXPECT_EQ(splash->GetStage(), CTQSplashScreen::eStage_Load1);
}

TEST_F(TQSplashScreenTest, SchwingPlaysOnceOnTheFirstFramePastPointEightAndTheMenuOpensOnTheFourthFrameAfterTheFade)
{
    StartSplash();
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->GetAnimation(), nullptr) << "the shipped splash layout loads";
    CAnimationSystem* timeline = splash->GetAnimation()->GetAnimationSystem();
    ASSERT_NE(timeline, nullptr);
    ASSERT_GT(timeline->GetLength(), 0.9f);

    // Through the fade-in and the first loading stage into the animation.
    for (int frame = 0; frame < 200 && splash->GetStage() < CTQSplashScreen::eStage_Animation; ++frame)
        Step(0.05f);
    ASSERT_EQ(splash->GetStage(), CTQSplashScreen::eStage_Animation);
    float before = timeline->GetTime();
    while (!CTQSplashScreen::HasPlayedSchwing() && splash->GetStage() == CTQSplashScreen::eStage_Animation)
    {
        before = timeline->GetTime();
        Step(0.05f);
    }
    ASSERT_TRUE(CTQSplashScreen::HasPlayedSchwing());
    EXPECT_LE(before, 0.8f);
    EXPECT_GT(timeline->GetTime(), 0.8f);

    // To the closing fade; the tower cache build started in the second loading stage.
    for (int frame = 0; frame < 200 && splash->GetStage() < CTQSplashScreen::eStage_FadeOut; ++frame)
        Step(0.05f);
    ASSERT_EQ(splash->GetStage(), CTQSplashScreen::eStage_FadeOut);
    EXPECT_TRUE(game->GetGamePointers()->m_pTowerFactory->HasCacheBuild());
    EXPECT_TRUE(splash->IsAnimationDrawn());
    // 0.5 s of fade in frames of 1/16 s: the timer, read before each frame's delta joins it, is
    // past 0.5 on the tenth frame, which is the first after the fade.
    for (int frame = 0; frame < 9; ++frame)
        Step(0.0625f);
    EXPECT_TRUE(splash->IsAnimationDrawn());
    EXPECT_NEAR(splash->GetCoverAlpha(), 1.0f, 0.01f);
    for (int frame = 1; frame <= 3; ++frame)
    {
        Step(0.0625f);
        EXPECT_FALSE(splash->IsAnimationDrawn()) << frame;
        EXPECT_FALSE(splash->HasRequestedMainMenu()) << frame;
        EXPECT_EQ(game->m_pScreenManager->GetScreenRecursive("MainMenuScreen"), nullptr) << frame;
    }
    Step(0.0625f);
    EXPECT_TRUE(splash->HasRequestedMainMenu());
    EXPECT_EQ(game->m_pScreenManager->GetChildCount("MainMenuScreen"), 1);
    EXPECT_TRUE(Closing(splash)) << "the menu replaced the splash";
    game->GetGamePointers()->m_pTowerFactory->WaitForCacheBuild();
}

TEST_F(TQSplashScreenTest, TheSecondLoadingStageStartsTheTowerCacheThread)
{
    StartSplash();
    ASSERT_NE(splash, nullptr);
    CTowerFactory* towers = game->GetGamePointers()->m_pTowerFactory;
    ASSERT_NE(towers, nullptr);

    // Nothing is built before the second stage: the first reads the definitions it needs.
    for (int frame = 0; frame < 400 && splash->GetStage() < CTQSplashScreen::eStage_Load2; ++frame)
    {
        Step(0.05f);
        if (splash->GetStage() < CTQSplashScreen::eStage_Load2)
        {
            ASSERT_FALSE(towers->HasCacheBuild()) << "stage " << splash->GetStage();
        }
    }
    ASSERT_EQ(splash->GetStage(), CTQSplashScreen::eStage_Load2);
    Step(0.05f);
    ASSERT_GT(splash->GetStage(), CTQSplashScreen::eStage_Load2);
    // The build runs on its own thread, which the splash leaves running and the game joins later.
    EXPECT_TRUE(towers->HasCacheBuild());
    towers->WaitForCacheBuild();
    EXPECT_FALSE(towers->IsCacheThreadRunning());
    EXPECT_FALSE(towers->HasCacheBuild());
}

TEST_F(TQSplashScreenTest, NoSchwingWhenTheTimelineStopsAtPointEight)
{
    StartSplash();
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->GetAnimation(), nullptr);
    splash->GetAnimation()->GetAnimationSystem()->SetLength(0.8f);
    for (int frame = 0; frame < 400 && splash->GetStage() < CTQSplashScreen::eStage_Load2; ++frame)
        Step(0.05f);
    ASSERT_GE(splash->GetStage(), CTQSplashScreen::eStage_Load2);
    EXPECT_FALSE(CTQSplashScreen::HasPlayedSchwing());
    game->GetGamePointers()->m_pTowerFactory->WaitForCacheBuild();
}

TEST_F(TQSplashScreenTest, LocalSettingsSwitchMusicAndEffectsAndABadChecksumKeepsThemOn)
{
    struct SCase
    {
        const char* name;
        std::string file; // empty: no file
        bool music;
        bool effects;
        bool invalid;
    };
    const SCase cases[] = {
        {"no file", "", true, true, false},
        {"plain, music off", R"({"version":1.0,"":{"Music":false}})", false, true, false},
        {"wrong checksum", "TQDATA00000000" + std::string("\x11\x22\x33", 3), true, true, true},
    };
    for (const SCase& c : cases)
    {
        CTQSplashScreen::ResetRunForTests();
        StartSplash();
        ASSERT_NE(splash, nullptr) << c.name;
        if (!c.file.empty())
            WriteLocalSettings(c.file);
        CCaptureLog log;
        for (int frame = 0; frame < 50 && splash->GetStage() < CTQSplashScreen::eStage_StartAnimation; ++frame)
            Step(0.05f);
        ASSERT_GE(splash->GetStage(), CTQSplashScreen::eStage_StartAnimation) << c.name;
        EXPECT_EQ(C_GameMusicManager::Instance()->IsMusicEnabled(), c.music) << c.name;
        EXPECT_EQ(C_GameSFXManager::Instance()->IsSFXEnabled(), c.effects) << c.name;
        EXPECT_EQ(log.HasLineEndingWith("Invalid File"), c.invalid) << c.name;
    }
}

TEST_F(TQSplashScreenTest, TheSplashArtIsUnloadedWhenTheSplashGoes)
{
    StartSplash();
    ASSERT_NE(splash, nullptr);
    Step(0.05f);
    // What the frames ask of the texture loader, in both halves of the render queue.
    const auto unloadsSplashArt = []
    {
        CRenderQueue* queue = CRenderQueue::GetSingletonPtr();
        for (uint32_t slot = 0; slot < 2; ++slot)
        {
            for (const STextureOperation& operation : queue->GetTextureOperations(slot))
            {
                if (operation.type == TEXTURE_OP_UNLOAD && operation.Name() == "tarn_splash")
                    return true;
            }
        }
        return false;
    };
    ASSERT_FALSE(unloadsSplashArt()) << "kept while the splash shows";

    // Headless, a closing screen waits for its textures for ever, so its end is run here as the
    // screen manager runs it.
    splash->Uninit();
    EXPECT_TRUE(unloadsSplashArt());
    EXPECT_EQ(splash->GetAnimation(), nullptr);
}
