#pragma once

#include <string>
#include <vector>

// The spelling shared by the board services' keys: ':'-separated words, where a template's week
// word stands for the current epoch week.
namespace BoardKeys
{
inline constexpr char kWeekPlaceholder[] = "{{EPOCH_WEEK}}";

// The ':'-separated parts of a key; an empty part stays, so a stray ':' shows as a bad part.
inline std::vector<std::string> SplitKey(const std::string& key)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true)
    {
        const size_t colon = key.find(':', start);
        parts.push_back(key.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos)
            return parts;
        start = colon + 1;
    }
}
} // namespace BoardKeys
