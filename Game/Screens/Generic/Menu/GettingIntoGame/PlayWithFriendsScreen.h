#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/Screens/Generic/Menu/MenuModeScreen.h"

class CBasePositionableObject;
class CFlashingButton;
class CStoreButton;

// The main menu's play-with-friends area ("PlayWithFriendsScreen"): "CREATE BATTLE" leads to the
// play modes of a private match, "JOIN BATTLE" opens the battle-code popup over this screen, the
// store button opens the store (which hands the player back here) and "BACK" returns to the menu.
// Everything slides in on opening and out before the next screen loads.
class CPlayWithFriendsScreen : public CMenuModeScreen
{
public:
    enum eState
    {
        STATE_OPENING = 0,
        STATE_CLOSING = 1,
        STATE_READY = 2
    };

    explicit CPlayWithFriendsScreen(CGameSystemPointers* pointers);

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- Sub-screen ---
    // Only when ready, and only towards the store or the play modes; takes the data when it agrees.
    bool CloseToScreen(const std::string& name, IScreenData* data) override;

    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;

    // --- Queries ---
    CStoreButton* GetStoreButton() const { return m_pStoreButton; }
    bool UsesSmallButtons() const { return m_bSmallButtons; }
    // The space between the two large buttons for the current layout.
    static float ButtonSpacing();

private:
    CFlashingButton* CreateButton(const std::string& name, const std::string& label, const std::string& layout,
                                  CVec2 position, bool isBack);
    CStoreButton* CreateStoreButton(CBasePositionableObject* holder);
    float SlideWidth() const override;
    float SlideCentre() const override;
    // The store button slides down and the main menu's daily-spin and clan buttons right.
    void PlaceBesideSlides(float last) override;
    void ActOnCloseTarget() override;
    void ActOnPendingButton(const std::string& name) override;
    // While the battle-code popup or the main menu's popups are open.
    bool IsBackHeld() override;

    CBasePositionableObject* m_pDailySpinHolder = nullptr; // the main menu's
    CBasePositionableObject* m_pClanHolder = nullptr;      // the main menu's
    CStoreButton* m_pStoreButton = nullptr;
    CBasePositionableObject* m_pStoreHolder = nullptr;
    bool m_bSmallButtons = false;
    bool m_bLeft = false; // the close target has been acted on
};
