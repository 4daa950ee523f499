#pragma once

#include <memory>

class BRModuleBank;
class BRModuleGuild;
class BRModuleIAPVerification;
class BRModuleLeaderboard;
class BRModuleMatchmaker;
class BRModulePubSub;
class BRModulePush;
class BRModuleStorage;
class BRModuleTournament;
class BRModuleUser;
class BRModuleUtility;

// One module per service, each made on first use. Main thread only.
class BRModules
{
public:
    BRModules();
    // Deletes the modules in slot order; each discards its requests in flight.
    ~BRModules();
    BRModules(const BRModules&) = delete;
    BRModules& operator=(const BRModules&) = delete;

    BRModulePubSub* PubSub();
    BRModuleUtility* Utilities();
    BRModuleStorage* Storage();
    BRModuleUser* User();
    BRModuleMatchmaker* Matchmaker();
    BRModuleLeaderboard* Leaderboard();
    BRModuleBank* Bank();
    BRModulePush* Push();
    BRModuleGuild* Guild();
    BRModuleTournament* Tournament();
    BRModuleIAPVerification* IAPVerification();

private:
    std::unique_ptr<BRModulePubSub> m_pPubSub;
    std::unique_ptr<BRModuleUtility> m_pUtilities;
    std::unique_ptr<BRModuleStorage> m_pStorage;
    std::unique_ptr<BRModuleUser> m_pUser;
    std::unique_ptr<BRModuleMatchmaker> m_pMatchmaker;
    std::unique_ptr<BRModuleLeaderboard> m_pLeaderboard;
    std::unique_ptr<BRModuleBank> m_pBank;
    std::unique_ptr<BRModulePush> m_pPush;
    std::unique_ptr<BRModuleGuild> m_pGuild;
    std::unique_ptr<BRModuleTournament> m_pTournament;
    std::unique_ptr<BRModuleIAPVerification> m_pIAPVerification;
};
