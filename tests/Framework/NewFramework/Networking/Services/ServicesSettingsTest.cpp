#include <gtest/gtest.h>

#include <string>

#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"

TEST(ServicesSettings, OnlyLiteralLoopbackHostsCountAsThisMachine)
{
    struct SCase
    {
        const char* host;
        bool loopback;
    };
    const SCase cases[] = {
        {"127.0.0.1", true},
        {"127.255.255.254", true},
        {"127.1.2.3", true},
        {"localhost", true},
        {"::1", true},
        {"[::1]", true},
        // Names that start like a loopback address resolve wherever their owner likes.
        {"127.example.com", false},
        {"127.0.0.1.example.com", false},
        {"127.0.0.1x", false},
        {"localhost.example.com", false},
        {"localhostx", false},
        // Not dotted quads of plain decimal parts.
        {"127.0.0", false},
        {"127.0.0.1.", false},
        {"127..0.1", false},
        {".127.0.0.1", false},
        {"127.0.0.+1", false},
        {"127.0.0.256", false},
        {"127.0.0.0001", false},
        {"0127.0.0.1", false},
        {"127.0.0.-1", false},
        {" 127.0.0.1", false},
        // Other addresses.
        {"128.0.0.1", false},
        {"10.0.0.1", false},
        {"0.0.0.0", false},
        {"::2", false},
        {"[::2]", false},
        {"", false},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(SServicesSettings::IsLoopbackHost(row.host), row.loopback) << row.host;
}

TEST(ServicesSettings, LocalDoubleAddressMustBePlainHttpToALoopbackHost)
{
    struct SCase
    {
        const char* url;
        bool loopback;
    };
    const SCase cases[] = {
        {"http://127.0.0.1:8080", true},
        {"http://127.0.0.1", true},
        {"http://localhost:8080/api", true},
        {"http://[::1]:8080", true},
        {"http://127.9.9.9/x?y#z", true},
        {"https://127.0.0.1:8080", false},
        {"http://127.example.com:8080", false},
        {"http://user@127.0.0.1:8080", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://[::1]x:8080", false},
        {"ftp://127.0.0.1", false},
        {"", false},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(SServicesSettings::IsLoopbackHttp(row.url), row.loopback) << row.url;
}
