// Date and countdown texts of the tournament screens, over the shipped English texts.
#include "Framework/NewFramework/Utilities/TimeHelper.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Support/ScopedEnv.h"

namespace
{
// 2026-03-05 14:07:09 UTC.
constexpr unsigned long long kNowMs = 1772719629000ull;

// Sets the machine's zone for the test and puts the previous one back.
class CScopedZone
{
public:
    explicit CScopedZone(const char* zone) : m_env(std::make_unique<CScopedEnv>("TZ", zone)) { tzset(); }
    ~CScopedZone()
    {
        m_env.reset();
        tzset();
    }
    CScopedZone(const CScopedZone&) = delete;
    CScopedZone& operator=(const CScopedZone&) = delete;

private:
    std::unique_ptr<CScopedEnv> m_env;
};

class TimeHelperTest : public ::testing::Test
{
protected:
    TimeHelperTest() : resources("KESH5_RESOURCES", KESH5_RESOURCE_DIR)
    {
        fileIO = std::make_unique<OSXFileIO>();
        loc = std::make_unique<CLoc>(fileIO.get());
    }
    void TearDown() override
    {
        loc.reset();
        CGlobalVariables::DestroyInstance();
        CLogging::DestroySingleton();
    }

    std::string Text(unsigned long long aheadMs, unsigned long long limit, bool compact)
    {
        return TimeHelper::CreateDateOrCountDownString(loc.get(), kNowMs + aheadMs, kNowMs, limit, "%H:%M", compact);
    }

    CScopedEnv resources;
    CScopedZone zone{"UTC0"};
    std::unique_ptr<OSXFileIO> fileIO;
    std::unique_ptr<CLoc> loc;
};
} // namespace

TEST_F(TimeHelperTest, NearTargetsCountDownInWholeMinutes)
{
    struct SCase
    {
        unsigned long long aheadMs;
        unsigned long long limit;
        bool compact;
        const char* expected;
    };
    const SCase cases[] = {
        {0, 3600, false, "in less than a minute"},
        {59999, 3600, false, "in less than a minute"},
        {59999, 3600, true, "< 1 minute"},
        {60000, 3600, false, "in 1 minute"},
        {90000, 3600, false, "in 1 minute"},
        {90000, 3600, true, "1 minute"},
        {2 * 86400000ull + 3600000 + 180000 + 5000, 10 * 86400, false, "in 2 days 1 hour 3 minutes"},
        // Not below the limit: the date.
        {3600000, 3600, false, "on 15:07"},
        {120000, 0, false, "on 14:09"},
        {120000, 0, true, "14:09"},
        // Under a minute even with no countdown at all.
        {1000, 0, false, "in less than a minute"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Text(c.aheadMs, c.limit, c.compact), c.expected) << c.aheadMs << " " << c.limit;
}

TEST_F(TimeHelperTest, PastTargetsShowTheDate)
{
    EXPECT_EQ(TimeHelper::CreateDateOrCountDownString(loc.get(), kNowMs - 1, kNowMs, 3600, "%H:%M:%S", false),
              "on 14:07:08");
    EXPECT_EQ(TimeHelper::CreateDateOrCountDownString(loc.get(), 0, kNowMs, 3600, "%Y-%m-%d", true), "1970-01-01");
}

TEST_F(TimeHelperTest, ZoneNamesUpToFiveCharactersAreShown)
{
    const long when = static_cast<long>(kNowMs / 1000);
    {
        CScopedZone cet("CET-1");
        EXPECT_EQ(TimeHelper::CreateDateTimeString(when, "%b %d %H:%M %Z"), "Mar 05 15:07 CET");
    }
    {
        CScopedZone longName("ABCDEF-2");
        EXPECT_EQ(TimeHelper::CreateDateTimeString(when, "%H:%M %Z"), "16:07 ");
    }
    {
        CScopedZone twice("UTC0");
        EXPECT_EQ(TimeHelper::CreateDateTimeString(when, "%Z/%Z"), "UTC/UTC");
    }
}
