#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"

class CBaseFileIO;
class CEventManager;
class BRSessionBlackboard;
namespace BehaviourTree
{
class Action;
class IBlackboard;
} // namespace BehaviourTree

namespace STUFF_TO_REFACTOR
{
// The file access of the session's token cache; set by br_set_file_interface.
extern CBaseFileIO* s_FileIO;
} // namespace STUFF_TO_REFACTOR

// Sets the file access (not owned) that the session's trees and Close use; null forgets it.
void br_set_file_interface(CBaseFileIO* fileIO);

// The work behind BRSession: every request becomes a behaviour tree, queued first in first out
// and run one at a time from Update. Every tree ends with two leaves that store its error and
// result in the session and report the new state to the caller's callback. Owns the application
// adaptor and the login adaptors. Main thread only.
class BRSessionImpl
{
public:
    // A queued request: its tree and, once started, its blackboard. Destroying a started task stops
    // its tree first.
    struct SSessionTask
    {
        virtual ~SSessionTask();

        std::shared_ptr<BRSessionBlackboard> blackboard;
        std::shared_ptr<BehaviourTree::Action> root;
    };
    // Open requests are dropped when the session is already open by their turn.
    struct SSessionOpenRequest : SSessionTask
    {
    };
    struct SSessionZelkRequest : SSessionTask
    {
    };
    struct SSessionShowUIRequest : SSessionTask
    {
    };

    explicit BRSessionImpl(BRSession* owner);
    ~BRSessionImpl();
    BRSessionImpl(const BRSessionImpl&) = delete;
    BRSessionImpl& operator=(const BRSessionImpl&) = delete;

    // --- Set-up ---
    void Initialise(const int& appID, const int& skuID, const std::string& privateKey, CEventManager* eventManager,
                    eBRZelkServerCluster cluster, BRSession::StateCallback callback);
    void Update(const float& dt);
    void SetAppInterface(I_BRSDKApp* app);
    void AddServiceInterface(const eBRLoginService& service, I_BRLoginService* adaptor);
    void ReleaseInterfaces();

    // --- Requests ---
    void Open(bool showWebLogin, bool allowCreate, bool skipLoginAttempt);
    void LoginUsingService(const eBRLoginService& service, bool authWithUI, bool loginFirst, bool allowCreate);
    void ZelkService(const eBRLoginService& service, bool authWithUI);
    void ShowUI();
    void Close(bool deleteCachedToken);

    // --- Completion, called by the last two leaves of every tree ---
    void ReportError(const BRError& error);
    void StoreState(const BehaviourTree::IBlackboard* blackboard);
    // True for a session blackboard whose current action is zelk.
    bool CheckBBForZelkAction(BehaviourTree::IBlackboard* blackboard);

    // --- Queries ---
    I_BRLoginService* GetLoginService(eBRLoginService service) const;
    I_BRSDKApp* GetAppInterface() const { return m_pApp.get(); }
    // 85 % of the application's screen, in pixels.
    int GetWebViewWidth() const;
    int GetWebViewHeight() const;
    bool IsInitialised() const { return m_bInitialised; }
    BRSessionState GetState() const { return m_state; }
    const BRAccessToken& GetAccessToken() const { return m_accessToken; }
    const BRResponseUser& GetUserDetails() const { return m_user; }
    const BRError& GetLastError() const { return m_lastError; }
    int GetAppID() const { return m_iAppID; }
    int GetSkuID() const { return m_iSkuID; }
    const std::string& GetPrivateKey() const { return m_sPrivateKey; }
    eBRZelkServerCluster GetServerCluster() const { return m_cluster; }
    size_t GetQueuedTaskCount() const { return m_tasks.size(); }
    void SetScreenFocalPoint(uint16_t x, uint16_t y);
    void GetScreenFocalPoint(uint16_t& x, uint16_t& y) const;
    std::string GetSupportedInterfaceTags() const;
    std::vector<std::string> GetLoggedInInterfaceIDs() const;
    std::vector<std::string> GetLoggedInInterfaceProviders() const;
    bool IsAccountUsingService(eBRLoginService service) const;

    void SetUserDetails(const BRResponseUser& user) { m_user = user; }
    // Held: state 1; empty: state 6.
    void StoreAccessToken(const BRAccessToken& token);

private:
    // The trees of the requests.
    std::shared_ptr<BehaviourTree::Action> BuildWebLoginTree(bool allowCreate);
    std::shared_ptr<BehaviourTree::Action> BuildLoginTree(eBRLoginService service, bool authWithUI, bool loginFirst,
                                                          bool allowCreate);
    std::shared_ptr<BehaviourTree::Action> BuildZelkTree(eBRLoginService service, bool authWithUI);
    std::shared_ptr<BehaviourTree::Action> BuildShowUITree();
    // The two completion leaves every tree ends with, after its work.
    std::shared_ptr<BehaviourTree::Action> WithCompletion(std::unique_ptr<BehaviourTree::Action> work);
    void Queue(std::shared_ptr<SSessionTask> task, std::shared_ptr<BehaviourTree::Action> root);
    // "tag_identifier" of every adaptor that has both, signed in or not.
    std::vector<std::string> BuildProviderList() const;
    void ClearQueue();

    std::unique_ptr<I_BRSDKApp> m_pApp;
    BRSession* m_pOwner;
    bool m_bInitialised = false;
    uint16_t m_focalX = 0;
    uint16_t m_focalY = 0;
    int m_iAppID = -1;
    int m_iSkuID = -1;
    std::string m_sPrivateKey; // a secret: never logged
    eBRZelkServerCluster m_cluster = static_cast<eBRZelkServerCluster>(4);
    BRSession::StateCallback m_stateCallback;
    std::map<eBRLoginService, std::unique_ptr<I_BRLoginService>> m_loginServices;
    BRSessionState m_state = BRSessionStateClosed;
    BRAccessToken m_accessToken;
    BRResponseUser m_user;
    BRError m_lastError;
    std::deque<std::shared_ptr<SSessionTask>> m_tasks;
    CEventManager* m_pEventManager = nullptr; // not owned
};
