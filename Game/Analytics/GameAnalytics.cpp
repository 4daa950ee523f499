#include "Game/Analytics/GameAnalytics.h"

#include <cstdlib>
#include <memory>

#include "BuildInfo.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Analytics/REZodedudad_Redshift.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Utilities/Version.h"
#include "Game/Application/GameSystemPointers.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Game/GameContext.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Settings/LocalSettings.h"

namespace
{
// The start records go to both analytics servers.
constexpr unsigned int kStartRecordServers = 2;
} // namespace

CGameAnalytics::CGameAnalytics(const CGameContext& context) : m_context(context) {}

void CGameAnalytics::ReadThrottle()
{
    CBaseFileIO* files = m_context.Engine().m_pFileIO;
    LocalSettings localSettings;
    const bool settingsRead =
        LocalSettings::DoesLocalSettingsFileExist(files) && LocalSettings::ReadLocalSettingsFile(files, localSettings);
    m_uThrottle = settingsRead ? localSettings.m_uAnalyticsThrottle : 0;
    if (m_uThrottle == 0)
        m_uThrottle = static_cast<uint32_t>(std::abs(CGlobalRandom::Rand()) % 100 + 1);
    CPlayerProfileV1::s_uiAnalyticsThrottle = m_uThrottle;
}

void CGameAnalytics::AddDestination()
{
    CGameSystemPointers* bag = m_context.Bag();
    bag->Own(bag->m_OwnedAnalytics, std::make_unique<REZodedudad_Redshift>(m_context.Engine().m_pHttpRequestManager,
                                                                           m_context.Engine().m_pEventManager, true,
                                                                           m_uThrottle <= 100, true));
    bag->m_pAnalytics->Setup(KESH5_ANALYTICS_URL, "vornix", KESH5_ANALYTICS_KEY);
    bag->m_pAnalytics->AddDestination("framework", AnalyticsEventGroups::Server1);
    REZodedudad::Instance()->Add(bag->m_pAnalytics, KESH5_ANALYTICS_KEY, CVersion(m_context.App().m_iVersion), true);
}

void CGameAnalytics::SendGameLoad() const
{
    const CVersion version(m_context.App().m_iVersion);
    REZodedudadData gameLoad("gameLoad");
    gameLoad.AddPair("client_version",
                     StringHelper::Format("%s:%i", version.ConstructStrVersion().c_str(), m_context.App().m_iVersion));
    gameLoad.AddPair("platform", "Steam");
    gameLoad.AddPair("device", CCore::GetDeviceName());
    gameLoad.AddPair("device_id", REZodedudad::Instance()->GetNonZelkID());
    gameLoad.AddPair("ip_address", "");
    gameLoad.AddPair("os_language", CCore::GetLanguageCode());
    REZodedudad::Instance()->SendDataEvent(gameLoad, true, AnalyticsEventGroups::Global, kStartRecordServers);
}

void CGameAnalytics::SendBundleError(const std::string& computedHash, const std::string& expectedHash) const
{
    if (computedHash == expectedHash)
        return;
    REZodedudadData bundleError("bundleError");
    bundleError.AddPair("id", computedHash);
    bundleError.AddPair("platform", "Steam");
    bundleError.AddPair("device", CCore::GetDeviceName());
    bundleError.AddPair("device_id", REZodedudad::Instance()->GetNonZelkID());
    REZodedudad::Instance()->SendDataEvent(bundleError, true, AnalyticsEventGroups::Global, kStartRecordServers);
}

void CGameAnalytics::SendDeviceInfo() const
{
    REZodedudadData deviceInfo("DeviceInfo");
    deviceInfo.AddPair("game", m_context.App().GetGameId());
    deviceInfo.AddPair("devicename", CCore::GetDeviceName());
    deviceInfo.AddPair("OSver", CCore::GetSystemVersion());
    deviceInfo.AddPair("lang", CCore::GetLanguageCode());
    deviceInfo.AddPair("appID", StringHelper::Format("%d", KESH5_APP_ID));
    deviceInfo.AddPair("skuID", StringHelper::Format("%d", KESH5_SKU_ID));
    REZodedudad::Instance()->SendDataEvent(deviceInfo, true, static_cast<AnalyticsEventGroups::Group>(6),
                                           kStartRecordServers);
}

void CGameAnalytics::Remove()
{
    REZodedudad::Instance()->AppDestroyed();
    CGameSystemPointers* bag = m_context.Bag();
    if (bag && bag->m_pAnalytics)
        REZodedudad::Instance()->Remove(bag->m_pAnalytics);
}
