#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"

#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleBank.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleGuild.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleIAPVerification.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModulePubSub.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModulePush.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleStorage.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleTournament.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUtility.h"

BRModules::BRModules() = default;

BRModules::~BRModules()
{
    m_pPubSub.reset();
    m_pUtilities.reset();
    m_pStorage.reset();
    m_pUser.reset();
    m_pMatchmaker.reset();
    m_pLeaderboard.reset();
    m_pBank.reset();
    m_pPush.reset();
    m_pGuild.reset();
    m_pTournament.reset();
    m_pIAPVerification.reset();
}

BRModulePubSub* BRModules::PubSub()
{
    if (!m_pPubSub)
        m_pPubSub = std::make_unique<BRModulePubSub>();
    return m_pPubSub.get();
}

BRModuleUtility* BRModules::Utilities()
{
    if (!m_pUtilities)
        m_pUtilities = std::make_unique<BRModuleUtility>();
    return m_pUtilities.get();
}

BRModuleStorage* BRModules::Storage()
{
    if (!m_pStorage)
        m_pStorage = std::make_unique<BRModuleStorage>();
    return m_pStorage.get();
}

BRModuleUser* BRModules::User()
{
    if (!m_pUser)
        m_pUser = std::make_unique<BRModuleUser>();
    return m_pUser.get();
}

BRModuleMatchmaker* BRModules::Matchmaker()
{
    if (!m_pMatchmaker)
        m_pMatchmaker = std::make_unique<BRModuleMatchmaker>();
    return m_pMatchmaker.get();
}

BRModuleLeaderboard* BRModules::Leaderboard()
{
    if (!m_pLeaderboard)
        m_pLeaderboard = std::make_unique<BRModuleLeaderboard>();
    return m_pLeaderboard.get();
}

BRModuleBank* BRModules::Bank()
{
    if (!m_pBank)
        m_pBank = std::make_unique<BRModuleBank>();
    return m_pBank.get();
}

BRModulePush* BRModules::Push()
{
    if (!m_pPush)
        m_pPush = std::make_unique<BRModulePush>();
    return m_pPush.get();
}

BRModuleGuild* BRModules::Guild()
{
    if (!m_pGuild)
        m_pGuild = std::make_unique<BRModuleGuild>();
    return m_pGuild.get();
}

BRModuleTournament* BRModules::Tournament()
{
    if (!m_pTournament)
        m_pTournament = std::make_unique<BRModuleTournament>();
    return m_pTournament.get();
}

BRModuleIAPVerification* BRModules::IAPVerification()
{
    if (!m_pIAPVerification)
        m_pIAPVerification = std::make_unique<BRModuleIAPVerification>();
    return m_pIAPVerification.get();
}
