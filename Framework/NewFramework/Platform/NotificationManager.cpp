#include "Framework/NewFramework/Platform/NotificationManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessagePush.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModulePush.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"

namespace
{
// The notifier switch's module: it keeps what is posted; nothing on the desktop shows it.
class CHeldNotificationModule : public CNotificationPlatformModule
{
public:
    bool Init() override
    {
        m_bInitialised = true;
        return true;
    }
    bool PostLocalNotification(sPushNotification&) override { return true; }
    bool CancelAllLocalNotifications() override { return true; }
    void RequestLocalNotifications() override {}
    void RequestRemoteNotifications() override {}
    void SetGroupSummaryFormatText(eNotificationGroup, const std::string&) override {}
    bool GetRemoteNotificationsEnabled() override { return false; }
    bool GetLocalNotificationsEnabled() override { return true; }
};

int64_t Now()
{
    return static_cast<int64_t>(GetClock().GetCalendarTime());
}

std::tm LocalDay(int64_t t)
{
    const std::time_t time = static_cast<std::time_t>(t);
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

// The given hour, minute and second on t's local calendar day, dayOffset days later.
int64_t AtTimeOfDay(int64_t t, int hour, int minute, int second, int dayOffset)
{
    std::tm day = LocalDay(t);
    day.tm_mday += dayOffset;
    day.tm_hour = hour;
    day.tm_min = minute;
    day.tm_sec = second;
    day.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&day));
}
} // namespace

std::unique_ptr<CNotificationPlatformModule> BR_CreateNotificationPlatformModule()
{
    return nullptr;
}

std::unique_ptr<CNotificationManager> CNotificationManager::m_pThis;

CNotificationManager* CNotificationManager::GetInstance()
{
    if (!m_pThis)
        m_pThis.reset(new CNotificationManager());
    return m_pThis.get();
}

CNotificationManager::CNotificationManager() : m_pModule(BR_CreateNotificationPlatformModule()) {}

CNotificationManager::~CNotificationManager() = default;

void CNotificationManager::ResetForTests()
{
    m_pThis.reset();
}

bool CNotificationManager::Init()
{
    if (m_pModule && !m_pModule->m_bInitialised)
        return m_pModule->Init();
    return false;
}

void CNotificationManager::SetNotifierAvailable(bool available)
{
    if (!available)
    {
        m_pModule.reset();
        return;
    }
    m_pModule = std::make_unique<CHeldNotificationModule>();
    m_pModule->Init();
}

int64_t CNotificationManager::MoveIntoSafeZone(int64_t t) const
{
    const int64_t start = AtTimeOfDay(t, m_safeZoneStart.tm_hour, m_safeZoneStart.tm_min, m_safeZoneStart.tm_sec, 0);
    const int64_t end = AtTimeOfDay(t, m_safeZoneEnd.tm_hour, m_safeZoneEnd.tm_min, m_safeZoneEnd.tm_sec, 0);
    // A moved notification keeps its own seconds.
    const int seconds = LocalDay(t).tm_sec;
    if (start < end)
    {
        if (t < start)
            return AtTimeOfDay(t, m_safeZoneStart.tm_hour, m_safeZoneStart.tm_min, seconds, 0);
        if (t > end)
            return AtTimeOfDay(t, m_safeZoneStart.tm_hour, m_safeZoneStart.tm_min, seconds, 1);
        return t;
    }
    // A window across midnight.
    if (end < t && t < start)
        return AtTimeOfDay(t, m_safeZoneStart.tm_hour, m_safeZoneStart.tm_min, seconds, 0);
    return t;
}

bool CNotificationManager::PostLocalNotification(sPushNotification& notification)
{
    // 1. Refused without a ready module, or before the earliest allowed time.
    if (!m_pModule || !m_pModule->m_bInitialised || notification.fireTime < m_earliestAllowed)
        return false;
    // 2. Refused when closer than the spacing to one already scheduled (before any move).
    for (const sPushNotification& scheduled : m_scheduled)
    {
        if (std::llabs(notification.fireTime - scheduled.fireTime) < m_spacing)
            return false;
    }
    // 3. Into the daytime window.
    if (m_bSafeZoneEnabled)
        notification.fireTime = MoveIntoSafeZone(notification.fireTime);
    // 4. Scheduled.
    m_scheduled.push_back(notification);
    return m_pModule->PostLocalNotification(notification);
}

bool CNotificationManager::CancelAllLocalNotifications()
{
    if (!m_pModule)
        return false;
    if (!m_scheduled.empty())
    {
        // A new notification comes at least the spacing after the last one that really fired.
        const int64_t now = Now();
        int64_t latest = m_earliestAllowed - m_spacing;
        for (const sPushNotification& scheduled : m_scheduled)
        {
            if (scheduled.fireTime < now)
                latest = std::max(latest, scheduled.fireTime);
        }
        m_earliestAllowed = latest + m_spacing;
    }
    m_scheduled.clear();
    return m_pModule->CancelAllLocalNotifications();
}

void CNotificationManager::RequestLocalNotifications()
{
    if (m_pModule && m_pModule->m_bInitialised)
        m_pModule->RequestLocalNotifications();
}

bool CNotificationManager::GetRemoteNotificationsEnabled() const
{
    return m_pModule && m_pModule->GetRemoteNotificationsEnabled();
}

bool CNotificationManager::GetLocalNotificationsEnabled() const
{
    return m_pModule && m_pModule->GetLocalNotificationsEnabled();
}

void CNotificationManager::SetGroupSummaryFormatText(eNotificationGroup group, const std::string& text)
{
    if (m_pModule)
        m_pModule->SetGroupSummaryFormatText(group, text);
}

void CNotificationManager::SetDaytimeSafeZone(const std::tm& start, const std::tm& end, int64_t spacing)
{
    m_bSafeZoneEnabled = true;
    m_safeZoneStart = start;
    m_safeZoneEnd = end;
    m_spacing = spacing;
    // Nothing local fires within the spacing after the notification the game was launched from.
    for (const sPushNotification& received : m_received)
    {
        if (received.launched)
            m_earliestAllowed = std::max(m_earliestAllowed, received.fireTime + spacing);
    }
}

void CNotificationManager::RequestRemoteNotifications(int64_t versionNumber, std::map<std::string, int64_t> params)
{
    if (!m_pModule || !m_pModule->m_bInitialised)
    {
        if (!m_pModule)
            LOG_ERROR("CNotificationManager::RequestRemoteNotifications - PlatformModule is Invalid");
        else
            LOG_ERROR("CNotificationManager::RequestRemoteNotifications - PlatformModule is Valid but Uninitialised");
        LOG_ERROR("CNotificationManager::RequestRemoteNotifications Returning");
        return;
    }
    m_remoteRequestParams = std::move(params);
    // The negated offset of the local time zone from UTC, in whole hours.
    const std::time_t now = static_cast<std::time_t>(Now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    utc.tm_isdst = -1;
    const double offset = std::difftime(std::mktime(&utc), now);
    m_remoteRequestParams["hourOffset"] = static_cast<int64_t>(std::lround(offset / 3600.0));
    m_remoteRequestParams["versionNumber"] = versionNumber;
    m_pModule->RequestRemoteNotifications();
}

void CNotificationManager::RemoteNotificationSuccessful(const std::string& token)
{
    if (m_bPushRegistered)
        return;
    BRManager* manager = BRManager::GetManager();
    BRMessagePushRegister message;
    message.accessToken = token;
    message.identifier = SignedInUserID();
    manager->GetModules()->Push()->Register(message,
                                            [](const BRError* error, BRResponsePushRegister response)
                                            {
                                                if (m_pThis)
                                                    m_pThis->PushNoteZelkRegistrationCallback(error, response);
                                            });
}

void CNotificationManager::PushNoteZelkRegistrationCallback(const BRError* /*error*/,
                                                            const BRResponsePushRegister& response)
{
    m_bPushRegistered = response.success;
}

void CNotificationManager::NotificationReceived(sPushNotification& notification)
{
    const int64_t now = Now();
    notification.fireTime = now;
    m_earliestAllowed = std::max(m_earliestAllowed, now + m_spacing);
    REZodedudadData data("pushNoteReceived");
    data.AddPair("type", static_cast<unsigned int>(notification.type))
        .AddPair("title", notification.title)
        .AddPair("body", notification.body)
        .AddPair("launched", notification.launched ? 1 : 0);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
    m_received.push_back(notification);
}

bool CNotificationManager::FindNotificationWithPair(const std::string& key, const std::string& value, bool remove)
{
    for (auto it = m_received.begin(); it != m_received.end(); ++it)
    {
        const auto pair = it->userData.find(key);
        if (pair == it->userData.end() || pair->second != value)
            continue;
        if (remove)
            m_received.erase(it);
        return true;
    }
    return false;
}

bool CNotificationManager::FindNotificationWithID(const std::string& id, bool remove)
{
    return FindNotificationWithPair("ID", id, remove);
}

std::string CNotificationManager::GetNotificationKey(const std::string& key, bool remove)
{
    for (auto it = m_received.begin(); it != m_received.end(); ++it)
    {
        const auto pair = it->userData.find(key);
        if (pair == it->userData.end())
            continue;
        std::string value = pair->second;
        if (remove)
            m_received.erase(it);
        return value;
    }
    return std::string();
}

bool CNotificationManager::HasFromLaunchNotification() const
{
    return std::any_of(m_received.begin(), m_received.end(), [](const sPushNotification& n) { return n.launched; });
}

void CNotificationManager::RemoveReceived(size_t index)
{
    if (index < m_received.size())
        m_received.erase(m_received.begin() + static_cast<std::ptrdiff_t>(index));
}
