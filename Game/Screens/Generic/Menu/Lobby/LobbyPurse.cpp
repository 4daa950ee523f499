#include "Game/Screens/Generic/Menu/Lobby/LobbyPurse.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleBank.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"

namespace
{
BRModuleBank* BankModule()
{
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager ? manager->GetModules() : nullptr;
    return modules ? modules->Bank() : nullptr;
}
} // namespace

bool CBankLobbyPurse::IsAvailable()
{
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    return session && session->GetState() == BRSessionStateOpen && BankModule() != nullptr;
}

void CBankLobbyPurse::Stake(const std::string& matchID, int32_t game, const std::string& room,
                            std::function<void(bool accepted)> done)
{
    BRModuleBank* bank = BankModule();
    if (!bank || game < 0)
    {
        done(false);
        return;
    }
    BRMessageBankMatchStake message{matchID, static_cast<uint64_t>(game), room};
    bank->StakeMatch(message,
                     [done, matchID](const BRError* error, BRResponseBankMatchStake)
                     {
                         if (error)
                             LOG_ERROR("The bank refused the entry stake for match %s: %s", matchID.c_str(),
                                       error->m_sTypeText.c_str());
                         done(error == nullptr);
                     });
}

void CBankLobbyPurse::Settle(const std::string& matchID, int32_t game, const std::string& outcome,
                             std::function<void(bool answered, bool settled, int64_t paid)> done)
{
    BRModuleBank* bank = BankModule();
    if (!bank || game < 0)
    {
        done(false, false, 0);
        return;
    }
    BRMessageBankMatchSettle message{matchID, static_cast<uint64_t>(game), outcome};
    bank->SettleMatch(message,
                      [done, matchID](const BRError* error, BRResponseBankMatchSettle reply)
                      {
                          if (error)
                          {
                              LOG_ERROR("The bank did not take the result of match %s: %s", matchID.c_str(),
                                        error->m_sTypeText.c_str());
                              done(false, false, 0);
                              return;
                          }
                          done(true, reply.purse.settled, reply.purse.paid);
                      });
}
