#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
#include "Framework/NewFramework/Utilities/ProfanityFilterConfig.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class ProfanityFilterConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        capture.emplace();
        defaults.LoadDefaults();
    }
    void TearDown() override
    {
        capture.reset();
        CLogging::DestroySingleton();
    }

    static bool SameContents(const CProfanityFilterConfig& a, const CProfanityFilterConfig& b)
    {
        return a.whitelist == b.whitelist && a.blacklist == b.blacklist && a.template_ == b.template_ &&
               a.interspersals == b.interspersals && a.subs == b.subs;
    }

    CProfanityFilterConfig defaults;
    // The logged lines that tell of a refused entry.
    int Errors() const
    {
        return static_cast<int>(std::count_if(capture->lines.begin(), capture->lines.end(),
                                              [](const std::string& line)
                                              { return line.find("refused") != std::string::npos; }));
    }

    std::optional<CCaptureLog> capture;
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
    EXPECT_EQ(Errors(), 0);

    std::string chat = "grape r-a-p 2-0-n-k";
    CProfanityFilter::Censor(chat, config, '*');
    EXPECT_EQ(chat, "grape ***** *******");
}

TEST_F(ProfanityFilterConfigTest, SpellingsAndExpressionsUpToTheirCapsAreKept)
{
    const std::string longest(CProfanityFilter::kMaxSubstitutionLength, 'o');
    const std::string text = R"({"whitelist": [], "blacklist": ["zonk"], "interspersals": ["", "-*"],
                                 "template": "TERM", "subs": {"z": ")" +
                             longest + R"("}})";
    CProfanityFilterConfig config;
    ASSERT_TRUE(config.LoadFromJSON(text));
    EXPECT_EQ(config.subs.at('z'), longest);
    EXPECT_EQ(Errors(), 0);

    // An expression of exactly the cap is built; one byte more is not.
    CProfanityFilterConfig edge;
    edge.subs.clear();
    edge.template_ = std::string(CProfanityFilter::kMaxPatternLength - 3, 'x') + "TERM";
    EXPECT_EQ(CProfanityFilter::BuildExpression(edge, "abc", "").value_or("").size(),
              CProfanityFilter::kMaxPatternLength);
    EXPECT_FALSE(CProfanityFilter::BuildExpression(edge, "abcd", "").has_value());
}

TEST_F(ProfanityFilterConfigTest, AFaultyConfigurationFallsBackToTheDefaults)
{
    const std::string faulty[] = {
        "",
        "not json",
        "[1, 2]",
        R"({"blacklist": [], "interspersals": [], "template": "", "subs": {}})", // no white list
        R"({"whitelist": [], "blacklist": ["a", 3], "interspersals": [], "template": "", "subs": {}})",
        R"({"whitelist": [], "blacklist": [], "interspersals": [], "template": 5, "subs": {}})",
        R"({"whitelist": [], "blacklist": [], "interspersals": [], "template": "", "subs": []})",
        R"({"whitelist": [], "blacklist": [], "interspersals": [], "template": "", "subs": {"": "x"}})",
        R"({"whitelist": [], "blacklist": [], "interspersals": [], "template": "", "subs": {"a": 1}})",
        // Nine chained look-alikes, each applied to all that the ones before inserted, would turn
        // "a" into 10^9 bytes.
        R"({"whitelist": [], "blacklist": ["a"], "interspersals": [""], "template": "TERM",
            "subs": {"a": "bbbbbbbbbb", "b": "cccccccccc", "c": "dddddddddd", "d": "eeeeeeeeee",
                     "e": "ffffffffff", "f": "gggggggggg", "g": "hhhhhhhhhh", "h": "iiiiiiiiii",
                     "i": "jjjjjjjjjj"}})",
        // One spelling of a letter longer than any look-alike needs.
        R"({"whitelist": [], "blacklist": [], "interspersals": [], "template": "", "subs": {"a": ")" +
            std::string(CProfanityFilter::kMaxSubstitutionLength + 1, 'x') + R"("}})",
        // A long interspersal between the letters of a long word.
        R"({"whitelist": [], "blacklist": ["abcdefghijklmnopqrstuvwxyz"], "template": "TERM", "subs": {},
            "interspersals": [")" +
            std::string(1000, '-') + R"("]})",
        // A template naming the term many times.
        R"({"whitelist": [], "blacklist": ["rap"], "interspersals": [""], "subs": {}, "template": ")" +
            []
            {
                std::string many;
                for (int i = 0; i < 10000; ++i)
                    many += "TERM|";
                return many;
            }() +
            R"("})",
    };
    for (const std::string& text : faulty)
    {
        SCOPED_TRACE(text);
        CProfanityFilterConfig config;
        config.blacklist = {"left over"};
        capture->lines.clear();
        EXPECT_FALSE(config.LoadFromJSON(text));
        EXPECT_TRUE(SameContents(config, defaults));
        EXPECT_EQ(Errors(), 1);
    }
}
