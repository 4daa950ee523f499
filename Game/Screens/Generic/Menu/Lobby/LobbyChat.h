#pragma once

#include <array>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Objects/Chat/CannedChatChoices.h"

class CBasePositionableObject;
class CCannedChatMessageDisplay;
class CGameSystemPointers;
struct SGameTime;
struct SLobbyData;

// Canned chat in a lobby step: a phrase display per player and the choices panel, in a group of
// their own under the step's panel. The net handler turns picks and received phrases into the
// lobby data's pending messages; this shows them. Main thread only.
class CLobbyChat
{
public:
    // Where the three parts stand in the parent's space.
    struct SPlacement
    {
        CVec2 player0;
        CVec2 player1;
        CVec2 choices;
    };

    // Both displays start disabled, the choices hidden.
    CLobbyChat(CGameSystemPointers* pointers, CBasePositionableObject* parent, ECannedChatLocation::Enum location,
               const SPlacement& placement);
    // The group and everything in it leave the parent.
    ~CLobbyChat();
    CLobbyChat(const CLobbyChat&) = delete;
    CLobbyChat& operator=(const CLobbyChat&) = delete;

    // --- Commands ---
    void SetDisplaysEnabled(bool enabled);
    // The choices are offered or taken away (and closed).
    void SetChoicesEnabled(bool enabled);
    // Each player's pending phrase goes onto that player's display; the lobby's pending phrases
    // are then cleared.
    void ShowPending(SLobbyData& lobby);
    // The open fan takes the input; true when the rest of the screen must get none.
    bool Input(const SGameTime& time);
    // Closes an open fan; true when one was open.
    bool Close();

    // --- Queries ---
    CCannedChatChoices* GetChoices() const { return m_pChoices; }
    // Null for an index other than 0 or 1.
    CCannedChatMessageDisplay* GetDisplay(int player) const;
    CBasePositionableObject* GetGroup() const { return m_pGroup; }

private:
    CBasePositionableObject* m_pGroup = nullptr;            // owned; under the parent
    CCannedChatChoices* m_pChoices = nullptr;               // in the group
    std::array<CCannedChatMessageDisplay*, 2> m_Displays{}; // in the group
};
