#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
#include "Framework/NewFramework/Utilities/ProfanityFilterConfig.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class ProfanityFilterTest : public ::testing::Test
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
        CProfanityFilter::s_pFallbackConfig = nullptr;
        // The capture leaves the log before the log goes.
        capture.reset();
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
    }

    std::string Censored(const std::string& text) const
    {
        std::string copy = text;
        CProfanityFilter::Censor(copy, defaults, '*');
        return copy;
    }

    int CountLinesContaining(const std::string& piece) const
    {
        int count = 0;
        for (const std::string& line : capture->lines)
            count += line.find(piece) != std::string::npos ? 1 : 0;
        return count;
    }

    CProfanityFilterConfig defaults;
    std::optional<CCaptureLog> capture;
};
} // namespace

TEST_F(ProfanityFilterTest, DefaultsMaskBlackListedWordsHoweverTheyAreSpelt)
{
    struct SCase
    {
        const char* text;
        const char* expected;
    };
    const SCase cases[] = {
        {"CRAP", "****"},                                         // case is ignored
        {"what a crapshoot, really", "what a *********, really"}, // the whole longer word goes
        {"c.r.a.p!", "*******!"},                                 // punctuation inside is covered
        {"c r  a p", "********"},                                 // so are blanks
        {"sh1t happens", "**** happens"},                         // '1' for 'i'
        {"sh!t and sh|t", "**** and ****"},                       // '!' and '|' for 'i'
        {"b0ll()cks", "*********"},                               // '0' and '()' for 'o'
        {"c|_|m", "*****"},                                       // '|_|' for 'u'
        {"nice tower", "nice tower"},
        {"", ""},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Censored(row.text), row.expected);
    }
}

TEST_F(ProfanityFilterTest, WhiteListedWordsExcuseOnlyWhatTheyCover)
{
    struct SCase
    {
        const char* text;
        const char* expected;
    };
    const SCase cases[] = {
        {"first class glass", "first class glass"},
        {"Scunthorpe United", "Scunthorpe United"},
        {"class ass", "class ***"},
        {"classass", "class***"}, // a match cannot grow into the white-listed word beside it
        {"my therapist", "my therapist"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Censored(row.text), row.expected);
    }
    EXPECT_FALSE(CProfanityFilter::Match(defaults, "a classic pass"));
    EXPECT_TRUE(CProfanityFilter::Match(defaults, "a classic pass, you ass"));
}

TEST_F(ProfanityFilterTest, EmptyTextGivesNoRanges)
{
    EXPECT_TRUE(CProfanityFilter::Run(defaults, "").empty());
    EXPECT_FALSE(CProfanityFilter::Match(defaults, ""));
}

TEST_F(ProfanityFilterTest, RunReportsTheWholeMatchAndItsGroups)
{
    CProfanityFilterConfig config;
    config.blacklist = {"hi"};
    config.template_ = "[\\w]*TERM[\\w]*";
    config.interspersals = {""};
    config.subs['i'] = "([i1])";

    const CProfanityFilter::tRanges ranges = CProfanityFilter::Run(config, "oh h1!");
    const CProfanityFilter::tRanges expected = {{3, 5}, {4, 5}};
    EXPECT_EQ(ranges, expected);
}

TEST_F(ProfanityFilterTest, WhiteListSplitsRangesAroundEachWord)
{
    const CProfanityFilter::tRanges pieces = CProfanityFilter::stripWhitelistTerm({2, 14}, "xxclassyclassx", "class");
    const CProfanityFilter::tRanges expected = {{2, 2}, {7, 8}, {13, 14}};
    EXPECT_EQ(pieces, expected);

    const CProfanityFilter::tRanges remaining =
        CProfanityFilter::applyWhitelist("a pass and a glass", {"", "pass", "glass"});
    const CProfanityFilter::tRanges expectedRemaining = {{0, 2}, {6, 13}, {18, 18}};
    EXPECT_EQ(remaining, expectedRemaining);
}

TEST_F(ProfanityFilterTest, TermsWithSpecialCharactersMatchLiterally)
{
    CProfanityFilterConfig config;
    config.blacklist = {"a.b", "c+"};
    config.template_ = "TERM";
    config.interspersals = {"", " +"};

    EXPECT_TRUE(CProfanityFilter::Match(config, "x a.b y"));
    EXPECT_TRUE(CProfanityFilter::Match(config, "x a . b y"));
    EXPECT_FALSE(CProfanityFilter::Match(config, "x axb y"));
    EXPECT_TRUE(CProfanityFilter::Match(config, "c+"));
    EXPECT_FALSE(CProfanityFilter::Match(config, "cc"));
    EXPECT_EQ(CountLinesContaining("Regex fail"), 0);
}

TEST_F(ProfanityFilterTest, ABadExpressionIsLoggedOnceAndTheRestStillWork)
{
    CProfanityFilterConfig config;
    config.blacklist = {"crap", "shit"};
    config.template_ = "TERM";
    config.interspersals = {"", "(["};

    std::string text = "crap and shit";
    CProfanityFilter::Censor(text, config, '#');
    EXPECT_EQ(text, "#### and ####");
    EXPECT_TRUE(CProfanityFilter::Match(config, "shit"));

    // Compiled once: the two broken expressions were reported on first use only.
    EXPECT_EQ(CountLinesContaining("Regex fail for term 'crap':"), 1);
    EXPECT_EQ(CountLinesContaining("Regex fail for term 'shit':"), 1);
}

TEST_F(ProfanityFilterTest, AnExpressionBeyondTheCapIsLeftOutAndTheRestStillWork)
{
    // Set directly, past the configuration reader: chained look-alikes that grow "a" tenfold nine
    // times over.
    CProfanityFilterConfig config;
    config.blacklist = {"a", "crap"};
    config.template_ = "TERM";
    config.interspersals = {""};
    for (char key = 'a'; key < 'j'; ++key)
        config.subs[key] = std::string(10, static_cast<char>(key + 1));

    // "crap" holds an "a" as well, so only a look-alike-free term is left to find.
    config.blacklist.push_back("xyz");
    std::string text = "xyz crap a";
    CProfanityFilter::Censor(text, config, '#');
    EXPECT_EQ(text, "### crap a");
    EXPECT_EQ(CountLinesContaining("Regex for term 'a' longer than"), 1);
    EXPECT_EQ(CountLinesContaining("Regex for term 'crap' longer than"), 1);
}

TEST_F(ProfanityFilterTest, AChangedConfigurationIsCompiledAgain)
{
    CProfanityFilterConfig config;
    config.blacklist = {"crap"};
    config.template_ = "TERM";
    config.interspersals = {""};
    EXPECT_FALSE(CProfanityFilter::Match(config, "bimbo"));

    config.blacklist.push_back("bimbo");
    EXPECT_TRUE(CProfanityFilter::Match(config, "bimbo"));

    CProfanityFilterConfig copy = config;
    copy.template_ = "xTERM";
    EXPECT_FALSE(CProfanityFilter::Match(copy, "bimbo"));
    EXPECT_TRUE(CProfanityFilter::Match(config, "bimbo"));
}

TEST_F(ProfanityFilterTest, GetCensoredFallsBackAndOtherwiseLeavesTheText)
{
    EXPECT_EQ(CProfanityFilter::GetCensored(nullptr, "crap"), "crap");

    CProfanityFilter::s_pFallbackConfig = &defaults;
    EXPECT_EQ(CProfanityFilter::GetCensored(nullptr, "crap"), "****");

    CProfanityFilterConfig empty;
    EXPECT_EQ(CProfanityFilter::GetCensored(&empty, "crap"), "crap");
}

TEST_F(ProfanityFilterTest, VeryLongTextIsSearchedOnlyAtItsStart)
{
    // One long word: the matcher recurses per character it takes into a match.
    const std::string word = "crap" + std::string(200000, 'a');
    const std::string censored = Censored(word);
    const size_t limit = CProfanityFilter::kMaxSearchedLength;
    EXPECT_EQ(censored.substr(0, limit), std::string(limit, '*'));
    EXPECT_EQ(censored.substr(limit), word.substr(limit));
    EXPECT_EQ(CountLinesContaining("only the first 1024 are searched"), 1);

    std::string blanks(500000, ' ');
    blanks.replace(10, 4, "crap");
    EXPECT_TRUE(CProfanityFilter::Match(defaults, blanks));
}

TEST_F(ProfanityFilterTest, LongRunsOfPunctuationDoNotStallTheSearch)
{
    // A run that both a term's first letter and its interspersal can take, ending in a mismatch.
    const std::string text = "c" + std::string(60, '_') + "x " + "sh" + std::string(60, '!') + "x";
    EXPECT_FALSE(CProfanityFilter::Match(defaults, text));
}

// Found by fuzzing: a downloaded template with a nested quantifier made a backtracking matcher
// try every way of splitting a 30-character word, for seconds per text.
TEST_F(ProfanityFilterTest, NestedQuantifiersInADownloadedTemplateStillRunInLinearTime)
{
    CProfanityFilterConfig config;
    config.blacklist = {"crap"};
    config.template_ = "(\\w*)*TERM";
    config.interspersals = {""};

    EXPECT_FALSE(CProfanityFilter::Match(config, std::string(30, 'a') + "!"));
    const CProfanityFilter::tRanges ranges = CProfanityFilter::Run(config, "aaacrap");
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges.front(), std::make_pair(size_t{0}, size_t{7}));
    EXPECT_EQ(CountLinesContaining("Regex fail"), 0);
}

TEST_F(ProfanityFilterTest, BackReferencesAreRefusedAsABadExpression)
{
    CProfanityFilterConfig config;
    config.blacklist = {"crap"};
    config.template_ = "(a)\\1TERM";
    config.interspersals = {""};
    EXPECT_FALSE(CProfanityFilter::Match(config, "aacrap"));
    EXPECT_EQ(CountLinesContaining("Regex fail for term 'crap':"), 1);
}
