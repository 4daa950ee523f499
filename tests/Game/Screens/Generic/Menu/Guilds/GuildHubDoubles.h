#pragma once

// The clan hub with no services behind it: its fetch and membership repair are the test's own
// chains, answering at once with a prepared clan, for the player "me". Shared by the headless hub
// tests and the window test.
#include <memory>
#include <string>
#include <utility>

#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoScreen.h"
#include "Game/Tasks/TaskBase.h"
#include "tests/Support/ScopedSignIn.h"

namespace GuildHubTest
{
inline constexpr const char* kMe = "me";

// A fetch that, when updated, fills the hub's record with the prepared clan.
class CPreparedFetch : public TaskBase
{
public:
    CPreparedFetch(NGuild::SGuildInfo* target, NGuild::SGuildInfo prepared) : m_pTarget(target), m_prepared(prepared) {}
    void Start() override {}
    bool Update() override
    {
        *m_pTarget = m_prepared;
        return true;
    }

private:
    NGuild::SGuildInfo* m_pTarget;
    NGuild::SGuildInfo m_prepared;
};

// A membership repair that finishes at once with the prepared answer.
class CPreparedSync : public NGuild::CSyncLocalGuildState
{
public:
    CPreparedSync(CGameSystemPointers* pointers, bool inGuild, NGuild::SGuildInfo guild)
        : NGuild::CSyncLocalGuildState(pointers, kMe)
    {
        m_bInGuild = inGuild;
        m_Guild = std::move(guild);
    }
    void Start() override {}
    bool Update() override
    {
        m_bDone = true;
        return true;
    }
};

// The hub whose chains answer with the test's clan.
class CTestHub : public CGuildInfoScreen
{
public:
    using CGuildInfoScreen::CGuildInfoScreen;

    NGuild::SGuildInfo served; // what each fetch brings
    bool syncInGuild = false;  // what the repair finds
    NGuild::SGuildInfo syncGuild;
    int fetches = 0;
    int syncs = 0;

protected:
    std::shared_ptr<TaskBase> MakeFetchTask() override
    {
        ++fetches;
        eFetchError = NGuild::EError::ERR_GUILD_NO_ERROR;
        return std::make_shared<CPreparedFetch>(&sGuildInfo, served);
    }
    std::shared_ptr<NGuild::CSyncLocalGuildState> MakeSyncTask() override
    {
        ++syncs;
        return std::make_shared<CPreparedSync>(m_pGamePointers, syncInGuild, syncGuild);
    }

private:
    CScopedSignIn m_SignedIn{BRResponseUser{kMe}}; // the clan screens read the signed-in id from the session
};

inline NGuild::SMemberInfo Member(const std::string& id, const std::string& name, int32_t level, int64_t score = 0)
{
    NGuild::SMemberInfo member;
    member.sMemberID = id;
    member.sStats.Name = name;
    member.ePermissions = level;
    member.iScore = score;
    return member;
}

inline NGuild::SGuildInfo Clan(const std::string& id, const std::string& name, int32_t status)
{
    NGuild::SGuildInfo guild;
    guild.sGuildID = id;
    guild.sGuildName = name;
    guild.eStatus = status;
    guild.sOwnerID = "boss";
    guild.mMembers["boss"] = Member("boss", "Boss", NGuild::EPermissions::LEADER, 10);
    guild.uiNumMembers = 1;
    return guild;
}
} // namespace GuildHubTest
