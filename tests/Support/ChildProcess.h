#pragma once

#include <string>
#include <vector>

// A test can run code in a fresh process of its own executable, small because no test has run in
// it: the executable started with "--kesh5-child=NAME ARG..." runs the entry registered under NAME
// and exits with its answer instead of running tests. Forking that process is far cheaper than
// forking a test process grown by the tests before it.
namespace TestChildProcess
{
using tEntry = int (*)(const std::vector<std::string>& arguments);

// Registers an entry at start-up: `static TestChildProcess::CEntry s_entry("name", &Function);`
class CEntry
{
public:
    CEntry(const char* name, tEntry entry);
};

// In main, first: when the arguments name an entry, runs it and answers true with its exit code.
bool RunIfChild(int argc, char** argv, int& exitCode);

// Starts this executable as the named entry with the arguments; the child inherits the
// environment and every descriptor not marked close-on-exec. Answers its process id, or -1.
int Start(const std::string& name, const std::vector<std::string>& arguments);
} // namespace TestChildProcess
