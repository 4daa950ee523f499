#include "tests/Support/ChildProcess.h"

#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string_view>

extern char** environ;

namespace TestChildProcess
{
namespace
{
constexpr std::string_view kFlag = "--kesh5-child=";

std::map<std::string, tEntry>& Entries()
{
    static std::map<std::string, tEntry> entries;
    return entries;
}
} // namespace

CEntry::CEntry(const char* name, tEntry entry)
{
    Entries()[name] = entry;
}

bool RunIfChild(int argc, char** argv, int& exitCode)
{
    if (argc < 2 || std::string_view(argv[1]).substr(0, kFlag.size()) != kFlag)
        return false;
    const std::string name(std::string_view(argv[1]).substr(kFlag.size()));
    const auto found = Entries().find(name);
    if (found == Entries().end())
    {
        std::fprintf(stderr, "no child entry named \"%s\"\n", name.c_str());
        exitCode = 2;
        return true;
    }
    exitCode = found->second(std::vector<std::string>(argv + 2, argv + argc));
    return true;
}

int Start(const std::string& name, const std::vector<std::string>& arguments)
{
    const std::string flag = std::string(kFlag) + name;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("/proc/self/exe"));
    argv.push_back(const_cast<char*>(flag.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}
} // namespace TestChildProcess
