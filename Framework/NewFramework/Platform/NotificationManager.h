#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/Http/HttpCallback.h"

struct BRError;
struct BRResponsePushRegister;

// One device notification: a local one the game schedules, or one that arrived from the push
// service (fireTime is then when it was received).
struct sPushNotification
{
    uint32_t type = 0; // 0 for the game's local notifications
    std::string title;
    std::string body;
    int64_t fireTime = 0; // seconds since the epoch
    std::string soundFile;
    int32_t number = 0;
    int32_t group = 0;
    std::map<std::string, std::string> userData; // "ID" names the notification
    bool launched = false;                       // the application was launched from it
    bool launchedInactive = false;
};

enum eNotificationGroup
{
    NOTIFICATION_GROUP_NONE = 0,
    NOTIFICATION_GROUP_ENERGY = 1,
    NOTIFICATION_GROUP_REMINDER = 2,
};

// The platform's notification service; the manager delegates the showing to it.
class CNotificationPlatformModule
{
public:
    virtual ~CNotificationPlatformModule() = default;
    virtual bool Init() = 0;
    virtual bool PostLocalNotification(sPushNotification& notification) = 0;
    virtual bool CancelAllLocalNotifications() = 0;
    virtual void RequestLocalNotifications() = 0;
    virtual void RequestRemoteNotifications() = 0;
    virtual void SetGroupSummaryFormatText(eNotificationGroup group, const std::string& text) = 0;
    virtual bool GetRemoteNotificationsEnabled() = 0;
    virtual bool GetLocalNotificationsEnabled() = 0;

    bool m_bInitialised = false;
};

// The platform's module, or none: the desktop has no notifier of its own.
std::unique_ptr<CNotificationPlatformModule> BR_CreateNotificationPlatformModule();

// Device notifications: local ones scheduled under a minimum spacing, a daytime window they are
// moved into and a time none may fire before; received ones kept for the game to read; and the
// push token's registration. Without a platform module local notifications are refused. Main
// thread only.
class CNotificationManager : public IHttpCallback
{
public:
    static CNotificationManager* GetInstance();

    ~CNotificationManager() override;
    CNotificationManager(const CNotificationManager&) = delete;
    CNotificationManager& operator=(const CNotificationManager&) = delete;

    // --- Set-up ---
    // The module's Init when there is a module not yet initialised; otherwise false.
    bool Init();
    // Local notifications are moved into the daytime window (the times' hour, minute and second
    // count) and kept spacing seconds apart.
    void SetDaytimeSafeZone(const std::tm& start, const std::tm& end, int64_t spacing);
    void SetGroupSummaryFormatText(eNotificationGroup group, const std::string& text);
    // The notifier switch: on, posted notifications are kept (nothing shows them on the desktop);
    // off, the manager has no module and refuses them.
    void SetNotifierAvailable(bool available);

    // --- Local notifications ---
    // Schedules the notification, moving its fireTime into the daytime window; false when refused
    // (no module, too early, closer than the spacing to another) or when the module refuses.
    bool PostLocalNotification(sPushNotification& notification);
    bool CancelAllLocalNotifications();
    void RequestLocalNotifications();
    const std::vector<sPushNotification>& GetScheduled() const { return m_scheduled; }
    bool GetRemoteNotificationsEnabled() const;
    bool GetLocalNotificationsEnabled() const;

    // --- Push notifications ---
    void RequestRemoteNotifications(int64_t versionNumber, std::map<std::string, int64_t> params);
    // Registers the device's push token with the online services unless it already is.
    void RemoteNotificationSuccessful(const std::string& token);
    void PushNoteZelkRegistrationCallback(const BRError* error, const BRResponsePushRegister& response);
    // Records a notification that arrived: it fires now, and nothing local may fire closer than
    // the spacing after it.
    void NotificationReceived(sPushNotification& notification);

    // --- Received notifications ---
    // Whether a received notification has userData[key] == value; with remove the first such one
    // is removed.
    bool FindNotificationWithPair(const std::string& key, const std::string& value, bool remove);
    bool FindNotificationWithID(const std::string& id, bool remove);
    // The value under key in the first received notification that has it, or empty; with remove
    // that notification is removed.
    std::string GetNotificationKey(const std::string& key, bool remove);
    bool HasFromLaunchNotification() const;
    // Removes the received notification at index (no-op when out of range).
    void RemoveReceived(size_t index);

    void HttpComplete(const SHttpRequest&) override {}
    void HttpFailed(const SHttpRequest&) override {}

    // Forgets everything and goes back to the platform's module; for tests.
    static void ResetForTests();

    std::unique_ptr<CNotificationPlatformModule> m_pModule;
    std::vector<sPushNotification> m_received;
    std::vector<sPushNotification> m_scheduled;
    bool m_bSafeZoneEnabled = false;
    std::tm m_safeZoneStart{};
    std::tm m_safeZoneEnd{};
    int64_t m_earliestAllowed = 0;
    int64_t m_spacing = 14400;
    std::map<std::string, int64_t> m_remoteRequestParams;
    bool m_bPushRegistered = false;

private:
    CNotificationManager();
    // fireTime moved into the daytime window on its own local day.
    int64_t MoveIntoSafeZone(int64_t fireTime) const;

    static std::unique_ptr<CNotificationManager> m_pThis;
};
