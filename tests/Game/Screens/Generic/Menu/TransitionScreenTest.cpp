// The transition screen handing the next screen and its data over.
#include "Game/Screens/Generic/Menu/TransitionScreen.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"

namespace
{
// Data that counts how often it is destroyed.
struct STransitionProbeData : public IScreenData
{
    explicit STransitionProbeData(int* destroyed) : destroyed(destroyed) {}
    ~STransitionProbeData() override { ++*destroyed; }
    int* destroyed;
};

// A next screen that owns the data it is given, as the game screen owns its packet.
class CTransitionProbeScreen : public CBaseScreen
{
public:
    CTransitionProbeScreen() : CBaseScreen("ProbeScreen") {}
    void Init(IScreenData* data) override
    {
        CBaseScreen::Init(data);
        received = data != nullptr;
        delete data;
    }
    bool received = false;
};
} // namespace

TEST(TransitionScreenTest, TheNextScreensDataIsHandedOverAndDestroyedOnceByTheScreenThatTookIt)
{
    int destroyed = 0;
    auto* next = new CTransitionProbeScreen();
    {
        CBaseScreen root("Root");
        auto* transition = new CTransitionScreen(nullptr);
        STransitionScreenData data;
        data.m_pNextScreen = next;
        data.m_pNextScreenData = new STransitionProbeData(&destroyed);
        root.Load(transition, &data, -20.0f, {});
        EXPECT_EQ(data.m_pNextScreen, nullptr) << "the transition took the screen out of the record";
        EXPECT_EQ(data.m_pNextScreenData, nullptr);

        SGameTime time;
        time.fDeltaTime = 1.0f / 60.0f;
        transition->Process(time);
        EXPECT_TRUE(next->received);
        EXPECT_EQ(destroyed, 1);
    }
    // The transition and the next screen are gone with the root; the data was not freed again.
    EXPECT_EQ(destroyed, 1);
}
