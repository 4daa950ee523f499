#pragma once

#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Http/Signing.h"
#include "ServicesDouble.h"

// The game's settings blocks as the double publishes them for application 1, SKU 1 (the
// "settings" object of the document it was given); null when none are served.
inline nlohmann::json PublishedGameSettings(const CServicesDouble& services)
{
    httplib::Client client("127.0.0.1", services.HttpPort());
    auto result = client.Get("/public/brapi/skusettings/" + ServicesSigning::Md5Hex("1_1") + ".json");
    if (!result || result->status != 200)
        return nullptr;
    const nlohmann::json envelope = nlohmann::json::parse(result->body, nullptr, false);
    if (!envelope.is_object() || !envelope.contains("data") || !envelope["data"].is_string())
        return nullptr;
    const nlohmann::json file = nlohmann::json::parse(envelope["data"].get<std::string>(), nullptr, false);
    if (!file.is_object() || !file.contains("settings") || !file["settings"].is_object() ||
        !file["settings"].contains("settings"))
        return nullptr;
    return file["settings"]["settings"];
}

// Starts the double publishing the shipped pack's server settings and answers the game's blocks
// it publishes; null when it did not start or publishes none.
inline nlohmann::json StartWithShippedSettings(CServicesDouble& services)
{
    if (!services.Start(std::string(),
                        {"--server-settings",
                         std::string(KESH5_SOURCE_DIR) + "/content/Assets/JSON/ServerSettings/DefaultSettings.json"}))
        return nullptr;
    return PublishedGameSettings(services);
}
