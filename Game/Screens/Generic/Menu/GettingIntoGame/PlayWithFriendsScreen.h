#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/Events/ScreenResizedEvent.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/RootedScreen.h"

class CBasePositionableObject;
class CFlashingButton;
class CStoreButton;

// The main menu's play-with-friends area ("PlayWithFriendsScreen"): "CREATE BATTLE" leads to the
// play modes of a private match, "JOIN BATTLE" opens the battle-code popup over this screen, the
// store button opens the store (which hands the player back here) and "BACK" returns to the menu.
// Everything slides in on opening and out before the next screen loads.
class CPlayWithFriendsScreen : public CRootedScreen, public CMainMenuSubScreen, public CObserver<ScreenResizedEvent>
{
public:
    enum eState
    {
        STATE_OPENING = 0,
        STATE_CLOSING = 1,
        STATE_READY = 2
    };

    explicit CPlayWithFriendsScreen(CGameSystemPointers* pointers);
    ~CPlayWithFriendsScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Show() override;
    void Process(const SGameTime& time) override;
    // Only when ready and with no press waiting for its flash.
    void Input(const SGameTime& time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- Sub-screen ---
    // Only when ready, and only towards the store or the play modes; takes the data when it agrees.
    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    void CloseToMenu() override { CloseTo("Back"); }
    void Close() override { CloseTo(""); }

    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;

    // --- Queries ---
    int GetState() const { return m_eState; }
    const std::string& GetCloseTarget() const { return m_sCloseTarget; }
    CFlashingButton* GetButton(const std::string& name) const;
    CStoreButton* GetStoreButton() const { return m_pStoreButton; }
    bool UsesSmallButtons() const { return m_bSmallButtons; }
    // The space between the two large buttons for the current layout.
    static float ButtonSpacing();

private:
    CFlashingButton* CreateButton(const std::string& name, const std::string& label, const std::string& layout,
                                  CVec2 position, bool isBack);
    CStoreButton* CreateStoreButton(CBasePositionableObject* holder);
    // Slides everything out; the target acts once it is out.
    void CloseTo(const std::string& target);
    void ActOnCloseTarget();
    void ActOnPendingButton(const std::string& name);
    void OpenScreen(CBaseScreen* parent, const std::string& name, IScreenData* data, float depth);

    int m_eState = STATE_OPENING;
    CBasePositionableObject* m_pDailySpinHolder = nullptr; // the main menu's; not owned
    CBasePositionableObject* m_pClanHolder = nullptr;      // the main menu's; not owned
    CFlashingButton* m_pBackButton = nullptr;
    CStoreButton* m_pStoreButton = nullptr;
    CBasePositionableObject* m_pBackHolder = nullptr;
    CBasePositionableObject* m_pStoreHolder = nullptr;
    std::vector<std::pair<int, CBasePositionableObject*>> m_SlidingButtons; // transition id, button node
    std::vector<CFlashingButton*> m_Buttons;
    bool m_bSmallButtons = false;
    std::string m_sCloseTarget;
    std::string m_sPendingButtonName;
    CFlashingButton* m_pPendingButton = nullptr;
    bool m_bLeft = false; // the close target has been acted on
};
