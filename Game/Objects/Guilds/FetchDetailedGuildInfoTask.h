#pragma once

#include <map>
#include <string>

#include "Game/Objects/Guilds/GuildError.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Objects/Leaderboards/LeaderboardRecords.h"
#include "Game/Tasks/CompoundTask.h"

class CGameSystemPointers;

namespace NGuild
{
// The base of the clan fetch chains: the clan record to fill, the caller's error slot, and
// private slots for the member-list and statistics steps, whose failures stop nothing and never
// reach the caller.
class CFetchGuildInfoCompoundTask : public CompoundTask
{
public:
    // The private slots start from `initial`, the caller's error value.
    CFetchGuildInfoCompoundTask(SGuildInfo* guild, EError::Enum* error, EError::Enum initial);

protected:
    SGuildInfo* m_pGuild;
    EError::Enum* m_pError;
    EError::Enum m_eMembersError;
    EError::Enum m_eStatsError;
};

// A clan with its score, members, their statistics and contributions, and the war chest of the
// session's week (a past week by its id, with SPECIFIED).
class CFetchDetailedGuildInfoTask : public CFetchGuildInfoCompoundTask
{
public:
    CFetchDetailedGuildInfoTask(CGameSystemPointers* pointers, const std::string& guildID, const std::string& playerID,
                                SGuildInfo* guild, EError::Enum* error,
                                NLeaderboard::ESession session = NLeaderboard::CURRENT,
                                const std::string& weekID = std::string());
};

// The same without the war chest.
class CFetchLimitedGuildInfoTask : public CFetchGuildInfoCompoundTask
{
public:
    CFetchLimitedGuildInfoTask(CGameSystemPointers* pointers, const std::string& guildID, const std::string& playerID,
                               SGuildInfo* guild, EError::Enum* error,
                               NLeaderboard::ESession session = NLeaderboard::CURRENT);
};

// A clan with its score, members and their statistics, into a record of its own, with each
// step's error kept apart ("guild", "members", "stats").
class CFetchBasicGuildInfoTask : public CFetchGuildInfoCompoundTask
{
public:
    CFetchBasicGuildInfoTask(CGameSystemPointers* pointers, const std::string& guildID,
                             const std::string& unusedID = std::string(),
                             NLeaderboard::ESession unusedSession = NLeaderboard::CURRENT);

    bool GetHasErrors() const;

    SGuildInfo m_Guild;
    EError::Enum m_eError = EError::ERR_GUILD_NO_ERROR;
    std::map<std::string, EError::Enum> m_StepErrors;
};

// A clan's record and score only, into a record of its own; an empty id finishes at once with
// ERR_GUILD_INTERNAL_NO_GUILD.
class CFetchGuildInfoWrapper : public CompoundTask
{
public:
    CFetchGuildInfoWrapper(CGameSystemPointers* pointers, const std::string& guildID);

    bool Update() override;

    std::string m_sGuildID;
    CGameSystemPointers* m_pPointers;
    bool m_bDone = false;
    SGuildInfo m_Guild;
    EError::Enum m_eError = EError::ERR_GUILD_NO_ERROR;
};

// Brings the profile's clan history in step with the service: the player's clan and its member
// list are fetched, then a join or leave is recorded as needed and the profile saved. A failed
// or inconsistent answer changes nothing.
class CSyncLocalGuildState : public CompoundTask
{
public:
    CSyncLocalGuildState(CGameSystemPointers* pointers, const std::string& playerID);

    bool Update() override;

    std::string m_sPlayerID;
    CGameSystemPointers* m_pPointers;
    bool m_bDone = false;
    bool m_bInGuild = false;
    SGuildInfo m_Guild;
    EError::Enum m_eStatusError = EError::ERR_GUILD_NO_ERROR;
    EError::Enum m_eMembersError = EError::ERR_GUILD_NO_ERROR;

private:
    void CorrectProfile();
};
} // namespace NGuild
