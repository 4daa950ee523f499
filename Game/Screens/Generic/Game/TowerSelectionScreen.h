#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScrollerDelegate.h"
#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/TowerPlacementDone.h"
#include "Game/Screens/Generic/Game/TowerPlacement.h"
#include "Game/Screens/RootedScreen.h"

class CBaseTower;
class CDynamicScroller;
class CGameHudScreen;
class CInput;
class CGameScreen;
class CTowerSelectionButtons;
struct SSpriteInfo;

// What the HUD opens the tower panel with.
struct STowerSelectionData : public IScreenData
{
    CGameScreen* gameScreen = nullptr;
    int side = 1; // +1 or -1: which bottom corner; copied into each trash side
};

// What the tower menu opens for: a tower the opener has already selected.
struct STowerUpgradeData : public IScreenData
{
    CBaseTower* tower = nullptr;
};

// The in-match tower panel: a row with a button per tower type the side brought, and a row of
// ability buttons and of further towers a tower lets the player place. It keeps availability and
// prices current every frame, starts a placement on a drag off a row, a mouse click or a number
// key, fires abilities, and after a mouse placement opens the tower menu on the new tower. The
// layouts build the rows; the rules of the panel live here.
class CTowerSelectionScreen : public CRootedScreen,
                              public CDynamicScrollerDelegate,
                              public CObserver<CTowerPlacementDone>,
                              public CScreenDataReceiver<STowerSelectionData>
{
public:
    static constexpr const char* kTowerIconFile = "Assets/JSON/ScreenDefinitions/TowerSelectionScreen/TowerIcons.json";
    static constexpr const char* kAbilityIconFile =
        "Assets/JSON/ScreenDefinitions/AbilitySelectionScreen/AbilityIcons.json";
    static constexpr float kTowerDragOffDegrees = 20.0f;

    // One entry of a tower's ability list: an ability (a weapon type) or a further tower.
    struct SAbilityIconEntry
    {
        std::string type;
        std::string icon;
        std::string altType;
        std::string altIcon;
        bool isTower = false;
    };
    using tTowerIcons = std::map<std::string, std::string>;
    using tAbilityIcons = std::map<std::string, std::vector<SAbilityIconEntry>>;

    explicit CTowerSelectionScreen(CGameSystemPointers* pointers);
    ~CTowerSelectionScreen() override;

    // --- Life cycle ---
    void Init(IScreenData* data) override;
    // Deletes what the layout built and tells the tutorial the panel closed.
    void Uninit() override;
    // Tells the tutorial the panel is shown.
    void Show() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    // Fires a button named "Ability" once the first round has started and a weapon is ready.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- What a layout builds (the base builds nothing) ---
    virtual void InitLayout() {}
    virtual CDynamicScroller* CreateAbilityScroller() { return nullptr; }
    virtual CDynamicScroller* CreateTowerScroller() { return nullptr; }

    // --- Placement ---
    // Opens the placement screen for the button's type, cancelling one already running.
    void StartPlacement(CTowerSelectionButtons* button, eControlScheme scheme);

    // --- Per-frame button state ---
    // The displayed money price of a type; -1 when the type has no definition (not for sale).
    int GetTowerPrice(uint64_t type) const;
    // An inventory holds one, or the money reaches a price that exists.
    bool CanAffordTower(uint64_t type) const;
    // 0 available, 1 not available, 3 no button.
    int CheckTowerAvailability(const CTowerSelectionButtons* button) const;
    void UpdateTowerAvailability();
    void UpdateTowerPrices();
    // Number keys pick tower buttons (the tower menu calls it while it is open).
    void KeyboardInput(const SGameTime& time);

    // --- Scroller delegate ---
    void ScrollerDraggedOffItem(CDynamicScroller* scroller, int item) override;
    void ScrollerClickedItem(CDynamicScroller* scroller, int item) override;
    void ScrollerKeyPressItem(CDynamicScroller* scroller, int item) override;

    // Ends the placement; after a mouse drop opens the tower menu on the new tower.
    void HandleEvent(CTowerPlacementDone* event, bool& handled) override;

    // --- The icon files ---
    // {"Items":{tower:icon}}; an unreadable file is logged and gives nothing.
    static tTowerIcons ParseTowerIcons(const std::string& text, const std::string& file);
    // "Items" as an object of tower names to entry arrays (as shipped), or as one array of entries
    // (the abilities bar's form), whose entries belong to no tower and are listed under "".
    // An entry without "Type" or "Icon" is logged and skipped.
    static tAbilityIcons ParseAbilityIcons(const std::string& text, const std::string& file);

    // --- Queries ---
    int GetSide() const { return m_Side; }
    const RectStruct& GetPlayArea() const { return m_PlayArea; }
    CDynamicScroller* GetTowerScroller() const { return m_pTowerScroller; }
    CDynamicScroller* GetAbilityScroller() const { return m_pAbilityScroller; }
    bool IsPlacementInProgress() const { return m_bPlacementInProgress; }
    CBasePositionableObject& GetRootNode() { return m_Root; }

    // Written by the tutorial overlay: while not 0 only towers of this type may be placed, and no
    // tower menu opens after a placement.
    uint64_t m_AllowedTowerType = 0;

protected:
    // How a layout fills its rows; the items and their rules are the same in every layout.
    struct SRowFill
    {
        bool towersWhileWatching = false; // the tower row is filled while the player plays no side
        bool abilitiesWhileWatching = true;
        bool shortcutKeys = true;         // tower buttons answer the digit of their place
        bool shiftRowForDazeZiraz = true; // each such tower moves the tower row a slot back
        bool shiftRowForSeveralAbilities = true;
        CVec2 abilityStep; // between the ability buttons of one tower, before rounding
    };
    // The tower row's buttons, one per tower the side brought, then its finishing scroll.
    void FillTowerRow(CDynamicScroller& row, const SRowFill& fill, float itemStep);
    // The ability row: per tower slot a holder of its ability buttons, or its further towers.
    void FillAbilityRow(CDynamicScroller& row, const SRowFill& fill, float itemStep);
    // Whether the player watches rather than plays a side.
    bool IsWatching() const;
    std::string ReadAssetText(const std::string& file) const;
    // The HUD this screen hangs in, found from the root of the screen tree.
    CGameHudScreen* FindHud();

    // Refreshes one button's look from its availability state.
    void ApplyAvailability(CTowerSelectionButtons& button, int state, const SSpriteInfo* availableBox);
    // The side's input (the screen's own copy where the side has none).
    CInput* GetInput() const;
    // The placement screen in the tree, when one is running.
    CBaseScreen* FindRunningPlacement();

    RectStruct m_PlayArea;
    int m_Side = -1;
    CDynamicScroller* m_pTowerScroller = nullptr;   // under the root
    CDynamicScroller* m_pAbilityScroller = nullptr; // under the root
    const SSpriteInfo* m_pTowerBox = nullptr;       // "tower_thumbs_box"
    const SSpriteInfo* m_pFarmerBox = nullptr;      // "farmer_box"
    const SSpriteInfo* m_pUnavailableBox = nullptr; // "tower_thumbs_box_red"
    CGameScreen* m_pGameScreen = nullptr;
    bool m_bPlacementInProgress = false;
};
