#pragma once

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

class IPathModifier;

// Turns an element of a map file's "Modifiers" into a path modifier by its "type".
class CPathModifierFactory
{
public:
    using tCreator = std::function<IPathModifier*(const nlohmann::json&)>;

    // Registers "pattern".
    CPathModifierFactory();

    // A new modifier owned by the caller, or null (logged when the type is missing or not text;
    // an unknown type is quietly refused).
    IPathModifier* Create(const nlohmann::json& element) const;
    static IPathModifier* CreatePatternedPathModifier(const nlohmann::json& element);

private:
    std::map<std::string, tCreator> m_Creators;
};
