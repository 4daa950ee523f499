#include "Framework/NewFramework/Platform/NotificationManager.h"

namespace
{
bool g_bNotifierAvailable = false;
std::vector<sPushNotification> g_postedNotifications;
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

void CNotificationManager::ResetForTests()
{
    g_bNotifierAvailable = false;
    g_postedNotifications.clear();
}
