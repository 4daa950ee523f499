#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class CProfanityFilterConfig;

// Finds black-listed words in text from players, also inside longer words, spelt with
// punctuation or blanks between the letters, or with look-alike characters, and masks them.
// White-listed words excuse what they cover. The search ignores case.
class CProfanityFilter
{
public:
    // Byte ranges of the text, from the first byte up to (not including) the end.
    using tRanges = std::vector<std::pair<size_t, size_t>>;

    // Only this many bytes from the start of a text are searched: the game's texts (names, mottos,
    // chat lines) are far shorter, and every pattern searches every byte.
    static constexpr size_t kMaxSearchedLength = 1024;

    // True when Run finds at least one range.
    static bool Match(const CProfanityFilterConfig& config, const std::string& text);
    // The ranges of all black-listed matches; they may overlap and repeat.
    static tRanges Run(const CProfanityFilterConfig& config, const std::string& text);
    // Replaces every byte inside the ranges of Run by the mask.
    static void Censor(std::string& text, const CProfanityFilterConfig& config, char mask);
    // A copy masked with '*'. A null config means the fallback; with neither, or when masking
    // fails, the text comes back unchanged. Never throws.
    static std::string GetCensored(CProfanityFilterConfig* config, const std::string& text);

    // The parts of the (lower-case) text left after cutting out every white-listed word.
    static tRanges applyWhitelist(const std::string& text, const std::vector<std::string>& whitelist);
    // The pieces of one range around the occurrences of one word, in order, empty pieces kept.
    static tRanges stripWhitelistTerm(const std::pair<size_t, size_t>& range, const std::string& text,
                                      const std::string& term);
    // The matches of every black-list pattern, each remaining range searched on its own.
    static tRanges applyBlacklist(const std::string& text, const tRanges& remaining,
                                  const CProfanityFilterConfig& config);

    // The configuration used when a caller passes none; set by the start-up download, which owns it.
    static CProfanityFilterConfig* s_pFallbackConfig;
};
