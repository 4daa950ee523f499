#include "tests/Support/TestShards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace TestShards
{
std::map<std::string, double> ReadCosts(std::istream& in, const std::string& source)
{
    std::map<std::string, double> costs;
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        char* end = nullptr;
        const double seconds = tab == std::string::npos ? -1.0 : std::strtod(line.c_str(), &end);
        if (tab == std::string::npos || end != line.c_str() + tab || !(seconds >= 0.0) || tab + 1 >= line.size())
        {
            std::fprintf(stderr, "%s:%d: not a cost line, left out\n", source.c_str(), number);
            continue;
        }
        costs[line.substr(tab + 1)] = seconds;
    }
    return costs;
}

std::vector<std::vector<std::string>> Assign(const std::vector<std::string>& tests,
                                             const std::map<std::string, double>& costs, int shards)
{
    std::vector<std::vector<std::string>> result(static_cast<size_t>(std::max(shards, 1)));

    double fallback = 0.01;
    if (!costs.empty())
    {
        std::vector<double> known;
        for (const auto& [name, seconds] : costs)
            known.push_back(seconds);
        std::nth_element(known.begin(), known.begin() + static_cast<long>(known.size() / 2), known.end());
        fallback = known[known.size() / 2];
    }

    std::vector<std::pair<double, std::string>> order;
    for (const std::string& test : tests)
    {
        const auto found = costs.find(test);
        order.emplace_back(found != costs.end() ? found->second : fallback, test);
    }
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b)
              { return a.first != b.first ? a.first > b.first : a.second < b.second; });

    std::vector<double> load(result.size(), 0.0);
    for (const auto& [seconds, test] : order)
    {
        const size_t lightest = static_cast<size_t>(std::min_element(load.begin(), load.end()) - load.begin());
        load[lightest] += seconds;
        result[lightest].push_back(test);
    }
    return result;
}

std::string ShardFilter(const std::vector<std::string>& shardTests, const std::string& originalFilter)
{
    const size_t dash = originalFilter.find('-');
    const std::string positive = originalFilter.substr(0, dash);
    if (!positive.empty() && positive != "*")
        return "";

    std::string filter;
    for (const std::string& test : shardTests)
    {
        if (!filter.empty())
            filter += ':';
        filter += test;
    }
    // A shard without tests must run none, not all.
    if (filter.empty())
        filter = "-*";
    else if (dash != std::string::npos)
        filter += originalFilter.substr(dash);
    return filter;
}

void ApplyCostSharding()
{
    const char* total = std::getenv("GTEST_TOTAL_SHARDS");
    const char* index = std::getenv("GTEST_SHARD_INDEX");
    const char* table = std::getenv("KESH5_TEST_COSTS");
    if (!total || !index || !table)
        return;
    const int shards = std::atoi(total);
    const int shard = std::atoi(index);
    if (shards < 1 || shard < 0 || shard >= shards)
        return;

    std::ifstream in(table);
    if (!in)
        std::fprintf(stderr, "%s: no cost table; the shards are split by equal costs\n", table);
    const std::map<std::string, double> costs = ReadCosts(in, table);

    std::vector<std::string> tests;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s)
    {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t)
            tests.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(t)->name());
    }

    const std::string filter =
        ShardFilter(Assign(tests, costs, shards)[static_cast<size_t>(shard)], GTEST_FLAG_GET(filter));
    if (filter.empty())
        return;
    GTEST_FLAG_SET(filter, filter);
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
}

namespace
{
// The folder a report flag names ("json:DIR/"), with its format; false for any other flag.
bool ReportFolder(const std::string& output, std::string& format)
{
    const size_t colon = output.find(':');
    if (colon == std::string::npos || output.size() <= colon + 1 || output.back() != '/')
        return false;
    format = output.substr(0, colon);
    return format == "json" || format == "xml";
}

std::string ProgramName(const std::string& program)
{
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? program : program.substr(slash + 1);
}
} // namespace

std::string ShardReportOutput(const std::string& output, const std::string& program, const char* shardIndex)
{
    if (!shardIndex || !*shardIndex || std::strspn(shardIndex, "0123456789") != std::strlen(shardIndex))
        return "";
    std::string format;
    if (!ReportFolder(output, format))
        return "";
    return output + ProgramName(program) + "_" + shardIndex + "." + format;
}

std::string SoloReportOutput(const std::string& output, const std::string& program, const std::string& filter)
{
    std::string format;
    if (!ReportFolder(output, format))
        return "";
    // One test by its full name: a pattern, a list or an exclusion may match many.
    const size_t dot = filter.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == filter.size() ||
        filter.find_first_of("*?:- ") != std::string::npos)
        return "";
    // A parameterised test's name holds slashes, which the file's name must not.
    std::string test = filter;
    std::replace(test.begin(), test.end(), '/', '_');
    return output + ProgramName(program) + "." + test + "." + format;
}

void NameShardReport(const std::string& program, int argc, char** argv)
{
    const std::string output = GTEST_FLAG_GET(output);
    std::string named = ShardReportOutput(output, program, std::getenv("GTEST_SHARD_INDEX"));
    if (named.empty())
    {
        const std::string flag = "--gtest_filter=";
        for (int i = 1; i < argc && named.empty(); ++i)
        {
            const std::string argument = argv[i];
            if (argument.rfind(flag, 0) == 0)
                named = SoloReportOutput(output, program, argument.substr(flag.size()));
        }
    }
    if (!named.empty())
        GTEST_FLAG_SET(output, named);
}
} // namespace TestShards
