// Links split into scheme, host, path and query, and the path into its segments.
#include "Game/Objects/Replays/URI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(URITest, SplitsALinkIntoItsParts)
{
    struct SCase
    {
        const char* text;
        const char* scheme;
        const char* host;
        const char* path;
        const char* query;
        std::vector<std::string> segments;
    };
    const SCase cases[] = {
        {"lumo://watch/ABC123", "lumo", "watch", "/ABC123", "", {"ABC123"}},
        {"lumo://watch", "lumo", "watch", "", "", {}},
        {"https://example.test//watch//a/b/", "https", "example.test", "//watch//a/b/", "", {"watch", "a", "b"}},
        {"lumo://watch/abc?from=x/y://z", "lumo", "watch", "/abc", "?from=x/y://z", {"abc"}},
        {"lumo://watch?id=abc", "lumo", "watch", "", "?id=abc", {}},
        {"no scheme/here", "", "", "no scheme/here", "", {"no scheme", "here"}},
        {"", "", "", "", "", {}},
    };
    for (const SCase& c : cases)
    {
        const URI uri(c.text);
        EXPECT_EQ(uri.GetScheme(), c.scheme) << c.text;
        EXPECT_EQ(uri.GetHost(), c.host) << c.text;
        EXPECT_EQ(uri.GetPath(), c.path) << c.text;
        EXPECT_EQ(uri.GetQuery(), c.query) << c.text;
        EXPECT_EQ(uri.GetPathSegments(), c.segments) << c.text;
    }
}
