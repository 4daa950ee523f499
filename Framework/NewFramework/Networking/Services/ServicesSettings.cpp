#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"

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
    return IsLoopbackHost(authority.substr(0, authority.find(':')));
}

bool SServicesSettings::IsLoopbackHost(const std::string& host)
{
    if (host == "localhost" || host == "[::1]" || host == "::1")
        return true;
    // 127.a.b.c: four parts of one to three decimal digits, each at most 255. Anything looser
    // ("127.example.com", "127.0.0.+1") is a name that a resolver may send anywhere.
    int parts[4] = {0, 0, 0, 0};
    int part = 0;
    int digits = 0;
    for (char c : host)
    {
        if (c == '.')
        {
            if (digits == 0 || ++part > 3)
                return false;
            digits = 0;
            continue;
        }
        if (c < '0' || c > '9' || ++digits > 3)
            return false;
        parts[part] = parts[part] * 10 + (c - '0');
        if (parts[part] > 255)
            return false;
    }
    return part == 3 && digits > 0 && parts[0] == 127;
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
    // Recorded matches are served below it too.
    const std::string replays = url.empty() ? url : url + "/replays";
    endpoints.testReplayStore = endpoints.liveReplayStore = replays;
    BREndpoints::SetSettings(endpoints);
    CSteamInterface::SetLocalAccountEnabled(localDouble);
}
