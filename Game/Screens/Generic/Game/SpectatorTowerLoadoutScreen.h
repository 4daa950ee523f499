#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScrollerDelegate.h"
#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CAbilityButton;
class CDynamicScroller;
class CFont;
class CGame;
class CTowerFactory;
class CTowerSelectionButtons;
class CWeaponFactory;
struct SGameScreenPacket;
struct SSpriteInfo;

// What the spectator HUD opens a loadout screen with; the screen copies it and owns none of it.
struct SSpectatorTowerLoadoutData : public IScreenData
{
    const SGameScreenPacket* packet = nullptr;
    std::array<CGameSystemPointers*, 2> sidePointers{};
    std::array<CGame*, 2> sideGames{};
};

// Under each watched player's half of the board: the towers they brought, those towers' abilities
// and up to three powers, drawn with the player's own widgets. The spectator cannot act through
// it: presses reach this screen, which ignores them, the rows do not scroll by touch and the power
// buttons are disabled. Everything is built in Init and nothing changes afterwards.
class CSpectatorTowerLoadoutScreen : public CQuibsBaseScreen, public CDynamicScrollerDelegate
{
public:
    static constexpr const char* kSheet = "in_game_hud";
    static constexpr const char* kIconSheet = "powers_icons";
    static constexpr const char* kFont = "vudadure_22_black_stroke";
    static constexpr int kMaxPowers = 3;

    explicit CSpectatorTowerLoadoutScreen(CGameSystemPointers* pointers);
    ~CSpectatorTowerLoadoutScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;

    // The rows only lay the widgets out.
    void ScrollerDraggedOffItem(CDynamicScroller* /*scroller*/, int /*item*/) override {}
    void ScrollerClickedItem(CDynamicScroller* /*scroller*/, int /*item*/) override {}
    void ScrollerKeyPressItem(CDynamicScroller* /*scroller*/, int /*item*/) override {}

    // One side's rows under its column; each answers what it made (null without the side).
    virtual CDynamicScroller* CreateTowerScroller(unsigned int side);
    virtual CDynamicScroller* CreateAbilityScroller(unsigned int side);
    virtual CBasePositionableObject* CreatePowerButtons(unsigned int side);

    // --- Queries ---
    bool IsLive() const { return m_bLive; }
    CBasePositionableObject* GetColumn(unsigned int side) const { return side < 2 ? m_pColumn[side] : nullptr; }
    const CBasePositionableObject& GetRoot() const { return m_Root; }

protected:
    // For the card loadout, which shares the columns and the data.
    CSpectatorTowerLoadoutScreen(const std::string& name, CGameSystemPointers* pointers);
    // The column of a side under its half of the maps, with nothing in it yet; false without the side.
    bool BuildColumn(unsigned int side);
    // Each side's column, filled; a match without an opponent shows only the first.
    void BuildColumns();
    // What a side's column holds: its towers, abilities and powers.
    virtual void FillColumn(unsigned int side);
    // A row of the loadout's width under the column, laid out for the side, not scrollable by touch.
    CDynamicScroller* MakeRow(unsigned int side, size_t towers, CVec2 position);
    // The text of an asset file; empty (logged) when it cannot be read.
    std::string ReadAsset(const std::string& name) const;
    static bool IsTablet();
    float RowScale() const;
    float RowStep() const;
    std::shared_ptr<CFont> GetFont() const;
    const SSpriteInfo* Frame(const char* sheet, const std::string& name) const;
    CGameSystemPointers* GetSidePointers(unsigned int side) const { return side < 2 ? m_SidePointers[side] : nullptr; }
    // Starts using the sheets and font both loadout screens draw with and reads their shared record;
    // false (logged under the screen's name) when the screen was opened without one.
    bool UseAssetsAndData(IScreenData* data, const char* screenName);
    // Reads the shared data of both loadout screens.
    void CopyData(const SSpectatorTowerLoadoutData& data);
    bool HasOpponent() const { return m_SideGames[1] != nullptr; }
    // A container for a side's powers under its column; null without the column.
    CBasePositionableObject* NewPowerContainer(unsigned int side);
    // The powers of a side's player, in the power buttons' places and scale, into the container,
    // which is placed beside the rows, towards the middle.
    void FillPowerButtons(unsigned int side, CBasePositionableObject* container, bool liveMode);
    // A farmer-type tower's tile in an ability row, for the row's tower it stands with: the type's
    // tower in the farmer box, paid from the inventory alone.
    CTowerSelectionButtons* MakeFarmerTile(CGameSystemPointers* pointers, CTowerFactory* towers,
                                           const std::string& type, const std::string& icon, const std::string& tower,
                                           const std::shared_ptr<CFont>& font) const;
    // One of a tower's abilities, in the holder at the rows' scale; its presses reach this screen.
    CAbilityButton* AddAbilityButton(CBasePositionableObject* holder, CGameSystemPointers* pointers,
                                     CWeaponFactory* weapons, const std::string& type, const std::string& icon,
                                     const std::shared_ptr<CFont>& font);

    CBasePositionableObject m_Root;
    std::array<CBasePositionableObject*, 2> m_pColumn{}; // children of the root
    const SSpriteInfo* m_pTowerBox = nullptr;
    const SSpriteInfo* m_pFarmerBox = nullptr;
    const SGameScreenPacket* m_pPacket = nullptr;
    std::array<CGameSystemPointers*, 2> m_SidePointers{};
    std::array<CGame*, 2> m_SideGames{};
    RectStruct m_MapBounds;
    bool m_bLive = false;
};
