#pragma once

#include <cstdint>
#include <string>

class jsoncpp_archive;

namespace Tournament
{
// A match's place in a tournament bracket; -1 where unknown, all four -1 for no place.
struct SBracketPosition
{
    bool IsNone() const { return round == -1 && match == -1 && map == -1 && side == -1; }

    void Serialize(jsoncpp_archive& archive) const;
    void Deserialize(jsoncpp_archive& archive);

    int32_t round = -1;
    int32_t match = -1;
    int32_t map = -1;
    int32_t side = -1;
};

// Compact JSON text of the four members in the order round, match, map, side.
std::string WriteBracketPosition(const SBracketPosition& position);
// Reads the text's members over a position whose members start at -1; a member that is missing
// keeps -1 and is reported as "<name> not found!". False when the text is not a JSON object.
bool ReadBracketPosition(const std::string& text, SBracketPosition& position);
} // namespace Tournament
