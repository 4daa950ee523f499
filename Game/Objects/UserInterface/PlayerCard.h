#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Objects/Profile/PlayerStats.h"

class CAssetBag;
class CCompoundSprite;
namespace NGuild
{
class CFetchGuildInfoWrapper;
}
class CFont;
class CSprite;
class CGameSystemPointers;
class CTextObject;

// How a lobby player card is made: the panel of the player's profile skin (else of its colour)
// from the folder, and what it shows.
struct SPlayerCardLook
{
    CGameSystemPointers* pointers = nullptr;
    std::shared_ptr<CFont> font{};
    std::string folder = "Assets/JSON/UILayout/Lobby Screen/Profiles/";
    SPlayerStats stats{""};
    bool blue = true;           // the local player's card; the opponent's is red
    bool winPercentage = false; // "%llu%%" of games won, else wins and losses
    uint32_t gameMode = 0;      // Card Battle shows its own wins and losses
    bool mirrored = false;      // laid out right to left
    bool highlighted = false;
    std::string profileSkin; // the player's profile skin id; empty for none
    std::string clanId;      // the player's clan; empty for none
};

// A player's card in the lobby: the panel (the profile skin's, else the side's colour), the avatar,
// the name, the clan (its name fetched from the clan service by id), the featured badge and the
// record beside its icons, with the marks the lobby's steps show on it (ready, waiting for the
// player to join, map skipped).
class CPlayerCard : public CBasePositionableObject
{
public:
    static constexpr uint32_t kCardBattleMode = 3;
    static constexpr float kWidth = 150.0f;
    static constexpr float kHeight = 62.0f;

    explicit CPlayerCard(const SPlayerCardLook& look);
    ~CPlayerCard() override;

    // --- Commands ---
    // Shows the statistics anew for the game mode.
    void UpdatePlayerStats(const SPlayerStats& stats, uint32_t gameMode);
    void SetReady(bool ready);
    void HideReadyState() { SetReady(false); }
    void ShowAwaitingPlayerJoin(bool show);
    void ShowSkip(bool show);
    // Shows the clan keys the winner's clan earned, counted on the card; a count below 1 shows
    // nothing.
    void PlayKeyAnimation(int32_t keys);
    void HideKeyAnimation();
    // Shows the card anew for another record: its statistics for the game mode, profile skin and
    // clan (the asset bag holds what the card draws; the card keeps using its own).
    void Refresh(const std::shared_ptr<CAssetBag>& assets, const SPlayerStats& stats, const std::string& profileSkin,
                 const std::string& clanId, uint32_t gameMode);

    // --- Per frame ---
    // Places the losses' pair again once the wins' number is measured (its font may load after
    // the card is built), and shows the clan's name once its fetch has answered.
    void Process(const SGameTime& time) override;

    // --- Queries ---
    // The record line: the rounded-down share of games won ("0%" before any game), or "wins losses"
    // (the card battles' own counts in that mode).
    static std::string FormatRecord(const SPlayerStats& stats, uint32_t gameMode, bool winPercentage);
    // The panel layout the card shows: the profile skin's when the skin list knows it, else the
    // side's colour followed by "_player_profile_panel.json".
    static std::string PanelLayoutName(CGameSystemPointers* pointers, const std::string& profileSkin, bool blue);
    const std::string& GetPanelLayout() const { return m_sPanelLayout; }
    const CCompoundSprite* GetPanel() const { return m_pPanel; }
    // The record's icons: one beside a share won, one each beside wins and losses.
    const CSprite* GetWinsIcon() const { return m_pWinsIcon; }
    const CSprite* GetLossesIcon() const { return m_pLossesIcon; }
    const CTextObject* GetRecordTextObject() const { return m_pRecordText; }
    const CTextObject* GetLossesTextObject() const { return m_pLossesText; }
    const std::string& GetRecordText() const { return m_sRecord; }
    const std::string& GetName() const { return m_sName; }
    bool IsReadyShown() const;
    bool IsAwaitingShown() const;
    bool IsSkipShown() const;
    bool IsKeyAnimationShown() const;
    int32_t GetKeyCount() const { return m_iKeys; }
    const std::string& GetKeyText() const;
    const std::string& GetProfileSkin() const { return m_sProfileSkin; }
    const std::string& GetClanId() const { return m_sClanId; }
    // The clan's name as shown; empty while it is fetched, without a clan, or when the fetch failed.
    const std::string& GetClanName() const;
    // The featured badge's drawing; null when the player features none the game can draw.
    const CBasePositionableObject* GetBadge() const { return m_pBadge; }
    bool IsBlue() const { return m_bBlue; }
    float GetW() const override { return kWidth; }
    float GetH() const override { return kHeight; }

private:
    // Sets the text's scale and shrinks it to fit the card from where it starts.
    void FitToCard(CTextObject& text, float scale);
    CTextObject* AddText(const std::string& text, CVec2 position, SPRITE_ALIGNMENT alignX);
    // Replaces the panel with the one of the profile skin (or the side's colour).
    void BuildPanel(const std::string& profileSkin);
    // Puts the record's texts beside their icons, towards the card's outer end.
    void PlaceRecord();
    // Starts fetching the clan's name (none without a clan id); the name shows when it answers.
    void FetchClan(const std::string& clanId);
    // Replaces the badge with the one the statistics feature.
    void BuildBadge(const SPlayerStats& stats);

    CGameSystemPointers* m_pPointers = nullptr;
    std::shared_ptr<CFont> m_pFont;
    std::string m_sFolder;
    std::string m_sPanelLayout;
    float m_fRecordX = 0.0f;
    float m_fPlacedWinsWidth = -1.0f; // the wins' width PlaceRecord last used
    bool m_bBlue = true;
    bool m_bWinPercentage = false;
    bool m_bMirrored = false;
    std::string m_sName;
    std::string m_sRecord;
    std::string m_sProfileSkin;
    std::string m_sClanId;
    int32_t m_iKeys = 0;
    CBasePositionableObject* m_pPanelHolder = nullptr; // the tree owns the nodes
    CCompoundSprite* m_pPanel = nullptr;
    CCompoundSprite* m_pAvatar = nullptr;
    CTextObject* m_pNameText = nullptr;
    CTextObject* m_pRecordText = nullptr; // the share won, or the wins
    CTextObject* m_pLossesText = nullptr; // shown only with wins and losses
    CSprite* m_pWinsIcon = nullptr;
    CSprite* m_pLossesIcon = nullptr;
    CTextObject* m_pReadyText = nullptr;
    CTextObject* m_pAwaitingText = nullptr;
    CTextObject* m_pSkipText = nullptr;
    CTextObject* m_pKeyText = nullptr;
    CTextObject* m_pClanText = nullptr;
    CBasePositionableObject* m_pBadgeHolder = nullptr;
    CBasePositionableObject* m_pBadge = nullptr;
    std::string m_sBadgeId; // the featured badge drawn now
    std::shared_ptr<NGuild::CFetchGuildInfoWrapper> m_pClanFetch;
};
