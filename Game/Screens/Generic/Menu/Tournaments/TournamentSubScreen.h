#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentPage.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBaseButton;
class CBasePositionableObject;
class CCompoundSprite;
class CFont;
class CInput;
class CNineSlice;
class CSprite;
class CSpriteButton;
class CTextureManager;
class CTextObject;
class CTournamentScreen;
class CUIList;
struct SCompoundSprite;
struct SSpriteInfo;

namespace Tournament
{
struct STournamentData;
struct STournamentRules;
} // namespace Tournament
namespace TournamentSeason
{
class CTournamentOpenManager;
}

// What the container hands a page: itself, its own record (read through the pointer for as long
// as the page lives) and the direction of the change.
struct STournamentSubScreenData : public IScreenData
{
    STournamentSubScreenData(CTournamentScreen* owner, Tournament::STournamentData* record, bool isForward = true)
        : container(owner), tournament(record), forward(isForward)
    {
    }

    CTournamentScreen* container = nullptr;
    Tournament::STournamentData* tournament = nullptr; // the container's
    bool forward = true;
};

// The base of the tournament screen's pages (the wizard, the staging page, the live bracket):
// what a page keeps of the container, the operations by which the container drives it, the
// themed panel behind every page, and the tower-restriction list's helpers.
class CTournamentSubScreen : public CQuibsBaseScreen,
                             public ITournamentPage,
                             public CScreenDataReceiver<STournamentSubScreenData>
{
public:
    CTournamentSubScreen(const std::string& name, CGameSystemPointers* pointers);
    ~CTournamentSubScreen() override;

    // Reads the record; a page given no record of its own kind builds nothing (HasRecord false).
    void Init(IScreenData* data) override;

    // --- Driven by the container ---
    bool HandleBack() override { return false; }
    void HandleNext() override {}
    void HideSubScreen(bool /*forward*/) override {}
    bool SubScreenHidden() override { return false; }
    bool ReadyForInput() override { return true; }
    virtual void ResizeResponse() {}
    virtual std::vector<std::string> GetBackBlockingSubScreens() { return {}; }

    // --- Shared helpers ---
    // The panel behind a page: the lobby's "notes_" look, or the open theme's "panel_" look.
    CNineSlice* CreateBackgroundNineSlice(CTextureManager* textures) const;
    // The panel from the sheet's prefix + "corner_01", "corner_02", "top", "edge", "mid" and
    // "bottom" cells; the caller owns it.
    static CNineSlice* CreatePanelNineSlice(CTextureManager* textures, const std::string& sheet,
                                            const std::string& prefix);
    // Marks the towers of the mask restricted; with the limit, greys every other tower once 21 are.
    static void RefreshTowerButtons(CUIList* list, uint64_t mask, bool limit);
    static std::set<uint64_t> MaskToTowers(uint64_t mask);
    static uint64_t TowersToMask(const std::set<uint64_t>& towers);
    // The names of a bracket's stages for that many players, first to last: its last rounds'
    // names, never more than the four names there are.
    static std::vector<std::string> StageTitles(int32_t maxPlayers);
    // The rules' mode under the header node: its icon, its name beside it, the pair centred on
    // the node. Answers the name's text.
    CTextObject* AddModeHeader(CBasePositionableObject* header, const Tournament::STournamentRules& rules,
                               const std::shared_ptr<CFont>& font) const;
    // The copy button follows the code it copies: at the code's width + its own width, both as
    // drawn (a node's width is already scaled).
    static void PlaceCopyButton(CSpriteButton* button, const CTextObject* code);

    bool HasRecord() const { return m_pTournament != nullptr && m_pContainer != nullptr; }
    CTournamentScreen* GetContainer() const { return m_pContainer; }
    const std::string& GetThemeSheet() const { return m_sThemeSheet; }
    const std::string& GetThemeLayoutFolder() const { return m_sThemeLayoutFolder; }

protected:
    CTournamentScreen* m_pContainer = nullptr;
    Tournament::STournamentData* m_pTournament = nullptr; // the container's
    std::shared_ptr<TournamentSeason::CTournamentOpenManager> m_pOpenManager;
    std::string m_sReturnScreen;
    std::string m_sThemeSheet;
    std::string m_sThemeLayoutFolder;
};

// One tower of a restriction list: its recess, its button, and a cross over it while restricted.
class CRestrictTowerListItem : public CUIListItem
{
public:
    CRestrictTowerListItem(CVec2 size, uint64_t towerBit, const std::string& towerName, SSpriteInfo* background,
                           SSpriteInfo* icon, SCompoundSprite* overlay, CInput* input, IButtonDelegate* delegate);

    // Greys a restricted or disabled tower through the saturation shader.
    void Draw(bool drawChildren) override;

    void SetRestricted(bool restricted);
    void SetTowerDisabled(bool disabled) { m_bDisabled = disabled; }

    uint64_t GetTowerBit() const { return m_uTowerBit; }
    bool IsRestricted() const { return m_bRestricted; }
    bool IsTowerDisabled() const { return m_bDisabled; }
    bool IsGreyed() const { return m_bRestricted || m_bDisabled; }
    CSpriteButton* GetButton() const { return m_pButton; }
    CCompoundSprite* GetOverlay() const { return m_pOverlay; }

private:
    CSprite* m_pBackground = nullptr;
    CSpriteButton* m_pButton = nullptr;
    CCompoundSprite* m_pOverlay = nullptr;
    uint64_t m_uTowerBit = 0;
    bool m_bRestricted = false;
    bool m_bDisabled = false;
};
