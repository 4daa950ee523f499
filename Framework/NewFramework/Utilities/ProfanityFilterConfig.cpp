#include "Framework/NewFramework/Utilities/ProfanityFilterConfig.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
// Words that contain a black-listed part but are not profane. Found as plain substrings,
// so one entry also covers its longer forms ("class" covers "classic").
const char* const kDefaultWhitelist[] = {
    "abasement", "accumulate", "analog",    "analyse",    "analysis", "analyst",    "analyze",   "arsenal",  "arsenic",
    "assassin",  "assault",    "assemble",  "asset",      "assign",   "assist",     "assume",    "banal",    "basement",
    "bass",      "brass",      "canal",     "carcass",    "cassette", "chassis",    "circum",    "class",    "coarse",
    "cockatoo",  "cockpit",    "cockroach", "cocktail",   "cucumber", "cumbersome", "dickens",   "document", "glass",
    "grass",     "hancock",    "harass",    "hassle",     "hoarse",   "incumbent",  "lass",      "mass",     "parse",
    "pass",      "peacock",    "sass",      "scunthorpe", "succumb",  "tassel",     "therapist",
};

const char* const kDefaultBlacklist[] = {
    "anal",  "arse", "ass",  "bastard", "bimbo", "bitch",  "bollocks", "cock", "crap", "cum",  "cunt", "dick",
    "dildo", "fuck", "jizz", "piss",    "porn",  "rapist", "semen",    "shit", "slut", "twat", "wank", "whore",
};

// The punctuation run below leaves out the "|_" alternative that the class already covers:
// with both, a run of underscores can be matched in 2^n ways and a failing search never ends.
const char* const kDefaultInterspersals[] = {
    "",
    "([.,\\/#!$%\\^&\\*;:{}=\\-_`~()])*",
    " +",
};

std::vector<std::string> ReadStringArray(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array())
        throw std::runtime_error(std::string("\"") + key + "\" is not an array");
    std::vector<std::string> values;
    for (const nlohmann::json& value : *found)
    {
        if (!value.is_string())
            throw std::runtime_error(std::string("\"") + key + "\" holds a value that is not a string");
        values.push_back(value.get<std::string>());
    }
    return values;
}
} // namespace

void CProfanityFilterConfig::LoadDefaults()
{
    whitelist.assign(std::begin(kDefaultWhitelist), std::end(kDefaultWhitelist));
    blacklist.assign(std::begin(kDefaultBlacklist), std::end(kDefaultBlacklist));
    template_ = "[\\w]*TERM[\\w]*";
    interspersals.assign(std::begin(kDefaultInterspersals), std::end(kDefaultInterspersals));
    subs.clear();
    subs['i'] = "([i1!|])";
    subs['o'] = "(\\(\\)|[0o])";
    subs['u'] = "(\\|_\\||u)";
}

bool CProfanityFilterConfig::LoadFromJSON(const std::string& text)
{
    try
    {
        if (text.empty())
            throw std::runtime_error("the file is empty");
        const nlohmann::json root = nlohmann::json::parse(text);
        if (!root.is_object())
            throw std::runtime_error("the text is not a JSON object");

        CProfanityFilterConfig loaded;
        loaded.whitelist = ReadStringArray(root, "whitelist");
        loaded.blacklist = ReadStringArray(root, "blacklist");
        loaded.interspersals = ReadStringArray(root, "interspersals");

        const auto templ = root.find("template");
        if (templ == root.end() || !templ->is_string())
            throw std::runtime_error("\"template\" is not a string");
        loaded.template_ = templ->get<std::string>();

        const auto subsObject = root.find("subs");
        if (subsObject == root.end() || !subsObject->is_object())
            throw std::runtime_error("\"subs\" is not an object");
        for (const auto& [name, fragment] : subsObject->items())
        {
            if (name.empty() || !fragment.is_string())
                throw std::runtime_error("\"subs\" holds an empty name or a value that is not a string");
            std::string spelling = fragment.get<std::string>();
            if (spelling.size() > CProfanityFilter::kMaxSubstitutionLength)
                throw std::runtime_error(StringHelper::Format("\"subs\" spells '%c' with more than %zu bytes", name[0],
                                                              CProfanityFilter::kMaxSubstitutionLength));
            loaded.subs[name[0]] = std::move(spelling);
        }

        // Every expression the filter will build stays within the cap.
        for (const std::string& term : loaded.blacklist)
        {
            for (const std::string& interspersal : loaded.interspersals)
            {
                if (!term.empty() && !CProfanityFilter::BuildExpression(loaded, term, interspersal))
                    throw std::runtime_error(StringHelper::Format("the expression for \"%s\" grows beyond %zu bytes",
                                                                  term.c_str(), CProfanityFilter::kMaxPatternLength));
            }
        }

        *this = loaded;
        return true;
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("Profanity filter configuration refused, using the built-in lists: %s", error.what());
    }
    LoadDefaults();
    return false;
}
