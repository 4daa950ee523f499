#pragma once

#include <cstdint>
#include <string>

class CLoc;

namespace Tournament
{
// A numbered text of the tournament screens in the current language; the English text when the
// language files do not number it, so no popup opens without words.
std::string ScreenText(const CLoc* loc, uint32_t number);
} // namespace Tournament
