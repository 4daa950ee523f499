#include <gtest/gtest.h>

#include <string>

#include "Framework/NewFramework/Networking/Http/BRUri.h"

TEST(BRUri, FullAddressSplitsIntoEveryPart)
{
    BRUri<std::string> uri("https://host.test:8443/a/b?k1=v1&k2=v2#frag");
    EXPECT_EQ(uri.m_scheme, "https");
    EXPECT_EQ(uri.m_host, "host.test");
    EXPECT_EQ(uri.m_port, "8443");
    EXPECT_EQ(uri.m_path, "/a/b");
    EXPECT_EQ(uri.m_fragment, "frag");
    ASSERT_EQ(uri.m_query.size(), 2u);
    EXPECT_EQ(uri.m_query.at("k1"), "v1");
    EXPECT_EQ(uri.m_query.at("k2"), "v2");
    EXPECT_EQ(uri.ToString(), "https://host.test:8443/a/b?k1=v1&k2=v2#frag");
}

TEST(BRUri, PartsThatAreMissingStayEmpty)
{
    struct SCase
    {
        std::string text;
        std::string scheme;
        std::string host;
        std::string port;
        std::string path;
    };
    const SCase cases[] = {
        {"https://host.test", "https", "host.test", "", ""},
        {"host.test/x", "", "host.test", "", "/x"},
        {"host.test:80?q=1", "", "host.test", "80", ""},
        {"", "", "", "", ""},
    };
    for (const SCase& row : cases)
    {
        BRUri<std::string> uri(row.text);
        EXPECT_EQ(uri.m_scheme, row.scheme) << row.text;
        EXPECT_EQ(uri.m_host, row.host) << row.text;
        EXPECT_EQ(uri.m_port, row.port) << row.text;
        EXPECT_EQ(uri.m_path, row.path) << row.text;
    }
    EXPECT_EQ(BRUri<std::string>("host.test:80?q=1").m_query.at("q"), "1");
}

TEST(BRUri, WideTextSplitsTheSameWay)
{
    BRUri<std::wstring> uri(L"http://h:1/p?a=b");
    EXPECT_EQ(uri.m_host, L"h");
    EXPECT_EQ(uri.m_port, L"1");
    EXPECT_EQ(uri.ToString(), L"http://h:1/p?a=b");
}
