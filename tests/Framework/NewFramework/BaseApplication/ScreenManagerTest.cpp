#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"

#include <sstream>
#include <string>

TEST(ScreenManagerTest, TickAdvancesTheSharedTransitionTableByTheFrameDelta)
{
    CTransitions transitions;
    IBasePointers pointers;
    pointers.m_pTransitions = &transitions;
    CScreenManager manager(&pointers);
    const int id = transitions.CreateTransition(0.0f, 8.0f, 2.0f, TRANSITION_LINEAR, 0, false);

    SGameTime time;
    time.fDeltaTime = 0.5f;
    time.dTotalTime = 100.0;
    manager.Tick(time);
    EXPECT_FLOAT_EQ(transitions.GetCurrentValue(id), 2.0f);
    manager.Tick(time);
    EXPECT_FLOAT_EQ(transitions.GetCurrentValue(id), 4.0f);
}

namespace
{
// Counts the calls the manager's passes make on it.
class CCountingScreen : public CBaseScreen
{
public:
    CCountingScreen(const std::string& name, int* draws, bool* destroyed)
        : CBaseScreen(name), m_pDraws(draws), m_pDestroyed(destroyed)
    {
    }
    ~CCountingScreen() override
    {
        if (m_pDestroyed)
            *m_pDestroyed = true;
    }
    void Input(const SGameTime&) override
    {
        ++m_inputs;
        if (m_bUnloadOnInput)
            m_pScreenManager->Unload(this);
    }
    void Process(const SGameTime&) override { ++m_processes; }
    void Draw() override
    {
        if (m_pDraws)
            ++*m_pDraws;
    }

    int m_inputs = 0;
    int m_processes = 0;
    bool m_bUnloadOnInput = false;

private:
    int* m_pDraws;
    bool* m_pDestroyed;
};
} // namespace

TEST(ScreenManagerTest, WhileAnAdShowsOnlyDrawingStops)
{
    IBasePointers pointers;
    CScreenManager manager(&pointers);
    int draws = 0;
    auto* screen = new CCountingScreen("Game", &draws, nullptr);
    manager.Load(screen, nullptr, -1, 0);
    SGameTime time;
    manager.Tick(time);
    ASSERT_EQ(draws, 1);

    manager.AdStarted();
    manager.Tick(time);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(screen->m_inputs, 1);
    EXPECT_EQ(screen->m_processes, 1);

    // The listener's own notice ends it as well.
    static_cast<IAdListener&>(manager).AdEnded(true, eAdWatchType{});
    manager.Tick(time);
    EXPECT_EQ(draws, 2);
}

TEST(ScreenManagerTest, AScreenUnloadedDuringInputIsDeletedByTheSameFrame)
{
    IBasePointers pointers;
    CScreenManager manager(&pointers);
    bool destroyed = false;
    auto* screen = new CCountingScreen("Leaving", nullptr, &destroyed);
    manager.Load(screen, nullptr, -1, 0);
    SGameTime time;
    manager.Tick(time);
    screen->m_bUnloadOnInput = true;
    manager.Tick(time);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager.GetTopScreenName(), "NONE");
}

TEST(ScreenManagerTest, TheTreeIsDescribedByNameWithItsBlockingLetters)
{
    IBasePointers pointers;
    CScreenManager manager(&pointers);
    EXPECT_EQ(manager.GetTopScreenName(), "NONE");
    auto* menu = new CCountingScreen("Menu", nullptr, nullptr);
    manager.Load(menu, nullptr, 0, 0);
    auto* popup = new CCountingScreen("Popup", nullptr, nullptr);
    popup->SetScreenProperty(SCREEN_BLOCKS_DRAW, true);
    popup->SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    menu->Load(popup, nullptr, -10, 0);
    manager.Load(new CCountingScreen("Hud", nullptr, nullptr), nullptr, 0, 0);

    EXPECT_EQ(manager.GetTopScreenName(), "Hud");
    std::stringstream tree;
    manager.PrintTree(tree);
    EXPECT_EQ(tree.str(), "ScreenManager  \n\tMenu  \n\t\tPopup  ID\n\tHud  \n");
    EXPECT_EQ(manager.GetScreenListDisplayString(nullptr, ">"), ">Menu\n> Popup\n>Hud\n");
    EXPECT_EQ(manager.GetScreenListDisplayString(menu, ""), "Popup\n");
}
