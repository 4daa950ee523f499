#include "tests/Support/TestShards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
double Load(const std::vector<std::string>& shard, const std::map<std::string, double>& costs)
{
    double total = 0.0;
    for (const std::string& test : shard)
        total += costs.at(test);
    return total;
}
} // namespace

TEST(TestShards, EveryTestRunsInExactlyOneShard)
{
    const std::vector<std::string> tests = {"A.One", "A.Two", "B.One", "B.Two", "C.One", "D.Slow", "E.New"};
    const std::map<std::string, double> costs = {{"A.One", 0.5}, {"A.Two", 0.5}, {"B.One", 2.0},
                                                 {"B.Two", 0.1}, {"C.One", 1.0}, {"D.Slow", 9.0}};
    for (int shards : {1, 2, 3, 7, 9})
    {
        const auto split = TestShards::Assign(tests, costs, shards);
        ASSERT_EQ(split.size(), static_cast<size_t>(shards));
        std::multiset<std::string> seen;
        for (const auto& shard : split)
            seen.insert(shard.begin(), shard.end());
        EXPECT_EQ(seen, std::multiset<std::string>(tests.begin(), tests.end())) << shards << " shards";
    }
}

TEST(TestShards, ExpensiveTestsAreSpreadSoShardsEndTogether)
{
    // By index the two slow tests would share the first shard: 20 s against 2 s.
    const std::vector<std::string> tests = {"Boot.First", "Boot.Second", "Fast.A", "Fast.B", "Fast.C", "Fast.D"};
    const std::map<std::string, double> costs = {{"Boot.First", 10.0}, {"Boot.Second", 10.0}, {"Fast.A", 0.5},
                                                 {"Fast.B", 0.5},      {"Fast.C", 0.5},       {"Fast.D", 0.5}};
    const auto split = TestShards::Assign(tests, costs, 2);
    EXPECT_DOUBLE_EQ(Load(split[0], costs), 11.0);
    EXPECT_DOUBLE_EQ(Load(split[1], costs), 11.0);
    EXPECT_NE(std::count(split[0].begin(), split[0].end(), "Boot.First"),
              std::count(split[0].begin(), split[0].end(), "Boot.Second"));
}

TEST(TestShards, SplitDependsOnNamesAndCostsNotOnListOrder)
{
    // Each shard process computes the split on its own: equal costs must not leave the choice to
    // the order tests are listed in.
    std::vector<std::string> tests = {"S.A", "S.B", "S.C", "S.D", "S.E"};
    const std::map<std::string, double> costs = {{"S.A", 1.0}, {"S.B", 1.0}, {"S.C", 1.0}, {"S.D", 1.0}, {"S.E", 1.0}};
    const auto first = TestShards::Assign(tests, costs, 2);
    std::reverse(tests.begin(), tests.end());
    EXPECT_EQ(TestShards::Assign(tests, costs, 2), first);
}

TEST(TestShards, UnknownTestsCostTheMedianOfTheTable)
{
    // The new test is costed at 2 s, the median, so it pairs with the 2 s test against the 3 s and
    // 1 s ones. Costed at nothing it would join the 3 s test; at 3 s it would go out first.
    const std::vector<std::string> tests = {"K.Three", "K.Two", "K.One", "K.New"};
    const std::map<std::string, double> costs = {{"K.Three", 3.0}, {"K.Two", 2.0}, {"K.One", 1.0}};
    const auto split = TestShards::Assign(tests, costs, 2);
    EXPECT_EQ(split[0], (std::vector<std::string>{"K.Three", "K.One"}));
    EXPECT_EQ(split[1], (std::vector<std::string>{"K.New", "K.Two"}));
}

TEST(TestShards, ShardFilterKeepsTheExclusionsOfTheOriginalFilter)
{
    struct SCase
    {
        std::vector<std::string> shard;
        std::string original;
        std::string expected;
    };
    const SCase cases[] = {
        {{"A.B", "C.D"}, "*", "A.B:C.D"},
        {{"A.B", "C.D"}, "", "A.B:C.D"},
        {{"A.B"}, "-Solo.Test", "A.B-Solo.Test"},
        {{"A.B"}, "*-Solo.Test:Other.*", "A.B-Solo.Test:Other.*"},
        // A shard that got no test runs none rather than all of them.
        {{}, "*", "-*"},
        {{}, "-Solo.Test", "-*"},
        // A filter that names tests of its own keeps GoogleTest's sharding.
        {{"A.B"}, "Suite.*", ""},
        {{"A.B"}, "Suite.*-Suite.Slow", ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(TestShards::ShardFilter(c.shard, c.original), c.expected) << "original: " << c.original;
}

TEST(TestShards, CostTableSkipsLinesThatDoNotRead)
{
    std::istringstream in("# comment\n"
                          "1.250\tGood.One\n"
                          "\n"
                          "0\tGood.Zero\n"
                          "-1\tBad.Negative\n"
                          "abc\tBad.Text\n"
                          "2.0 Bad.NoTab\n"
                          "3.0\t\n"
                          "nan\tBad.NaN\n"
                          "4x\tBad.Trailing\n");
    const std::map<std::string, double> expected = {{"Good.One", 1.25}, {"Good.Zero", 0.0}};
    EXPECT_EQ(TestShards::ReadCosts(in, "table"), expected);
}

TEST(TestShards, AShardGivenAReportFolderWritesAFileOfItsOwn)
{
    struct
    {
        const char* output;
        const char* program;
        const char* shard;
        const char* named;
    } const cases[] = {
        {"json:/tmp/r/", "/build/tests/game_tests", "1", "json:/tmp/r/game_tests_1.json"},
        {"xml:/tmp/r/", "game_tests", "0", "xml:/tmp/r/game_tests_0.xml"},
        // A file name, no shard or an index that is no number leave GoogleTest's flag alone.
        {"json:/tmp/r/report.json", "game_tests", "1", ""},
        {"json:/tmp/r/", "game_tests", nullptr, ""},
        {"json:/tmp/r/", "game_tests", "", ""},
        {"json:/tmp/r/", "game_tests", "1x", ""},
        {"", "game_tests", "1", ""},
        {"json:", "game_tests", "1", ""},
        {"yaml:/tmp/r/", "game_tests", "1", ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(TestShards::ShardReportOutput(row.output, row.program, row.shard), row.named)
            << row.output << " " << (row.shard ? row.shard : "(none)");
}

TEST(TestShards, ATestRunAloneGivenAReportFolderWritesAFileNamedAfterIt)
{
    struct
    {
        const char* output;
        const char* filter;
        const char* named;
    } const cases[] = {
        {"json:/tmp/r/", "SDLPlatformSystem.ClipboardIsEmpty",
         "json:/tmp/r/platform_tests.SDLPlatformSystem.ClipboardIsEmpty.json"},
        {"xml:/tmp/r/", "Suite.Name", "xml:/tmp/r/platform_tests.Suite.Name.xml"},
        // A parameterised test keeps its file in the folder.
        {"json:/tmp/r/", "Thirds/Road.Walk/2", "json:/tmp/r/platform_tests.Thirds_Road.Walk_2.json"},
        // Patterns, lists, exclusions and no filter may run many tests: GoogleTest's own name.
        {"json:/tmp/r/", "Suite.*", ""},
        {"json:/tmp/r/", "Suite.A:Suite.B", ""},
        {"json:/tmp/r/", "-Suite.A", ""},
        {"json:/tmp/r/", "Suite.", ""},
        {"json:/tmp/r/", "NoDot", ""},
        {"json:/tmp/r/", "", ""},
        // No folder: the flag stays as it is.
        {"json:/tmp/r/report.json", "Suite.Name", ""},
        {"", "Suite.Name", ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(TestShards::SoloReportOutput(row.output, "/build/tests/platform_tests", row.filter), row.named)
            << row.output << " " << row.filter;
}
