#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
#include "Framework/NewFramework/Utilities/ProfanityFilterConfig.h"

namespace
{
class CCountErrors : public ILoggingComponent
{
public:
    explicit CCountErrors(int* count) : m_count(count) {}
    void Load() override {}
    void Unload() override {}
    void Print(const char* line) override { *m_count += std::string(line).find("refused") != std::string::npos; }

private:
    int* m_count;
};

class ProfanityFilterConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        CLogging::GetSingletonPtr()->AddComponent(new CCountErrors(&errors));
        defaults.LoadDefaults();
    }
    void TearDown() override { CLogging::DestroySingleton(); }

    static bool SameContents(const CProfanityFilterConfig& a, const CProfanityFilterConfig& b)
    {
        return a.whitelist == b.whitelist && a.blacklist == b.blacklist && a.template_ == b.template_ &&
               a.interspersals == b.interspersals && a.subs == b.subs;
    }

    CProfanityFilterConfig defaults;
    int errors = 0;
};
} // namespace

TEST_F(ProfanityFilterConfigTest, LoadDefaultsReplacesEverything)
{
    CProfanityFilterConfig config;
    config.whitelist = {"zzz"};
    config.subs['z'] = "q";
    config.LoadDefaults();
    EXPECT_TRUE(SameContents(config, defaults));
    EXPECT_EQ(config.template_, "[\\w]*TERM[\\w]*");
    ASSERT_EQ(config.interspersals.size(), 3u);
    EXPECT_EQ(config.interspersals[0], "");
    EXPECT_EQ(config.interspersals[2], " +");
    EXPECT_EQ(config.subs.size(), 3u);
    EXPECT_NE(std::find(config.blacklist.begin(), config.blacklist.end(), "bimbo"), config.blacklist.end());
    EXPECT_NE(std::find(config.whitelist.begin(), config.whitelist.end(), "scunthorpe"), config.whitelist.end());
}

TEST_F(ProfanityFilterConfigTest, ReadsADownloadedConfiguration)
{
    const std::string text = R"({
        "whitelist": ["grape"],
        "blacklist": ["rap", "zonk"],
        "interspersals": ["", "-*"],
        "template": "TERM",
        "subs": {"o": "[o0]", "zed": "[z2]"}
    })";
    CProfanityFilterConfig config;
    config.LoadDefaults();
    ASSERT_TRUE(config.LoadFromJSON(text));

    EXPECT_EQ(config.whitelist, std::vector<std::string>{"grape"});
    EXPECT_EQ(config.blacklist, (std::vector<std::string>{"rap", "zonk"}));
    EXPECT_EQ(config.interspersals, (std::vector<std::string>{"", "-*"}));
    EXPECT_EQ(config.template_, "TERM");
    ASSERT_EQ(config.subs.size(), 2u);
    EXPECT_EQ(config.subs.at('z'), "[z2]"); // keyed by the name's first character
    EXPECT_EQ(errors, 0);

    std::string chat = "grape r-a-p 2-0-n-k";
    CProfanityFilter::Censor(chat, config, '*');
    EXPECT_EQ(chat, "grape ***** *******");
}

TEST_F(ProfanityFilterConfigTest, AFaultyConfigurationFallsBackToTheDefaults)
{
    const char* const faulty[] = {
        "",
        "not json",
        "[1, 2]",
        R"({"blacklist": [], "interspersals": [], "template": "", "subs": {}})", // no white list
        R"({"whitelist": [], "blacklist": ["a", 3], "interspersals": [], "template": "", "subs": {}})",
        R"({"whitelist": [], "blacklist": [], "interspersals": [], "template": 5, "subs": {}})",
        R"({"whitelist": [], "blacklist": [], "interspersals": [], "template": "", "subs": []})",
        R"({"whitelist": [], "blacklist": [], "interspersals": [], "template": "", "subs": {"": "x"}})",
        R"({"whitelist": [], "blacklist": [], "interspersals": [], "template": "", "subs": {"a": 1}})",
    };
    for (const char* text : faulty)
    {
        SCOPED_TRACE(text);
        CProfanityFilterConfig config;
        config.blacklist = {"left over"};
        errors = 0;
        EXPECT_FALSE(config.LoadFromJSON(text));
        EXPECT_TRUE(SameContents(config, defaults));
        EXPECT_EQ(errors, 1);
    }
}
