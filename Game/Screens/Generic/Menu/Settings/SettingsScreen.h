#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Events/AcceptedServerSaveEvent.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/RootedScreen.h"

class CBaseButton;
class CFlashingButton;
class CIconButton;
class CMainMenuScreen;
class CTextObject;

// The main menu's settings: round icon buttons that switch music, sound effects and notifications
// and open the achievements, a Back button, a status line that confirms each change for a few seconds, and
// the version text. The panel slides in from the right and the Back button from the left;
// closing slides them out, then returns to the main menu or goes on into the store. Main thread.
class CSettingsScreen : public CRootedScreen,
                        public CMainMenuSubScreen,
                        public CObserver<CAcceptedServerSaveEvent>,
                        public CObserver<ScreenResizedEvent>,
                        public CObserver<LoginCompleted>
{
public:
    enum eSlideState : int32_t
    {
        eSlide_In = 0,
        eSlide_Out = 1,
        eSlide_Shown = 2,
        eSlide_Closed = 3
    };

    explicit CSettingsScreen(CGameSystemPointers* pointers);
    ~CSettingsScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    // Starts the slide in.
    void Show() override;
    void Process(const SGameTime& time) override;
    // Input reaches the buttons only while shown with no flashing press pending.
    void Input(const SGameTime& time) override;
    // The back command: refused unless shown, with nothing pending, no main-menu popup and no
    // achievements screen open.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- Closing (the main menu's protocol) ---
    void CloseToMenu() override;
    // Accepted only while shown and only for "StoreScreen": the store comes back here.
    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    void Close() override;

    // --- Events ---
    // The cloud save replaced the profile: back to the menu.
    void HandleEvent(CAcceptedServerSaveEvent* event, bool& handled) override;
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;
    // A completed login closes the sign-in popup; when notifications were turned on before it, it
    // leaves the question about them to the login helper, for when the profile has gone up.
    void HandleEvent(LoginCompleted* event, bool& handled) override;

    // --- Queries ---
    eSlideState GetSlideState() const { return m_eSlideState; }
    const std::string& GetCloseReason() const { return m_sCloseReason; }
    const std::vector<CIconButton*>& GetIconButtons() const { return m_IconButtons; }
    CFlashingButton* GetBackButton() const { return m_pBackButton; }
    CTextObject* GetStatusText() const { return m_pStatusText; }
    float GetStatusAlpha() const;
    CBasePositionableObject* GetButtonPanel() const { return m_pButtonPanel; }
    CBasePositionableObject* GetBackHolder() const { return m_pBackHolder; }
    CIconButton* GetNotificationsButton() const { return m_pNotificationsButton; }
    // Notifications were turned on without an account, and no login has completed since.
    bool IsNotificationsRequestPending() const { return m_bNotificationsRequestPending; }

    // Acts on a button by name as a press does: "Music", "SFX", "Notifications", "Achievements" or
    // "Back".
    void HandleButton(const std::string& name);

private:
    CIconButton* CreateButton(const std::string& name, const std::string& sheet, const std::string& icon,
                              const std::vector<std::string>& iconNames);
    void LayOutButtons();
    void PlaceBackButton();
    // Shows the text on the status line: in over 0.2 s, 3 s held, out over 0.2 s.
    void UpdateSettingsInfo(const std::string& text);
    // Slides everything out; the close reason decides what follows.
    void BackOut();
    void FinishSlide();
    // Turns notifications off, or on, asking a player without an account to sign in.
    void ToggleNotifications();
    // The switch shows what the profile holds, which the notifications question may change.
    void ShowNotificationsSetting();
    CMainMenuScreen* GetMainMenu() const;
    void SaveProfile();

    eSlideState m_eSlideState = eSlide_In;
    CBasePositionableObject* m_pBackHolder = nullptr;  // child of the root
    CBasePositionableObject* m_pButtonPanel = nullptr; // child of the root
    CFlashingButton* m_pBackButton = nullptr;          // child of the back holder
    CBaseButton* m_pPendingPress = nullptr;            // a flashing button waiting for its flash
    std::string m_sCloseReason;
    CTextObject* m_pStatusText = nullptr; // child of the root
    int32_t m_iStatusFade = -1;
    int32_t m_iSlide = -1;
    std::vector<CIconButton*> m_IconButtons;       // children of the panel
    CIconButton* m_pNotificationsButton = nullptr; // one of the icon buttons
    bool m_bNotificationsRequestPending = false;
};
