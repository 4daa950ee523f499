#include "Framework/NewFramework/Utilities/ProfanityFilter.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include <re2/re2.h>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/ProfanityFilterConfig.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

// The expressions of one configuration, compiled once: for each black-listed term, one per
// interspersal, in that order.
struct SProfanityPatterns
{
    // Patterns come from a downloaded configuration, so they run on RE2, whose matching time is
    // linear in the text whatever the pattern: a backtracking matcher takes seconds over a short
    // text for a template such as "(\w*)*TERM". RE2 has no back-references, which no filter needs.
    struct SExpression
    {
        std::string term;
        std::unique_ptr<RE2> expression;
    };

    // The fields the expressions were built from, to notice a configuration that changed.
    std::vector<std::string> blacklist;
    std::string template_;
    std::vector<std::string> interspersals;
    std::map<char, std::string> subs;

    std::vector<SExpression> expressions;
};

CProfanityFilterConfig* CProfanityFilter::s_pFallbackConfig = nullptr;

namespace
{
// The term split into units that match its characters literally: special characters escaped,
// so an interspersal never lands between a backslash and the character it escapes.
std::vector<std::string> EscapeTerm(const std::string& term)
{
    static const std::string kSpecial = "\\^$.*+?()[]{}|";
    std::vector<std::string> units;
    for (char c : term)
    {
        std::string unit;
        if (kSpecial.find(c) != std::string::npos)
            unit += '\\';
        unit += c;
        units.push_back(unit);
    }
    return units;
}

// The term with the interspersal between every two characters, then each look-alike substitution
// applied in ascending order of its key (a later one also sees what an earlier one inserted).
// Empty when the pattern would grow beyond the cap: each substitution works on everything built
// so far, so a few chained ones multiply the size at every step.
std::optional<std::string> BuildTermPattern(const std::vector<std::string>& units, const std::string& interspersal,
                                            const std::map<char, std::string>& subs)
{
    std::string pattern;
    for (size_t i = 0; i < units.size(); ++i)
    {
        if (i > 0)
            pattern += interspersal;
        pattern += units[i];
        if (pattern.size() > CProfanityFilter::kMaxPatternLength)
            return std::nullopt;
    }
    for (const auto& [key, fragment] : subs)
    {
        std::string replaced;
        for (char c : pattern)
        {
            if (c == key)
                replaced += fragment;
            else
                replaced += c;
            if (replaced.size() > CProfanityFilter::kMaxPatternLength)
                return std::nullopt;
        }
        pattern = std::move(replaced);
    }
    return pattern;
}

std::shared_ptr<const SProfanityPatterns> CompilePatterns(const CProfanityFilterConfig& config)
{
    auto patterns = std::make_shared<SProfanityPatterns>();
    patterns->blacklist = config.blacklist;
    patterns->template_ = config.template_;
    patterns->interspersals = config.interspersals;
    patterns->subs = config.subs;

    // Bytes, as the text is: "\w" stays ASCII and any byte may be matched.
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_log_errors(false);
    for (const std::string& term : config.blacklist)
    {
        if (term.empty())
            continue;
        for (const std::string& interspersal : config.interspersals)
        {
            const std::optional<std::string> expressionText =
                CProfanityFilter::BuildExpression(config, term, interspersal);
            if (!expressionText)
            {
                LOG_ERROR("Regex for term '%s' longer than %zu bytes; left out", term.c_str(),
                          CProfanityFilter::kMaxPatternLength);
                continue;
            }
            SProfanityPatterns::SExpression entry;
            entry.term = term;
            entry.expression = std::make_unique<RE2>(*expressionText, options);
            if (!entry.expression->ok())
            {
                // Only this term and interspersal are lost; the rest still work.
                LOG_ERROR("Regex fail for term '%s':\n%s", term.c_str(), entry.expression->error().c_str());
                continue;
            }
            patterns->expressions.push_back(std::move(entry));
        }
    }
    return patterns;
}

bool IsBuiltFrom(const SProfanityPatterns& patterns, const CProfanityFilterConfig& config)
{
    return patterns.blacklist == config.blacklist && patterns.template_ == config.template_ &&
           patterns.interspersals == config.interspersals && patterns.subs == config.subs;
}
} // namespace

std::optional<std::string> CProfanityFilter::BuildExpression(const CProfanityFilterConfig& config,
                                                             const std::string& term, const std::string& interspersal)
{
    const std::optional<std::string> termPattern = BuildTermPattern(EscapeTerm(term), interspersal, config.subs);
    if (!termPattern)
        return std::nullopt;
    // The template may name the term many times: its size is known before any of it is built.
    const std::string marker = "TERM";
    size_t markers = 0;
    for (size_t at = config.template_.find(marker); at != std::string::npos;
         at = config.template_.find(marker, at + marker.size()))
        ++markers;
    const size_t length = config.template_.size() - markers * marker.size();
    if (length > kMaxPatternLength || (markers > 0 && termPattern->size() > (kMaxPatternLength - length) / markers))
        return std::nullopt;
    return StringHelper::Replace(config.template_, marker, *termPattern);
}

bool CProfanityFilter::Match(const CProfanityFilterConfig& config, const std::string& text)
{
    return !Run(config, text).empty();
}

CProfanityFilter::tRanges CProfanityFilter::Run(const CProfanityFilterConfig& config, const std::string& text)
{
    // Lower-casing keeps the length, so positions in the copy are positions in the text.
    std::string lowered = text;
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    const tRanges remaining = applyWhitelist(lowered, config.whitelist);
    return applyBlacklist(lowered, remaining, config);
}

void CProfanityFilter::Censor(std::string& text, const CProfanityFilterConfig& config, char mask)
{
    for (const auto& [begin, end] : Run(config, text))
    {
        for (size_t i = begin; i < end && i < text.size(); ++i)
            text[i] = mask;
    }
}

std::string CProfanityFilter::GetCensored(CProfanityFilterConfig* config, const std::string& text)
{
    if (!config)
        config = s_pFallbackConfig;
    if (!config)
        return text;
    try
    {
        std::string censored = text;
        Censor(censored, *config, '*');
        return censored;
    }
    catch (const std::exception& error)
    {
        const std::string message =
            StringHelper::Format("Failed to Censor text '%s', reason: '%s'.", text.c_str(), error.what());
        BR_ASSERT(false, message.c_str());
    }
    return text;
}

CProfanityFilter::tRanges CProfanityFilter::applyWhitelist(const std::string& text,
                                                           const std::vector<std::string>& whitelist)
{
    tRanges remaining = {{0, text.size()}};
    for (const std::string& word : whitelist)
    {
        if (word.empty())
            continue;
        tRanges next;
        for (const auto& range : remaining)
        {
            const tRanges pieces = stripWhitelistTerm(range, text, word);
            next.insert(next.end(), pieces.begin(), pieces.end());
        }
        remaining = std::move(next);
    }
    return remaining;
}

CProfanityFilter::tRanges CProfanityFilter::stripWhitelistTerm(const std::pair<size_t, size_t>& range,
                                                               const std::string& text, const std::string& term)
{
    const auto [begin, end] = range;
    if (begin >= end || term.empty())
        return {range};
    const std::string part = text.substr(begin, end - begin);

    tRanges pieces;
    size_t position = 0;
    for (;;)
    {
        const size_t found = part.find(term, position);
        if (found == std::string::npos)
        {
            pieces.emplace_back(begin + position, end);
            return pieces;
        }
        pieces.emplace_back(begin + position, begin + found);
        position = found + term.size();
    }
}

CProfanityFilter::tRanges CProfanityFilter::applyBlacklist(const std::string& text, const tRanges& remaining,
                                                           const CProfanityFilterConfig& config)
{
    tRanges found;
    if (config.blacklist.empty() || config.interspersals.empty())
        return found;

    if (!config.m_patterns || !IsBuiltFrom(*config.m_patterns, config))
        config.m_patterns = CompilePatterns(config);
    const SProfanityPatterns& patterns = *config.m_patterns;

    const size_t searched = std::min(text.size(), kMaxSearchedLength);
    if (searched < text.size())
        LOG_WARNING("Profanity filter: text of %zu bytes, only the first %zu are searched", text.size(), searched);

    for (const SProfanityPatterns::SExpression& entry : patterns.expressions)
    {
        const RE2& expression = *entry.expression;
        std::vector<re2::StringPiece> parts(static_cast<size_t>(expression.NumberOfCapturingGroups()) + 1);
        for (const auto& [rangeBegin, rangeEnd] : remaining)
        {
            const size_t end = std::min(rangeEnd, searched);
            if (rangeBegin >= end)
                continue;
            // Each range alone: a match cannot grow into white-listed text around it.
            const re2::StringPiece range(text.data() + rangeBegin, end - rangeBegin);
            size_t at = 0;
            while (at <= range.size() && expression.Match(range, at, range.size(), RE2::UNANCHORED, parts.data(),
                                                          static_cast<int>(parts.size())))
            {
                const size_t matchBegin = static_cast<size_t>(parts[0].data() - text.data());
                for (const re2::StringPiece& part : parts)
                {
                    if (part.data())
                    {
                        const size_t partBegin = static_cast<size_t>(part.data() - text.data());
                        found.emplace_back(partBegin, partBegin + part.size());
                    }
                    else
                    {
                        found.emplace_back(matchBegin, matchBegin);
                    }
                }
                // The next match starts where this one ended; an empty match steps one byte on.
                const size_t matchEnd = matchBegin - rangeBegin + parts[0].size();
                at = parts[0].empty() ? matchEnd + 1 : matchEnd;
            }
        }
    }
    return found;
}
