#pragma once

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

class CGameContext;

// The server settings as the application applies them: the document it reads (the server's once
// downloaded, until then the content pack's fallback), every block handed to its owner in a fixed
// order, the content half held back while screens that show it are open, and the polling for
// new settings. Main thread only.
class CGameServerSettings
{
public:
    // The values the blocks give the application itself.
    struct SApplied
    {
        // The polling period in seconds, the countdown to the next poll, and whether to poll at
        // all once settings arrived.
        int pollInterval = 10;
        float pollTimer = 10.0f;
        bool shouldPoll = false;
        // The content half waits for the screens that show it.
        bool gameSettingsPending = false;
        std::string starterPackEventBanner;
        std::string clubStarterPackEventBanner;
        // Friends' online state is checked, this often (seconds) unless the settings say otherwise.
        bool checkFriendOnline = false;
        int friendListRefresh = 60;
        bool pushNoteRegistration = false;
    };

    explicit CGameServerSettings(const CGameContext& context);
    ~CGameServerSettings();

    // --- The document ---
    // The settings document the game reads: the server's once downloaded, until then the
    // fallback document of the content pack.
    const nlohmann::json& GetServerSettingsDocument() const;
    void SetServerSettingsDocument(const nlohmann::json& document);
    // Reads the content pack's fallback settings document; false (logged) when it is missing or
    // broken, and the document is then left as it was.
    bool LoadFallbackServerSettings();
    // Settings arrived and wait for the next frame's first pass.
    void SetArrived(bool arrived) { m_bArrived = arrived; }

    // --- Passes ---
    // Hands every block of the settings to its owner, in a fixed order; `notify` is false for the
    // first settings and true for an update. A broken block is logged and the others still apply.
    void ProcessSKUSettings(bool notify);
    // The content half: special events, rule sets, rooms, battle cards and the version gate.
    void ProcessGameSKUSettings(bool notify);
    // The frame's polling step, and the content settings once the screens that show them closed.
    void PollServerSettings(float frameTime);

    // --- Queries ---
    // Whether a screen is open whose lists must not change under it.
    bool IsGameRelatedScreenOpen() const;
    // Whether a screen is open that the content settings must wait for.
    bool IsSKUBlockingScreenOpen() const;
    // The renewal period of the online mark, from the settings.
    float GetMarkOnlineTimerFromSettings() const;
    // What the blocks gave the application; tests set it too.
    SApplied& Applied() { return m_Applied; }
    const SApplied& Applied() const { return m_Applied; }

private:
    const CGameContext& m_context;
    SApplied m_Applied;
    // The document (see GetServerSettingsDocument), and its "settings" object as the rule-set
    // list keeps reading it between passes.
    std::unique_ptr<nlohmann::json> m_pDocument;
    bool m_bArrived = false;
    std::unique_ptr<std::map<std::string, nlohmann::json, std::less<>>> m_pSettingsObject;
};
