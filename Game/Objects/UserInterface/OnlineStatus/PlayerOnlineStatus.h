#pragma once

#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Game/Events/FriendOnlineCheckCompleted.h"

class CEventManager;
class CGameSystemPointers;
struct BRError;
struct BRResponseUserOnlineCheck;
struct SGameTime;

// What a status widget shows of another player: offline, online in the menus, or in a battle. It
// asks the online services for the player's state every "friend_list_refresh" seconds while it is
// processed (never every frame) and shows the answer when it changes. Main thread only.
class CPlayerOnlineStatus : public CObserver<CFriendOnlineCheckCompleted>
{
public:
    enum eStatus
    {
        STATUS_OFFLINE = 0,
        STATUS_IN_BATTLE = 1,
        STATUS_ONLINE = 2
    };

    // --- Settings (the "private_matches" block of the server settings) ---
    // Whether checks are sent at all, and the seconds between two checks of one widget.
    static void SetCheckSettings(bool checkFriendOnline, float refreshSeconds);
    static bool IsCheckEnabled();
    static float GetRefreshSeconds();
    // Back to no checks and the default period.
    static void ResetForTests();
    // The period when the settings enable checks without giving one.
    static constexpr float kDefaultRefreshSeconds = 60.0f;

    // --- What each state looks like ---
    static const char* GetStatusText(eStatus status);
    static CRGBA GetStatusColour(eStatus status);

    CPlayerOnlineStatus(std::string userId, CGameSystemPointers* pointers);
    ~CPlayerOnlineStatus() override;
    CPlayerOnlineStatus(const CPlayerOnlineStatus&) = delete;
    CPlayerOnlineStatus& operator=(const CPlayerOnlineStatus&) = delete;

    // The per-frame countdown: a check when it runs out; nothing for an empty user id.
    void ProcessStatus(const SGameTime& time);
    // Sends one check now, when the settings allow checks.
    void RefreshOnlineStatus();
    // Takes an answer for this widget's player; failures and other players' answers are ignored.
    void HandleEvent(CFriendOnlineCheckCompleted* event, bool& handled) override;
    // The state changed.
    virtual void StatusChanged() {}

    eStatus GetStatus() const;
    const std::string& GetUserId() const { return m_sUserId; }
    bool IsOnline() const { return m_bOnline; }
    bool IsInBattle() const { return m_bInBattle; }

protected:
    // Sends the request; its answer comes back as `CFriendOnlineCheckCompleted`.
    virtual void SendOnlineCheck();

    CGameSystemPointers* m_pPointers = nullptr;
    std::string m_sUserId;
    bool m_bOnline = false;
    bool m_bInBattle = false;
    float m_fCheckTimer = 0.0f; // 0: the first check goes out at the first update
};

// Completes one check: raises `CFriendOnlineCheckCompleted` for the user at once.
void OnOnlineCheckComplete(const BRError* error, const BRResponseUserOnlineCheck& response, CEventManager* events,
                           const std::string& userId);
