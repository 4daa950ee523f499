#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScrollerDelegate.h"
#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CAbilitySelectionButton;
class CDynamicScroller;
class CFont;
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
    CBaseScreen* ownerScreen = nullptr;
};

// The agents and abilities bar, whatever its layout: a row of the agent towers the player holds
// (dragged onto the map like towers, or placed at once by a tap for auto-placed kinds) and a row
// with one tile per kind of ability on the side's towers (a tap fires one ready weapon of that
// kind), with a help box. Registered as "AbilitiesSelectionScreen"; each paradigm lays it out.
class CAbilitiesSelectionScreen : public CQuibsBaseScreen, public CDynamicScrollerDelegate
{
public:
    static constexpr const char* kAbilityIconFile =
        "Assets/JSON/ScreenDefinitions/AbilitySelectionScreen/AbilityIcons.json";
    static constexpr const char* kAgentIconFile =
        "Assets/JSON/ScreenDefinitions/AbilitySelectionScreen/AgentIcons.json";

    // Weapon type index to its tile's icon.
    using tAbilityIcons = std::map<unsigned int, SSpriteInfo*>;
    // Tower type flag to (placed at once by a tap, icon name).
    using tAgentIcons = std::map<unsigned long long, std::pair<bool, std::string>>;

    explicit CAbilitiesSelectionScreen(CGameSystemPointers* pointers);
    ~CAbilitiesSelectionScreen() override;

    // --- Scroller delegate ---
    void ScrollerClickedItem(CDynamicScroller* scroller, int index) override;
    void ScrollerDraggedOffItem(CDynamicScroller* scroller, int index) override;

    // --- Rows ---
    void LoadAbilityIconNames(tAbilityIcons& icons);
    void LoadAgentIconData(tAgentIcons& icons);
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
    CDynamicScroller* GetAgentScroller() const { return m_pAgentScroller; }
    CDynamicScroller* GetAbilityScroller() const { return m_pAbilityScroller; }
    const tAbilityIcons& GetAbilityIcons() const { return m_AbilityIcons; }
    const tAgentIcons& GetAgentIcons() const { return m_AgentIcons; }
    CBaseScreen* GetOwnerScreen() const { return m_pOwnerScreen; }

protected:
    // How a layout's tiles look.
    struct STileLook
    {
        const char* font = nullptr;
        SSpriteInfo* box = nullptr;
        SSpriteInfo* cooldown = nullptr; // abilities only
        SSpriteInfo* costIcon = nullptr; // agents only
        bool addAgentTile = false;       // agents only: the add-agent tile ends the row
        // Abilities only: tiles that outlive a frame find their weapons again by tower id.
        bool followWeaponsById = false;
    };

    // --- What a layout decides ---
    // Whether a fired ability spends the tap, so that it reaches nothing below.
    virtual bool FiringSpendsTheTap() const { return true; }
    // The drop zones refused to an agent dragged off the row.
    virtual std::vector<RectStruct> GetDragDeadZones() const = 0;
    // After an auto-placed agent's placement screen is loaded, and after a drag-off's.
    virtual void AgentPlacedAtOnce() {}
    virtual void AgentDraggedOff() {}

    // --- Helpers for the layouts ---
    std::string ReadAssetText(const std::string& file) const;
    SSpriteInfo* Sprite(const std::string& name) const;
    static float SpriteWidth(const SSpriteInfo* info);
    static float SpriteHeight(const SSpriteInfo* info);
    CSpriteButton* MakeButton(const std::string& name, const std::string& frame, CBasePositionableObject* parent);
    bool RoundsRunning() const;
    // What the player holds of the agent type, in the profile and in the match.
    unsigned int HeldAgents(unsigned long long type) const;
    // Empties the row, then a tile for every held agent type in ascending type order.
    void BuildAgentTiles(CDynamicScroller* scroller, const STileLook& look);
    // Empties the row, then a tile per ability kind whose first weapon's slot is on and whose kind
    // has an icon. Nothing without a manual
    // weapon manager.
    void BuildAbilityTiles(CDynamicScroller* scroller, const STileLook& look);
    static void EmptyRow(CDynamicScroller* scroller);
    void LoadPlacement(const std::string& towerName, const CVec2& at, bool placeAtOnce,
                       const std::vector<RectStruct>& deadZones);

    CBaseScreen* m_pOwnerScreen = nullptr;
    CDynamicScroller* m_pAgentScroller = nullptr;
    CDynamicScroller* m_pAbilityScroller = nullptr;
    SSpriteInfo* m_pAgentBox = nullptr;
    SSpriteInfo* m_pAgentBoxRed = nullptr;
    tAbilityIcons m_AbilityIcons;
    tAgentIcons m_AgentIcons;
};
