#pragma once

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// Sets (or with null, unsets) an environment variable for one test and puts the old value back.
// Guards of one variable may end in any order (two worlds kept in a list end first in, first out):
// the variable always holds the value of the newest guard still alive, and once none is, the value
// it had before the first. Restoring the value each guard saw would leave an older guard's value
// behind for every later test. Guards are made and ended on the test's own thread.
class CScopedEnv
{
public:
    CScopedEnv(const char* name, const char* value)
        : m_sName(name), m_bHasValue(value != nullptr), m_sValue(value != nullptr ? value : "")
    {
        SVariable& variable = Variables()[m_sName];
        if (variable.live.empty())
        {
            const char* old = std::getenv(name);
            variable.hadValue = old != nullptr;
            variable.original = old != nullptr ? old : "";
        }
        variable.live.push_back(this);
        Apply(m_bHasValue, m_sValue);
    }
    ~CScopedEnv()
    {
        auto found = Variables().find(m_sName);
        if (found == Variables().end())
            return;
        std::vector<const CScopedEnv*>& live = found->second.live;
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
        if (!live.empty())
        {
            Apply(live.back()->m_bHasValue, live.back()->m_sValue);
            return;
        }
        Apply(found->second.hadValue, found->second.original);
        Variables().erase(found);
    }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    struct SVariable
    {
        std::vector<const CScopedEnv*> live; // oldest first
        bool hadValue = false;
        std::string original;
    };
    static std::map<std::string, SVariable>& Variables()
    {
        static std::map<std::string, SVariable> variables;
        return variables;
    }
    void Apply(bool hasValue, const std::string& value) const
    {
        if (hasValue)
            setenv(m_sName.c_str(), value.c_str(), 1);
        else
            unsetenv(m_sName.c_str());
    }

    std::string m_sName;
    bool m_bHasValue;
    std::string m_sValue;
};
