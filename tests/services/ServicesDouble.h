#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tests/Support/TestDeadline.h"
#include "tests/Support/TestPrograms.h"

extern char** environ;

// Runs kesh5-services on 127.0.0.1 at ports the system picks, for one test, and talks to its
// control routes. The program is ended with SIGTERM and waited for.
class CServicesDouble
{
public:
    // Tests start the double with its fault switches and control routes unless told otherwise.
    explicit CServicesDouble(bool testControls = true) : m_bTestControls(testControls) {}
    ~CServicesDouble() { Stop(); }
    CServicesDouble(const CServicesDouble&) = delete;
    CServicesDouble& operator=(const CServicesDouble&) = delete;

    // Starts the program and reads the ports it prints, up to its "ready" line. With a data folder
    // the double keeps its users there; further arguments are passed on as they stand.
    bool Start(const std::string& dataFolder = std::string(), const std::vector<std::string>& more = {})
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
        // Nothing else the test holds: a double that outlives a killed test must not keep its
        // sockets, its runner's pipes or a lock a runner took for it.
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        std::vector<const char*> arguments = {TestPrograms::ServicesDouble(), "--host", "127.0.0.1", "--http-port",
                                              "0"};
        if (m_bTestControls)
            arguments.push_back("--test-controls");
        if (!dataFolder.empty())
        {
            arguments.push_back("--data-dir");
            arguments.push_back(dataFolder.c_str());
        }
        for (const std::string& argument : more)
            arguments.push_back(argument.c_str());
        arguments.push_back(nullptr);
        const int spawned = posix_spawn(&m_pid, TestPrograms::ServicesDouble(), &actions, nullptr,
                                        const_cast<char* const*>(arguments.data()), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        if (spawned != 0)
        {
            m_pid = -1;
            close(pipeEnds[0]);
            return false;
        }
        TestDeadline::KillOnDeadline(m_pid);
        m_output = pipeEnds[0];
        return ReadPorts();
    }

    void Stop()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
            TestDeadline::ForgetChild(m_pid);
            m_pid = -1;
        }
        if (m_output >= 0)
        {
            close(m_output);
            m_output = -1;
        }
    }

    // Ends the program at once, as a crash would, and waits for it.
    void Kill()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            int status = 0;
            waitpid(m_pid, &status, 0);
            TestDeadline::ForgetChild(m_pid);
            m_pid = -1;
        }
        Stop();
    }

    pid_t Pid() const { return m_pid; }
    int HttpPort() const { return m_httpPort; }
    int RelayTcpPort() const { return m_relayTcpPort; }
    int RelayUdpPort() const { return m_relayUdpPort; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_httpPort); }

    // Sets the named fault switches; the others keep their values.
    bool SetFaults(const nlohmann::json& faults)
    {
        httplib::Client client("127.0.0.1", m_httpPort);
        auto result = client.Post("/_double/faults", faults.dump(), "application/json");
        return result && result->status == 200;
    }

    // What the API was sent, oldest first: objects of method, path, headers and body.
    nlohmann::json Requests()
    {
        httplib::Client client("127.0.0.1", m_httpPort);
        auto result = client.Get("/_double/requests");
        if (!result || result->status != 200)
            return nlohmann::json::array();
        return nlohmann::json::parse(result->body, nullptr, false);
    }

private:
    bool ReadPorts()
    {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (text.find("ready\n") == std::string::npos)
        {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd ready{m_output, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char buffer[256];
            const ssize_t got = read(m_output, buffer, sizeof(buffer));
            if (got <= 0)
                return false;
            text.append(buffer, static_cast<size_t>(got));
        }
        std::istringstream lines(text);
        std::string name;
        int port = 0;
        while (lines >> name)
        {
            if (name == "ready")
                break;
            lines >> port;
            if (name == "http")
                m_httpPort = port;
            else if (name == "relay-tcp")
                m_relayTcpPort = port;
            else if (name == "relay-udp")
                m_relayUdpPort = port;
        }
        return m_httpPort > 0;
    }

    bool m_bTestControls = true;
    pid_t m_pid = -1;
    int m_output = -1;
    int m_httpPort = -1;
    int m_relayTcpPort = -1;
    int m_relayUdpPort = -1;
};
