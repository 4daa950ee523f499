#pragma once

#include <map>
#include <string>

// One analytics event: a name and text key/value pairs (sorted by key; a key keeps its first value).
class REZodedudadData
{
public:
    // Unnamed and marked bad.
    REZodedudadData();
    explicit REZodedudadData(std::string name);

    REZodedudadData& AddPair(const std::string& key, const std::string& value);
    REZodedudadData& AddPair(const std::string& key, const char* value);
    REZodedudadData& AddPair(const std::string& key, int value);
    REZodedudadData& AddPair(const std::string& key, unsigned int value);
    REZodedudadData& AddPair(const std::string& key, unsigned long value);
    REZodedudadData& AddPair(const std::string& key, long long value);
    REZodedudadData& AddPair(const std::string& key, unsigned long long value);

    // Streaming alternates key and value; a number where a key is expected marks the record bad.
    REZodedudadData& operator<<(const std::string& text);
    REZodedudadData& operator<<(int value);

    const std::string& GetName() const { return m_name; }
    const std::map<std::string, std::string>& GetPairs() const { return m_pairs; }
    bool IsBad() const { return m_bad; }

    double m_checkpointValue = 0.0;
    std::string m_checkpointText;

private:
    bool m_expectingKey = true;
    std::string m_pendingKey;
    std::string m_name;
    bool m_bad = false;
    std::map<std::string, std::string> m_pairs;
};
