#pragma once

#include <cstddef>
#include <deque>
#include <memory>

class CFrameworkAnalyticsEvent;
class REZodedudadData;

// The analytics records raised before the first login: they wait, oldest first, in a backlog of
// bounded size (a game that never signs in must not hold every record of the run), and go out
// once the first login completes. After it a record goes out at once. Main thread only.
class CHeldAnalytics
{
public:
    // How many records wait for the first login at most.
    static constexpr size_t kMaxHeld = 256;

    CHeldAnalytics();
    ~CHeldAnalytics();

    // Sends the event's record after the first login; holds it until then.
    void Take(CFrameworkAnalyticsEvent& event);
    // The first login completed: the records held until now go out, each once, in order.
    void LoginCompleted();
    // How many records wait.
    size_t GetCount() const { return m_held.size(); }

private:
    struct SHeld
    {
        std::unique_ptr<REZodedudadData> data;
        bool checkpoint = false;
    };
    std::deque<SHeld> m_held;
    bool m_bLoggedIn = false;
    bool m_bOverflowLogged = false;
};
