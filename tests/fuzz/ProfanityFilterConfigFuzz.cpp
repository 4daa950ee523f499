// A downloaded profanity-filter configuration, then a chat line run through the filter it sets up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
#include "Framework/NewFramework/Utilities/ProfanityFilterConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CProfanityFilterConfig config;
    config.LoadFromJSON(std::string(reinterpret_cast<const char*>(data), size));
    CProfanityFilter::GetCensored(&config, "a r-a-p c.r.a.p sh1t grape 0123456789 __--__");
    CLogging::DestroySingleton();
    return 0;
}
