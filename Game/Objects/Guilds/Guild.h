#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Game/Objects/Guilds/GuildError.h"
#include "Game/Objects/Guilds/GuildStructs.h"

class CBaseFileIO;
class CEventManager;
struct BRError;

namespace NGuild
{
class CGuildEvent;

// The clan requests. Each checks the network, the session and its arguments, asks the clan
// service and answers with exactly one result event of its own type, sent at once through the
// event manager: during the call when a check fails, else from the reply in a later frame. Each
// returns the request's number, which its event carries; callers subscribe before they call.
// Main thread only.
uint32_t CreateGuild(CEventManager* events, eREACH_Availability reachability, const SGuildInfo& guild);
uint32_t UpdateGuild(CEventManager* events, eREACH_Availability reachability, const SGuildInfo& guild);
// One page of 30 clans of a search: by status bits (-1: any), name, clan id and fullness.
uint32_t FindGuilds(CEventManager* events, eREACH_Availability reachability, int32_t page, bool showFull,
                    int32_t statusMask, const std::string& name, const std::string& guildID);
// Clans by id, from the service or (without it) from the public clan files.
uint32_t FetchGuilds(CEventManager* events, eREACH_Availability reachability, CBaseFileIO* files,
                     const std::vector<std::string>& guildIDs, bool useService);
uint32_t CheckGuildName(CEventManager* events, eREACH_Availability reachability, const std::string& name);
uint32_t JoinGuild(CEventManager* events, eREACH_Availability reachability, const std::string& guildID);
uint32_t LeaveGuild(CEventManager* events, eREACH_Availability reachability, const std::string& guildID,
                    bool allowDisband);
// The members named, or (none named) the first `limit` members.
uint32_t FetchMembers(CEventManager* events, eREACH_Availability reachability, const std::string& guildID,
                      uint64_t limit, const std::vector<std::string>& memberIDs);
uint32_t RemoveMember(CEventManager* events, eREACH_Availability reachability, const std::string& guildID,
                      const std::string& memberID);
uint32_t AcceptMember(CEventManager* events, eREACH_Availability reachability, const std::string& guildID,
                      const std::string& memberID, bool accept);
uint32_t AcceptMemberMulti(CEventManager* events, eREACH_Availability reachability, const std::string& guildID,
                           const std::vector<std::string>& memberIDs, bool accept);
// Grant or take away a level; MEMBER and below are refused.
uint32_t AddPermissions(CEventManager* events, eREACH_Availability reachability, const std::string& guildID,
                        const std::string& memberID, int32_t level);
uint32_t RemovePermissions(CEventManager* events, eREACH_Availability reachability, const std::string& guildID,
                           const std::string& memberID, int32_t level);
uint32_t UpdateOwner(CEventManager* events, eREACH_Availability reachability, const std::string& guildID,
                     const std::string& newOwnerID, int32_t oldOwnerLevel);
uint32_t GetMemberGuild(CEventManager* events, eREACH_Availability reachability, const std::string& userID);

// The search text: status, name, fullness and clan-id terms joined by " AND ", "*" for none. The
// random term draws from the game's rand(); the second form takes the draw.
std::string ConstructSearchQuery(int32_t statusMask, const std::string& name, bool showFull, bool random,
                                 const std::string& guildID);
std::string ConstructSearchQuery(int32_t statusMask, const std::string& name, bool showFull, bool random,
                                 const std::string& guildID, int32_t draw);
// The text with the search language's special characters escaped, so a name is only ever matched
// as words.
std::string EscapeSearchText(const std::string& text);
// A clan id safe to put in a file path: 1 to 64 letters, digits, '_' or '-'.
bool IsValidGuildID(const std::string& guildID);

// The public-file fetch itself, after FetchGuilds' checks.
uint32_t FetchGuildsByFile(CEventManager* events, CBaseFileIO* files, const std::vector<std::string>& guildIDs);

// State checks: the first failing one sets the code and text.
bool CheckGoogleReachable(eREACH_Availability reachability, EError::Enum& code, std::string& text);
bool CheckZelkSession(EError::Enum& code, std::string& text);
bool CheckValidState(eREACH_Availability reachability, bool needsSession, EError::Enum& code, std::string& text);
// Sends the prepared event as the failure when the state is not valid (and drops it when it is).
bool CheckValidStateAndSendError(CEventManager* events, std::unique_ptr<CGuildEvent> event,
                                 eREACH_Availability reachability, bool needsSession);
// Marks the event failed with the code and text, logs (or asserts) the text and sends it.
void SendGuildError(CEventManager* events, std::unique_ptr<CGuildEvent> event, EError::Enum code,
                    const std::string& text, bool assert);

// The member of that user id in the clan's member map, or null.
SMemberInfo* GetMemberInfo(const std::string& memberID, SGuildInfo& guild);
// Higher level, then more keys, then the signed-in player, then the smaller player id first.
bool SortByPermissionsScoreDescending(SMemberInfo a, SMemberInfo b);
// More keys first; equal keys by display name ignoring case.
bool SortByScoreDescending(const SMemberInfo* a, const SMemberInfo* b);

// The page size of searches.
constexpr uint64_t kGuildSearchPageSize = 30;
} // namespace NGuild
