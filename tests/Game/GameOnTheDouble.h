#pragma once

// The started game's services: the local services double on 127.0.0.1 with the game's ids and
// signing key, and the game's services address set to it as under ./run, so its Steam stand-in
// reports the local account; and all of it put back.
#include <string>
#include <vector>

#include "BuildInfo.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/services/ServicesDouble.h"

// Starts the double with the further options and points the game at it; false when it did not start.
inline bool PointTheGameAtTheDouble(CServicesDouble& services, const std::vector<std::string>& options)
{
    CScopedEnv key("KESH5_SERVICES_SIGNING_KEY", KESH5_SIGNING_KEY);
    std::vector<std::string> arguments = {"--app-id", std::to_string(KESH5_APP_ID), "--sku-id",
                                          std::to_string(KESH5_SKU_ID)};
    arguments.insert(arguments.end(), options.begin(), options.end());
    if (!services.Start(std::string(), arguments))
        return false;
    SServicesSettings settings;
    settings.url = services.BaseUrl();
    settings.localDouble = true;
    settings.Apply();
    return true;
}

// Points the game nowhere again and stops the double.
inline void ReleaseTheDouble(CServicesDouble& services)
{
    BREndpoints::SetSettings(SBREndpointSettings());
    CSteamInterface::SetLocalAccountEnabled(false);
    services.Stop();
}
