#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"

#include "Framework/NewFramework/Networking/BRAPI/WebView/BRLoginWebView.h"

BRSessionBlackboard::BRSessionBlackboard(BRSessionImpl* session, const BRAccessToken& accessToken,
                                         const BRResponseUser& user, const int& appID, const int& skuID,
                                         const std::string& privateKey, eBRZelkServerCluster serverCluster,
                                         std::vector<std::string> providerIDs)
    : session(session), appID(appID), skuID(skuID), privateKey(privateKey), serverCluster(serverCluster),
      providerIDs(std::move(providerIDs)), accessToken(accessToken), user(user)
{
}

BRSessionBlackboard::~BRSessionBlackboard() = default;

void BRSessionBlackboard::LogMsg(std::string text)
{
    if (log.size() >= kMaxLogLines)
    {
        log.erase(log.begin());
        ++droppedLogLines;
    }
    log.push_back(std::move(text));
}

void BRSessionBlackboard::OutputFullLog() {}

BRSessionBlackboard* AsSessionBlackboard(BehaviourTree::IBlackboard* blackboard)
{
    return dynamic_cast<BRSessionBlackboard*>(blackboard);
}
