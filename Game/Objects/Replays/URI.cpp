#include "Game/Objects/Replays/URI.h"

URI::URI(const std::string& text)
{
    std::string rest = text;

    // The query goes first, so a "/" or "://" inside it is never taken for the path.
    const size_t question = rest.find('?');
    if (question != std::string::npos)
    {
        m_sQuery = rest.substr(question);
        rest.erase(question);
    }

    // The scheme and the host.
    const size_t separator = rest.find("://");
    if (separator != std::string::npos)
    {
        m_sScheme = rest.substr(0, separator);
        rest.erase(0, separator + 3);
        const size_t slash = rest.find('/');
        m_sHost = rest.substr(0, slash);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }

    // What is left is the path.
    m_sPath = rest;
}

std::vector<std::string> URI::GetPathSegments() const
{
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= m_sPath.size())
    {
        size_t end = m_sPath.find('/', start);
        if (end == std::string::npos)
            end = m_sPath.size();
        if (end > start)
            segments.push_back(m_sPath.substr(start, end - start));
        start = end + 1;
    }
    return segments;
}
