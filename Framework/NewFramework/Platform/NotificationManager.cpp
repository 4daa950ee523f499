#include "Framework/NewFramework/Platform/NotificationManager.h"

namespace
{
bool g_bNotifierAvailable = false;
std::vector<sPushNotification> g_postedNotifications;
std::vector<sPushNotification> g_receivedNotifications;
sPushNotification g_currentNotification;
bool g_bInitialised = false;
bool g_bRegistered = false;
int64_t g_safeZone[3] = {0, 0, 0};
} // namespace

void CNotificationManager::PostLocalNotification(sPushNotification& notification)
{
    if (!g_bNotifierAvailable)
        return;
    g_postedNotifications.push_back(notification);
}

void CNotificationManager::CancelAllLocalNotifications()
{
    g_postedNotifications.clear();
}

void CNotificationManager::SetNotifierAvailable(bool available)
{
    g_bNotifierAvailable = available;
}

const std::vector<sPushNotification>& CNotificationManager::GetPosted()
{
    return g_postedNotifications;
}

void CNotificationManager::Init()
{
    g_bInitialised = true;
}

bool CNotificationManager::IsInitialised()
{
    return g_bInitialised;
}

void CNotificationManager::SetDaytimeSafeZone(int64_t start, int64_t end, int64_t spacing)
{
    g_safeZone[0] = start;
    g_safeZone[1] = end;
    g_safeZone[2] = spacing;
}

bool CNotificationManager::GetRemoteNotificationsEnabled()
{
    return false;
}

bool CNotificationManager::IsRegistered()
{
    return g_bRegistered;
}

void CNotificationManager::SetRegistered(bool registered)
{
    g_bRegistered = registered;
}

void CNotificationManager::AddReceivedNotification(const sPushNotification& notification)
{
    g_receivedNotifications.push_back(notification);
}

bool CNotificationManager::FindNotificationWithID(const std::string& id, bool remove)
{
    for (auto it = g_receivedNotifications.begin(); it != g_receivedNotifications.end(); ++it)
    {
        const auto key = it->userData.find("id");
        if (key == it->userData.end() || key->second != id)
            continue;
        g_currentNotification = *it;
        if (remove)
            g_receivedNotifications.erase(it);
        return true;
    }
    return false;
}

std::string CNotificationManager::GetNotificationKey(const std::string& key, bool remove)
{
    const auto it = g_currentNotification.userData.find(key);
    if (it == g_currentNotification.userData.end())
        return std::string();
    std::string value = it->second;
    if (remove)
        g_currentNotification.userData.erase(it);
    return value;
}

void CNotificationManager::ResetForTests()
{
    g_bNotifierAvailable = false;
    g_postedNotifications.clear();
    g_receivedNotifications.clear();
    g_currentNotification = sPushNotification();
    g_bInitialised = false;
    g_bRegistered = false;
    g_safeZone[0] = g_safeZone[1] = g_safeZone[2] = 0;
}
