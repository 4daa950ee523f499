#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CFont;
class CGameSystemPointers;
class CLoc;
class CNineSlice;
class CSprite;
class CSpinner;
class CTextObject;
class CTextureManager;
namespace Tournament
{
struct STournamentOpenInfo;
struct STournamentPublicData;
} // namespace Tournament

// One tournament of the browser's list: its mode, creator (or open stage), players, rules and,
// in the "My Tournaments" category, its expiry. Without a summary it is a placeholder that only
// spins until a later page fills it; once filled it stays so. Main thread only.
class CTournamentCardListItem : public CUIListItem
{
public:
    static inline const CVec2 c_vec2TournamentCardSize{158.0f, 96.0f};
    static inline const CVec2 c_vec2CardMargins{8.0f, 10.0f};

    CTournamentCardListItem(const CVec2& size, CGameSystemPointers* pointers, bool view, bool myTournaments);
    ~CTournamentCardListItem() override;

    // Fills the card; animated cards pop in after the delay while the spinner fades.
    void SetTournamentData(const std::shared_ptr<Tournament::STournamentPublicData>& summary, bool animate,
                           float delay);
    // Gold panel and title bar for club rules, plain otherwise.
    void SetIsClub(bool club);
    // The expiry line against the server's clock; only on "My Tournaments" cards with a summary.
    void UpdateExpiryDisplay();
    void Process(const SGameTime& time) override;

    // --- Queries ---
    bool IsPlaceholder() const { return !m_pSummary; }
    const std::shared_ptr<Tournament::STournamentPublicData>& GetSummary() const { return m_pSummary; }
    CTextObject* GetTitleText() const { return m_pTitle; }
    CTextObject* GetExpiryText() const { return m_pExpiry; }
    // The info lines: open line, players, round limit, best-of, start line.
    CTextObject* GetInfoLine(size_t index) const { return index < m_Lines.size() ? m_Lines[index] : nullptr; }
    CSprite* GetLeftIcon() const { return m_pLeftIcon; }
    // The club rules' icon, and the sign of towers held back.
    CSprite* GetRightIcon() const { return m_pRightIcon; }
    CSprite* GetRestrictedIcon() const { return m_pRestrictedIcon; }
    CNineSlice* GetPanel() const { return m_pPanel; }
    CNineSlice* GetTitleBar() const { return m_pTitleBar; }
    // The season theme's sheet a card of an open wears; empty for any other card.
    const std::string& GetThemeSheet() const { return m_sThemeSheet; }

    // --- Texts, apart from the scene ---
    // The mode icon's frame; an unknown mode is logged and shows the assault icon.
    static std::string ModeIconFrame(int32_t gameMode);
    // "Group n - " and the stage text of an open, with the round within the stage.
    static std::string OpenLineText(const Tournament::STournamentOpenInfo& open, const std::string& stageText);
    // "Expired", or "Expires in: " and what is left, for a tournament created at that time.
    static std::string ExpiryText(uint64_t createdAtMS, uint64_t nowMS, const CLoc* loc);
    // The name with "..." cut to fit: whole characters only, at least one kept; the longest
    // prefix that fits is found by halving, so a name is measured about log2 of its length times.
    static std::string FitName(const std::string& name, float room,
                               const std::function<float(const std::string&)>& width);

private:
    CSprite* MakeSprite(CBasePositionableObject* parent, CVec2 at, const std::string& sheet, const std::string& frame);
    std::string Text(uint32_t number) const;
    // The open look: the panel and the title bar take the frames of the season theme's sheet.
    void ApplyThemeFrames(const std::string& sheet);
    void LayoutLines();
    // The lines beside the sign of held-back towers shrink to end before it.
    void FitLinesBesideRestrictedIcon();

    CVec2 m_vCardSize;
    CGameSystemPointers* m_pPointers = nullptr;
    CTextureManager* m_pTextures = nullptr;
    const CLoc* m_pLoc = nullptr;
    bool m_bView = false;
    bool m_bMyTournaments = false;
    std::shared_ptr<Tournament::STournamentPublicData> m_pSummary;
    std::string m_sThemeSheet;
    std::shared_ptr<CFont> m_pTitleFont;
    std::shared_ptr<CFont> m_pLineFont;
    std::shared_ptr<CFont> m_pSmallFont;

    // The scene; every node is a child of the card.
    CSpinner* m_pSpinner = nullptr;
    CNineSlice* m_pPanel = nullptr;
    CNineSlice* m_pTitleBar = nullptr;
    CSprite* m_pLeftIcon = nullptr;
    CSprite* m_pRightIcon = nullptr;
    CSprite* m_pTournamentIcon = nullptr;
    CSprite* m_pRestrictedIcon = nullptr;
    CTextObject* m_pTitle = nullptr;
    CTextObject* m_pExpiry = nullptr;
    CBasePositionableObject* m_pInfo = nullptr;
    std::array<CTextObject*, 5> m_Lines{};
    // The pop-in after a delay: time left before it starts, and how far it has gone.
    float m_fPopDelay = -1.0f;
    float m_fPopTime = 0.0f;
};
