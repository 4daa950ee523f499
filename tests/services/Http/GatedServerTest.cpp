// test-labels: threads
// The HTTP gate's worker pools: a worker starts only when a request finds none free, is kept for
// the requests after it, and a pool never grows past its limit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "Http/GatedServer.h"
#include "tests/services/ProcessThreads.h"

namespace
{
// How many threads of this process carry the name.
size_t ThreadsNamed(const char* name)
{
    return ProcessThreads::Count(::getpid(), name);
}

// A gate with two plain workers and one for polls at most; "/hold" keeps its worker until
// released, "/now" and the poll "/poll" answer at once. Each handler notes the thread it ran on.
class GatedServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGateLimits limits;
        limits.workers = 2;
        limits.pollWorkers = 1;
        server = std::make_unique<CGatedServer>(limits, [](const std::string&, const std::string& path)
                                                { return path == "/poll"; });
        server->Get("/now",
                    [this](const httplib::Request&, httplib::Response& response)
                    {
                        Note(plainThreads);
                        response.set_content("now", "text/plain");
                    });
        server->Get("/poll",
                    [this](const httplib::Request&, httplib::Response& response)
                    {
                        Note(pollThreads);
                        response.set_content("poll", "text/plain");
                    });
        server->Get("/hold",
                    [this](const httplib::Request&, httplib::Response& response)
                    {
                        Note(plainThreads);
                        std::unique_lock<std::mutex> lock(mutex);
                        ++holding;
                        mostHeld = std::max(mostHeld, holding);
                        changed.notify_all();
                        changed.wait(lock, [this] { return released; });
                        --holding;
                        response.set_content("held", "text/plain");
                    });
        port = server->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        server->StartGate();
        listener = std::thread([this] { server->listen_after_bind(); });
    }

    void TearDown() override
    {
        Release();
        if (listener.joinable())
        {
            while (!server->is_running())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            server->stop();
            listener.join();
        }
        server->StopGate();
    }

    void Note(std::set<std::thread::id>& threads)
    {
        std::lock_guard<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
    }

    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }

    int Get(const std::string& path)
    {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(60, 0);
        auto result = client.Get(path);
        return result ? result->status : -1;
    }

    std::unique_ptr<CGatedServer> server;
    std::thread listener;
    int port = -1;

    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::thread::id> plainThreads;
    std::set<std::thread::id> pollThreads;
    int holding = 0;
    int mostHeld = 0;
    bool released = false;
};
} // namespace

TEST_F(GatedServerTest, AWorkerStartsOnlyForARequestAndServesTheRequestsAfterIt)
{
    EXPECT_EQ(ThreadsNamed(CGatedServer::kWorkerName), 0u) << "no worker before a request";
    EXPECT_EQ(ThreadsNamed(CGatedServer::kPollWorkerName), 0u);

    ASSERT_EQ(Get("/now"), 200);
    EXPECT_EQ(ThreadsNamed(CGatedServer::kWorkerName), 1u) << "one request, one worker";
    EXPECT_EQ(ThreadsNamed(CGatedServer::kPollWorkerName), 0u) << "a plain request starts no poll worker";

    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(Get("/now"), 200);
    ASSERT_EQ(Get("/poll"), 200);
    ASSERT_EQ(Get("/poll"), 200);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_LE(plainThreads.size(), 2u) << "the requests after the first are served by kept workers";
    ASSERT_EQ(pollThreads.size(), 1u);
    EXPECT_EQ(plainThreads.count(*pollThreads.begin()), 0u) << "polls are served apart from the plain requests";
}

TEST_F(GatedServerTest, APoolGrowsToItsLimitAndARequestPastItWaitsForAWorker)
{
    std::vector<int> statuses(3, 0);
    std::vector<std::thread> clients;
    for (size_t i = 0; i < statuses.size(); ++i)
        clients.emplace_back([this, &statuses, i] { statuses[i] = Get("/hold"); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [this] { return holding >= 2; }))
            << "both workers were started for the held requests";
        // The third has had time to reach a worker, were one started past the limit.
        changed.wait_for(lock, std::chrono::milliseconds(300), [this] { return holding > 2; });
        EXPECT_EQ(holding, 2) << "a third request waits for one of the two workers";
    }
    // With the plain workers held, a poll still has its own.
    EXPECT_EQ(Get("/poll"), 200);
    EXPECT_EQ(ThreadsNamed(CGatedServer::kWorkerName), 2u);

    Release();
    for (std::thread& client : clients)
        client.join();
    for (const int status : statuses)
        EXPECT_EQ(status, 200) << "the waiting request is served once a worker is free";
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(mostHeld, 2);
    EXPECT_EQ(plainThreads.size(), 2u);
    EXPECT_EQ(ThreadsNamed(CGatedServer::kWorkerName), 2u);
}
