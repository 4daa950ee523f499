#pragma once

#include <cstdint>
#include <ctime>

class CMainMenuContext;

// The main menu's notifications: the local notifications set up once per run as the menu first
// becomes idle, and a look at the received ones at most every 10 s (an update notice for a newer
// version asks to update). Main thread only.
class CMainMenuNotifications
{
public:
    explicit CMainMenuNotifications(CMainMenuContext& context)
        : m_Context(context), m_tNextPushCheck(static_cast<int64_t>(std::time(nullptr)))
    {
    }

    // Sets the local notifications up, once per run.
    void Register();
    // Looks at the received notifications when due. now: calendar seconds.
    void ProcessReceived(int64_t now);
    int64_t GetNextCheck() const { return m_tNextPushCheck; }

private:
    CMainMenuContext& m_Context;
    // Earliest calendar second of the next look at received notifications. The set-up gives it
    // its first value only once per run, so a later menu starts from its construction time.
    int64_t m_tNextPushCheck = 0;
};
