#pragma once

#include <cstddef>
#include <optional>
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
    // The longest expression built for one term, and the longest look-alike spelling of a letter.
    // The built-in ones are a few hundred bytes and a few bytes; far longer ones only come from a
    // configuration built to make the filter build patterns of gigabytes.
    static constexpr size_t kMaxPatternLength = 16 * 1024;
    static constexpr size_t kMaxSubstitutionLength = 64;

    // True when Run finds at least one range.
    static bool Match(const CProfanityFilterConfig& config, const std::string& text);
    // The ranges of all black-listed matches; they may overlap and repeat.
    static tRanges Run(const CProfanityFilterConfig& config, const std::string& text);
    // Replaces every byte inside the ranges of Run by the mask.
    static void Censor(std::string& text, const CProfanityFilterConfig& config, char mask);
    // A copy masked with '*'. A null config means the fallback; with neither, or when masking
    // fails, the text comes back unchanged. Never throws.
    static std::string GetCensored(CProfanityFilterConfig* config, const std::string& text);

    // The expression that finds one term with one interspersal: the template around the term's
    // pattern. Empty when it would be longer than kMaxPatternLength.
    static std::optional<std::string> BuildExpression(const CProfanityFilterConfig& config, const std::string& term,
                                                      const std::string& interspersal);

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
