#include "Framework/NewFramework/Console/ConsoleVariable.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "Framework/NewFramework/Utilities/StringHelper.h"

// Constant-initialised, so variables in any unit can register during static initialisation.
ConsoleVariable* g_cvar_head = nullptr;

namespace
{
// atoi's reading, but a number past the int range is clamped rather than undefined.
int32_t ReadInt(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
} // namespace

ConsoleVariable::ConsoleVariable(const char* name, const char* description, const char* defaultValue)
    : m_name(name), m_description(description), m_next(g_cvar_head)
{
    g_cvar_head = this;
    cvar::set(this, defaultValue ? defaultValue : "");
}

namespace cvar
{
ConsoleVariable* get_list()
{
    return g_cvar_head;
}

ConsoleVariable* get(const std::string& name)
{
    for (ConsoleVariable* variable = g_cvar_head; variable; variable = variable->GetNext())
    {
        if (name == variable->GetName())
            return variable;
    }
    return nullptr;
}

void set(ConsoleVariable* variable, const std::string& text)
{
    if (!variable || text == variable->m_value)
        return;
    variable->m_value = text;
    variable->m_floatValue = static_cast<float>(std::atof(text.c_str()));
    variable->m_intValue = ReadInt(text);
}

void set_integer(ConsoleVariable* variable, int value)
{
    set(variable, StringHelper::Format("%i", value));
}

void set_value(ConsoleVariable* variable, float value)
{
    // Only values inside the int range are tested for being whole: converting others is undefined.
    const bool fitsInt = std::isfinite(value) && value >= -2147483648.0f && value < 2147483648.0f;
    if (fitsInt && static_cast<float>(static_cast<int>(value)) == value)
        set(variable, StringHelper::Format("%i", static_cast<int>(value)));
    else
        set(variable, StringHelper::Format("%f", static_cast<double>(value)));
}
} // namespace cvar
