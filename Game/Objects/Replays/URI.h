#pragma once

#include <string>
#include <vector>

// A link split into its parts: scheme (before "://"), host (up to the next "/"), path (from that
// "/" up to "?") and query (from "?"). Text without "://" has no scheme and no host.
class URI
{
public:
    explicit URI(const std::string& text);

    const std::string& GetScheme() const { return m_sScheme; }
    const std::string& GetHost() const { return m_sHost; }
    const std::string& GetPath() const { return m_sPath; }
    const std::string& GetQuery() const { return m_sQuery; }
    // The path split at each "/", empty pieces left out.
    std::vector<std::string> GetPathSegments() const;

private:
    std::string m_sScheme;
    std::string m_sHost;
    std::string m_sPath;
    std::string m_sQuery;
};
