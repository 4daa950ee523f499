#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Event.h"
#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"

// The events by which the relay, in-game, rematch and invitation states meet the screens. Each is
// sent at once through the event manager, which owns it.
namespace MatchmakingEvents
{
// Posted every frame by whoever waits for the match (the lobby, the matchmaking screen, the
// tournament service) until the handshake answers with CMatchReadyEvent.
class CCheckMatchReadyEvent : public IEvent
{
};

// The match may begin: the match data with its map, and what the lobby and the game need to know
// about the opponent, from the opponent's player information.
class CMatchReadyEvent : public IEvent
{
public:
    struct SOpponent
    {
        std::string accountID;
        std::string name;
        std::string quibDecal;
        std::string profileSkin;
        std::string projectileSkin;
        std::vector<std::string> towerSkins;
        std::string clanID;
        // The payload's 64-bit counts, truncated to 32 bits.
        uint32_t wins = 0;
        uint32_t cardWins = 0;
        uint32_t standardWins = 0;
        uint32_t losses = 0;
        uint32_t cardLosses = 0;
        uint32_t standardLosses = 0;
        uint32_t battleScore = 0;
        uint32_t medallions = 0;
        std::string analyticsUserID;
        int networkType = 0; // an eNetworkType value
    };

    CMatchReadyEvent(const std::string& map, const CMatchData& match, bool privateMatch,
                     const std::string& tournamentID, SOpponent opponent)
        : m_Map(map), m_Match(match), m_bPrivate(privateMatch), m_TournamentID(tournamentID),
          m_Opponent(std::move(opponent))
    {
    }

    std::string m_Map;
    CMatchData m_Match;
    bool m_bPrivate = false; // the opponent's private-match flag
    std::string m_TournamentID;
    SOpponent m_Opponent;
};

// The invitee dropped a private-match invitation (or declined it on a screen).
class CPrivateInviteDeclinedEvent : public IEvent
{
public:
    explicit CPrivateInviteDeclinedEvent(CPrivateMatchInvite invite) : m_Invite(std::move(invite)) {}
    CPrivateMatchInvite m_Invite;
};

// The invitee took up a private-match invitation on its screen; matchmaking is to join it.
class CPrivateInviteAcceptedEvent : public IEvent
{
public:
    explicit CPrivateInviteAcceptedEvent(CPrivateMatchInvite invite) : m_Invite(std::move(invite)) {}
    CPrivateMatchInvite m_Invite;
};

// An invitation was stored for its invitees.
class CPrivateInviteSent : public IEvent
{
public:
    explicit CPrivateInviteSent(std::shared_ptr<CPrivateMatchInvite> invite) : m_pInvite(std::move(invite)) {}
    std::shared_ptr<CPrivateMatchInvite> m_pInvite;
};

// The screens' listener is ready to show one pending invitation.
class CNotifyInvitedPrivateGamesEvent : public IEvent
{
};

// An invitation whose inviter's statistics are known, ready to be shown.
class CPrivateInviteReceivedEvent : public IEvent
{
public:
    explicit CPrivateInviteReceivedEvent(CPrivateMatchInvite invite) : m_Invite(std::move(invite)) {}
    CPrivateMatchInvite m_Invite;
};

// The match's duration, posted by the in-game screen.
class CSetMatchDurationEvent : public IEvent
{
public:
    explicit CSetMatchDurationEvent(uint64_t milliseconds) : m_Milliseconds(milliseconds) {}
    uint64_t m_Milliseconds = 0;
};

// The opponent's disconnect from the lobby is final.
class CLobbyOpponentDisconnected : public IEvent
{
};

// A rematch's new match exists; the lobby tells the opponent and closes the old connection.
class CRematchReadyEvent : public IEvent
{
public:
    explicit CRematchReadyEvent(CMatchData match) : m_Match(std::move(match)) {}
    CMatchData m_Match;
};

// The lobby's rematch sync is complete: on to the new match's relay.
class CRematchProceedEvent : public IEvent
{
};
} // namespace MatchmakingEvents
