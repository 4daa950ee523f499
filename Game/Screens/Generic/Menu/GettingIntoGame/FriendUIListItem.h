#pragma once

#include <string>

#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Game/Objects/Profile/PlayerStats.h"

class CBasePositionableObject;
class CColouredButton;
class CCompoundSprite;
class CGameSystemPointers;
class CPlayerOnlineStatusText;
class CSprite;
class CSpriteChangeButton;
class CStatCycleDisplay;
class CTextObject;

// One person on the friend challenge screen: platform icon or clan symbol, avatar, name, online
// status and cycling statistics, with "Challenge" and the whole row as "Stats". The row fades out
// near the list's edges and its buttons act only while it is mostly visible. The screen builds
// the parts (they live under the row's container node) and hands them over with SetParts.
class CFriendUIListItem : public CUIListItem
{
public:
    // The parts a row is drawn with; any may be null.
    struct SParts
    {
        CBasePositionableObject* container = nullptr; // slides in and out; holds every other part
        CSprite* avatar = nullptr;
        CTextObject* name = nullptr;
        CPlayerOnlineStatusText* onlineStatus = nullptr;
        CStatCycleDisplay* statDisplay = nullptr;
        CSprite* flag = nullptr;
        CCompoundSprite* serviceIcon = nullptr;
        CBasePositionableObject* clanSymbol = nullptr;
        CSpriteChangeButton* challengeButton = nullptr;
        CTextObject* challengeText = nullptr;
        CColouredButton* statsButton = nullptr; // its quad is the stripe of even rows
    };

    // Rows closer than this to an edge of the list fade.
    static constexpr float kFadeBand = 10.0f;

    CFriendUIListItem(CVec2 size, CGameSystemPointers* pointers);
    ~CFriendUIListItem() override;

    // --- Set-up ---
    void SetParts(const SParts& parts, const SPlayerStats& stats, const std::string& serviceKey);

    // --- Per frame ---
    // Outside its list's area the row is not selectable; inside it asks once for the person's
    // public record, stripes even rows and fades near the edges.
    void Process(const SGameTime& time) override;

    // --- Commands ---
    void SetAlphaf_r(float alpha);
    // The person's downloaded record: "Stats" works, the flag and the statistics show.
    void SetPlayerStats(const SPlayerStats& stats);

    // --- Queries ---
    // The row's alpha at y points below the top of a list h points tall.
    static float FadeAlpha(float y, float listHeight);
    // The row's centre measured down from the top edge of its list's area; 0 without a list.
    float GetYInList() const;
    const SPlayerStats& GetStats() const { return m_Stats; }
    const std::string& GetServiceKey() const { return m_sServiceKey; }
    const SParts& GetParts() const { return m_Parts; }
    bool IsSelectable() const { return m_bSelectable; }
    bool HasRequestedStats() const { return m_bStatsRequested; }
    // Whether the person is online in the menus or in a battle, as the status widget last heard.
    bool IsPersonOnline() const;

private:
    CGameSystemPointers* m_pPointers = nullptr;
    SPlayerStats m_Stats{std::string()};
    SParts m_Parts;
    std::string m_sServiceKey; // "fb", "gc", "gp", "steam", "guild" or empty
    bool m_bSelectable = true;
    bool m_bStatsRequested = false;
};
