// In the real window: a store message raised while the game runs is the game's own alert over the
// menu, the frames go on under it, and the system's modal box never opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "platform/Linux/SDLPlatformSystem.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
using match_window::CMenuWindowFixture;

// The desktop's services, but a message box is only written down: a real one would hold the test's
// frames until somebody dismissed it.
class CBoxRecordingPlatform : public CSDLPlatformSystem
{
public:
    void ShowMessageBox(const std::string& title, const std::string& message, const std::string&) override
    {
        boxes.push_back(title + ": " + message);
    }
    std::vector<std::string> boxes;
};

class StoreMessageWindowTest : public CMenuWindowFixture
{
protected:
    void TearDown() override
    {
        CCore::SetPlatformSystem(&platform);
        CMenuWindowFixture::TearDown();
    }

    CBoxRecordingPlatform recorder;
};
} // namespace

TEST_F(StoreMessageWindowTest, AnOfflinePurchaseOpensTheGamesAlertAndTheFramesGoOn)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    CCore::SetPlatformSystem(&recorder);
    ASSERT_NE(Game()->m_pStoreInterface, nullptr);

    Game()->ConnectivityChanged(REACH_NOT_REACHABLE);
    EXPECT_FALSE(Game()->m_pStoreInterface->BuyProduct("any", "StoreScreen", ""));
    auto* alert = Screens()->GetScreenRecursive<CAlertScreen>("AlertScreen");
    ASSERT_NE(alert, nullptr) << "the message opened no alert of the game's";
    ASSERT_NE(alert->GetTitleText(), nullptr);
    EXPECT_EQ(alert->GetTitleText()->GetText(), "No Connection");

    // It slides in while the frames run; nothing waits on the player.
    const uint32_t framesBefore = Game()->m_uFrameCount;
    ASSERT_TRUE(RunUntil([alert] { return alert->GetState() == SCREEN_RUNNING; }, 600));
    RunFrames(30);
    EXPECT_GE(Game()->m_uFrameCount, framesBefore + 30);
    Screenshot("store_no_connection_alert");

    // Its button takes it away, and the menu is back to itself.
    EXPECT_TRUE(alert->HandleBackButton());
    EXPECT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("AlertScreen") == nullptr; }, 600));
    EXPECT_TRUE(recorder.boxes.empty()) << recorder.boxes.front();
}
