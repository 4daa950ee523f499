#pragma once

#include <string_view>

// Nesting depth counted on raw JSON text, so that a request nesting thousands of levels is refused
// before a recursive parser or copy sees it.
namespace JsonDepth
{
// True when no array or object of the text opens deeper than `maxDepth` levels. Brackets inside
// strings do not count; the text need not be valid JSON.
inline bool IsWithin(std::string_view text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text)
    {
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return true;
}
} // namespace JsonDepth
