// Two clients of one scripted match, each its own process, meet through the relay of the local
// services on loopback and end with the same state on both.
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BuildInfo.h"
#include "services/Relay/RelayServer.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestPrograms.h"

extern char** environ;

namespace
{
// One match-digest process playing a side through the relay, its output read through a pipe.
class CClientProcess
{
public:
    CClientProcess(const std::string& script, uint16_t port, int side)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string portText = std::to_string(port);
        const std::string sideText = std::to_string(side);
        std::vector<char*> argv = {const_cast<char*>(TestPrograms::MatchDigest()),
                                   const_cast<char*>(script.c_str()),
                                   const_cast<char*>("--relay"),
                                   const_cast<char*>(portText.c_str()),
                                   const_cast<char*>("--side"),
                                   const_cast<char*>(sideText.c_str()),
                                   nullptr};
        if (posix_spawn(&m_Pid, TestPrograms::MatchDigest(), &actions, nullptr, argv.data(), environ) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_Out = fds[0];
    }
    ~CClientProcess()
    {
        if (m_Pid > 0 && !m_bDone)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Out >= 0)
            close(m_Out);
    }

    // Reads what is there; true once the output has ended.
    bool ReadSome()
    {
        pollfd entry{m_Out, POLLIN, 0};
        if (poll(&entry, 1, 10) <= 0)
            return false;
        char buffer[4096];
        const ssize_t got = read(m_Out, buffer, sizeof(buffer));
        if (got > 0)
        {
            m_Output.append(buffer, static_cast<size_t>(got));
            return false;
        }
        return true;
    }

    int Wait()
    {
        int status = 0;
        waitpid(m_Pid, &status, 0);
        m_bDone = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool IsRunning() const { return m_Pid > 0; }
    const std::string& GetOutput() const { return m_Output; }

private:
    pid_t m_Pid = -1;
    int m_Out = -1;
    bool m_bDone = false;
    std::string m_Output;
};
} // namespace

TEST(NetworkedMatch, TwoClientsThroughTheRelayEndAScriptedMatchWithEqualDigests)
{
    // Both players build and upgrade; each client plays its own side and follows the other's.
    CTempDir folder;
    const std::string fixtures = std::string(KESH5_SOURCE_DIR) + "/tests/Match/fixtures";
    const std::string script = (folder.Path() / "networked.json").string();
    std::ofstream(script) << R"({
        "map": "grove",
        "assets": ")" << fixtures
                          << R"(",
        "modes": ["Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"],
        "sides": 2,
        "rounds": 2,
        "digestEvery": 300,
        "actions": [
            {"step": 30, "side": 0, "do": "place", "tower": "RodoDiridi", "x": 120, "y": 150},
            {"step": 45, "side": 0, "do": "place", "tower": "TackTower", "x": 200, "y": 220},
            {"step": 60, "side": 1, "do": "place", "tower": "BombTower", "x": 160, "y": 180},
            {"step": 90, "side": 0, "do": "upgrade", "placed": 0, "path": 0},
            {"step": 100, "side": 1, "do": "place", "tower": "RodoDiridi", "x": 120, "y": 150},
            {"step": 120, "side": 0, "do": "upgrade", "placed": 0, "path": 1},
            {"step": 150, "side": 1, "do": "upgrade", "placed": 1, "path": 0}
        ]
    })";

    kesh5::relay::SRelaySettings settings;
    settings.address = "127.0.0.1";
    settings.port = 0;
    kesh5::relay::CRelayServer relay(settings);
    std::string error;
    ASSERT_TRUE(relay.Start(&error)) << error;

    CClientProcess host(script, relay.GetPort(), 0);
    CClientProcess guest(script, relay.GetPort(), 1);
    ASSERT_TRUE(host.IsRunning());
    ASSERT_TRUE(guest.IsRunning());
    bool hostDone = false;
    bool guestDone = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (!(hostDone && guestDone) && std::chrono::steady_clock::now() < deadline)
    {
        hostDone = hostDone || host.ReadSome();
        guestDone = guestDone || guest.ReadSome();
    }
    ASSERT_TRUE(hostDone && guestDone) << "the clients did not finish in time";
    EXPECT_EQ(host.Wait(), 0);
    EXPECT_EQ(guest.Wait(), 0);
    relay.Stop();

    // The same lines, several of them, on both clients.
    EXPECT_FALSE(host.GetOutput().empty());
    EXPECT_GE(std::count(host.GetOutput().begin(), host.GetOutput().end(), '\n'), 3);
    EXPECT_EQ(host.GetOutput(), guest.GetOutput());
}

TEST(NetworkedMatch, TwoClientsWithoutATowerOnEitherSideBothEndTheMatchAtTheSameStep)
{
    // Nobody builds and each side has a single life: the first quib through a side ends the
    // match, which both clients must see end, at the same step, with the same state.
    CTempDir folder;
    const std::string fixtures = std::string(KESH5_SOURCE_DIR) + "/tests/Match/fixtures";
    const std::string script = (folder.Path() / "no-towers.json").string();
    std::ofstream(script) << R"({
        "map": "park",
        "assets": ")" << fixtures
                          << R"(",
        "modes": ["Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode", "Fixture/SingleLife.mode"],
        "sides": 2,
        "rounds": 200,
        "digestEvery": 600,
        "actions": []
    })";

    kesh5::relay::SRelaySettings settings;
    settings.address = "127.0.0.1";
    settings.port = 0;
    kesh5::relay::CRelayServer relay(settings);
    std::string error;
    ASSERT_TRUE(relay.Start(&error)) << error;

    CClientProcess host(script, relay.GetPort(), 0);
    CClientProcess guest(script, relay.GetPort(), 1);
    ASSERT_TRUE(host.IsRunning());
    ASSERT_TRUE(guest.IsRunning());
    bool hostDone = false;
    bool guestDone = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (!(hostDone && guestDone) && std::chrono::steady_clock::now() < deadline)
    {
        hostDone = hostDone || host.ReadSome();
        guestDone = guestDone || guest.ReadSome();
    }
    ASSERT_TRUE(hostDone && guestDone) << "the clients did not finish in time";
    EXPECT_EQ(host.Wait(), 0) << "the host's match did not end, or ended at another step than the guest's";
    EXPECT_EQ(guest.Wait(), 0) << "the guest's match did not end, or ended at another step than the host's";
    relay.Stop();

    // Both end on the same last line, well before the rounds run out.
    EXPECT_FALSE(host.GetOutput().empty());
    EXPECT_EQ(host.GetOutput(), guest.GetOutput());
    const std::string last = host.GetOutput().substr(host.GetOutput().rfind('\n', host.GetOutput().size() - 2) + 1);
    EXPECT_LT(std::stoi(last), 60 * 60 * 5) << "the match ran on: " << last;
}
