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

// The same for a text named by its key.
inline std::string LocText(const CLoc* loc, const std::string& key)
{
    return loc ? loc->GetText(key) : std::string();
}

// The numbered text, or fallback where there is none or it is empty: our localisation files do
// not carry every text, and those screens show English instead.
inline std::string LocTextOr(const CLoc* loc, uint32_t number, const char* fallback)
{
    std::string text = LocText(loc, number);
    return text.empty() ? std::string(fallback) : text;
}
