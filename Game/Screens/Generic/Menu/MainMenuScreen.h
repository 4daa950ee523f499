#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBasePositionableObject;

// The main menu. So far it keeps its state number, which the application reads before it opens a
// fresh menu, and the record it was opened with; opens its sub-menus and the screens they lead to
// as its children, by the pending name and data a sub-screen leaves with it; and owns the button
// groups that a sub-menu slides in beside its own.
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
    ~CMainMenuScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Draw() override;

    // Takes the state. Opening the pending sub-screen (eMM_OpenPendingScreen) loads the screen of
    // the pending name with the pending data and clears both; returning to the pending sub-menu
    // (eMM_ReturnToPendingSubMenu) loads that sub-menu again. A name with no screen is logged.
    void ChangeState(eState state);
    eState GetState() const { return m_eState; }
    // Whether the menu was opened with a record of its own.
    bool WasOpenedWithData() const { return m_bOpenedWithData; }

    // --- Sub-menus ---
    // Whether one of the menu's own popups is open.
    bool GetPopupsOpen() const { return m_bPopupsOpen; }
    void SetPopupsOpen(bool open) { m_bPopupsOpen = open; }
    // The screen a pending name opens: a sub-menu's name ("PowersTowersQuibsMenu"), a close
    // target ("Store"), or a screen's own name.
    static std::string ScreenForPendingName(const std::string& name);
    // A screen that closes towards a sub-menu (empty: the top level) hands the menu its name.
    void ReturnToSubMenu(const std::string& subMenu);
    // Asks each sub-screen in turn to close towards the store, until one agrees and takes the data.
    void GoToShop(std::unique_ptr<IScreenData> data);
    // The button groups a sub-menu slides in and out with its own buttons.
    CBasePositionableObject* GetDailySpinButtonGroup() const { return m_pDailySpinGroup.get(); }
    CBasePositionableObject* GetClansButtonGroup() const { return m_pClansGroup.get(); }

    std::string m_sPendingSubScreen;
    std::unique_ptr<IScreenData> m_pPendingScreenData;

private:
    // Loads the screen registered for the paradigm under the name as a child, with the data.
    void OpenChildScreen(const std::string& name, IScreenData* data);

    eState m_eState = eMM_UserSwitch;
    bool m_bOpenedWithData = false;
    bool m_bPopupsOpen = false;
    std::unique_ptr<CBasePositionableObject> m_pDailySpinGroup;
    std::unique_ptr<CBasePositionableObject> m_pClansGroup;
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
