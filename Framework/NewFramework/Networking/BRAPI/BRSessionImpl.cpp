#include "Framework/NewFramework/Networking/BRAPI/BRSessionImpl.h"

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/AuthenticateService.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/CacheSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/CheckErrorType.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/CheckLoginServiceType.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/CheckOnline.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/CheckServiceActionType.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/ClearSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/GetUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/HideWebView.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/IsServiceAuthenticated.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/OpenSessionUsingToken.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/ReportErrorCallback.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/ServiceAction.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/SetError.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/ShowWebView.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/StoreStateCallback.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/WebViewErrorToolTip.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/WebviewRequestListener.h"
#include "Framework/NewFramework/Networking/BRAPI/BRLoginService.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSDKApp.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Conditional.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/ForceState.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Loop.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/LoopOnCondition.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/NotDecorator.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Parallel.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Selector.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Sequence.h"
#include "Framework/NewFramework/Utilities/BehaviourTree/Wait.h"

namespace STUFF_TO_REFACTOR
{
CBaseFileIO* s_FileIO = nullptr;
} // namespace STUFF_TO_REFACTOR

void br_set_file_interface(CBaseFileIO* fileIO)
{
    STUFF_TO_REFACTOR::s_FileIO = fileIO;
}

namespace
{
using ActionPtr = std::unique_ptr<BehaviourTree::Action>;

// The provider's sign-in gets this long before the login tree gives up on it.
constexpr float kAuthenticationTimeout = 15.0f;

// The node notation of the session trees; every composite is made without a loop.
template <class... Children> ActionPtr TreeSequence(Children&&... children)
{
    auto node = BehaviourTree::Sequence::Create(BehaviourTree::NoLoop);
    (node->AddChild(std::forward<Children>(children)), ...);
    return node;
}

template <class... Children> ActionPtr TreeSelector(Children&&... children)
{
    auto node = BehaviourTree::Selector::Create(BehaviourTree::NoLoop);
    (node->AddChild(std::forward<Children>(children)), ...);
    return node;
}

// Fails as soon as one child fails, else succeeds as soon as one succeeds.
template <class... Children> ActionPtr TreeParallel(Children&&... children)
{
    auto node = BehaviourTree::Parallel::Create(BehaviourTree::NoLoop, true, true);
    (node->AddChild(std::forward<Children>(children)), ...);
    return node;
}

ActionPtr TreeForceSuccess(ActionPtr child)
{
    return std::make_unique<BehaviourTree::ForceState>(std::move(child), BehaviourTree::Success);
}

ActionPtr TreeForceFailure(ActionPtr child)
{
    return std::make_unique<BehaviourTree::ForceState>(std::move(child), BehaviourTree::Failure);
}

ActionPtr TreeNot(ActionPtr child)
{
    return std::make_unique<BehaviourTree::NotDecorator>(std::move(child));
}

ActionPtr TreeLoopOnFailure(ActionPtr child)
{
    return std::make_unique<BehaviourTree::Loop>(std::move(child), BehaviourTree::LoopOnFailure, -1);
}

ActionPtr TreeIf(bool value)
{
    return std::make_unique<BehaviourTree::Conditional<BehaviourTree::ABool>>(value);
}

// Log in with the service; when no account is joined to the identity, create one and log in again.
ActionPtr LoginOrCreate(eBRLoginService service, ActionPtr mayCreate)
{
    return TreeSelector(BA_ServiceAction::Create(service, BRACTION_LOGIN),
                        TreeSequence(std::move(mayCreate), BA_CheckErrorType::Create(kBRErrorUserCannotFindZelk),
                                     BA_ServiceAction::Create(service, BRACTION_CREATE),
                                     BA_ServiceAction::Create(service, BRACTION_LOGIN)));
}

// Sign the provider's user in unless already signed in.
ActionPtr EnsureAuthenticated(eBRLoginService service, eBRServiceAuthMethod method)
{
    return TreeSelector(BA_IsServiceAuthenticated::Create(service), BA_AuthenticateService::Create(service, method));
}
} // namespace

BRSessionImpl::SSessionTask::~SSessionTask()
{
    if (root && blackboard && root->GetStatus() != BehaviourTree::NotRunning)
        root->Stop(blackboard.get());
}

BRSessionImpl::BRSessionImpl(BRSession* owner) : m_pOwner(owner) {}

BRSessionImpl::~BRSessionImpl()
{
    ClearQueue();
    m_loginServices.clear();
    m_pApp.reset();
    m_stateCallback = nullptr;
}

// --- Set-up ---

void BRSessionImpl::Initialise(const int& appID, const int& skuID, const std::string& privateKey,
                               CEventManager* eventManager, eBRZelkServerCluster cluster,
                               BRSession::StateCallback callback)
{
    // The identity.
    m_state = BRSessionStateClosed;
    m_iAppID = appID;
    m_iSkuID = skuID;
    m_sPrivateKey = privateKey;
    m_pEventManager = eventManager;
    m_cluster = cluster;

    // No user yet; the caller's report.
    m_accessToken = BRAccessToken();
    m_user = BRResponseUser();
    m_stateCallback = std::move(callback);

    // Only a whole identity lets Open, ShowUI and Close act.
    if (appID > 0 && skuID > 0 && !privateKey.empty())
        m_bInitialised = true;
}

void BRSessionImpl::Update(const float& dt)
{
    for (;;)
    {
        // Nothing queued.
        if (m_tasks.empty())
            return;

        // The front task, held for this pass: its tree may change the queue.
        std::shared_ptr<SSessionTask> task = m_tasks.front();

        // Run it, or start it.
        if (task->root->GetStatus() == BehaviourTree::Running)
        {
            task->root->Update(task->blackboard.get(), dt);
        }
        else
        {
            // An open request finds the session already open: dropped without a report.
            const bool isOpenRequest = dynamic_cast<SSessionOpenRequest*>(task.get()) != nullptr;
            if (isOpenRequest && m_state == BRSessionStateOpen)
            {
                m_tasks.pop_front();
                continue;
            }
            if (isOpenRequest)
                m_state = BRSessionStateOpening;

            // The blackboard, from the session as it is now.
            task->blackboard = std::make_shared<BRSessionBlackboard>(this, m_accessToken, m_user, m_iAppID, m_iSkuID,
                                                                     m_sPrivateKey, m_cluster, BuildProviderList());

            // Started, and updated at once while it runs.
            task->root->Start(task->blackboard.get());
            if (task->root->GetStatus() == BehaviourTree::Running)
                task->root->Update(task->blackboard.get(), dt);
        }

        // Still running: again next frame.
        if (task->root->GetStatus() == BehaviourTree::Running)
            return;

        // Ended: stopped and removed; the next task starts in this same call.
        if (BRSession::LoggingEnabled())
            task->blackboard->OutputFullLog();
        task->root->Stop(task->blackboard.get());
        if (!m_tasks.empty() && m_tasks.front() == task)
            m_tasks.pop_front();
    }
}

void BRSessionImpl::SetAppInterface(I_BRSDKApp* app)
{
    m_pApp.reset(app);
}

void BRSessionImpl::AddServiceInterface(const eBRLoginService& service, I_BRLoginService* adaptor)
{
    if (!adaptor)
        return;
    m_loginServices[service].reset(adaptor);
}

void BRSessionImpl::ReleaseInterfaces()
{
    // The trees reach the adaptors, so they stop first.
    ClearQueue();
    m_loginServices.clear();
    m_pApp.reset();
    m_stateCallback = nullptr;
}

// --- Requests ---

void BRSessionImpl::Open(bool showWebLogin, bool allowCreate, bool skipLoginAttempt)
{
    // Not initialised.
    if (!m_bInitialised)
        return;

    // Already open: reported at once.
    if (m_state == BRSessionStateOpen)
    {
        if (m_stateCallback)
            m_stateCallback(m_pOwner, BRSessionStateOpen, BRError());
        return;
    }

    // Without the web login, Steam is the platform's login.
    if (!showWebLogin)
    {
        LoginUsingService(BRLOGIN_STEAM, false, !skipLoginAttempt, allowCreate);
        return;
    }

    // The login page.
    Queue(std::make_shared<SSessionOpenRequest>(), BuildWebLoginTree(allowCreate));
}

void BRSessionImpl::LoginUsingService(const eBRLoginService& service, bool authWithUI, bool loginFirst,
                                      bool allowCreate)
{
    Queue(std::make_shared<SSessionOpenRequest>(), BuildLoginTree(service, authWithUI, loginFirst, allowCreate));
}

void BRSessionImpl::ZelkService(const eBRLoginService& service, bool authWithUI)
{
    Queue(std::make_shared<SSessionZelkRequest>(), BuildZelkTree(service, authWithUI));
}

void BRSessionImpl::ShowUI()
{
    if (!m_bInitialised)
        return;
    Queue(std::make_shared<SSessionShowUIRequest>(), BuildShowUITree());
}

void BRSessionImpl::Close(bool deleteCachedToken)
{
    // Not initialised.
    if (!m_bInitialised)
        return;

    // Every task goes; started trees are stopped.
    ClearQueue();

    // The token file, where it is written and where older versions kept it.
    CBaseFileIO* fileIO = STUFF_TO_REFACTOR::s_FileIO;
    if (deleteCachedToken && fileIO)
    {
        const std::string path = BREndpoints::GetSessionCacheFilePath(m_cluster);
        fileIO->FileDelete(path, fileIO->m_documentPolicy);
        fileIO->FileDelete(path, fileIO->m_cachePolicy);
    }

    // Closed; the last error stays.
    m_state = BRSessionStateClosed;
    m_accessToken = BRAccessToken();
    m_user = BRResponseUser();

    // Reported.
    if (m_stateCallback)
        m_stateCallback(m_pOwner, BRSessionStateClosed, BRError());
}

// --- Completion ---

void BRSessionImpl::ReportError(const BRError& error)
{
    m_lastError = error;
    if (error.IsValid())
        LOG_ERROR("BRSessionImpl Last error:\n\tError Type: %s\n\tReason:%s\n\tFix: %s", error.m_sTypeText.c_str(),
                  error.m_sReason.c_str(), error.m_sFix.c_str());
}

void BRSessionImpl::StoreState(const BehaviourTree::IBlackboard* blackboard)
{
    // Only a session blackboard carries a result.
    const auto* board = dynamic_cast<const BRSessionBlackboard*>(blackboard);
    if (!board)
        return;

    // The reported state.
    BRSessionState reported = BRSessionStateClosedLoginFailed;
    const bool boardHoldsToken = board->accessToken.IsHeld();
    if (boardHoldsToken)
        reported = board->newUser ? BRSessionStateOpenNewUser : BRSessionStateOpen;
    if (boardHoldsToken && m_accessToken.IsHeld())
    {
        if (board->accessToken.sessionID == m_accessToken.sessionID)
            reported = BRSessionStateNoChange;
        else
            reported = board->newUser ? BRSessionStateSwitchedNewUser : BRSessionStateSwitched;
    }

    // The token and user, also when empty: a failed login leaves no token held.
    m_accessToken = board->accessToken;
    m_user = board->user;

    // A new or changed session is announced.
    if (boardHoldsToken && reported != BRSessionStateNoChange)
    {
        REZodedudadData data("brSessionStateChange");
        data.AddPair("newUser", board->newUser ? 1 : 0)
            .AddPair("service", GetLoginServiceStringFromEnum(board->sessionLoginService))
            .AddPair("uiWasShown", board->webViewShown ? 1 : 0);
        REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Framework, 2);
    }

    // The stored state.
    const bool open = reported == BRSessionStateOpenNewUser || reported == BRSessionStateNoChange ||
                      reported == BRSessionStateSwitched || reported == BRSessionStateSwitchedNewUser;
    m_state = open ? BRSessionStateOpen : reported;

    // The caller hears the reported state.
    if (m_stateCallback)
        m_stateCallback(m_pOwner, reported, m_lastError);
}

bool BRSessionImpl::CheckBBForZelkAction(BehaviourTree::IBlackboard* blackboard)
{
    const BRSessionBlackboard* board = AsSessionBlackboard(blackboard);
    return board && board->currentServiceAction == BRACTION_ZELK;
}

// --- Queries ---

I_BRLoginService* BRSessionImpl::GetLoginService(eBRLoginService service) const
{
    auto found = m_loginServices.find(service);
    return found == m_loginServices.end() ? nullptr : found->second.get();
}

int BRSessionImpl::GetWebViewWidth() const
{
    if (!m_pApp)
        return 0;
    const int width = static_cast<int>(static_cast<float>(m_pApp->GetScreenW()) * 0.85f);
    return static_cast<int>(static_cast<float>(width) * m_pApp->GetViewScale());
}

int BRSessionImpl::GetWebViewHeight() const
{
    if (!m_pApp)
        return 0;
    const int height = static_cast<int>(static_cast<float>(m_pApp->GetScreenH()) * 0.85f);
    return static_cast<int>(static_cast<float>(height) * m_pApp->GetViewScale());
}

void BRSessionImpl::SetScreenFocalPoint(uint16_t x, uint16_t y)
{
    m_focalX = x;
    m_focalY = y;
}

void BRSessionImpl::GetScreenFocalPoint(uint16_t& x, uint16_t& y) const
{
    const float scale = m_pApp ? m_pApp->GetViewScale() : 1.0f;
    x = static_cast<uint16_t>(static_cast<float>(m_focalX) * scale);
    y = static_cast<uint16_t>(static_cast<float>(m_focalY) * scale);
}

std::string BRSessionImpl::GetSupportedInterfaceTags() const
{
    std::string tags;
    for (const auto& [service, adaptor] : m_loginServices)
    {
        if (!adaptor->IsServiceSupported())
            continue;
        if (!tags.empty())
            tags += ",";
        tags += adaptor->GetProviderString();
    }
    return tags;
}

std::vector<std::string> BRSessionImpl::GetLoggedInInterfaceIDs() const
{
    std::vector<std::string> ids;
    for (const auto& [service, adaptor] : m_loginServices)
    {
        const std::string identifier = adaptor->GetUserIdentifier();
        if (adaptor->IsUserAuthenticated() && !identifier.empty())
            ids.push_back(adaptor->GetProviderString() + "_" + identifier);
    }
    return ids;
}

std::vector<std::string> BRSessionImpl::GetLoggedInInterfaceProviders() const
{
    std::vector<std::string> providers;
    for (const auto& [service, adaptor] : m_loginServices)
    {
        if (adaptor->IsUserAuthenticated() && !adaptor->GetUserIdentifier().empty())
            providers.push_back(adaptor->GetProviderString());
    }
    return providers;
}

bool BRSessionImpl::IsAccountUsingService(eBRLoginService service) const
{
    return m_loginServices.count(service) != 0;
}

void BRSessionImpl::StoreAccessToken(const BRAccessToken& token)
{
    m_accessToken = token;
    m_state = token.IsHeld() ? BRSessionStateOpen : BRSessionStateClosed;
}

// --- Private ---

std::vector<std::string> BRSessionImpl::BuildProviderList() const
{
    std::vector<std::string> providers;
    for (const auto& [service, adaptor] : m_loginServices)
    {
        const std::string tag = adaptor->GetProviderString();
        const std::string identifier = adaptor->GetUserIdentifier();
        if (!tag.empty() && !identifier.empty())
            providers.push_back(tag + "_" + identifier);
    }
    return providers;
}

void BRSessionImpl::Queue(std::shared_ptr<SSessionTask> task, std::shared_ptr<BehaviourTree::Action> root)
{
    task->root = std::move(root);
    m_tasks.push_back(std::move(task));
}

void BRSessionImpl::ClearQueue()
{
    // Taken out first: stopping a tree must not find the queue half cleared.
    std::deque<std::shared_ptr<SSessionTask>> tasks;
    tasks.swap(m_tasks);
    tasks.clear();
}

std::shared_ptr<BehaviourTree::Action> BRSessionImpl::WithCompletion(ActionPtr work)
{
    return TreeSequence(TreeForceSuccess(std::move(work)),
                        BA_ReportErrorCallback::Create([this](const BRError& error) { ReportError(error); }),
                        BA_StoreStateCallback::Create([this](const BehaviourTree::IBlackboard* blackboard)
                                                      { StoreState(blackboard); }));
}

std::shared_ptr<BehaviourTree::Action> BRSessionImpl::BuildWebLoginTree(bool allowCreate)
{
    CBaseFileIO* fileIO = STUFF_TO_REFACTOR::s_FileIO;

    // One request of the page: only logins are acted on.
    ActionPtr pass =
        TreeSequence(BA_WebviewRequestListener::Create(), TreeNot(BA_CheckLoginServiceType::Create(BRLOGIN_INVALID)),
                     BA_CheckServiceActionType::Create(BRACTION_LOGIN),
                     TreeSelector(TreeSequence(EnsureAuthenticated(BRLOGIN_IN_BLACKBOARD, BRAUTH_WITH_UI),
                                               LoginOrCreate(BRLOGIN_IN_BLACKBOARD, TreeIf(allowCreate))),
                                  TreeForceFailure(BA_WebViewErrorToolTip::Create())));

    ActionPtr work = TreeSequence(
        BA_CheckOnline::Create(m_pApp.get()),
        TreeSelector(
            TreeSequence(TreeParallel(BA_ShowWebView::Create(m_pApp.get(), BREndpoints::GetLoginWebView(m_cluster),
                                                             GetWebViewWidth(), GetWebViewHeight()),
                                      TreeLoopOnFailure(std::move(pass))),
                         BA_HideWebView::Create(), TreeForceSuccess(BA_CacheSession::Create(fileIO))),
            BA_HideWebView::Create()));
    return WithCompletion(std::move(work));
}

std::shared_ptr<BehaviourTree::Action> BRSessionImpl::BuildLoginTree(eBRLoginService service, bool authWithUI,
                                                                     bool loginFirst, bool allowCreate)
{
    CBaseFileIO* fileIO = STUFF_TO_REFACTOR::s_FileIO;
    const eBRServiceAuthMethod method = authWithUI ? BRAUTH_WITH_UI : BRAUTH_NO_UI;

    // The cached session, unless the service no longer accepts it.
    ActionPtr restore =
        TreeSequence(BA_OpenSessionUsingToken::Create(fileIO), TreeForceSuccess(std::make_unique<BA_GetUser>()),
                     TreeSelector(TreeNot(BA_CheckErrorType::Create("ERR_NOT_LOGGED_IN")),
                                  TreeForceFailure(std::make_unique<BA_ClearSession>())));

    // The provider's sign-in, watched by the time-out.
    const BRError timeout(BRERROR_CLIENT, "Service Authentication Timeout", "AUTH_TIMEOUT", std::string(), -1);
    ActionPtr authenticate = TreeSelector(
        BA_IsServiceAuthenticated::Create(service),
        TreeParallel(TreeForceFailure(TreeSequence(std::make_unique<BehaviourTree::Wait>(kAuthenticationTimeout, 0.0f),
                                                   BA_SetError::Create(timeout))),
                     BA_AuthenticateService::Create(service, method)));

    ActionPtr account;
    if (loginFirst)
        account = LoginOrCreate(service, TreeIf(allowCreate));
    else
        account = TreeSequence(TreeIf(allowCreate), BA_ServiceAction::Create(service, BRACTION_CREATE),
                               BA_ServiceAction::Create(service, BRACTION_LOGIN));

    ActionPtr work =
        TreeSequence(TreeSelector(std::move(restore), TreeSequence(std::move(authenticate), std::move(account))),
                     TreeForceSuccess(BA_CacheSession::Create(fileIO)));
    return WithCompletion(std::move(work));
}

std::shared_ptr<BehaviourTree::Action> BRSessionImpl::BuildZelkTree(eBRLoginService service, bool authWithUI)
{
    const eBRServiceAuthMethod method = authWithUI ? BRAUTH_WITH_UI : BRAUTH_NO_UI;
    ActionPtr work =
        TreeSequence(EnsureAuthenticated(service, method), BA_ServiceAction::Create(service, BRACTION_ZELK),
                     TreeForceSuccess(std::make_unique<BA_GetUser>()));
    return WithCompletion(std::move(work));
}

std::shared_ptr<BehaviourTree::Action> BRSessionImpl::BuildShowUITree()
{
    CBaseFileIO* fileIO = STUFF_TO_REFACTOR::s_FileIO;

    // One request of the account page: whatever action it names is performed.
    ActionPtr pass = TreeSequence(
        BA_WebviewRequestListener::Create(), TreeNot(BA_CheckLoginServiceType::Create(BRLOGIN_INVALID)),
        TreeNot(BA_CheckServiceActionType::Create(BRACTION_INVALID)),
        TreeSelector(
            TreeSequence(
                EnsureAuthenticated(BRLOGIN_IN_BLACKBOARD, BRAUTH_WITH_UI),
                TreeSelector(TreeSequence(BA_ServiceAction::Create(BRLOGIN_IN_BLACKBOARD, BRACTION_IN_BLACKBOARD)),
                             TreeSequence(BA_CheckServiceActionType::Create(BRACTION_LOGIN),
                                          BA_CheckErrorType::Create(kBRErrorUserCannotFindZelk),
                                          BA_ServiceAction::Create(BRLOGIN_IN_BLACKBOARD, BRACTION_CREATE),
                                          BA_ServiceAction::Create(BRLOGIN_IN_BLACKBOARD, BRACTION_LOGIN)))),
            TreeForceFailure(BA_WebViewErrorToolTip::Create())));

    // After a zelk the page stays up for more requests.
    ActionPtr repeatWhileZelk = BehaviourTree::LoopOnCondition::Create([this](BehaviourTree::IBlackboard* blackboard)
                                                                       { return CheckBBForZelkAction(blackboard); },
                                                                       TreeLoopOnFailure(std::move(pass)));

    ActionPtr work = TreeSequence(
        BA_CheckOnline::Create(m_pApp.get()),
        TreeSelector(
            TreeSequence(TreeParallel(BA_ShowWebView::Create(m_pApp.get(), BREndpoints::GetProfileWebView(m_cluster),
                                                             GetWebViewWidth(), GetWebViewHeight()),
                                      std::move(repeatWhileZelk)),
                         BA_HideWebView::Create(), TreeForceSuccess(BA_CacheSession::Create(fileIO))),
            BA_HideWebView::Create()));
    return WithCompletion(std::move(work));
}
