#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"

#include <cstdio>
#include <cstdlib>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"

SServicesSettings SServicesSettings::FromEnvironment()
{
    SServicesSettings settings;
    const char* url = std::getenv("KESH5_SERVICES_URL");
    settings.url = url ? url : "";
    while (!settings.url.empty() && settings.url.back() == '/')
        settings.url.pop_back();
    const char* local = std::getenv("KESH5_SERVICES_LOCAL");
    const bool askedLocal = local && std::string(local) == "1";
    settings.localDouble = askedLocal && IsLoopbackHttp(settings.url);
    if (askedLocal && !settings.localDouble)
        LOG_WARNING("KESH5_SERVICES_LOCAL is set but the services address is not plain HTTP on this machine; "
                    "the local account stays off");
    return settings;
}

bool SServicesSettings::IsLoopbackHttp(const std::string& url)
{
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0)
        return false;
    const size_t hostEnd = url.find_first_of("/?#", scheme.size());
    std::string authority =
        url.substr(scheme.size(), hostEnd == std::string::npos ? std::string::npos : hostEnd - scheme.size());
    if (authority.find('@') != std::string::npos)
        return false;
    if (authority.compare(0, 5, "[::1]") == 0)
        return authority.size() == 5 || authority[5] == ':';
    const std::string host = authority.substr(0, authority.find(':'));
    if (host == "localhost")
        return true;
    // 127.a.b.c with four decimal parts.
    int parts[4] = {-1, -1, -1, -1};
    char rest = 0;
    if (std::sscanf(host.c_str(), "%d.%d.%d.%d%c", &parts[0], &parts[1], &parts[2], &parts[3], &rest) != 4)
        return false;
    for (int part : parts)
    {
        if (part < 0 || part > 255)
            return false;
    }
    return parts[0] == 127;
}

void SServicesSettings::Apply() const
{
    SBREndpointSettings endpoints = BREndpoints::GetSettings();
    for (std::string& base : endpoints.apiBase)
        base = url;
    // The public file host (server settings, public files) lives below the services address.
    const std::string files = url.empty() ? url : url + "/public";
    endpoints.devDocumentStore = files;
    endpoints.stagingStatic = endpoints.stagingPriority = files;
    endpoints.liveStatic = endpoints.livePriority = files;
    BREndpoints::SetSettings(endpoints);
    CSteamInterface::SetLocalAccountEnabled(localDouble);
}
