#include "Game/Objects/Profile/GuildJoinInfo.h"

#include <nlohmann/json.hpp>

nlohmann::ordered_json SGuildJoinInfo::Serialize(const SGuildJoinInfo& info)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["id"] = info.id;
    object["name"] = info.name;
    object["joinMS"] = info.joinMS;
    object["pending"] = info.pending;
    object["leaveMS"] = info.leaveMS;
    object["left"] = info.left;
    return object;
}

SGuildJoinInfo SGuildJoinInfo::Deserialize(const nlohmann::json& object)
{
    SGuildJoinInfo info;
    if (!object.is_object())
        return info;
    auto text = [&](const char* key, std::string& out)
    {
        if (object.contains(key) && object.at(key).is_string())
            out = object.at(key).get<std::string>();
    };
    auto number = [&](const char* key, uint64_t& out)
    {
        if (object.contains(key) && object.at(key).is_number_unsigned())
            out = object.at(key).get<uint64_t>();
    };
    auto flag = [&](const char* key, bool& out)
    {
        if (object.contains(key) && object.at(key).is_boolean())
            out = object.at(key).get<bool>();
    };
    text("id", info.id);
    text("name", info.name);
    number("joinMS", info.joinMS);
    flag("pending", info.pending);
    number("leaveMS", info.leaveMS);
    flag("left", info.left);
    return info;
}
