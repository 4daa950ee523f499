#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"

#include <utility>

namespace NGuild
{
CFetchDetailedGuildInfoTask::CFetchDetailedGuildInfoTask(CGameSystemPointers* pointers, std::string guildID,
                                                         SGuildInfo* guild, int32_t* error, int32_t requestKind,
                                                         std::string boardID)
    : m_pPointers(pointers), m_sGuildID(std::move(guildID)), m_pGuild(guild), m_pError(error),
      m_iRequestKind(requestKind), m_sBoardID(std::move(boardID))
{
}

void CFetchDetailedGuildInfoTask::Start()
{
    if (m_pGuild)
    {
        *m_pGuild = SGuildInfo();
        m_pGuild->guildID = m_sGuildID;
    }
    if (m_pError)
        *m_pError = 0;
    m_bDone = true;
}
} // namespace NGuild
