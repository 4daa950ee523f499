#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <cstddef>
#include <fstream>
#include <string>

// The threads of a running process, as /proc lists them.
namespace ProcessThreads
{
// How many threads the process runs; with a name, only those that carry it.
inline size_t Count(pid_t pid, const std::string& name = std::string())
{
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    DIR* tasks = ::opendir(folder.c_str());
    if (!tasks)
        return 0;
    size_t count = 0;
    while (const dirent* entry = ::readdir(tasks))
    {
        if (entry->d_name[0] == '.')
            continue;
        std::string text;
        if (!name.empty())
        {
            std::ifstream comm(folder + "/" + entry->d_name + "/comm");
            std::getline(comm, text);
        }
        count += name.empty() || text == name ? 1 : 0;
    }
    ::closedir(tasks);
    return count;
}
} // namespace ProcessThreads
