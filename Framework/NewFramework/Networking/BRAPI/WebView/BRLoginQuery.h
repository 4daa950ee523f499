#pragma once

#include <cstdint>
#include <sstream>
#include <string>

// The address of the login page with its query: "?" before the first field, "&" before the
// others, each "key=value". The values are the program's own, written as they stand.
class C_BRLoginQuery
{
public:
    explicit C_BRLoginQuery(const std::string& baseUrl) { m_stream << baseUrl; }

    C_BRLoginQuery& AddField(const std::string& key, const char* value) { return AddText(key, value); }
    C_BRLoginQuery& AddField(const std::string& key, const std::string& value) { return AddText(key, value); }
    C_BRLoginQuery& AddField(const std::string& key, int value) { return AddText(key, std::to_string(value)); }

    std::string GetText() const { return m_stream.str(); }

private:
    C_BRLoginQuery& AddText(const std::string& key, const std::string& value)
    {
        m_stream << (m_fieldCount == 0 ? "?" : "&") << key << "=" << value;
        ++m_fieldCount;
        return *this;
    }

    std::ostringstream m_stream;
    uint16_t m_fieldCount = 0;
};
