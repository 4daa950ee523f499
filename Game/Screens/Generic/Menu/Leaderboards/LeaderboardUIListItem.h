#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Game/Objects/Profile/PlayerStats.h"

class CAssetBag;
class CColouredButton;
class CColouredQuad;
class CGameSystemPointers;
class CSprite;
class CTextObject;
class CValueDisplay;

// One row of the leaderboard's list: rank, prize, flag or avatar, name and score over a "Stats"
// button. It asks for its player's public statistics the first frame it is visible, and fades out
// over the last 20 points at the list's edges, where its button stops answering.
class CLeaderboardUIListItem : public CUIListItem
{
public:
    CLeaderboardUIListItem(CVec2 size, CGameSystemPointers* pointers);

    void Process(const SGameTime& time) override;
    // The alpha of everything the row shows.
    void SetAlphaf_r(float alpha);
    // Downloaded statistics: the flag, the avatar and the name follow them.
    void SetPlayerStats(const SPlayerStats& stats, CGameSystemPointers* pointers, const std::shared_ptr<CAssetBag>& bag,
                        bool showFlag, bool showAvatar);
    // The name in its column: whole, shrunk a little where it must be, and cut to the words that
    // fit only below that.
    void ShowName(const std::string& name);
    // The row's alpha at a y in a list of the height: 0 beyond 10 points outside, a 20-point ramp
    // across each edge, else 1.
    static float EdgeAlpha(float y, float listHeight);

    const SPlayerStats& GetStats() const { return m_Stats; }
    bool IsStatsRequested() const { return m_bStatsRequested; }

    SPlayerStats m_Stats{""};
    CSprite* m_pBadgeSprite = nullptr;
    CBasePositionableObject* m_pBadge = nullptr;
    CValueDisplay* m_pPrizeValue = nullptr;
    CSprite* m_pFlag = nullptr;
    CBasePositionableObject* m_pAvatar = nullptr;
    CTextObject* m_pRankText = nullptr;
    CTextObject* m_pNameText = nullptr;
    CValueDisplay* m_pScoreValue = nullptr;
    CColouredQuad* m_pHighlight = nullptr;
    CColouredButton* m_pStatsButton = nullptr;
    CTextObject* m_pNoScoreText = nullptr;
    CBasePositionableObject* m_pContent = nullptr;
    bool m_bStatsRequested = false;
    CGameSystemPointers* m_pPointers = nullptr;
};
