#pragma once

#include <cstdint>
#include <string>

class ConsoleVariable;
namespace cvar
{
void set(ConsoleVariable* variable, const std::string& text);
}

// A named console variable, kept as text with its float and int readings. The unit that reads
// a switch declares it as a static object; construction adds it to the front of the global list
// and sets the default.
class ConsoleVariable
{
public:
    ConsoleVariable(const char* name, const char* description, const char* defaultValue);
    ConsoleVariable(const ConsoleVariable&) = delete;
    ConsoleVariable& operator=(const ConsoleVariable&) = delete;

    const char* GetName() const { return m_name; }
    const char* GetDescription() const { return m_description; }
    const std::string& GetString() const { return m_value; }
    float GetFloat() const { return m_floatValue; }
    int32_t GetInt() const { return m_intValue; }
    ConsoleVariable* GetNext() const { return m_next; }

private:
    friend void cvar::set(ConsoleVariable* variable, const std::string& text);

    const char* m_name;
    const char* m_description;
    std::string m_value;
    float m_floatValue = 0.0f;
    int32_t m_intValue = 0;
    ConsoleVariable* m_next;
};

// Head of the variable list.
extern ConsoleVariable* g_cvar_head;

// Finding and setting variables. Main thread only.
namespace cvar
{
ConsoleVariable* get_list();
// The variable with exactly this name, or null.
ConsoleVariable* get(const std::string& name);
// Stores the text and its float and int readings; the same text again changes nothing.
void set(ConsoleVariable* variable, const std::string& text);
void set_integer(ConsoleVariable* variable, int value);
// Whole numbers are stored as integers ("2"), others with six decimals ("2.500000").
void set_value(ConsoleVariable* variable, float value);
} // namespace cvar
