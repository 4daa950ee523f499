#pragma once

#include <istream>
#include <map>
#include <string>
#include <vector>

// Splits a test executable's tests over CTest's shards by their measured cost instead of by index,
// so that the shards of an area end at about the same time. Every shard computes the same split
// from the same test list and cost table, so each test runs in exactly one shard.
namespace TestShards
{
// Reads a cost table: one "seconds<TAB>Suite.Name" line per test, '#' starts a comment. Lines that
// do not read are reported on stderr and left out.
std::map<std::string, double> ReadCosts(std::istream& in, const std::string& source);

// The tests of each shard, largest cost first onto the shard with the least so far. A test the
// table does not know costs the median of the known ones. Ties go by name, so the split depends
// only on the names and the table.
std::vector<std::vector<std::string>> Assign(const std::vector<std::string>& tests,
                                             const std::map<std::string, double>& costs, int shards);

// The GoogleTest filter that runs the given tests minus the negative patterns of the original
// filter; empty when the original names tests of its own (then index sharding stays).
std::string ShardFilter(const std::vector<std::string>& shardTests, const std::string& originalFilter);

// Replaces GoogleTest's sharding by index with the cost split when CTest asked for shards and the
// table (KESH5_TEST_COSTS) is set. Call after InitGoogleTest, before RUN_ALL_TESTS.
void ApplyCostSharding();

// The output flag of a shard whose report goes to a folder ("json:DIR/" or "xml:DIR/"): a file
// "<program>_<shard>.json" (or .xml) in it, since the shards of one program start together and
// GoogleTest would give them one name. Empty when the output is no folder or there is no shard.
std::string ShardReportOutput(const std::string& output, const std::string& program, const char* shardIndex);

// The output flag of a process that runs one test alone (a filter of one Suite.Name, no pattern)
// with its report going to a folder: a file "<program>.<Suite.Name>.json" (or .xml), since several
// such processes of one program may write to the folder. Empty otherwise.
std::string SoloReportOutput(const std::string& output, const std::string& program, const std::string& filter);

// Gives GoogleTest's report of this shard, or of this test run alone, its own name
// (ShardReportOutput, SoloReportOutput), from the output its environment set and the filter of
// its command line. Call before InitGoogleTest, which fixes the report's file.
void NameShardReport(const std::string& program, int argc, char** argv);
} // namespace TestShards
