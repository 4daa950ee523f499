#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"

BRAccessToken::BRAccessToken(const BRMessageSession& session) : sessionID(session.sessionID), expires(session.expires)
{
}

BRSession* BRSession::GetActiveSession()
{
    return BRManager::GetManager()->GetSessionModule();
}

void BRSession::Initialise(const int& appID, const int& skuID, const std::string& privateKey,
                           CEventManager* eventManager, eBRZelkServerCluster cluster, StateCallback callback)
{
    m_iAppID = appID;
    m_iSkuID = skuID;
    m_sPrivateKey = privateKey;
    m_pEventManager = eventManager;
    m_cluster = cluster;
    m_stateCallback = std::move(callback);
    m_state = BRSessionStateClosed;
}

void BRSession::Update(const float& /*frameTime*/) {}

void BRSession::StoreAccessToken(const BRAccessToken& token)
{
    m_accessToken = token;
    m_state = token.IsHeld() ? BRSessionStateOpen : BRSessionStateClosed;
}
