#include "Game/Objects/Maps/Paths/PathModifierFactory.h"

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Objects/Maps/Paths/PatternedPathModifier.h"

namespace
{
// A JSON integer that fits 32 bits; the pattern's positions are 32-bit values.
bool IsPatternInteger(const nlohmann::json& value)
{
    return value.is_number_integer();
}
} // namespace

CPathModifierFactory::CPathModifierFactory()
{
    m_Creators["pattern"] = &CPathModifierFactory::CreatePatternedPathModifier;
}

IPathModifier* CPathModifierFactory::Create(const nlohmann::json& element) const
{
    // The element names its kind under "type".
    if (!element.is_object() || !element.contains("type"))
    {
        LOG_ERROR("Given object has no type for factory to use");
        return nullptr;
    }

    // As text.
    const nlohmann::json& type = element.at("type");
    if (!type.is_string())
    {
        LOG_ERROR("Object type element is not a string");
        return nullptr;
    }

    // An unknown kind is no fault of the file's: it yields nothing.
    const auto creator = m_Creators.find(type.get<std::string>());
    if (creator == m_Creators.end())
        return nullptr;
    return creator->second(element);
}

IPathModifier* CPathModifierFactory::CreatePatternedPathModifier(const nlohmann::json& element)
{
    // The pattern, an array.
    if (!element.is_object() || !element.contains("pattern"))
    {
        LOG_ERROR("Patterned path modifier JSON object has no element named \"pattern\"");
        return nullptr;
    }
    const nlohmann::json& pattern = element.at("pattern");
    if (!pattern.is_array())
    {
        LOG_ERROR("Patterned path modifier pattern element is not of type array");
        return nullptr;
    }

    // One entry per element: an array of positions, or a single position.
    std::vector<std::vector<int32_t>> entries;
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        const nlohmann::json& value = pattern[i];
        std::vector<int32_t> entry;
        if (value.is_array())
        {
            for (size_t j = 0; j < value.size(); ++j)
            {
                if (IsPatternInteger(value[j]))
                    entry.push_back(value[j].get<int32_t>());
                else
                    LOG_ERROR("Patterned path modifier pattern array element [%d, %d] contains invalid data type",
                              static_cast<int>(i), static_cast<int>(j));
            }
        }
        else if (IsPatternInteger(value))
        {
            entry.push_back(value.get<int32_t>());
        }
        else
        {
            LOG_ERROR("Patterned path modifier pattern array element %d contains invalid data type",
                      static_cast<int>(i));
        }
        entries.push_back(std::move(entry));
    }

    // The modifier.
    return new CPatternedPathModifier(std::move(entries));
}
