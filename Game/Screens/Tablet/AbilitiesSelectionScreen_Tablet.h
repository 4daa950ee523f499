#pragma once

#include <map>
#include <string>
#include <utility>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScrollerDelegate.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CAbilitySelectionButton;
class CDynamicScroller;
class CSprite;
class CSpriteButton;
class CTextObject;
class CWeaponFactory;
class CTowerFactory;
class CTextureManager;
struct SSpriteInfo;

// What a host screen opens the agents bar with: the screen the placement screens are loaded on.
struct SAbilitiesSelectionData : public IScreenData
{
    CBaseScreen* ownerScreen = nullptr; // not owned
};

// The tablet's deployment bar along the bottom edge: a row of the agent towers the player holds
// (dragged onto the map like towers, or placed at once by a tap for auto-placed kinds) and a row
// with one tile per kind of ability on the side's towers (a tap fires one ready weapon of that
// kind). Registered as "AbilitiesSelectionScreen"; a host screen loads it.
class CAbilitiesSelectionScreen_Tablet : public CQuibsBaseScreen, public CDynamicScrollerDelegate
{
public:
    static constexpr const char* kAbilityIconFile =
        "Assets/JSON/ScreenDefinitions/AbilitySelectionScreen/AbilityIcons.json";
    static constexpr const char* kAgentIconFile =
        "Assets/JSON/ScreenDefinitions/AbilitySelectionScreen/AgentIcons.json";
    static constexpr unsigned c_uAgentScrollerVisibleItems = 9;
    static constexpr int c_iAbilityScrollerVisibleItems = 14;
    // The x the ability row starts at when it does not page.
    static constexpr float kFixedAbilityRowX = 20.0f;
    // The agents row's scroll position, carried from one bar to the next.
    static float s_fPrevScroll;

    // Weapon type index to its tile's icon.
    using tAbilityIcons = std::map<unsigned int, SSpriteInfo*>;
    // Tower type flag to (placed at once by a tap, icon name).
    using tAgentIcons = std::map<unsigned long long, std::pair<bool, std::string>>;

    explicit CAbilitiesSelectionScreen_Tablet(CGameSystemPointers* pointers);
    ~CAbilitiesSelectionScreen_Tablet() override;

    // --- Life cycle ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- Scroller delegate ---
    void ScrollerClickedItem(CDynamicScroller* scroller, int index) override;
    void ScrollerDraggedOffItem(CDynamicScroller* scroller, int index) override;

    // --- Rows ---
    // Empties the agents row and builds it again, whether or not the held counts changed.
    void RefreshAgents();
    void LoadAbilityIconNames(tAbilityIcons& icons);
    void LoadAgentIconData(tAgentIcons& icons);
    // Rebuilt only when the total held count changed; the add-agent tile always ends the row.
    void CreateAgentIcons(CDynamicScroller* scroller);
    // Rebuilt from nothing: one tile per ability kind whose first weapon's slot is enabled.
    void CreateAbilityIcons(CDynamicScroller* scroller);
    // Red, with the cross, for an agent the rules would not let the side place one more of.
    void SynchroniseTowerIcons(CDynamicScroller* scroller);
    bool GameRulesAllowsTower(const unsigned long long& towerType) const;
    // Fires the tile's next ready weapon; false (and the input left alone) when none is ready.
    bool FireAbility(CAbilitySelectionButton* tile);
    void ShowHelpBox();

    // --- The definition files (both forms of "Items" for abilities: an array, or arrays by tower) ---
    static tAbilityIcons ParseAbilityIconNames(const std::string& text, const std::string& file,
                                               CWeaponFactory* weapons, CTextureManager* textures);
    static tAgentIcons ParseAgentIconData(const std::string& text, const std::string& file, CTowerFactory* towers);

    // --- Queries ---
    CSprite* GetBar() const { return m_pBar; }
    CDynamicScroller* GetAgentScroller() const { return m_pAgentScroller; }
    CDynamicScroller* GetAbilityScroller() const { return m_pAbilityScroller; }
    CSpriteButton* GetAgentPageLeft() const { return m_pAgentPgLeft; }
    CSpriteButton* GetAgentPageRight() const { return m_pAgentPgRight; }
    CSpriteButton* GetAbilityPageLeft() const { return m_pAbilityLeft; }
    CSpriteButton* GetAbilityPageRight() const { return m_pAbilityRight; }
    CSpriteButton* GetHelpButton() const { return m_pHelpButton; }
    CTextObject* GetTitle() const { return m_pTitle; }
    bool AbilityRowPages() const { return m_bAbilityRowPages; }
    const tAbilityIcons& GetAbilityIcons() const { return m_AbilityIcons; }
    const tAgentIcons& GetAgentIcons() const { return m_AgentIcons; }
    CBaseScreen* GetOwnerScreen() const { return m_pOwnerScreen; }

private:
    std::string ReadAssetText(const std::string& file) const;
    SSpriteInfo* Sprite(const std::string& name) const;
    float SpriteWidth(const SSpriteInfo* info) const;
    float SpriteHeight(const SSpriteInfo* info) const;
    CSpriteButton* MakeButton(const std::string& name, const std::string& frame, CBasePositionableObject* parent);
    void DimPageButtons();
    void LoadPlacement(const std::string& towerName, const CVec2& at, bool placeAtOnce, bool deadZones);
    bool RoundsRunning() const;
    void DrawClipped(CDynamicScroller* scroller, float widen, bool overlays);

    CBaseScreen* m_pOwnerScreen = nullptr; // not owned
    CSprite* m_pBar = nullptr;             // owned; the anchor, never drawn
    CSpriteButton* m_pHelpButton = nullptr;
    CTextObject* m_pTitle = nullptr;
    CDynamicScroller* m_pAgentScroller = nullptr;
    CDynamicScroller* m_pAbilityScroller = nullptr;
    CSpriteButton* m_pAgentPgLeft = nullptr;  // child of the agent scroller
    CSpriteButton* m_pAgentPgRight = nullptr; // child of the agent scroller
    CSpriteButton* m_pAbilityLeft = nullptr;  // child of the ability scroller
    CSpriteButton* m_pAbilityRight = nullptr; // child of the ability scroller
    SSpriteInfo* m_pAgentBox = nullptr;
    SSpriteInfo* m_pAgentBoxRed = nullptr;
    SSpriteInfo* m_pAbilityBox = nullptr;
    SSpriteInfo* m_pAbilityCooldown = nullptr;
    SSpriteInfo* m_pSideBox = nullptr;
    tAbilityIcons m_AbilityIcons;
    tAgentIcons m_AgentIcons;
    int m_LastAgentTotal = -1;
    bool m_bAbilityRowPages = false;
};
