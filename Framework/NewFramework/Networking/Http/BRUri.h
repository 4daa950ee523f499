#pragma once

#include <map>
#include <string>

// A URI split into its parts: scheme://host:port/path?query#fragment. Nothing is decoded.
template <class S> class BRUri
{
public:
    BRUri() = default;
    explicit BRUri(const S& text) { Parse(text); }

    // The parts joined again; the query in key order.
    S ToString() const
    {
        S text;
        if (!m_scheme.empty())
            text += m_scheme + Literal("://");
        text += m_host;
        if (!m_port.empty())
            text += Literal(":") + m_port;
        text += m_path;
        if (!m_query.empty())
        {
            text += Literal("?");
            bool first = true;
            for (const auto& [key, value] : m_query)
            {
                if (!first)
                    text += Literal("&");
                text += key + Literal("=") + value;
                first = false;
            }
        }
        if (!m_fragment.empty())
            text += Literal("#") + m_fragment;
        return text;
    }

    S m_scheme;
    S m_host;
    S m_port;
    S m_path;
    S m_fragment;
    std::map<S, S> m_query;

private:
    using Char = typename S::value_type;
    static constexpr auto npos = S::npos;

    static S Literal(const char* text)
    {
        S out;
        for (; *text; ++text)
            out += static_cast<Char>(*text);
        return out;
    }

    void Parse(const S& text)
    {
        // Nothing to split.
        if (text.empty())
            return;

        // The scheme, when "://" follows the first colon.
        size_t authority = 0;
        const size_t colon = text.find(static_cast<Char>(':'));
        if (colon != npos && text.size() - colon > 3 && text[colon + 1] == static_cast<Char>('/'))
        {
            m_scheme = text.substr(0, colon);
            authority = colon + 3;
        }

        // The fragment at the first "#", the query at the first "?" before it.
        size_t fragment = text.find(static_cast<Char>('#'));
        if (fragment == npos)
            fragment = text.size();
        size_t query = text.find(static_cast<Char>('?'));
        if (query == npos || query > fragment)
            query = fragment;

        // The path at the first "/" of the authority's rest, before the query.
        size_t path = text.find(static_cast<Char>('/'), authority);
        if (path == npos || path > query)
            path = query;

        // The host, and the port after a colon before the path.
        const size_t portColon = text.find(static_cast<Char>(':'), authority);
        if (portColon != npos && portColon < path)
        {
            m_host = text.substr(authority, portColon - authority);
            m_port = text.substr(portColon + 1, path - portColon - 1);
        }
        else
        {
            m_host = text.substr(authority, path - authority);
        }

        // The path up to the query.
        m_path = text.substr(path, query - path);

        // The query pairs; a later key replaces an earlier one.
        if (query < fragment)
        {
            const S pairs = text.substr(query + 1, fragment - query - 1);
            size_t start = 0;
            while (start <= pairs.size())
            {
                size_t end = pairs.find(static_cast<Char>('&'), start);
                if (end == npos)
                    end = pairs.size();
                const S pair = pairs.substr(start, end - start);
                const size_t equals = pair.find(static_cast<Char>('='));
                if (!pair.empty())
                {
                    if (equals == npos)
                        m_query[pair] = S();
                    else
                        m_query[pair.substr(0, equals)] = pair.substr(equals + 1);
                }
                start = end + 1;
            }
        }

        // The fragment after "#".
        if (fragment < text.size())
            m_fragment = text.substr(fragment + 1);
    }
};
