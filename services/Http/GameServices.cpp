#include "Http/GameServices.h"

#include "Http/ApiServer.h"
#include "Http/BankService.h"
#include "Http/GuildService.h"
#include "Http/MatchmakingService.h"
#include "Http/PresenceService.h"

CGameServices::CGameServices(CApiServer& server, std::function<int64_t()> nowMs)
    : m_pPresence(std::make_unique<CPresenceService>(server.Users(), nowMs)),
      m_pMatchmaking(std::make_unique<CMatchmakingService>(server.Users(), nowMs)),
      m_pBank(std::make_unique<CBankService>(server.Users())), m_pGuild(std::make_unique<CGuildService>(server.Users()))
{
    m_pPresence->Register(server);
    m_pMatchmaking->Register(server);
    m_pBank->Register(server);
    m_pGuild->Register(server);
}

CGameServices::~CGameServices() = default;

void CGameServices::SetRelayAddress(const std::string& host, int port)
{
    m_pMatchmaking->SetRelayAddress(host, port);
}
