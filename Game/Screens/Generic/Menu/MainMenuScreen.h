#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/QuibsBaseScreen.h"

// The main menu. So far it keeps its state number, which the application reads before it opens a
// fresh menu, and the record it was opened with.
class CMainMenuScreen : public CQuibsBaseScreen
{
public:
    // The menu's states, compared by number by other screens.
    enum eState : int32_t
    {
        eMM_UserSwitch = 0,
        eMM_FadeIn = 1,
        eMM_StartupTasks = 2,
        eMM_TitleIntro = 3,
        eMM_ShowMenu = 4,
        eMM_OpenSubMenu = 5,
        eMM_SubMenu = 6,
        eMM_Idle = 7,
        eMM_LeaveMenu = 8,
        eMM_LeaveSubMenu = 9,
        eMM_InScreen = 10,
        eMM_OpenPendingScreen = 11,
        eMM_ReturnToMenu = 12,
        eMM_ReturnToSubMenu = 13,
        eMM_ReturnToPendingSubMenu = 14,
    };

    explicit CMainMenuScreen(CGameSystemPointers* pointers);

    void Init(IScreenData* data) override;

    void ChangeState(eState state) { m_eState = state; }
    eState GetState() const { return m_eState; }
    // Whether the menu was opened with a record of its own.
    bool WasOpenedWithData() const { return m_bOpenedWithData; }

private:
    eState m_eState = eMM_UserSwitch;
    bool m_bOpenedWithData = false;
};

// A user-switch task the main menu runs while it starts.
class IContextSwitch_Task;

// The record with which the main menu may be opened.
struct SMainMenuScreenData : public IScreenData
{
    int32_t m_eState = 0;      // state to force after building
    std::string m_sScreenName; // a screen to open on top at once; empty for none
    std::string m_sSecond;     // not read by the main menu
    std::shared_ptr<IContextSwitch_Task> m_pTask;
    IScreenData* m_pScreenData = nullptr; // for the named screen, which takes it
};
