// Profanity-filter configurations from outside: the first line is the downloaded template, the
// second an interspersal, the rest the text a player typed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
#include "Framework/NewFramework/Utilities/ProfanityFilterConfig.h"

namespace
{
std::string TakeLine(std::string& rest)
{
    const size_t end = rest.find('\n');
    std::string line = rest.substr(0, end);
    rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
    return line;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string rest(reinterpret_cast<const char*>(data), size);
    CProfanityFilterConfig config;
    config.LoadDefaults();
    config.template_ = TakeLine(rest);
    config.interspersals.push_back(TakeLine(rest));
    CProfanityFilter::GetCensored(&config, rest);
    CLogging::DestroySingleton();
    return 0;
}
