#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Loc/Loc.h"

// The numbered text in the current language; empty when there is no localisation (headless
// screens and tests build without one).
inline std::string LocText(const CLoc* loc, uint32_t number)
{
    return loc ? loc->GetText(number) : std::string();
}
