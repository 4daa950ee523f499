#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"

#include <memory>
#include <optional>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Guilds/GuildTasks.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace NGuild
{
namespace
{
EError::Enum GuildSlotValue(const EError::Enum* error)
{
    return error ? *error : EError::ERR_GUILD_NO_ERROR;
}
} // namespace

CFetchGuildInfoCompoundTask::CFetchGuildInfoCompoundTask(SGuildInfo* guild, EError::Enum* error, EError::Enum initial)
    : m_pGuild(guild), m_pError(error), m_eMembersError(initial), m_eStatsError(initial)
{
}

CFetchDetailedGuildInfoTask::CFetchDetailedGuildInfoTask(CGameSystemPointers* pointers, const std::string& guildID,
                                                         const std::string& playerID, SGuildInfo* guild,
                                                         EError::Enum* error, NLeaderboard::ESession session,
                                                         const std::string& weekID)
    : CFetchGuildInfoCompoundTask(guild, error, GuildSlotValue(error))
{
    Queue(std::make_shared<CFetchGuildInfoTask>(pointers, guildID, m_pGuild, m_pError));
    Queue(std::make_shared<CFetchGuildMembersTask>(pointers, m_pGuild, &m_pGuild->mMembers, &m_eMembersError));
    Queue(std::make_shared<CFetchGuildMemberStatsTask>(pointers, &m_pGuild->mMembers, &m_eStatsError));
    Queue(std::make_shared<CFetchGuildMemberContributionsTask>(pointers, guildID, &m_pGuild->mMembers, m_pError,
                                                               session, weekID));
    Queue(std::make_shared<CFetchWarChestTask>(pointers, guildID, playerID, &m_pGuild->mMembers,
                                               &m_pGuild->sWarChestInfo, m_pError, session, weekID));
}

CFetchLimitedGuildInfoTask::CFetchLimitedGuildInfoTask(CGameSystemPointers* pointers, const std::string& guildID,
                                                       const std::string& /*playerID*/, SGuildInfo* guild,
                                                       EError::Enum* error, NLeaderboard::ESession session)
    : CFetchGuildInfoCompoundTask(guild, error, GuildSlotValue(error))
{
    Queue(std::make_shared<CFetchGuildInfoTask>(pointers, guildID, m_pGuild, m_pError));
    Queue(std::make_shared<CFetchGuildMembersTask>(pointers, m_pGuild, &m_pGuild->mMembers, &m_eMembersError));
    Queue(std::make_shared<CFetchGuildMemberStatsTask>(pointers, &m_pGuild->mMembers, &m_eStatsError));
    Queue(std::make_shared<CFetchGuildMemberContributionsTask>(pointers, guildID, &m_pGuild->mMembers, m_pError,
                                                               session, std::string()));
}

CFetchBasicGuildInfoTask::CFetchBasicGuildInfoTask(CGameSystemPointers* pointers, const std::string& guildID,
                                                   const std::string& /*unusedID*/,
                                                   NLeaderboard::ESession /*unusedSession*/)
    : CFetchGuildInfoCompoundTask(&m_Guild, &m_eError, EError::ERR_GUILD_NO_ERROR),
      m_StepErrors{{"guild", EError::ERR_GUILD_NO_ERROR},
                   {"members", EError::ERR_GUILD_NO_ERROR},
                   {"stats", EError::ERR_GUILD_NO_ERROR}}
{
    Queue(std::make_shared<CFetchGuildInfoTask>(pointers, guildID, &m_Guild, &m_StepErrors["guild"]));
    Queue(std::make_shared<CFetchGuildMembersTask>(pointers, &m_Guild, &m_Guild.mMembers, &m_StepErrors["members"]));
    Queue(std::make_shared<CFetchGuildMemberStatsTask>(pointers, &m_Guild.mMembers, &m_StepErrors["stats"]));
}

bool CFetchBasicGuildInfoTask::GetHasErrors() const
{
    for (const auto& [step, error] : m_StepErrors)
    {
        if (error != EError::ERR_GUILD_NO_ERROR)
            return true;
    }
    return false;
}

CFetchGuildInfoWrapper::CFetchGuildInfoWrapper(CGameSystemPointers* pointers, const std::string& guildID)
    : m_sGuildID(guildID), m_pPointers(pointers)
{
    if (m_sGuildID.empty())
    {
        m_eError = EError::ERR_GUILD_INTERNAL_NO_GUILD;
        m_bDone = true;
        return;
    }
    Queue(std::make_shared<CFetchGuildInfoTask>(pointers, m_sGuildID, &m_Guild, &m_eError));
}

bool CFetchGuildInfoWrapper::Update()
{
    if (m_bDone)
        return true;
    if (CompoundTask::Update())
        m_bDone = true;
    return m_bDone;
}

CSyncLocalGuildState::CSyncLocalGuildState(CGameSystemPointers* pointers, const std::string& playerID)
    : m_sPlayerID(playerID), m_pPointers(pointers)
{
    if (m_sPlayerID.empty())
    {
        m_eStatusError = EError::ERR_GUILD_INTERNAL_NO_GUILD;
        m_bDone = true;
        return;
    }
    Queue(std::make_shared<CFetchPlayerGuildStatusTask>(pointers, m_sPlayerID, &m_bInGuild, &m_Guild, &m_eStatusError));
    Queue(std::make_shared<CFetchGuildMembersTask>(pointers, &m_Guild, &m_Guild.mMembers, &m_eMembersError));
}

bool CSyncLocalGuildState::Update()
{
    if (m_bDone)
        return true;
    // 1. The queue first.
    if (!CompoundTask::Update())
        return false;
    // 2. A player in no clan has no member list to ask for.
    const bool membersGood = m_eMembersError == EError::ERR_GUILD_NO_ERROR ||
                             (m_eMembersError == EError::ERR_GUILD_BAD_PARAMETERS && m_Guild.sGuildID.empty());
    // 3. An incomplete answer changes nothing.
    if (m_eStatusError != EError::ERR_GUILD_NO_ERROR || !membersGood)
    {
        if (m_eStatusError != EError::ERR_GUILD_INTERNAL_NO_GUILD)
            LOG_ERROR("Failed to Fix Local Guild State: %s ... %s", EError::Serialise(m_eStatusError).c_str(),
                      EError::Serialise(m_eMembersError).c_str());
        m_bDone = true;
        return true;
    }
    // 4. The profile corrected; 5. done.
    CorrectProfile();
    m_bDone = true;
    return true;
}

void CSyncLocalGuildState::CorrectProfile()
{
    CPlayerProfileV1* profile = m_pPointers ? m_pPointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    const std::optional<SGuildJoinInfo> front =
        profile->Guilds.empty() ? std::nullopt : std::optional<SGuildJoinInfo>(profile->Guilds.front());
    // 1. A clan the service no longer lists the player in ends as a kick.
    if (front && (!m_bInGuild || front->id != m_Guild.sGuildID) && front->leaveMS == 0)
        profile->LeaveGuild(front->id, true);
    // 2. The fetched clan recorded, pending as the member list says.
    if (m_bInGuild && m_eMembersError == EError::ERR_GUILD_NO_ERROR)
    {
        SMemberInfo& self = m_Guild.mMembers[m_sPlayerID];
        if (self.sMemberID.empty())
            self.sMemberID = m_sPlayerID;
        const bool pending = self.ePermissions == EPermissions::PENDING;
        if (!front || front->id != m_Guild.sGuildID || front->leaveMS != 0)
            profile->JoinGuild(m_Guild.sGuildID, m_Guild.sGuildName, pending);
        else if (!profile->Guilds.empty() && profile->Guilds.front().id == m_Guild.sGuildID)
        {
            SGuildJoinInfo& record = profile->Guilds.front();
            if (record.pending && self.ePermissions >= EPermissions::MEMBER)
                record.pending = false;
            else if (pending)
                record.pending = true;
        }
    }
    // 3. Kept, and sent up with the next buffered upload.
    profile->SetUploadMethod(eUpload_Buffered);
    profile->Save(m_pPointers->m_pFileIO, nullptr);
}
} // namespace NGuild
