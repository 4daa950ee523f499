#pragma once

#include <map>
#include <string>
#include <vector>

#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"

class CColouredQuad;

// The tablet's tower panel: a fixed strip in a bottom corner with the tower row above the ability
// row, one slot per tower the side brought. The rows' icons come from the panel's icon files.
class CTowerSelectionScreen_Tablet : public CTowerSelectionScreen
{
public:
    static constexpr const char* kTowerIconFile = "Assets/JSON/ScreenDefinitions/TowerSelectionScreen/TowerIcons.json";
    static constexpr const char* kAbilityIconFile =
        "Assets/JSON/ScreenDefinitions/AbilitySelectionScreen/AbilityIcons.json";
    static constexpr float kPanelWidth = 216.0f;
    static constexpr float kPanelHeight = 65.0f;
    static constexpr float kRowInset = 13.0f; // the rows' right edge inside the panel's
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

    explicit CTowerSelectionScreen_Tablet(CGameSystemPointers* pointers);
    ~CTowerSelectionScreen_Tablet() override;

    void Uninit() override;
    void InitLayout() override;
    CDynamicScroller* CreateAbilityScroller() override;
    CDynamicScroller* CreateTowerScroller() override;

    // --- The icon files ---
    // {"Items":{tower:icon}}; an unreadable file is logged and gives nothing.
    static tTowerIcons ParseTowerIcons(const std::string& text, const std::string& file);
    // "Items" as an object of tower names to entry arrays (as shipped), or as one array of entries
    // (the abilities bar's form), whose entries belong to no tower and are listed under "".
    // An entry without "Type" or "Icon" is logged and skipped.
    static tAbilityIcons ParseAbilityIcons(const std::string& text, const std::string& file);

    // --- Queries ---
    CColouredQuad* GetPanel() const { return m_pPanel; }
    // The slot width: the box width × 1.3, rounded.
    float GetItemWidth() const;

private:
    // A row as both rows are built: N slots of the item width, centred 13 points inside the
    // panel's right edge, at the given height.
    CDynamicScroller* BuildRow(float y, float dragOffDegrees);
    std::string ReadAssetText(const std::string& file) const;
    bool IsWatching() const;

    CColouredQuad* m_pPanel = nullptr; // under the root node
};
