// test-labels: threads
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/LogBuffer.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Utilities/Version.h"
#include "tests/Support/ScopedClock.h"

namespace
{
class CLoggedLines : public ILoggingComponent
{
public:
    explicit CLoggedLines(std::vector<std::string>* lines) : m_lines(lines) {}
    void Load() override { ++loads; }
    void Unload() override {}
    void Print(const char* line) override { m_lines->push_back(line); }
    int loads = 0;

private:
    std::vector<std::string>* m_lines;
};

class CLoggingCaptureAnalytics : public IAnalytics
{
public:
    CLoggingCaptureAnalytics() { m_bActive = true; }
    void Init(const std::string&, const CVersion&) override {}
    void Log(const std::string& text) override { logs.push_back(text); }
    void SendDataEventWithID(std::string, const REZodedudadData& data, AnalyticsEventGroups::Server server) override
    {
        events.push_back(data);
        servers.push_back(server);
    }
    std::vector<std::string> logs;
    std::vector<REZodedudadData> events;
    std::vector<AnalyticsEventGroups::Server> servers;
};

class LoggingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        capture = new CLoggedLines(&lines);
        CLogging::GetSingletonPtr()->AddComponent(capture);
        REZodedudad::Instance()->Add(&analytics, "test", CVersion(), true);
    }
    void TearDown() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
    }

    std::vector<std::string> lines;
    CLoggedLines* capture = nullptr;
    CLoggingCaptureAnalytics analytics;
};
} // namespace

TEST_F(LoggingTest, ErrorLineStripsThePathAndReachesAnalyticsText)
{
    CLogging::GetSingletonPtr()->PrintError("/src/game/a.cpp", "func", 12, "msg %d", 7);
    CLogging::GetSingletonPtr()->PrintError("b.cpp", "f", 3, "x");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], ">> a.cpp:12 func msg 7");
    EXPECT_EQ(lines[1], ">> b.cpp:3 f x");
    ASSERT_EQ(analytics.logs.size(), 2u);
    EXPECT_EQ(analytics.logs[0], "ERROR: a.cpp(12) func msg 7");
    EXPECT_EQ(capture->loads, 1);
}

TEST_F(LoggingTest, NullOrEmptyFormatsLogNothing)
{
    CLogging* log = CLogging::GetSingletonPtr();
    log->PrintError("a.cpp", "f", 1, nullptr);
    log->PrintWarning(nullptr);
    log->PrintWarning("%s", "");
    EXPECT_EQ(lines.size(), 1u); // only the last one: its format is not empty
    EXPECT_TRUE(analytics.logs.empty());
}

TEST_F(LoggingTest, LongMessagesAreCut)
{
    std::string huge(30000, 'x');
    CLogging::GetSingletonPtr()->PrintError("a.cpp", "f", 1, "%s", huge.c_str());
    CLogging::GetSingletonPtr()->PrintWarning("%s", huge.c_str());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LT(lines[0].size(), 20480u);
    EXPECT_GT(lines[0].size(), 20000u);
    EXPECT_EQ(lines[1].size(), 20479u);
}

TEST_F(LoggingTest, WarningsCarryTheTimestampOfTheirSecond)
{
    CManualClock clock(0.0, 1700000000);
    CScopedClock scopedClock{clock};
    CLogging::GetSingletonPtr()->PrintWarning("one");
    clock.Advance(0.5);
    CLogging::GetSingletonPtr()->PrintWarning("two");
    clock.Advance(1.0);
    CLogging::GetSingletonPtr()->PrintWarning("three");
    ASSERT_EQ(lines.size(), 3u);
    const std::string stamp1 = lines[0].substr(0, lines[0].size() - 3);
    EXPECT_EQ(lines[1], stamp1 + "two");
    EXPECT_NE(lines[2].substr(0, lines[2].size() - 5), stamp1);
    // "dd/mm/yy hh:mm:ss > "
    ASSERT_EQ(stamp1.size(), 20u);
    EXPECT_EQ(stamp1.substr(17), " > ");
    EXPECT_EQ(stamp1[2], '/');
    EXPECT_EQ(stamp1[5], '/');
    EXPECT_TRUE(analytics.logs.empty()); // warnings do not go to analytics
}

TEST_F(LoggingTest, ComponentLookupIsByExactType)
{
    CLogging* log = CLogging::GetSingletonPtr();
    EXPECT_EQ(log->GetComponentByTypeID(typeid(CLoggedLines)), capture);
    EXPECT_EQ(log->GetComponentByTypeID(typeid(ILoggingComponent)), nullptr);
    EXPECT_EQ(log->GetComponentByTypeID(typeid(CLogBuffer)), nullptr);

    log->RemoveComponent(capture);
    log->PrintWarning("unheard");
    EXPECT_TRUE(lines.empty());
    delete capture; // removal leaves the output to the remover
}

TEST(LogBuffer, KeepsTheNewestThousandLines)
{
    CLogBuffer buffer;
    std::string out = "prefix";
    EXPECT_EQ(buffer.GetLogsReverse(out), 6);

    for (int i = 1; i <= 1001; ++i)
        buffer.Print(std::to_string(i).c_str());
    std::string all;
    buffer.GetLogsReverse(all);
    std::vector<std::string> read;
    size_t start = 0;
    for (size_t end = all.find('\n'); end != std::string::npos; end = all.find('\n', start))
    {
        read.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(read.size(), 1000u);
    EXPECT_EQ(read.front(), "1001");
    EXPECT_EQ(read.back(), "2");
}

TEST(LogBuffer, ReadersOrderNewestFirst)
{
    CLogBuffer buffer;
    buffer.Print("A");
    buffer.AddLog("B");
    buffer.Print("C");
    std::string reverse, forward;
    EXPECT_EQ(buffer.GetLogsReverse(reverse), 6);
    EXPECT_EQ(reverse, "C\nB\nA\n");
    EXPECT_EQ(buffer.GetLogs(forward), 6);
    EXPECT_EQ(forward, "\nC\nB\nA");
}

TEST_F(LoggingTest, FailedAssertionLogsReportsAndContinues)
{
    EXPECT_TRUE(_BRAssert(true, "fine", "/x/y.cpp", "void f()", 5));
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(analytics.events.empty());

    EXPECT_FALSE(_BRAssert(false, "broken 100%d", "/x/y.cpp", "void f()", 5));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(">> BRAssert.cpp:"), std::string::npos);
    EXPECT_NE(lines[0].find("bool _BRAssert(bool, const char *, const char *, const char *, int) "
                            "broken 100%d in /x/y.cpp void f(), line 5"),
              std::string::npos)
        << lines[0];

    ASSERT_EQ(analytics.events.size(), 1u);
    const REZodedudadData& event = analytics.events[0];
    EXPECT_EQ(event.GetName(), "BRAssert");
    EXPECT_EQ(event.GetPairs().at("message"), "broken 100%d");
    EXPECT_EQ(event.GetPairs().at("file"), "/x/y.cpp");
    EXPECT_EQ(event.GetPairs().at("function"), "void f()");
    EXPECT_EQ(event.GetPairs().at("line"), "5");
    EXPECT_EQ(analytics.servers[0], AnalyticsEventGroups::Server1);
}

TEST_F(LoggingTest, AssertionFromAnotherThreadIsQueuedForTheMainThread)
{
    std::thread worker([] { BR_ASSERT(false, "from worker"); });
    worker.join();
    EXPECT_TRUE(analytics.events.empty());
    ASSERT_EQ(lines.size(), 1u); // the line is logged at once, under the logging lock

    REZodedudad::Instance()->ProcessQueuedEvents();
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].GetPairs().at("message"), "from worker");
}

TEST(REZodedudadData, StreamsPairsAndKeepsFirstValue)
{
    REZodedudadData data("event");
    data << std::string("a") << 1;
    data.AddPair("a", "second");
    data.AddPair("u", 7u).AddPair("big", 12345678901ull);
    EXPECT_FALSE(data.IsBad());
    EXPECT_EQ(data.GetPairs().at("a"), "1");
    EXPECT_EQ(data.GetPairs().at("u"), "7");
    EXPECT_EQ(data.GetPairs().at("big"), "12345678901");

    REZodedudadData bad("event");
    bad << 5;
    EXPECT_TRUE(bad.IsBad());
    EXPECT_TRUE(REZodedudadData().IsBad());
}
