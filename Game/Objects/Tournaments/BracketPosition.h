#pragma once

#include <cstdint>
#include <string>

namespace Tournament
{
// A match's place in a tournament bracket; -1 where unknown.
struct SBracketPosition
{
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
