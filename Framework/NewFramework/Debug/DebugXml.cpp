#include "Framework/NewFramework/Debug/DebugXml.h"

#include "Framework/NewFramework/Debug/Logging.h"

CDebugXml::CDebugXml(CBaseFileIO* /*fileIO*/) {}

bool CDebugXml::ValueExists(const std::string& key) const
{
    return m_bLoaded && m_entries.contains(key);
}

bool CDebugXml::GetValue(const std::string& key) const
{
    if (!m_bLoaded)
        return false;
    const SEntry* entry = FindEntry(key);
    return entry && entry->value;
}

std::string CDebugXml::GetString(const std::string& key) const
{
    if (!m_bLoaded)
        return std::string();
    const SEntry* entry = FindEntry(key);
    return entry ? entry->text : std::string();
}

const CDebugXml::SEntry* CDebugXml::FindEntry(const std::string& key) const
{
    auto found = m_entries.find(key);
    if (found == m_entries.end())
    {
        LOG_ERROR("Could not find debug value with key '%s'.", key.c_str());
        return nullptr;
    }
    return &found->second;
}
