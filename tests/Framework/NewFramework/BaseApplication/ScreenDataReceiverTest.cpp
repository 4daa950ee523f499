#include <gtest/gtest.h>

#include <string>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/BaseApplication/ScreenDataReceiver.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "tests/Support/CaptureLog.h"

namespace
{
struct SGreetingData : public IScreenData
{
    std::string greeting;
};

struct SFarewellData : public IScreenData
{
    std::string farewell;
};

// A screen that takes a greeting and keeps what its Init received.
class CGreetingScreen : public CBaseScreen, public CScreenDataReceiver<SGreetingData>
{
public:
    CGreetingScreen() : CBaseScreen("GreetingScreen") {}

    void Init(IScreenData* data) override
    {
        CBaseScreen::Init(data);
        m_pReceived = ReceivedData(data);
        if (m_pReceived != nullptr)
            m_sGreeting = m_pReceived->greeting;
    }

    const SGreetingData* m_pReceived = nullptr;
    std::string m_sGreeting;
};

// A screen that takes a farewell, for an opener that hands it a greeting.
class CFarewellScreen : public CBaseScreen, public CScreenDataReceiver<SFarewellData>
{
public:
    CFarewellScreen() : CBaseScreen("FarewellScreen") {}

    void Init(IScreenData* data) override
    {
        CBaseScreen::Init(data);
        m_pUntyped = data;
        m_pReceived = ReceivedData(data);
    }

    IScreenData* m_pUntyped = nullptr;
    const SFarewellData* m_pReceived = nullptr;
};

class ScreenDataReceiverTest : public ::testing::Test
{
protected:
    IBasePointers m_pointers;
    CScreenManager m_manager{&m_pointers};
    CCaptureLog m_log;
};

TEST_F(ScreenDataReceiverTest, AnOpenerThatKnowsTheKindHandsTheScreenItsRecordTyped)
{
    SGreetingData greeting;
    greeting.greeting = "hello";
    auto* screen = new CGreetingScreen();

    m_manager.LoadWithData(screen, greeting, -1.0f, {});

    EXPECT_EQ(screen->m_pReceived, &greeting);
    EXPECT_EQ(screen->m_sGreeting, "hello");
    EXPECT_TRUE(m_manager.IsChildPresent("GreetingScreen"));
    EXPECT_TRUE(m_log.lines.empty());
}

TEST_F(ScreenDataReceiverTest, ARecordOfTheKindHandedUntypedByNameIsStillReceived)
{
    SGreetingData greeting;
    greeting.greeting = "hello";
    auto* screen = new CGreetingScreen();

    m_manager.Load(screen, &greeting, -1.0f, {});

    EXPECT_EQ(screen->m_pReceived, &greeting);
    EXPECT_EQ(screen->m_sGreeting, "hello");
    EXPECT_TRUE(m_log.lines.empty());
}

TEST_F(ScreenDataReceiverTest, NoRecordIsReceivedAsNoneWithoutAComplaint)
{
    auto* screen = new CGreetingScreen();

    m_manager.Load(screen, nullptr, -1.0f, {});

    EXPECT_EQ(screen->m_pReceived, nullptr);
    EXPECT_TRUE(m_log.lines.empty());
}

TEST_F(ScreenDataReceiverTest, ARecordOfAnotherKindHandedUntypedIsRefusedAndLogged)
{
    SFarewellData farewell;
    auto* screen = new CGreetingScreen();

    m_manager.Load(screen, &farewell, -1.0f, {});

    EXPECT_EQ(screen->m_pReceived, nullptr);
    EXPECT_TRUE(m_log.HasLineContaining("Screen data of kind (anonymous namespace)::SFarewellData refused by a "
                                        "screen that takes (anonymous namespace)::SGreetingData"));
}

TEST_F(ScreenDataReceiverTest, AScreenThatTakesAnotherKindIsLoggedAndOpensWithTheRecordUntyped)
{
    SGreetingData greeting;
    auto* screen = new CFarewellScreen();

    m_manager.LoadWithData(screen, greeting, -1.0f, {});

    EXPECT_TRUE(m_log.HasLineContaining(
        "Screen FarewellScreen does not take data of kind (anonymous namespace)::SGreetingData"));
    EXPECT_TRUE(m_manager.IsChildPresent("FarewellScreen"));
    EXPECT_EQ(screen->m_pUntyped, &greeting);
    EXPECT_EQ(screen->m_pReceived, nullptr);
}

} // namespace
