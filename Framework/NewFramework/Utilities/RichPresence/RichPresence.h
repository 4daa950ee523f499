#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The Discord client's core as the game uses it. No Discord library is linked on this platform:
// the production creator reports that no client answers, and tests put a scripted core in place.
class IDiscordCore
{
public:
    struct SActivity
    {
        int type = 0; // 0: playing
        std::string details;
        std::string state;
        std::string largeImage;
        std::string largeText;
        std::string smallImage;
        std::string smallText;
        int64_t startTimestamp = 0; // seconds; 0: not sent
    };
    virtual ~IDiscordCore() = default;
    virtual void RunCallbacks() = 0;
    // The callback hears the result (0: success).
    virtual void UpdateActivity(const SActivity& activity, std::function<void(int result)> callback) = 0;
    virtual void ClearActivity() = 0;
    virtual void RegisterSteam(uint32_t steamAppId) = 0;
};

// Tells the player's friends what the player is doing, through Discord (an activity) and Steam
// (rich-presence keys). Either may be absent; the presence then goes only to the other. Main
// thread only.
class RichPresence
{
public:
    // What the friends see. The first group is the game screen's own record of the match.
    struct PresenceInfo
    {
        std::string mode;
        std::string room;
        std::string map;
        std::string mapDetail;
        std::string ruleSet; // lower case, at most 32 characters
        std::string ruleSetDetail;
        bool inMatch = false;

        std::string details; // the main line; Steam's "status"
        std::string state;
        std::string largeImage;
        std::string largeText;
        std::string smallImage;
        std::string smallText;
        bool showElapsed = false; // Discord shows the time since it was set
    };
    // Makes the Discord core for a client id: the result (0 success) and the core on success.
    using CoreCreator = std::function<int(int64_t clientId, uint64_t flags, std::unique_ptr<IDiscordCore>& core)>;

    // The one presence, created on first use.
    static RichPresence* Instance();
    // Forgets the presence; tests call it.
    static void DestroyInstance();
    // Replaces how the Discord core is made; null restores the production creator.
    static void SetCoreCreator(CoreCreator creator);

    // Stores the Discord application's client id and answers IsDiscordRunning(). The text form
    // takes the build setting; anything but a decimal number is refused.
    bool SetDiscordId(int64_t clientId);
    bool SetDiscordId(const std::string& clientId);
    std::string GetDiscordId() const { return m_iDiscordClientId < 0 ? "" : std::to_string(m_iDiscordClientId); }
    // Whether the Discord core exists; makes it, at most once per run, once the id is set.
    bool IsDiscordRunning();
    static bool IsSteamRunning();

    // Publishes the presence to both services.
    void SetPresence(const PresenceInfo& info);
    const PresenceInfo& GetPresence() const { return m_Presence; }
    void ClearPresence();
    // Once a frame: runs the Discord core's pending callbacks.
    void Update();

private:
    RichPresence();
    static std::unique_ptr<RichPresence> s_pInstance;

    bool m_bDiscordTried = false;
    std::unique_ptr<IDiscordCore> m_pCore;
    int64_t m_iDiscordClientId = -1;
    PresenceInfo m_Presence;
};
