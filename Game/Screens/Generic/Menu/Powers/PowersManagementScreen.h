#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelperEvent_TransitionEnded.h"
#include "Game/Events/PowerClickedEvent.h"
#include "Game/Events/PowerDeselectedEvent.h"
#include "Game/Events/PowerSelectedEvent.h"
#include "Game/Events/PowerUnlockedEvent.h"
#include "Game/Events/QueuedPurchasesCompleted.h"
#include "Game/Events/QueuedPurchasesUpdated.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CAnchoredObject;
class CBaseButton;
class CBasePositionableObject;
class CFlashingButton;
class CPowerFactory;
class CPowerTreeDisplay;
class CPowerTreesModule;
class CSprite;
class CSpriteButton;
class CSpriteChangeButton;
class CTextObject;
class CTransitionHelper;
class CTransitions;
class CValueDisplay;

// The category the powers screen opens on.
struct SPowersManagementScreenData : public IScreenData
{
    explicit SPowersManagementScreenData(uint64_t category = 0) : category(category) {}
    uint64_t category = 0;
};

// The main menu's powers loadout screen ("PowersManagementScreen"): one tree category at a time
// with its power tree, its experience and the universal experience, and the three loadout slots.
// Arrows step through the categories, a slot jumps to its category, a power opens the unlock
// popup, "XP CONVERTER" opens the converter, "GET XP BOOSTER" closes into the store and "BACK"
// returns to the powers, towers and quibs hub. Main thread.
class CPowersManagementScreen : public CQuibsBaseScreen,
                                public CMainMenuSubScreen,
                                public CObserver<CTransitionHelperEvent_TransitionEnded>,
                                public CObserver<PowerClickedEvent>,
                                public CObserver<PowerUnlockedEvent>,
                                public CObserver<PowerSelectedEvent>,
                                public CObserver<PowerDeselectedEvent>,
                                public CObserver<CQueuedPurchasesUpdated>,
                                public CObserver<CQueuedPurchasesCompleted>,
                                public CScreenDataReceiver<SPowersManagementScreenData>
{
public:
    // The screen's own copy of a loadout slot.
    struct SSlot
    {
        bool hasPower = false;
        uint64_t power = 0;
        uint64_t category = 0;
    };

    enum eGroup : int
    {
        eGroup_Intro = 0,
        eGroup_Outro = 1,
        eGroup_NextOut = 2,
        eGroup_NextIn = 3,
        eGroup_PreviousOut = 4,
        eGroup_PreviousIn = 5,
    };

    explicit CPowersManagementScreen(CGameSystemPointers* pointers);
    ~CPowersManagementScreen() override;

    // --- Set-up ---
    // Opens on the data's category when it is a tree category.
    void Init(IScreenData* data) override;
    void Uninit() override;
    // Slides in, hides the title and the overlay, and shows the first notice that is due.
    void Show() override;

    // --- Display ---
    void SelectPowerCategory(uint64_t category, bool rebuild);
    // Title, images, experience and slots from the current category; with rebuild, the tree too.
    void RefreshDisplay(bool rebuild);
    // "TRACK POWER XP: " for Track: the category's display name in capitals, then " XP: ".
    static std::string GetPowerXPDisplayPrefix(CPowerFactory* factory, uint64_t category);

    // --- Buttons and keys ---
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(CBaseButton* button);
    bool HandleBackButton() override;
    // Whether an unlock, converter, question or notice popup is open below the screen.
    bool PopupsOpen();

    // --- Closing ---
    void CloseTo(const std::string& target);
    void CloseToMenu() override;
    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    void Close() override;

    // --- Per frame ---
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;

    // --- Events ---
    void HandleEvent(CTransitionHelperEvent_TransitionEnded* event) override;
    void HandleEvent(PowerClickedEvent* event) override;
    void HandleEvent(PowerUnlockedEvent* event) override;
    void HandleEvent(PowerSelectedEvent* event) override;
    void HandleEvent(PowerDeselectedEvent* event) override;
    void HandleEvent(CQueuedPurchasesUpdated* event) override;
    void HandleEvent(CQueuedPurchasesCompleted* event) override;

    // --- Queries ---
    uint64_t GetCurrentCategory() const { return m_uiCurrentCategory; }
    int32_t GetScreenState() const { return m_iState; }
    const std::string& GetCloseTarget() const { return m_sCloseTarget; }
    const std::array<SSlot, 3>& GetSlots() const { return m_Slots; }
    CTextObject* GetTitleText() const { return m_pTitle; }
    CSprite* GetLeftImage() const { return m_pLeftImage; }
    CSprite* GetRightImage() const { return m_pRightImage; }
    CValueDisplay* GetCategoryXPDisplay() const { return m_pCategoryXP; }
    CValueDisplay* GetUniversalXPDisplay() const { return m_pUniversalXP; }
    CPowerTreeDisplay* GetTreeDisplay() const { return m_pTree.get(); }
    CSpriteChangeButton* GetConvertButton() const { return m_pConvertButton; }
    CSprite* GetSlotGlow(int slot) const { return m_SlotGlows[slot]; }
    CSprite* GetSlotIcon(int slot) const { return m_SlotIcons[slot]; }
    CTransitionHelper* GetSequencer() const { return m_pSequencer.get(); }

private:
    CPowerTreesModule* Trees() const;
    CPowerFactory* Factory() const;
    CSpriteButton* MakeSpriteButton(const std::string& name, const std::string& frame, CVec2 position,
                                    CBasePositionableObject* parent);
    void BuildTweenGroups();
    // Shows the notice of a feature key, whose OK button carries the key.
    void ShowFeatureAlert(const std::string& key, uint32_t titleText, uint32_t messageText);
    std::string LocalisedText(uint32_t id) const;
    // The sheet cell of a power's icon, or null.
    const struct SSpriteInfo* PowerIcon(uint64_t power) const;
    void UpdateConvertButton();
    void FinishClosing();

    uint64_t m_uiCurrentCategory = 2;
    std::array<SSlot, 3> m_Slots{};
    int32_t m_iState = 0; // 0 opening, 1 ready, 2 closing
    std::string m_sCloseTarget;
    CBaseButton* m_pPendingButton = nullptr;
    std::unique_ptr<CTransitions> m_pOwnTransitions;
    std::unique_ptr<CTransitionHelper> m_pSequencer;

    std::unique_ptr<CBasePositionableObject> m_pRootNode;
    std::unique_ptr<CAnchoredObject> m_pTreeGroup; // not under the root: the screen runs the tree itself
    std::unique_ptr<CPowerTreeDisplay> m_pTree;
    CBasePositionableObject* m_pHeader = nullptr;
    CBasePositionableObject* m_pTreeNode = nullptr;
    CTextObject* m_pTitle = nullptr;
    CSprite* m_pLeftImage = nullptr;
    CSprite* m_pRightImage = nullptr;
    CValueDisplay* m_pCategoryXP = nullptr;
    CValueDisplay* m_pUniversalXP = nullptr;
    CSpriteChangeButton* m_pConvertButton = nullptr;
    CSpriteButton* m_pStoreButton = nullptr;
    CFlashingButton* m_pBackButton = nullptr;
    std::array<CSprite*, 3> m_SlotGlows{};
    std::array<CSprite*, 3> m_SlotIcons{};
};
