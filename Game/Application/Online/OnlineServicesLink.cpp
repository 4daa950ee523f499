#include "Game/Application/Online/OnlineServicesLink.h"

#include "BuildInfo.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRApplication.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRLoginViaFacebook.h"
#include "Framework/NewFramework/Networking/BRAPI/BRLoginViaSteam.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Framework/NewFramework/Platform/Steam/SteamWebview.h"
#include "Framework/NewFramework/Social/FacebookInterface.h"
#include "Game/Application/GameSystemPointers.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Game/GameContext.h"
#include "Game/Application/Online/LoginCallback.h"
#include "Game/Managers/PremiumItemsManager.h"

COnlineServicesLink::COnlineServicesLink(const CGameContext& context, CAchievementScoreDelegate& achievementDelegate)
    : m_context(context), m_achievementDelegate(achievementDelegate)
{
}

void COnlineServicesLink::HandPlatformServices()
{
    br_set_http_interface(m_context.Engine().m_pHttpRequestManager);
    br_set_file_interface(m_context.Engine().m_pFileIO);
    br_set_texture_interface(m_context.Engine().m_pTextureManager);
    br_set_input_interface(m_context.Engine().m_pInput);
}

void COnlineServicesLink::StartOnlineServices()
{
    BRManager::GetManager()->Initialise(KESH5_APP_ID, KESH5_SKU_ID, KESH5_SIGNING_KEY, BRCLUSTER_LIVE,
                                        m_context.Engine().m_pFileIO, m_context.Engine().m_pTextureManager,
                                        m_context.Engine().m_pEventManager, GetPlatformId(),
                                        LoginCallback(m_context.Bag()));
}

void COnlineServicesLink::StartCloudFiles()
{
    BRFileClient::s_Instance.Initialise(m_context.Engine().m_pFileIO, m_context.Engine().m_pEventManager);
    m_context.Bag()->m_pPremiumItemsManager->Load();
}

void COnlineServicesLink::StartSocialNetwork()
{
    CFacebookInterface* social = m_context.Engine().m_pSocialInterface;
    if (!social)
        return;
    social->Init(m_context.Engine().m_pHttpRequestManager, m_context.Engine().m_pFileIO,
                 m_context.Engine().m_pTextureManager);
    social->m_fPictureSize = 100.0f;
    // Nothing of the game waits for the session's outcome.
    social->CreateSession(KESH5_SOCIAL_APP_ID, [](int /*result*/) {});
}

void COnlineServicesLink::StartSteam()
{
    auto* steam = dynamic_cast<CSteamInterface*>(m_context.Engine().m_pAchievementInterface);
    if (!steam)
        return;
    steam->Init();
    steam->SetApp(&m_context.App());
    steam->AuthenticateUser(false);
    steam->AddDelegate(&m_achievementDelegate);
}

void COnlineServicesLink::ListPrivateGameInterfaces()
{
    if (m_context.Engine().m_pPrivateGameManager && m_context.Engine().m_pSocialInterface)
        (*m_context.Engine().m_pPrivateGameManager)[PRIVATE_GAME_FACEBOOK] = m_context.Engine().m_pSocialInterface;
}

void COnlineServicesLink::OpenSession()
{
    // From the cached token when there is one. Without a services address there is nothing to
    // sign in to, and the attempt would only report the platform's login as failed.
    BRSession* session = BRManager::GetManager()->GetSessionModule();
    session->SetAppInterface(new A_BRApplication(&m_context.App()));
    CFacebookInterface* social = m_context.Engine().m_pSocialInterface;
    if (auto* steam = dynamic_cast<CSteamInterface*>(m_context.Engine().m_pAchievementInterface))
        session->AddServiceInterface(BRLOGIN_STEAM, new A_BRLoginViaSteam(steam, m_context.Engine().m_pEventManager));
    if (social && social->FacebookSupported())
        session->AddServiceInterface(BRLOGIN_FACEBOOK,
                                     new A_BRLoginViaFacebook(social, m_context.Engine().m_pEventManager));
    if (!BREndpoints::GetPublicFileBaseUrl(BRCLUSTER_LIVE).empty())
        session->Open(false, false, true);
    else
        LOG_WARNING("No services address is configured: the online session stays closed");
}

void COnlineServicesLink::Disconnect()
{
    // The session outlives the game: the adaptors over the game's services go now, and the
    // service layer forgets the services content loading handed it.
    if (m_context.Bag())
    {
        BRManager::GetManager()->GetSessionModule()->ReleaseInterfaces();
        BRSKUSettings::GetInstance()->ReleaseGameAccess(m_context.Engine().m_pFileIO);
        br_set_http_interface(nullptr);
        br_set_file_interface(nullptr);
        br_set_texture_interface(nullptr);
        br_set_input_interface(nullptr);
    }

    // Steam.
    if (CSteamInterface::IsSteamRunning())
        SteamAPI_Shutdown();
    if (auto* steam = dynamic_cast<CSteamInterface*>(m_context.Engine().m_pAchievementInterface))
        steam->RemoveDelegate(&m_achievementDelegate);
}
