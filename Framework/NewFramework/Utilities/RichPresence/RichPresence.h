#pragma once

#include <memory>
#include <string>

// What the player is doing, as the desktop's social clients show it. No such client is linked
// on this platform, so the presence is kept and shown nowhere. Main thread only.
class RichPresence
{
public:
    // What the social client shows: the activity's mode and room, the map and the rules.
    struct PresenceInfo
    {
        std::string mode;
        std::string room;
        std::string map;
        std::string mapDetail;
        std::string ruleSet; // lower case, at most 32 characters
        std::string ruleSetDetail;
        bool inMatch = false;
    };

    // The one presence, created on first use.
    static RichPresence* Instance();
    // Forgets the presence; tests call it.
    static void DestroyInstance();

    // The application id under which the social client shows the presence.
    void SetDiscordId(const std::string& id) { m_sDiscordId = id; }
    const std::string& GetDiscordId() const { return m_sDiscordId; }
    // Shows the player's activity; kept until the next call.
    void SetPresence(const PresenceInfo& info) { m_Presence = info; }
    const PresenceInfo& GetPresence() const { return m_Presence; }
    // Once a frame: hands a changed presence to the social client.
    void Update() {}

private:
    RichPresence() = default;
    static std::unique_ptr<RichPresence> s_pInstance;

    std::string m_sDiscordId;
    PresenceInfo m_Presence;
};
