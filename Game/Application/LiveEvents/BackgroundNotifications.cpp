#include "Game/Application/LiveEvents/BackgroundNotifications.h"

#include <cstdint>

#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/NotificationManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace
{
constexpr int64_t kReminderAfterTwoDays = 172800; // seconds
constexpr int64_t kReminderAfterAWeek = 604800;   // seconds
constexpr int kNotificationGroupEnergy = 1;
constexpr int kNotificationGroupReminder = 2;
} // namespace

void CBackgroundNotifications::Post(const CPlayerProfileV1& profile)
{
    const int64_t now = static_cast<int64_t>(GetClock().GetCalendarTime());
    const auto post = [](int64_t fireTime, const char* title, const char* body, int group, const char* id)
    {
        sPushNotification notification;
        notification.title = title;
        notification.body = body;
        notification.fireTime = fireTime;
        notification.soundFile = "GKInvite.wav";
        notification.number = 1;
        notification.group = group;
        notification.userData["ID"] = id;
        CNotificationManager::GetInstance()->PostLocalNotification(notification);
    };

    // Energy full again, only while it is below its cap.
    if (profile.m_uEnergy < profile.m_uEnergyCap)
    {
        const double recharge =
            profile.CalcEnergyRechargeRate() * static_cast<double>(profile.m_uEnergyCap - profile.m_uEnergy);
        post(profile.m_iEnergyRechargeBaseTime + static_cast<int64_t>(recharge), "Energy fully charged",
             "Time to shred some Quibs!", kNotificationGroupEnergy, "EnergyCharged");
    }
    // The reminders.
    post(now + kReminderAfterTwoDays, "Darts sharpened", "Ninjas assembled - Ready to Battle!",
         kNotificationGroupReminder, "Reminder48");
    post(now + kReminderAfterAWeek, "The Razevis grow restless", "Lead them to glorious Vornix victory!",
         kNotificationGroupReminder, "Reminder168");
}
