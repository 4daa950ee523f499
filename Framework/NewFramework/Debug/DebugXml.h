#pragma once

#include <map>
#include <string>

class CBaseFileIO;

// Named debug switches and texts that game code asks about (whether towers ignore their price,
// whether music is killed). Nothing loads entries, so every switch reads false and every text
// empty, without a message.
class CDebugXml
{
public:
    // One named entry.
    struct SEntry
    {
        bool value = false;
        std::string text;
    };

    // The file access is not kept.
    explicit CDebugXml(CBaseFileIO* fileIO);
    CDebugXml(const CDebugXml&) = delete;
    CDebugXml& operator=(const CDebugXml&) = delete;

    // False until loaded; then whether the key is present.
    bool ValueExists(const std::string& key) const;
    // The switch; false until loaded or when the key is missing (logged).
    bool GetValue(const std::string& key) const;
    // The text; empty until loaded or when the key is missing (logged).
    std::string GetString(const std::string& key) const;

private:
    // The entry of the key, or null after logging that it is missing.
    const SEntry* FindEntry(const std::string& key) const;

    std::map<std::string, SEntry> m_entries;
    bool m_bLoaded = false;
};
