// Named debug switches: never loaded here, so every answer is the quiet default.
#include <gtest/gtest.h>

#include "Framework/NewFramework/Debug/DebugXml.h"
#include "tests/Support/CaptureLog.h"

namespace
{
TEST(DebugXmlTest, EveryQueryBeforeLoadingIsFalseOrEmptyWithoutLogging)
{
    CDebugXml debug(nullptr);
    {
        CCaptureLog log;
        for (const char* key :
             {"towersIgnoreMoney", "towerUpgradesIgnoreLevel", "towerUpgradesIgnoreMoney", "killMusic", ""})
        {
            SCOPED_TRACE(key);
            EXPECT_FALSE(debug.ValueExists(key));
            EXPECT_FALSE(debug.GetValue(key));
            EXPECT_EQ(debug.GetString(key), "");
        }
        EXPECT_TRUE(log.lines.empty());
    }
    CLogging::DestroySingleton();
}
} // namespace
