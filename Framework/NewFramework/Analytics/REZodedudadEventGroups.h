#pragma once

// Families of analytics events that the server settings switch on and off.
namespace AnalyticsEventGroups
{
enum Group
{
    Global = 0,
    AlwaysSend = 1,
    Gameplay = 2,
    Network = 3,
    Account = 4,
    Framework = 5,
    Assert = 6,
    GroupCount = 7
};

// The collector destination an event is posted to.
enum Server
{
    Server0 = 0,
    Server1 = 1
};

extern const char* const names[GroupCount];
extern const Server server[GroupCount];
} // namespace AnalyticsEventGroups
