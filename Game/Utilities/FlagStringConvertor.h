#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Utilities/JSON/FlagStringConvertor.h"

// The game's two-way tables between names and values, by category. The factories register their
// name tables here, and the definition reader turns names into values through it.
class CFlagStringConvertor : public IFlagStringConvertor
{
public:
    // How a category numbers its names.
    enum eIndexingMode : unsigned int
    {
        eIndexingMode_Flag = 0,        // the name at index i is 1 << i
        eIndexingMode_Enumeration = 1, // the name at index i is i
    };

    struct SCategory
    {
        std::vector<std::string> names;
        eIndexingMode mode = eIndexingMode_Flag;
    };
    using tCategories = std::map<unsigned int, SCategory>;

    CFlagStringConvertor() = default;
    ~CFlagStringConvertor() override = default;

    // Registers (or replaces) a category's table of count names.
    void LoadCategory(unsigned int category, const std::string* names, unsigned int count, eIndexingMode mode);

    // The value's name: in a flag category that of its highest set bit. "INVALID" for 0 (flag
    // categories) or a value beyond the table; "" for an unknown category.
    std::string FlagToString(unsigned int category, unsigned long long value) const;
    // The name's value; 0 when the category or the name is unknown.
    unsigned long long StringToFlag(unsigned int category, const std::string& name) override;

    // A copy of every category.
    tCategories GetState() const { return m_Categories; }
    // False, asserting "Empty category %u" for each, when any category has no names. The table
    // passed in is not consulted: the convertor checks its own.
    bool ValidateState(const tCategories& categories) const;
    bool ValidateState() const;

private:
    tCategories m_Categories;
};
