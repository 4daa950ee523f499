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
    // Sets the manager up for the run.
    static void Init();
    static bool IsInitialised();
    // Local notifications are held back between the two times of day (seconds since the epoch of
    // today's times) and spaced at least spacing seconds apart.
    static void SetDaytimeSafeZone(int64_t start, int64_t end, int64_t spacing);
    // Whether notifications from the server can reach this device; the desktop has none.
    static bool GetRemoteNotificationsEnabled();
    // Whether the device registered for notifications.
    static bool IsRegistered();
    static void SetRegistered(bool registered);

    // A notification the device received; its id is the user-data key "id".
    static void AddReceivedNotification(const sPushNotification& notification);
    // True when a received notification has the id; it becomes the current one (whose keys
    // GetNotificationKey reads) and, when asked, is removed.
    static bool FindNotificationWithID(const std::string& id, bool remove);
    // A user-data key of the current notification; empty when absent. Removed when asked.
    static std::string GetNotificationKey(const std::string& key, bool remove);

    // Forgets everything; for tests.
    static void ResetForTests();
};
