#pragma once

#include <cstdint>
#include <string>

class CLoc;

namespace Tournament
{
// A numbered text of the tournament screens in the current language; empty without a language.
std::string ScreenText(const CLoc* loc, uint32_t number);
} // namespace Tournament
