#include "Http/PublishedSettings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Http/FileStore.h"
#include "Http/Signing.h"

namespace PublishedSettings
{
std::string BuildMapPath(int appID)
{
    return "appdocs/" + std::to_string(appID) + "/appdocs/skuBranch";
}

std::string SettingsPath(int appID, int skuID)
{
    return "brapi/skusettings/" + ServicesSigning::Md5Hex(std::to_string(appID) + "_" + std::to_string(skuID)) +
           ".json";
}

bool PublishFromFile(CFileStore& files, int appID, int skuID, const std::string& path, std::string& error,
                     int relayConnectPort, nlohmann::json* rooms, nlohmann::json* published)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("settings") ||
        !document["settings"].is_object())
    {
        error = path + " is not a JSON object with a \"settings\" object";
        return false;
    }
    // Only a document with a "network" block can choose the road whose connects use this port.
    nlohmann::json& blocks = document["settings"];
    if (relayConnectPort != 0 && blocks.contains("network") && blocks["network"].is_object())
        blocks["network"]["ravoduz_connect_port"] = relayConnectPort;
    if (rooms != nullptr)
        *rooms = blocks.contains("Rooms") ? blocks["Rooms"] : nlohmann::json();
    // No build is named in the map, so every build takes the main branch.
    files.SetSignedPublicFile(BuildMapPath(appID), "{}");
    // The game's document is one block of the settings file, "settings", beside the blocks that
    // other readers look up.
    files.SetSignedPublicFile(SettingsPath(appID, skuID), nlohmann::json{{"settings", document}}.dump());
    if (published != nullptr)
        *published = std::move(document);
    return true;
}
std::string ProfanityListPath()
{
    return "appdocs/4/appdocs/br-profanity-list.json";
}

void PublishProfanityList(CFileStore& files)
{
    // A token list of made-up words: enough for the game to take the download road.
    const nlohmann::json list = {
        {"whitelist", {"grotto"}}, {"blacklist", {"grot", "zonk"}}, {"interspersals", {"", "[ ._-]*"}},
        {"template", "TERM"},      {"subs", {{"o", "[o0]"}}},
    };
    files.SetPublicFile(ProfanityListPath(), list.dump());
}
} // namespace PublishedSettings
