#pragma once

#include <string>

// Turns flag names of a category into values for the definition reader. The game's convertor,
// which owns the categories and their name tables, derives from this; the engine knows only
// this interface. The base has no categories loaded.
class IFlagStringConvertor
{
public:
    virtual ~IFlagStringConvertor() = default;

    // The name's index (enumeration categories) or flag bit (flag categories); 0 for a name
    // the category lacks. Here: no category is loaded, so it asserts and answers 0.
    virtual unsigned long long StringToFlag(unsigned int category, const std::string& name);
};
