#include "Framework/NewFramework/Networking/IPv4_Helper/IPv4_Helper.h"

#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

std::string IPv4_to_domain_name(const std::string& address, const std::string& pattern)
{
    std::vector<std::string> parts;
    StringHelper::Split(address, ".", parts);
    if (parts.size() != 4)
        return address;
    std::string result = pattern;
    size_t from = 0;
    for (const std::string& part : parts)
    {
        size_t at = result.find("{}", from);
        if (at == std::string::npos)
        {
            LOG_ERROR("Failed to convert IP address %s using domain pattern %s", address.c_str(), pattern.c_str());
            return address;
        }
        result.replace(at, 2, part);
        from = at + part.size();
    }
    return result;
}

std::string IPv4_to_domain_name(const std::string& address)
{
    return IPv4_to_domain_name(address, LegacyNet::GetConnectSettings().ipv4RewritePattern);
}
