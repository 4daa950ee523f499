#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Guilds/GuildError.h"
#include "Game/Objects/Guilds/GuildEvents.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Objects/Leaderboards/LeaderboardRanks.h"
#include "Game/Objects/Leaderboards/LeaderboardRecords.h"
#include "Game/Tasks/TaskBase.h"

class CEventManager;
class CGameSystemPointers;
class CPlayerStatsReceivedEvent;

namespace NGuild
{
using MemberMap = std::map<std::string, SMemberInfo>;

// How long a clan task waits for its answers before it gives up with ERR_GUILD_BAD_RESPONSE: the
// requests have deadlines of their own, this catches an answer that never comes.
constexpr double kGuildTaskDeadlineSeconds = 60.0;

// The deadline of one task, on the game's clock.
class CGuildTaskDeadline
{
public:
    void Begin();
    bool HasPassed() const;

private:
    double m_started = -1.0;
};

// What every clan task shares: the pointer bag, the error slot it reports into, its request's
// number, its done flag and its deadline. A task begins its deadline and its request in Start and
// sets the done flag from its answer; Update reports it finished when done (or, for most tasks,
// when the slot holds an error), and ends a task whose answer has not come by the deadline.
class CGuildTask : public TaskBase
{
public:
    bool Update() override;

protected:
    // With `endsOnError` false the task runs on whatever the slot holds.
    CGuildTask(CGameSystemPointers* pointers, EError::Enum* error, bool endsOnError = true);

    // Stops hearing answers: the deadline has passed.
    virtual void StopWaiting() = 0;
    // Sets the slot (when there is one).
    void SetError(EError::Enum code) const;
    bool HasError() const;
    CEventManager* Events() const;
    eREACH_Availability Reachability() const;

    CGameSystemPointers* m_pPointers;
    EError::Enum* m_pError;
    uint32_t m_uiRequestID = 0;
    bool m_bDone = false;
    CGuildTaskDeadline m_Deadline;

private:
    bool m_bEndsOnError;
};

// The clan's record (from the service) and its score on the clans' overall board. The record
// keeps its members and war chest.
class CFetchGuildInfoTask : public CGuildTask,
                            public CObserver<CFetchGuildsResultEvent>,
                            public CObserver<NLeaderboard::CRanksReceivedEvent>
{
public:
    CFetchGuildInfoTask(CGameSystemPointers* pointers, std::string guildID, SGuildInfo* guild, EError::Enum* error);

    void Start() override;

    using CObserver<CFetchGuildsResultEvent>::HandleEvent;
    using CObserver<NLeaderboard::CRanksReceivedEvent>::HandleEvent;
    void HandleEvent(CFetchGuildsResultEvent* event) override;
    void HandleEvent(NLeaderboard::CRanksReceivedEvent* event) override;

private:
    void StopWaiting() override;

    std::string m_sGuildID;
    SGuildInfo* m_pGuild;
    NLeaderboard::SLeaderboardInfo m_Board{NLeaderboard::EType::WORLD, NLeaderboard::CURRENT, "", "", false};
    std::string m_sBoardKey; // the lookup id of the rank request
};

// The clan's members (applicants included) into a member map.
class CFetchGuildMembersTask : public CGuildTask, public CObserver<CFetchMembersResultEvent>
{
public:
    CFetchGuildMembersTask(CGameSystemPointers* pointers, const SGuildInfo* guild, MemberMap* members,
                           EError::Enum* error);

    void Start() override;
    void HandleEvent(CFetchMembersResultEvent* event) override;

private:
    void StopWaiting() override;

    const SGuildInfo* m_pGuild;
    MemberMap* m_pMembers;
};

// Every member's public statistics. An earlier error in the slot skips it.
class CFetchGuildMemberStatsTask : public CGuildTask, public CObserver<CPlayerStatsReceivedEvent>
{
public:
    CFetchGuildMemberStatsTask(CGameSystemPointers* pointers, MemberMap* members, EError::Enum* error);

    void Start() override;
    void HandleEvent(CPlayerStatsReceivedEvent* event) override;

private:
    void StopWaiting() override;

    MemberMap* m_pMembers;
    // Members asked for and not yet answered: an answer counts once, and only for a member.
    std::set<std::string> m_Waiting;
    int32_t m_iAnswers = 0;
};

// The clan a player belongs to, if any.
class CFetchPlayerGuildStatusTask : public CGuildTask, public CObserver<CGetMemberGuildEvent>
{
public:
    CFetchPlayerGuildStatusTask(CGameSystemPointers* pointers, std::string playerID, bool* inGuild, SGuildInfo* guild,
                                EError::Enum* error);

    void Start() override;
    void HandleEvent(CGetMemberGuildEvent* event) override;

private:
    void StopWaiting() override;

    std::string m_sPlayerID;
    bool* m_pInGuild;
    SGuildInfo* m_pGuild;
};

// Every member's keys and war-chest spend of a week, from the clan's raw boards.
class CFetchGuildMemberContributionsTask : public CGuildTask, public CObserver<NLeaderboard::CRanksReceivedEvent>
{
public:
    CFetchGuildMemberContributionsTask(CGameSystemPointers* pointers, std::string guildID, MemberMap* members,
                                       EError::Enum* error, NLeaderboard::ESession session, std::string weekID);

    void Start() override;
    void HandleEvent(NLeaderboard::CRanksReceivedEvent* event) override;

private:
    void StopWaiting() override;

    std::string m_sGuildID;
    NLeaderboard::ESession m_eSession;
    std::string m_sWeekID;
    MemberMap* m_pMembers;
    std::string m_sOverallKey; // lookup ids of the two boards asked for
    std::string m_sSpendKey;
};

// The clan's war chest of a week: the player's medallions and keys, the clan's keys, spend and
// heroes, and the tier reached.
class CFetchWarChestTask : public CGuildTask, public CObserver<NLeaderboard::CRanksReceivedEvent>
{
public:
    CFetchWarChestTask(CGameSystemPointers* pointers, std::string guildID, std::string playerID, MemberMap* members,
                       SWarChestInfo* chest, EError::Enum* error, NLeaderboard::ESession session, std::string weekID);

    void Start() override;
    void HandleEvent(NLeaderboard::CRanksReceivedEvent* event) override;

private:
    void StopWaiting() override;

    std::string m_sGuildID;
    std::string m_sPlayerID;
    MemberMap* m_pMembers;
    NLeaderboard::ESession m_eSession;
    std::string m_sWeekID;
    SWarChestInfo* m_pChest;
    std::set<std::string> m_Keys; // lookup ids of the boards asked for
};

// Whole war-chest units of a spend in US cents.
int64_t SpendUnits(int64_t cents);
} // namespace NGuild
