#include "Game/Screens/Generic/Menu/SupportMail.h"

#include <cctype>
#include <regex>

#ifndef KESH5_SUPPORT_EMAIL
#define KESH5_SUPPORT_EMAIL "support@brannock.games"
#endif

namespace
{
const char* const kRemoved = "[removed]";

// Key names whose values are secrets. Matched anywhere in a key, so "sessionToken", "api_key" and
// "X-Auth" are all caught; a harmless key caught too only costs a value in the log.
const char* const kSecretWords = "token|session|secret|passw|pwd|auth|signature|sig|key|ticket|cookie|nonce|hmac";

const std::regex& QuotedPair()
{
    // "name": "value" (JSON), the value up to its closing quote.
    static const std::regex pattern(std::string("(\"[^\"]*(?:") + kSecretWords + ")[^\"]*\"\\s*:\\s*\")[^\"]*(\")",
                                    std::regex::icase);
    return pattern;
}

const std::regex& PlainPair()
{
    // name=value, name: value (query strings, headers, our own log lines).
    static const std::regex pattern(std::string("([A-Za-z0-9_.-]*(?:") + kSecretWords +
                                        ")[A-Za-z0-9_.-]*\\s*[:=]\\s*)([^\\s\"&,;}\\]]+)",
                                    std::regex::icase);
    return pattern;
}

const std::regex& Credentials()
{
    static const std::regex pattern("\\b(Bearer|Basic)\\s+[^\\s\"]+", std::regex::icase);
    return pattern;
}

bool IsOpaqueChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '/' || c == '_' || c == '-' || c == '=';
}

// Long runs of letters and digits mixed (encoded tokens, digests) go whatever key they stand under.
std::string ScrubOpaqueRuns(const std::string& line)
{
    constexpr size_t kMinRun = 32;
    std::string out;
    out.reserve(line.size());
    size_t at = 0;
    while (at < line.size())
    {
        if (!IsOpaqueChar(line[at]))
        {
            out += line[at++];
            continue;
        }
        size_t end = at;
        bool digit = false;
        bool letter = false;
        while (end < line.size() && IsOpaqueChar(line[end]))
        {
            digit = digit || std::isdigit(static_cast<unsigned char>(line[end])) != 0;
            letter = letter || std::isalpha(static_cast<unsigned char>(line[end])) != 0;
            ++end;
        }
        if (end - at >= kMinRun && digit && letter)
            out += kRemoved;
        else
            out.append(line, at, end - at);
        at = end;
    }
    return out;
}
} // namespace

namespace SupportMail
{
std::string Address()
{
    return KESH5_SUPPORT_EMAIL;
}

std::string Subject()
{
    return "Keshb Vital Data";
}

std::string ScrubLine(const std::string& line)
{
    std::string out = std::regex_replace(line, QuotedPair(), std::string("$1") + kRemoved + "$2");
    out = std::regex_replace(out, Credentials(), std::string("$1 ") + kRemoved);
    out = std::regex_replace(out, PlainPair(), std::string("$1") + kRemoved);
    return ScrubOpaqueRuns(out);
}

std::string BuildBody(const std::string& logNewestFirst, size_t maxLogBytes)
{
    std::string body = "Log output included below, please leave this as-is to help us help you!\n\n";
    size_t used = 0;
    size_t at = 0;
    while (at < logNewestFirst.size())
    {
        size_t end = logNewestFirst.find('\n', at);
        if (end == std::string::npos)
            end = logNewestFirst.size();
        const std::string line = ScrubLine(logNewestFirst.substr(at, end - at)) + "\n";
        if (used + line.size() > maxLogBytes)
        {
            body += "(older lines left out)\n";
            break;
        }
        body += line;
        used += line.size();
        at = end + 1;
    }
    return body;
}
} // namespace SupportMail
