#pragma once
// The log lines of art asked for and not found, shared by the window tests that look for them.
#include <string>
#include <vector>

namespace match_window
{
// What the texture manager, the asset bag, the layout loader and the decal preview log when art is
// missing.
inline const char* const kMissingArtLines[] = {"No SSpriteInfo found", "No texture found with name",
                                               "Texture not found?", "Couldn't load file", "Missing decal sprite info"};

// Those lines of the log, one an indented line; empty when none is there.
inline std::string MissingArt(const std::vector<std::string>& lines)
{
    std::string missing;
    for (const std::string& line : lines)
    {
        for (const char* text : kMissingArtLines)
        {
            if (line.find(text) != std::string::npos)
            {
                missing += "\n  " + line;
                break;
            }
        }
    }
    return missing;
}
} // namespace match_window
