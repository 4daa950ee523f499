#pragma once

#include <cstdlib>
#include <string>

// Sets an environment variable (or unsets it, for null) for one test and puts the old value back.
class CScopedEnv
{
public:
    CScopedEnv(const char* name, const char* value) : m_sName(name)
    {
        if (const char* old = std::getenv(name))
        {
            m_bHadValue = true;
            m_sOld = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~CScopedEnv()
    {
        if (m_bHadValue)
            setenv(m_sName.c_str(), m_sOld.c_str(), 1);
        else
            unsetenv(m_sName.c_str());
    }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    std::string m_sName;
    std::string m_sOld;
    bool m_bHadValue = false;
};
