#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

struct SProfanityPatterns;

// The word lists and patterns of the profanity filter: the built-in defaults, or the
// configuration the game downloads at start-up. Fields are named after the downloaded keys.
class CProfanityFilterConfig
{
public:
    // Clears all five fields and fills them with the built-in lists and patterns.
    void LoadDefaults();
    // Reads a downloaded configuration: a JSON object with the string arrays "whitelist",
    // "blacklist" and "interspersals", the string "template" and the object "subs" (each member's
    // first character maps to its string). On any fault logs it, loads the defaults and answers false.
    bool LoadFromJSON(const std::string& text);

    std::vector<std::string> whitelist;     // innocent words that excuse what they cover, lower case
    std::vector<std::string> blacklist;     // the words to find, lower case
    std::string template_;                  // "template": the expression around a term, "TERM" marks it
    std::vector<std::string> interspersals; // what may stand between two letters of a term
    std::map<char, std::string> subs;       // look-alike spellings of a letter

private:
    friend class CProfanityFilter;

    // The compiled expressions, built by the filter on first use and again when the fields change.
    // Not guarded: a configuration is used on one thread (the main one).
    mutable std::shared_ptr<const SProfanityPatterns> m_patterns;
};
