#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A local notification the system shows while the game is in the background.
struct sPushNotification
{
    std::string title;
    std::string body;
    int64_t fireTime = 0; // seconds since the epoch
    std::string soundFile;
    int number = 0;
    int group = 0;
    std::map<std::string, std::string> userData;
};

// The local notifications of the game. The desktop has no notifier of its own, so nothing is shown
// unless one is switched on; what is posted is kept until it is cancelled.
class CNotificationManager
{
public:
    // Keeps the notification when a notifier is present; otherwise drops it.
    static void PostLocalNotification(sPushNotification& notification);
    // Cancels every posted notification.
    static void CancelAllLocalNotifications();

    // Whether the platform has a notifier that is switched on.
    static void SetNotifierAvailable(bool available);
    static const std::vector<sPushNotification>& GetPosted();
    // Forgets everything; for tests.
    static void ResetForTests();
};
