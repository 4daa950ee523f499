#pragma once

#include <memory>
#include <string>

// What the player is doing, as the desktop's social clients show it. No such client is linked
// on this platform, so the presence is kept and shown nowhere. Main thread only.
class RichPresence
{
public:
    // The one presence, created on first use.
    static RichPresence* Instance();
    // Forgets the presence; tests call it.
    static void DestroyInstance();

    // The application id under which the social client shows the presence.
    void SetDiscordId(const std::string& id) { m_sDiscordId = id; }
    const std::string& GetDiscordId() const { return m_sDiscordId; }
    // Once a frame: hands a changed presence to the social client.
    void Update() {}

private:
    RichPresence() = default;
    static std::unique_ptr<RichPresence> s_pInstance;

    std::string m_sDiscordId;
};
