#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Game/Objects/Profile/PlayerStats.h"

// Who invites to a private match: the inviter's account ids on the online services and on the
// other login providers (empty when unknown).
class CPrivateMatchInviterIDs
{
public:
    CPrivateMatchInviterIDs() = default;
    CPrivateMatchInviterIDs(const std::string& brID, const std::string& fbID, const std::string& gcID,
                            const std::string& gpID, const std::string& stID);

    std::string BRID;
    std::string FBID;
    std::string GCID;
    std::string GPID;
    std::string STID;
};

// One private-match invitation, as the invitation store holds it for the invitees' provider ids.
// Received invitations are held by value; the one being sent is shared with the event that
// reports it.
class CPrivateMatchInvite
{
public:
    CPrivateMatchInvite() = default;
    CPrivateMatchInvite(const std::string& matchID, uint32_t roomCRC, const CPrivateMatchInviterIDs& inviterIDs,
                        const std::string& matchmakingVersion, uint64_t createdAt);

    std::string matchID;
    uint32_t roomCRC = 0;
    CPrivateMatchInviterIDs inviterIDs;
    // Received: the local player's ids it was found under; sent: the invitees' ids.
    std::set<std::string> providerIDs;
    SPlayerStats inviterStats{std::string()};
    std::string matchmakingVersion;
    uint64_t createdAt = 0; // as the store reports it; 0 on a sent invitation
};

// A player's provider-id list: the non-empty ids among BRID, FBID, GCID, GPID, STID, in that order.
std::vector<std::string> GetProviderIDs(const SPlayerStats& stats);

// The metadata text stored with an invitation: the inviter's non-empty ids, the version and the
// room checksum.
std::string WriteInviteMetadata(const CPrivateMatchInvite& invite);

// Reads an invitation of the given match from its metadata text. Text that is not JSON, or that
// lacks "inviterIDs", its "BRID" or "roomCRC" (or holds them as another type), is logged and
// answers nothing.
std::optional<CPrivateMatchInvite> ReadInviteMetadata(const std::string& matchID, const std::string& metadata,
                                                      uint64_t createdAt);

// An id the invitation requests may carry: letters, digits, '_' and '-', at most 128 characters.
bool IsValidInviteID(const std::string& id);
