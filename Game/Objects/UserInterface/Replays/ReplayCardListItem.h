#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

class CBattleCardDisplayItem;
class CColouredQuad;
class CFont;
class CGameSystemPointers;
class CNineSlice;
class CSprite;
class CTextObject;
class CTextureManager;
namespace Replays
{
class CReplay;
using tSharedReplay = std::shared_ptr<CReplay>;
} // namespace Replays

// The card of one match record, recorded or live, in a list: the map's thumbnail under a shade
// with the game mode (and, on request, the time left before the replay expires), the tournament
// icon, the rules and room icons, both players with their loadouts, and a line with the views
// and duration (or "[LIVE]") and the likes. It keeps its record once set and polls nothing; the
// owner refreshes the expiry line. Main thread only.
class CReplayCardListItem : public CUIListItem
{
public:
    // The size the map thumbnail is shown at, and the margins inside the card.
    static inline const CVec2 c_vec2TargetMapWH{108.0f, 80.0f};
    static inline const CVec2 c_vec2CardMargins{8.0f, 10.0f};

    // The expiry flag adds the expiry line; the frame flag shows the background and the info line.
    CReplayCardListItem(CVec2 size, CGameSystemPointers* pointers, bool expiry, bool frame);
    ~CReplayCardListItem() override;

    // Keeps the record and fills the card from it; meant to be called once.
    void SetReplay(const Replays::tSharedReplay& replay);
    // A card from a chat message's fields, without a downloaded record.
    void SetFakeReplay(const std::string& matchID, const std::string& state, const std::string& map,
                       const std::string& rulesIcon, const std::string& gameMode, const std::string& tournamentID,
                       const std::string& hostName, const std::string& guestName,
                       const std::vector<std::string>& hostLoadout, const std::vector<std::string>& guestLoadout,
                       const std::vector<int32_t>& hostHand, const std::vector<int32_t>& guestHand);
    // The expiry line against the server's clock; nothing on a card without one.
    void UpdateExpiryDisplay();

    const Replays::tSharedReplay& GetReplay() const { return m_pReplay; }
    CSprite* GetThumbnail() const { return m_pThumbnail; }
    CTextObject* GetGameModeText() const { return m_pGameModeText; }
    CTextObject* GetExpiryText() const { return m_pExpiryText; }
    CSprite* GetTournamentIcon() const { return m_pTournamentIcon; }
    CTextObject* GetLeftText() const { return m_pLeftText; }
    CTextObject* GetCentreText() const { return m_pCentreText; }
    CTextObject* GetRightText() const { return m_pRightText; }
    CBasePositionableObject* GetPlayerRow(int index) const { return m_PlayerRows[index != 0 ? 1 : 0]; }
    // The names shown in a player's row (the first child), or null.
    CTextObject* GetPlayerName(int index) const;
    // The sheet of the open tournament's season theme the card wears; empty for an ordinary card.
    const std::string& GetThemeSheet() const { return m_sThemeSheet; }
    // The open tournament's stage, group and round under the thumbnail, or null.
    CTextObject* GetStageText() const { return m_pStageText; }
    // How many tower slots a player's row draws.
    size_t GetLoadoutIconCount(int index) const;
    // The battle cards a player's row draws for a record without a loadout, in hand order.
    const std::vector<CBattleCardDisplayItem*>& GetHandCards(int index) const
    {
        return m_HandCards[index != 0 ? 1 : 0];
    }

    // The tower names a card draws for a loadout: the test towers left out.
    static std::vector<std::string> FilterLoadout(const std::vector<std::string>& loadout, class CTowerFactory* towers);

private:
    CSprite* MakeSprite(CBasePositionableObject* parent, CVec2 at, const std::string& sheet, const std::string& frame);
    void FillPlayerRow(int index);
    void FillInfoLine();
    void FillIcons();
    // The open tournament's look: its season's frames, its icon, name and stage strip.
    void ApplyTheme(const std::string& sheet);
    void FillOpenTournament(uint32_t openIndex);

    CGameSystemPointers* m_pPointers = nullptr;
    CTextureManager* m_pTextures = nullptr;
    std::shared_ptr<CFont> m_pSmallFont;
    std::shared_ptr<CFont> m_pTitleFont;
    std::shared_ptr<CFont> m_pStageFont;
    CNineSlice* m_pBackground = nullptr; // children of the card, deleted with it
    CNineSlice* m_pPlayerPanel = nullptr;
    CSprite* m_pThumbnail = nullptr;
    CColouredQuad* m_pShade = nullptr;
    CBasePositionableObject* m_pMapAnchors[2] = {nullptr, nullptr};
    CTextObject* m_pGameModeText = nullptr;
    CTextObject* m_pExpiryText = nullptr;
    CSprite* m_pTournamentIcon = nullptr;
    CBasePositionableObject* m_PlayerRows[2] = {nullptr, nullptr};
    std::vector<CSprite*> m_LoadoutIcons[2];
    std::vector<CBattleCardDisplayItem*> m_HandCards[2]; // in the player rows, deleted with them
    CBasePositionableObject* m_pInfoLine = nullptr;
    CTextObject* m_pLeftText = nullptr;
    CTextObject* m_pCentreText = nullptr;
    CTextObject* m_pRightText = nullptr;
    CSprite* m_pLikeIcon = nullptr;
    CTextObject* m_pStageText = nullptr;
    std::string m_sThemeSheet;
    Replays::tSharedReplay m_pReplay;
};
