#include "Framework/NewFramework/BaseApplication/ScreenDataReceiver.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

#include "Framework/NewFramework/Debug/Logging.h"

std::string ScreenDataKindName(const std::type_info& kind)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(kind.name(), nullptr, nullptr, &status),
                                                    std::free);
    if (status != 0 || readable == nullptr)
        return kind.name();
    return readable.get();
}

void LogScreenDataRefusal(const std::string& what)
{
    LOG_ERROR("%s", what.c_str());
}
