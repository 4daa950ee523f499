#pragma once

#include <vector>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

// Families of analytics events that the server settings switch on and off for a sampled share of
// the players.
namespace AnalyticsEventGroups
{
// The index of the group's name in `names`.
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
// The server each group goes to unless the settings say otherwise.
extern const Server server[GroupCount];

// One group's switch, sampling percentage and server.
struct SGroupSettings
{
    // The percentage is 100 when enabled, 0 when not.
    SGroupSettings(Group group, bool enabled, Server server);

    // Writes "throttle_percentage".
    void Serialize(JSONObject& object) const;
    // Reads "throttle_percentage"; the group is enabled for players whose sampling number (the
    // throttle, 1 to 100) is below it. False, with nothing changed, when it is missing or not an
    // integer.
    bool Deserialize(int throttle, const JSONObject& object);

    Group m_group;
    bool m_bEnabled;
    int m_iThrottlePercentage;
    Server m_server;
};

// The settings of all seven groups, in group order; each starts enabled at 100 % with its
// default server.
class CGroupSettingsContainer
{
public:
    CGroupSettingsContainer();

    // A group outside 0 to 6 throws std::out_of_range.
    SGroupSettings& GetSettings(Group group);
    const SGroupSettings& GetSettings(Group group) const;

    // One member per group, named after it.
    void Serialize(JSONObject& object) const;
    // Applies the member named after each group, when there is one; a group whose member cannot
    // be applied is logged and keeps its settings. Always true.
    bool Deserialize(int throttle, const JSONObject& settings);

private:
    std::vector<SGroupSettings> m_settings;
};
} // namespace AnalyticsEventGroups
