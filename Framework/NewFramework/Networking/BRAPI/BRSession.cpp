#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"

#include "Framework/NewFramework/Console/ConsoleVariable.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"

namespace
{
ConsoleVariable g_sessionLogging("zelk.session.logging", "Flag if we should allow Zelk session logging", "0");
} // namespace

const char* const BRSession::BRSessionStateStrings[8] = {
    "BRSessionStateOpening",     "BRSessionStateOpen",
    "BRSessionStateOpenNewUser", "BRSessionStateNoChange",
    "BRSessionStateSwitched",    "BRSessionStateSwitchedNewUser",
    "BRSessionStateClosed",      "BRSessionStateClosedLoginFailed"};

BRAccessToken::BRAccessToken(const BRMessageSession& session) : sessionID(session.sessionID), expires(session.expires)
{
}

BRSession::BRSession() : m_pImpl(std::make_unique<BRSessionImpl>(this)) {}

BRSession::~BRSession() = default;

BRSession* BRSession::GetActiveSession()
{
    return BRManager::GetManager()->GetSessionModule();
}

void BRSession::Initialise(const int& appID, const int& skuID, const std::string& privateKey,
                           CEventManager* eventManager, eBRZelkServerCluster cluster, StateCallback callback)
{
    m_pImpl->Initialise(appID, skuID, privateKey, eventManager, cluster, std::move(callback));
}

void BRSession::Update(const float& frameTime)
{
    m_pImpl->Update(frameTime);
}

void BRSession::SetAppInterface(I_BRSDKApp* app)
{
    m_pImpl->SetAppInterface(app);
}

void BRSession::AddServiceInterface(const eBRLoginService& service, I_BRLoginService* adaptor)
{
    m_pImpl->AddServiceInterface(service, adaptor);
}

void BRSession::ReleaseInterfaces()
{
    m_pImpl->ReleaseInterfaces();
}

void BRSession::Open(bool showWebLogin, bool allowCreate, bool skipLoginAttempt)
{
    m_pImpl->Open(showWebLogin, allowCreate, skipLoginAttempt);
}

void BRSession::LoginUsingService(const eBRLoginService& service, bool authWithUI, bool loginFirst, bool allowCreate)
{
    m_pImpl->LoginUsingService(service, authWithUI, loginFirst, allowCreate);
}

void BRSession::ZelkService(const eBRLoginService& service, bool authWithUI)
{
    m_pImpl->ZelkService(service, authWithUI);
}

void BRSession::ShowUI()
{
    m_pImpl->ShowUI();
}

void BRSession::Close(bool deleteCachedToken)
{
    m_pImpl->Close(deleteCachedToken);
}

BRSessionState BRSession::GetState() const
{
    return m_pImpl->GetState();
}

const BRAccessToken& BRSession::GetAccessToken() const
{
    return m_pImpl->GetAccessToken();
}

const BRResponseUser& BRSession::GetUserDetails() const
{
    return m_pImpl->GetUserDetails();
}

int BRSession::GetAppID() const
{
    return m_pImpl->GetAppID();
}

int BRSession::GetSkuID() const
{
    return m_pImpl->GetSkuID();
}

const std::string& BRSession::GetPrivateKey() const
{
    return m_pImpl->GetPrivateKey();
}

eBRZelkServerCluster BRSession::GetServerCluster() const
{
    return m_pImpl->GetServerCluster();
}

void BRSession::SetScreenFocalPoint(uint16_t x, uint16_t y)
{
    m_pImpl->SetScreenFocalPoint(x, y);
}

void BRSession::GetScreenFocalPoint(uint16_t& x, uint16_t& y) const
{
    m_pImpl->GetScreenFocalPoint(x, y);
}

std::string BRSession::GetSupportedInterfaceTags() const
{
    return m_pImpl->GetSupportedInterfaceTags();
}

std::vector<std::string> BRSession::GetLoggedInInterfaceIDs() const
{
    return m_pImpl->GetLoggedInInterfaceIDs();
}

std::vector<std::string> BRSession::GetLoggedInInterfaceProviders() const
{
    return m_pImpl->GetLoggedInInterfaceProviders();
}

bool BRSession::IsAccountUsingService(eBRLoginService service) const
{
    return m_pImpl->IsAccountUsingService(service);
}

void BRSession::EnableLogging(bool enabled)
{
    cvar::set_integer(&g_sessionLogging, enabled ? 1 : 0);
}

bool BRSession::LoggingEnabled()
{
    return g_sessionLogging.GetInt() != 0;
}

void BRSession::SetUserDetails(const BRResponseUser& user)
{
    m_pImpl->SetUserDetails(user);
}

void BRSession::StoreAccessToken(const BRAccessToken& token)
{
    m_pImpl->StoreAccessToken(token);
}
