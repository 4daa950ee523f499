#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"

namespace
{
// Ids come from other players' stored metadata and go into requests: kept short and plain.
constexpr size_t kLongestInviteID = 128;

// The text of a string member, or nothing when it is missing or not a string.
std::optional<std::string> InviteTextOf(const nlohmann::json& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}
} // namespace

CPrivateMatchInviterIDs::CPrivateMatchInviterIDs(const std::string& brID, const std::string& fbID,
                                                 const std::string& gcID, const std::string& gpID,
                                                 const std::string& stID)
    : BRID(brID), FBID(fbID), GCID(gcID), GPID(gpID), STID(stID)
{
}

CPrivateMatchInvite::CPrivateMatchInvite(const std::string& matchID_, uint32_t roomCRC_,
                                         const CPrivateMatchInviterIDs& inviterIDs_,
                                         const std::string& matchmakingVersion_, uint64_t createdAt_)
    : matchID(matchID_), roomCRC(roomCRC_), inviterIDs(inviterIDs_), matchmakingVersion(matchmakingVersion_),
      createdAt(createdAt_)
{
}

std::vector<std::string> GetProviderIDs(const SPlayerStats& stats)
{
    std::vector<std::string> ids;
    for (const std::string* id : {&stats.BRID, &stats.FBID, &stats.GCID, &stats.GPID, &stats.STID})
        if (!id->empty())
            ids.push_back(*id);
    return ids;
}

std::string WriteInviteMetadata(const CPrivateMatchInvite& invite)
{
    nlohmann::json inviter = nlohmann::json::object();
    const CPrivateMatchInviterIDs& ids = invite.inviterIDs;
    const std::pair<const char*, const std::string*> named[] = {
        {"BRID", &ids.BRID}, {"FBID", &ids.FBID}, {"GCID", &ids.GCID}, {"GPID", &ids.GPID}, {"STID", &ids.STID}};
    for (const auto& [key, value] : named)
        if (!value->empty())
            inviter[key] = *value;
    nlohmann::json metadata = nlohmann::json::object();
    metadata["inviterIDs"] = inviter;
    metadata["matchmakingVersion"] = invite.matchmakingVersion;
    metadata["roomCRC"] = invite.roomCRC;
    return metadata.dump();
}

std::optional<CPrivateMatchInvite> ReadInviteMetadata(const std::string& matchID, const std::string& metadata,
                                                      uint64_t createdAt)
{
    // 1. The text as JSON.
    const nlohmann::json parsed = nlohmann::json::parse(metadata, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
    {
        LOG_ERROR("Unable to parse JSON metadata for invite to match '%s', metadata: '%s'", matchID.c_str(),
                  metadata.c_str());
        return std::nullopt;
    }

    // 2. Who invites; the services id is required.
    auto inviter = parsed.find("inviterIDs");
    std::optional<std::string> brID;
    if (inviter != parsed.end() && inviter->is_object())
        brID = InviteTextOf(*inviter, "BRID");
    // 3. The room checksum is required and must fit 32 bits.
    auto room = parsed.find("roomCRC");
    const bool roomUsable = room != parsed.end() && room->is_number_unsigned() &&
                            room->get<uint64_t>() <= std::numeric_limits<uint32_t>::max();
    if (!brID || !roomUsable)
    {
        LOG_ERROR("Invite to match '%s' lacks its inviter or room checksum, metadata: '%s'", matchID.c_str(),
                  metadata.c_str());
        return std::nullopt;
    }

    // 4. The invitation, with no provider ids and no statistics yet.
    const CPrivateMatchInviterIDs ids(
        *brID, InviteTextOf(*inviter, "FBID").value_or(""), InviteTextOf(*inviter, "GCID").value_or(""),
        InviteTextOf(*inviter, "GPID").value_or(""), InviteTextOf(*inviter, "STID").value_or(""));
    return CPrivateMatchInvite(matchID, static_cast<uint32_t>(room->get<uint64_t>()), ids,
                               InviteTextOf(parsed, "matchmakingVersion").value_or(""), createdAt);
}

bool IsValidInviteID(const std::string& id)
{
    if (id.empty() || id.size() > kLongestInviteID)
        return false;
    for (char c : id)
    {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain)
            return false;
    }
    return true;
}
