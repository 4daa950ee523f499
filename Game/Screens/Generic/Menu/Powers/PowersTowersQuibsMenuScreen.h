#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/RootedScreen.h"

class CApp;
class CCompoundSprite;
class CFlashingButton;
class CMainMenuScreen;
class CSprite;
class CStoreButton;
class CTextObject;
struct SCompoundSprite;

// The main menu's sub-menu that leads to the tower shop, the powers screen and the decal shop:
// three large buttons slide in from both sides, with a back button in the bottom-left corner, the
// store button in the bottom-right one, and the main menu's clans and daily-spin groups. The
// "POWERS" button carries a badge with the number of new items to view. A press, the back key or
// the main menu's request slides everything out, then the hub opens its target through the main
// menu and unloads itself. Main thread only.
class CPowersTowersQuibsMenuScreen : public CRootedScreen,
                                     public CMainMenuSubScreen,
                                     public CObserver<ScreenResizedEvent>
{
public:
    enum eHubState : int32_t
    {
        eHub_Opening = 0,
        eHub_Closing = 1,
        eHub_Ready = 2,
    };

    explicit CPowersTowersQuibsMenuScreen(CGameSystemPointers* pointers);
    ~CPowersTowersQuibsMenuScreen() override;

    // --- Screen ---
    // Builds the hub off-screen with its slides paused; the data is not used.
    void Init(IScreenData* data) override;
    void Uninit() override;
    // Starts the slides in and shows the overlay's earn buttons.
    void Show() override;
    // Drives the slides, and the close once they have run; acts on a pressed button once its
    // flash has ended.
    void Process(const SGameTime& time) override;
    // Input reaches the buttons only when ready with nothing pending.
    void Input(const SGameTime& time) override;
    // Closes to the main menu's top level when ready, nothing is pending and no main-menu popup is open.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- Closing (the main menu's protocol) ---
    void CloseToMenu() override;
    // Accepted only when ready and for "StoreScreen", "Towers", "Quibs" or "Powers".
    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    void Close() override;

    // Re-anchors the back and store buttons; rebuilds the store button when its size class changed.
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;

    // Whether the store button takes its small frame: a screen narrower than 1.43125 : 1, or any
    // paradigm but the tablet one, except a phone whose layout is wide enough.
    static bool ShouldUseSmallButtons(CApp* app);

    // --- Queries ---
    eHubState GetHubState() const { return m_eHubState; }
    const std::string& GetCloseTarget() const { return m_sCloseTarget; }
    CFlashingButton* GetPendingButton() const { return m_pPendingButton; }
    // The category buttons in creation order, and their labels.
    const std::vector<CFlashingButton*>& GetCategoryButtons() const { return m_CategoryButtons; }
    const std::vector<CTextObject*>& GetCategoryLabels() const { return m_CategoryLabels; }
    CFlashingButton* GetBackButton() const { return m_pBackButton; }
    CStoreButton* GetStoreButton() const { return m_pStoreButton; }
    CBasePositionableObject* GetBackContainer() const { return m_pBackContainer; }
    CBasePositionableObject* GetStoreContainer() const { return m_pStoreContainer; }
    // The badge on "POWERS": null when there are no new items to view.
    CCompoundSprite* GetNotificationAnimation() const { return m_pNotificationAnimation; }
    CSprite* GetNotificationCircle() const { return m_pNotificationCircle; }
    CTextObject* GetNotificationText() const { return m_pNotificationText; }
    bool UsesSmallButtons() const { return m_bSmallButtons; }
    // The scale and gap of the category buttons for the current paradigm.
    float GetButtonScale() const { return m_fButtonScale; }
    float GetButtonGap() const { return m_fButtonGap; }

private:
    struct SSlideEntry
    {
        int32_t transition = -1;
        CBasePositionableObject* container = nullptr; // under the root
    };

    // A flashing button over the compound; a category button goes into a container of its own with
    // a slide transition. The label is handed back when asked.
    CFlashingButton* CreateButton(const std::string& name, const std::string& label, SCompoundSprite* compound,
                                  float scale, CVec2 position, bool isBack, CTextObject** labelOut);
    // The store button under the parent, anchored at the bottom-right corner.
    void CreateStoreButton(CBasePositionableObject* parent);
    // Reverses the slides towards the target.
    void CloseTo(const std::string& name);
    // Once the slides are out: opens the target through the main menu, then unloads the hub.
    void FinishClose();
    void PlaceSlides();
    CMainMenuScreen* GetMainMenu() const;
    bool AllSlidesEnded() const;

    eHubState m_eHubState = eHub_Opening;
    CFlashingButton* m_pBackButton = nullptr;
    CStoreButton* m_pStoreButton = nullptr;
    std::string m_sCloseTarget;
    CFlashingButton* m_pPendingButton = nullptr;
    CBasePositionableObject* m_pBackContainer = nullptr;
    CBasePositionableObject* m_pStoreContainer = nullptr;
    CBasePositionableObject* m_pDailySpinGroup = nullptr; // the main menu's
    CBasePositionableObject* m_pClansGroup = nullptr;     // the main menu's
    CCompoundSprite* m_pNotificationAnimation = nullptr;
    CSprite* m_pNotificationCircle = nullptr;
    CTextObject* m_pNotificationText = nullptr;
    std::vector<SSlideEntry> m_Slides;
    std::vector<CFlashingButton*> m_CategoryButtons;
    std::vector<CTextObject*> m_CategoryLabels;
    bool m_bSmallButtons = false;
    float m_fButtonScale = 1.0f;
    float m_fButtonGap = 0.0f;
};
