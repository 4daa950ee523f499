#include "Game/Objects/Gifts/GiftData.h"

#include <nlohmann/json.hpp>

SGiftData SGiftData::Deserialize(const nlohmann::json& object)
{
    SGiftData gift;
    if (object.is_object())
        gift.sObject = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return gift;
}

nlohmann::json SGiftData::Serialize(const SGiftData& gift, bool /*full*/)
{
    nlohmann::json parsed = nlohmann::json::parse(gift.sObject, nullptr, false);
    return parsed.is_object() ? parsed : nlohmann::json::object();
}
