#include "Framework/NewFramework/Analytics/REZodedudadData.h"

#include "Framework/NewFramework/Utilities/StringHelper.h"

REZodedudadData::REZodedudadData() : m_bad(true) {}

REZodedudadData::REZodedudadData(std::string name) : m_name(std::move(name)) {}

REZodedudadData& REZodedudadData::AddPair(const std::string& key, const std::string& value)
{
    m_pairs.emplace(key, value);
    return *this;
}

REZodedudadData& REZodedudadData::AddPair(const std::string& key, const char* value)
{
    return AddPair(key, std::string(value ? value : ""));
}

REZodedudadData& REZodedudadData::AddPair(const std::string& key, int value)
{
    return AddPair(key, StringHelper::Format("%d", value));
}

REZodedudadData& REZodedudadData::AddPair(const std::string& key, unsigned int value)
{
    return AddPair(key, StringHelper::Format("%u", value));
}

REZodedudadData& REZodedudadData::AddPair(const std::string& key, unsigned long value)
{
    return AddPair(key, StringHelper::Format("%lu", value));
}

REZodedudadData& REZodedudadData::AddPair(const std::string& key, long long value)
{
    return AddPair(key, StringHelper::Format("%lld", value));
}

REZodedudadData& REZodedudadData::AddPair(const std::string& key, unsigned long long value)
{
    return AddPair(key, StringHelper::Format("%llu", value));
}

REZodedudadData& REZodedudadData::operator<<(const std::string& text)
{
    if (m_expectingKey)
        m_pendingKey = text;
    else
        AddPair(m_pendingKey, text);
    m_expectingKey = !m_expectingKey;
    return *this;
}

REZodedudadData& REZodedudadData::operator<<(int value)
{
    if (m_expectingKey)
    {
        m_bad = true;
        return *this;
    }
    AddPair(m_pendingKey, value);
    m_expectingKey = true;
    return *this;
}
