#include "Framework/NewFramework/Utilities/ProfanityFilter.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/ProfanityFilterConfig.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

// The expressions of one configuration, compiled once: for each black-listed term, one per
// interspersal, in that order.
struct SProfanityPatterns
{
    struct SExpression
    {
        std::string term;
        std::regex expression;
        // The term's pattern alone. Under the default template a range holds a match exactly when
        // it holds the term's pattern, and searching for that is linear where the template's
        // leading "[\w]*" makes the full search quadratic in the length of a word.
        std::optional<std::regex> termOnly;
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
const char* const kDefaultTemplate = "[\\w]*TERM[\\w]*";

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
std::string BuildTermPattern(const std::vector<std::string>& units, const std::string& interspersal,
                             const std::map<char, std::string>& subs)
{
    std::string pattern;
    for (size_t i = 0; i < units.size(); ++i)
    {
        if (i > 0)
            pattern += interspersal;
        pattern += units[i];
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

    const bool defaultTemplate = config.template_ == kDefaultTemplate;
    for (const std::string& term : config.blacklist)
    {
        const std::vector<std::string> units = EscapeTerm(term);
        if (units.empty())
            continue;
        for (const std::string& interspersal : config.interspersals)
        {
            const std::string termPattern = BuildTermPattern(units, interspersal, config.subs);
            try
            {
                SProfanityPatterns::SExpression entry;
                entry.term = term;
                entry.expression = std::regex(StringHelper::Replace(config.template_, "TERM", termPattern));
                if (defaultTemplate)
                    entry.termOnly.emplace(termPattern);
                patterns->expressions.push_back(std::move(entry));
            }
            catch (const std::exception& error)
            {
                // Only this term and interspersal are lost; the rest still work.
                LOG_ERROR("Regex fail for term '%s':\n%s", term.c_str(), error.what());
            }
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

    const auto start = text.cbegin();
    for (const SProfanityPatterns::SExpression& entry : patterns.expressions)
    {
        try
        {
            for (const auto& [rangeBegin, rangeEnd] : remaining)
            {
                const size_t end = std::min(rangeEnd, searched);
                if (rangeBegin >= end)
                    continue;
                const auto first = start + static_cast<std::ptrdiff_t>(rangeBegin);
                const auto last = start + static_cast<std::ptrdiff_t>(end);
                if (entry.termOnly && !std::regex_search(first, last, *entry.termOnly))
                    continue;

                // Each range alone: a match cannot grow into white-listed text around it.
                for (std::sregex_iterator match(first, last, entry.expression), done; match != done; ++match)
                {
                    const size_t matchBegin = static_cast<size_t>((*match)[0].first - start);
                    for (size_t group = 0; group < match->size(); ++group)
                    {
                        const std::ssub_match& part = (*match)[group];
                        if (part.matched)
                            found.emplace_back(static_cast<size_t>(part.first - start),
                                               static_cast<size_t>(part.second - start));
                        else
                            found.emplace_back(matchBegin, matchBegin);
                    }
                }
            }
        }
        catch (const std::exception& error)
        {
            LOG_ERROR("Regex fail for term '%s':\n%s", entry.term.c_str(), error.what());
        }
    }
    return found;
}
