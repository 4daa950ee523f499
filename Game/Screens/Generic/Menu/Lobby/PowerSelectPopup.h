#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/PowerDeselectedEvent.h"
#include "Game/Events/PowerSelectedEvent.h"
#include "Game/Screens/PopupScreenBase.h"

class CNineSlice;
class CPowerTreeDisplay;
class CSelectableButton;
class CSprite;
class CSpriteChangeButton;
class CTextObject;
class CTextureManager;
class CUIList;

// What the lobby opens the loadout popup with.
struct SPowerSelectPopupData : public IScreenData
{
    uint32_t category = 0;         // shown first
    std::vector<uint32_t> loadout; // the player's powers, slot order
    std::vector<uint32_t> forced;  // the rules keep these in their slots
    std::vector<uint64_t> banned;  // shown, but cannot be chosen
};

// The recessed panel behind the loadout popup's description and tree; the caller places, sizes
// and owns it.
CNineSlice* BuildInset(CTextureManager* textures);

// The battle lobby's popup in which the player composes the loadout of three powers of different
// categories: the slots, one category's tree at a time, the power in focus, and arrows through the
// categories. A power picked in the tree goes into its category's slot, an empty slot, or, when
// every slot holds another category, into the slot whose REPLACE button the player presses.
// Forced powers keep their slots and their categories cannot be shown; banned ones cannot be
// picked. Closing announces the loadout with PowerLoadoutChanged. Main thread only.
class CPowerSelectPopup : public CPopupScreenBase,
                          public CObserver<PowerSelectedEvent>,
                          public CObserver<PowerDeselectedEvent>,
                          public CScreenDataReceiver<SPowerSelectPopupData>
{
public:
    // The powers of empty slots when the popup closes.
    static constexpr std::array<uint32_t, 3> default_powers = {10, 38, 24};

    struct SSlot
    {
        bool locked = false; // holds a forced power
        bool filled = false;
        uint64_t power = 0;
        uint64_t category = 0;
    };

    struct SSlotWidgets
    {
        CSpriteChangeButton* replace = nullptr;
        CSelectableButton* categoryButton = nullptr;
        CSprite* icon = nullptr;
        uint64_t category = 0;
    };

    explicit CPowerSelectPopup(CGameSystemPointers* pointers);
    ~CPowerSelectPopup() override;

    // --- Screen ---
    // Reads the loadout, then builds the slots, the tree and the texts; closes at once when no
    // category can be shown.
    void Init(IScreenData* data) override;
    // Announces the loadout, empty slots taking the default powers, then the popup's own Uninit.
    void Uninit() override;
    // Shows the popup, or starts closing it when Init found nothing to edit.
    void Show() override;
    void Process(const SGameTime& time) override;
    // The popup's buttons take input only while it is fully shown.
    void Input(const SGameTime& time) override;
    void Draw() override;
    // Starts closing; the key is always taken.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- The tree's selection ---
    void HandleEvent(PowerSelectedEvent* event) override;
    void HandleEvent(PowerDeselectedEvent* event) override;

    // --- Commands ---
    // Shows the category's tree and title (nothing for a forced category).
    void SelectPowerCategory(uint64_t category);
    // The name and description of the power in focus.
    void UpdateCurrentPowerDisplay();
    // Leaves replace mode: nothing pending, no REPLACE buttons.
    void HideReplaceButtons();
    // The category of a power's definition.
    uint64_t GetPowerCategory(uint64_t power) const;

    // --- Queries ---
    const std::array<SSlot, 3>& GetSlots() const { return m_Slots; }
    const std::map<uint32_t, SSlotWidgets>& GetSlotWidgets() const { return m_SlotWidgets; }
    uint64_t GetCurrentCategory() const { return m_CurrentCategory; }
    const std::vector<uint64_t>& GetSelectableCategories() const { return m_SelectableCategories; }
    uint64_t GetPendingPower() const { return m_PendingPower; }
    uint64_t GetPendingCategory() const { return m_PendingCategory; }
    CTextObject* GetTitle() const { return m_pTitle; }
    CTextObject* GetPowerName() const { return m_pPowerName; }
    CTextObject* GetDescription() const { return m_pDescription; }
    CPowerTreeDisplay* GetTree() const { return m_pTree; }

private:
    // Builds every widget under the content node.
    void BuildWidgets();
    bool IsLockedCategory(uint64_t category) const;
    // The slot number that follows the prefix in a button name; false (logged) when it is not 0 to 2.
    bool SlotFromName(const std::string& name, const std::string& prefix, uint32_t& slot) const;
    // Shows the power's icon on the slot.
    void ShowSlotIcon(uint32_t slot, uint64_t power, bool greyed);
    // The base power of a tree category; 0 for another category.
    static uint64_t BasePower(uint64_t category);

    std::array<SSlot, 3> m_Slots{};
    uint64_t m_CurrentCategory = 2; // Track
    std::vector<uint64_t> m_BannedPowers;
    std::vector<uint64_t> m_LockedCategories;
    std::vector<uint64_t> m_SelectableCategories;
    uint64_t m_PendingCategory = 0;
    uint64_t m_PendingPower = 0;
    std::map<uint32_t, SSlotWidgets> m_SlotWidgets;
    // Whether Init read a loadout, so closing has one to announce.
    bool m_bHasLoadout = false;
    // Init found nothing to edit: the popup closes as soon as it shows.
    bool m_bCloseAtOnce = false;

    // The nodes below belong to the popup's root.
    CBasePositionableObject* m_pContent = nullptr;
    CTextObject* m_pTitle = nullptr;
    CTextObject* m_pPowerName = nullptr;
    CTextObject* m_pDescription = nullptr;
    CPowerTreeDisplay* m_pTree = nullptr;
    CUIList* m_pSlotList = nullptr;
};
