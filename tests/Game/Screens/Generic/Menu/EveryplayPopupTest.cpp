// The hand-off to the video service's window through a loading screen: the window kind, the
// dismissing press, the music muted once and unmuted once, and one hand-off at a time.
#include <gtest/gtest.h>

#include "Framework/NewFramework/Social/EveryplayInterface.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Screens/Generic/Menu/EveryplayPopup.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
class CEveryplayTestService : public CEveryplayInterface
{
public:
    bool IsAvailable() const override { return true; }
    void ShowEveryplay() override { ++mainWindows; }
    void PlayLastRecording() override { ++recordings; }
    void HideEveryplay() override { ++hides; }
    int mainWindows = 0;
    int recordings = 0;
    int hides = 0;
};

class EveryplayPopupTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        bag->m_pScreenManager = manager.get();
        CEveryplayPopup::Release();
        C_GameMusicManager::DestroyInstance();
    }
    void TearDown() override
    {
        // The loading screens go first: they tell their loader they are done with it.
        manager.reset();
        CEveryplayPopup::Release();
        C_GameMusicManager::DestroyInstance();
        PopupFixture::TearDown();
    }
    void Press()
    {
        input.SetFirstTouch(0, 10.0f, 10.0f, &handle, POINTER_MOUSE, 1.0f);
        CEveryplayPopup::ProcessEveryplayPopup(bag.get());
        input.SetReleasedTouch(0, 10.0f, 10.0f, &handle, POINTER_MOUSE);
        input.EndOfFrame();
    }

    // Closes the loading screen as the screen tree does.
    void CloseLoadingScreen()
    {
        CBaseScreen* loading = manager->GetScreenRecursive("LoadingScreen");
        ASSERT_NE(loading, nullptr);
        manager->Unload(loading);
        SGameTime time;
        time.fDeltaTime = 0.1f;
        for (int i = 0; i < 40 && (loading = manager->GetScreenRecursive("LoadingScreen")) != nullptr; ++i)
        {
            FinishAssetLoads(loading);
            transitions.ProcessTransitions(time.fDeltaTime);
            manager->Tick(time);
        }
        EXPECT_EQ(manager->GetScreenRecursive("LoadingScreen"), nullptr);
    }

    CEveryplayTestService service;
    int handle = 0;
};

TEST_F(EveryplayPopupTest, EachWindowKindIsAskedForOncePerHandOff)
{
    const struct
    {
        int window;
        int mainWindows;
        int recordings;
    } rows[] = {{0, 0, 1}, {1, 1, 0}};
    for (const auto& row : rows)
    {
        CEveryplayTestService counted;
        ASSERT_TRUE(CEveryplayPopup::ShowEveryplayPopup(bag.get(), &counted, row.window, nullptr, 0));
        CEveryplayPopup* popup = CEveryplayPopup::GetInstance();
        popup->StartLoading();
        for (int i = 0; i < 3; ++i)
            CEveryplayPopup::ProcessEveryplayPopup(bag.get());
        EXPECT_EQ(counted.mainWindows, row.mainWindows) << row.window;
        EXPECT_EQ(counted.recordings, row.recordings) << row.window;
        EXPECT_TRUE(counted.IsEveryplayVisible());
        CloseLoadingScreen();
    }
}

TEST_F(EveryplayPopupTest, ThePressThatDismissesTheWindowLetsTheLoadingScreenCloseAndTheMusicBack)
{
    ASSERT_TRUE(CEveryplayPopup::ShowEveryplayPopup(bag.get(), &service, 1, nullptr, 0));
    CEveryplayPopup* popup = CEveryplayPopup::GetInstance();
    popup->StartLoading();
    EXPECT_EQ(C_GameMusicManager::Instance()->GetMuteCount(), 1);
    CEveryplayPopup::ProcessEveryplayPopup(bag.get());
    EXPECT_TRUE(popup->IsShown());
    // No press: it waits.
    for (int i = 0; i < 5; ++i)
        CEveryplayPopup::ProcessEveryplayPopup(bag.get());
    EXPECT_FALSE(popup->HasCompletedLoading());
    Press();
    EXPECT_EQ(service.hides, 1);
    EXPECT_TRUE(popup->IsResumed());
    CEveryplayPopup::ProcessEveryplayPopup(bag.get());
    EXPECT_TRUE(popup->IsCompleted()) << "an empty list completes as soon as the bag is ready";
    EXPECT_TRUE(popup->HasCompletedLoading());
    EXPECT_TRUE(popup->HasCompletedLoading());
    EXPECT_EQ(C_GameMusicManager::Instance()->GetMuteCount(), 0) << "unmuted once for the one mute";
}

TEST_F(EveryplayPopupTest, WithoutARecordingServiceNothingIsHandedOver)
{
    CEveryplayInterface none;
    CCaptureLog log;
    EXPECT_FALSE(CEveryplayPopup::ShowEveryplayPopup(bag.get(), &none, 1, nullptr, 0));
    EXPECT_FALSE(CEveryplayPopup::ShowEveryplayPopup(bag.get(), nullptr, 1, nullptr, 0));
    EXPECT_TRUE(log.HasLineContaining("Match recording is not available on this platform"));
    EXPECT_EQ(CEveryplayPopup::GetInstance(), nullptr);
    EXPECT_EQ(manager->GetScreenRecursive("LoadingScreen"), nullptr);
}

TEST_F(EveryplayPopupTest, ASecondHandOffWhileTheFirstLoadingScreenIsUpKeepsItsLoader)
{
    ASSERT_TRUE(CEveryplayPopup::ShowEveryplayPopup(bag.get(), &service, 1, nullptr, 0));
    CEveryplayPopup* first = CEveryplayPopup::GetInstance();
    ASSERT_NE(manager->GetScreenRecursive("LoadingScreen"), nullptr);
    EXPECT_FALSE(CEveryplayPopup::ShowEveryplayPopup(bag.get(), &service, 0, nullptr, 0));
    EXPECT_EQ(CEveryplayPopup::GetInstance(), first) << "the loading screen still asks it";

    // Once the loading screen is done with it, the next hand-off starts afresh.
    CloseLoadingScreen();
    ASSERT_TRUE(CEveryplayPopup::ShowEveryplayPopup(bag.get(), &service, 0, nullptr, 0));
    const CEveryplayPopup* second = CEveryplayPopup::GetInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->IsStarted());
    EXPECT_FALSE(second->IsShown());
    EXPECT_FALSE(second->IsCompleted());
}
} // namespace
