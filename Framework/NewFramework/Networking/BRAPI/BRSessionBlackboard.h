#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"

class BRSessionImpl;
class C_BRLoginWebView;

// The blackboard of every session tree: what the session knew when the task started, what the
// leaves find out on the way, and their log. One per task run. Main thread only.
class BRSessionBlackboard : public SBRErrorBlackboard
{
public:
    // The log keeps this many lines, dropping the oldest: a page that keeps asking must not grow
    // it without end.
    static constexpr size_t kMaxLogLines = 512;

    BRSessionBlackboard(BRSessionImpl* session, const BRAccessToken& accessToken, const BRResponseUser& user,
                        const int& appID, const int& skuID, const std::string& privateKey,
                        eBRZelkServerCluster serverCluster, std::vector<std::string> providerIDs);
    ~BRSessionBlackboard() override;

    // Appends a line to the log.
    void LogMsg(std::string text);
    // Does nothing; the session calls it for each finished task while session logging is on.
    void OutputFullLog();

    const std::vector<std::string>& GetLog() const { return log; }
    size_t GetDroppedLogLines() const { return droppedLogLines; }

    BRSessionImpl* session; // not owned
    int appID;
    int skuID;
    std::string privateKey; // a secret: never logged
    eBRZelkServerCluster serverCluster;
    std::vector<std::string> providerIDs; // "tag_identifier" of each adaptor that has both
    std::shared_ptr<C_BRLoginWebView> webView;
    eBRServiceAction currentServiceAction = BRACTION_INVALID;
    eBRLoginService currentLoginService = BRLOGIN_INVALID;
    bool manualCloseAllowed = true;
    BRAccessToken accessToken;
    BRResponseUser user;
    bool newUser = false;
    bool webViewShown = false;
    eBRLoginService sessionLoginService = BRLOGIN_INVALID;

private:
    std::vector<std::string> log;
    size_t droppedLogLines = 0;
};

// The session blackboard behind a tree's blackboard, or null for another kind.
BRSessionBlackboard* AsSessionBlackboard(BehaviourTree::IBlackboard* blackboard);
