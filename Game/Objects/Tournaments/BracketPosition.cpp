#include "Game/Objects/Tournaments/BracketPosition.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"

namespace Tournament
{
std::string WriteBracketPosition(const SBracketPosition& position)
{
    nlohmann::ordered_json object;
    object["round"] = position.round;
    object["match"] = position.match;
    object["map"] = position.map;
    object["side"] = position.side;
    return object.dump();
}

bool ReadBracketPosition(const std::string& text, SBracketPosition& position)
{
    position = SBracketPosition();
    const nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
    if (!object.is_object())
        return false;
    const auto readMember = [&object](const char* name, int32_t& out)
    {
        auto found = object.find(name);
        if (found == object.end() || !found->is_number_integer())
        {
            BR_ASSERT(false, (std::string(name) + " not found!").c_str());
            return;
        }
        out = found->get<int32_t>();
    };
    readMember("round", position.round);
    readMember("match", position.match);
    readMember("map", position.map);
    readMember("side", position.side);
    return true;
}
} // namespace Tournament

#include "Framework/NewFramework/Serialization/jsoncpp/jsoncpp_archive.h"

namespace Tournament
{
void SBracketPosition::Serialize(jsoncpp_archive& archive) const
{
    archive << iArchiveRef("round", round) << iArchiveRef("match", match) << iArchiveRef("map", map)
            << iArchiveRef("side", side);
}

void SBracketPosition::Deserialize(jsoncpp_archive& archive)
{
    archive >> oArchiveRef("round", round) >> oArchiveRef("match", match) >> oArchiveRef("map", map) >>
        oArchiveRef("side", side);
}
} // namespace Tournament
