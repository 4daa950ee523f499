#include "Framework/NewFramework/Utilities/JSON/FlagStringConvertor.h"

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

unsigned long long IFlagStringConvertor::StringToFlag(unsigned int category, const std::string& /*name*/)
{
    const std::string message =
        StringHelper::Format("CFlagStringConvertor: No category of index %x has been loaded", category);
    BR_ASSERT(false, message.c_str());
    return 0;
}
