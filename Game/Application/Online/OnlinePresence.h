#pragma once

#include <cstdint>
#include <string>

struct BRError;
struct BRResponseUserOnline;
struct BRResponseUserOnlineCheck;
class CGameContext;

// The online mark of the signed-in account: one session of an account is marked online at a
// time, renewed on a timer, and another session's mark sends this one back to the main menu.
// The application sends the requests (its hooks) and hands their replies here. Main thread only.
class COnlinePresence
{
public:
    explicit COnlinePresence(const CGameContext& context);

    // --- Requests ---
    // Asks whether another session holds the account's mark; the reply may mark this one.
    void CheckAndMarkUserOnline();
    // Marks this session online with the current game state.
    void MarkUserOnline();
    // How long a mark lasts, in milliseconds, from the settings.
    uint64_t GetMarkDurationFromSettings() const;
    // The game leaves: this session's mark is cleared (a mark of no duration), so another
    // computer signing in to the account need not wait for it to lapse; marking stops. False
    // when no request could go out.
    bool MarkUserOffline();
    // Whether the services have answered the offline mark (or it could not be sent).
    bool HasOfflineMarkSettled() const { return m_bOfflineSettled; }

    // --- Replies ---
    void OnCheckOnlineCompleted(const BRError* error, const BRResponseUserOnlineCheck& response);
    void OnMarkOnlineCompleted(const BRError* error, const BRResponseUserOnline& response);

    // --- Per frame and on events ---
    // The mark countdown of the frame: a check when it runs out, unless marking is stopped.
    void ProcessOnlineMark(float frameTime);
    // Keeps the game state and, when the settings ask for it, marks it at once.
    void ScreenChanged(const std::string& screen);

    // --- State the application and the settings set ---
    // The countdown to the next check, in seconds; negative while marking is stopped.
    float& MarkTimer() { return m_fMarkTimer; }
    // The renewal period of the mark, in seconds.
    float& MarkInterval() { return m_fMarkInterval; }
    // The game state sent with the mark (the screen last announced).
    std::string& GameState() { return m_sGameState; }
    // Whether a change of the game state marks at once.
    bool& MarkOnStateChange() { return m_bMarkOnStateChange; }

private:
    const CGameContext& m_context;
    float m_fMarkTimer = -1.0f;
    float m_fMarkInterval = 60.0f;
    std::string m_sGameState = "menu";
    bool m_bMarkOnStateChange = false;
    bool m_bOfflineSettled = true;
};
