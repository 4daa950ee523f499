#include "Framework/NewFramework/Analytics/REZodedudadEventGroups.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"

namespace AnalyticsEventGroups
{
const char* const names[GroupCount] = {"global", "alwaysSend", "gameplay", "network", "account", "framework", "assert"};
const Server server[GroupCount] = {Server0, Server0, Server0, Server0, Server0, Server0, Server1};

SGroupSettings::SGroupSettings(Group group, bool enabled, Server server)
    : m_group(group), m_bEnabled(enabled), m_iThrottlePercentage(enabled ? 100 : 0), m_server(server)
{
}

void SGroupSettings::Serialize(JSONObject& object) const
{
    object["throttle_percentage"] = m_iThrottlePercentage;
}

bool SGroupSettings::Deserialize(int throttle, const JSONObject& object)
{
    JSON_PropertyReader reader;
    reader.m_pObject = &object;
    int percentage = 0;
    if (!reader.ReadIfExists(percentage, "throttle_percentage"))
        return false;
    m_iThrottlePercentage = percentage;
    m_bEnabled = throttle < percentage;
    return true;
}

CGroupSettingsContainer::CGroupSettingsContainer()
{
    m_settings.reserve(GroupCount);
    for (int group = 0; group < GroupCount; ++group)
        m_settings.emplace_back(static_cast<Group>(group), true, server[group]);
}

SGroupSettings& CGroupSettingsContainer::GetSettings(Group group)
{
    return m_settings.at(static_cast<size_t>(group));
}

const SGroupSettings& CGroupSettingsContainer::GetSettings(Group group) const
{
    return m_settings.at(static_cast<size_t>(group));
}

void CGroupSettingsContainer::Serialize(JSONObject& object) const
{
    for (const SGroupSettings& settings : m_settings)
    {
        JSONObject member;
        settings.Serialize(member);
        object[names[settings.m_group]] = std::move(member);
    }
}

bool CGroupSettingsContainer::Deserialize(int throttle, const JSONObject& settings)
{
    for (SGroupSettings& group : m_settings)
    {
        const char* name = names[group.m_group];
        auto found = settings.find(name);
        if (found == settings.end())
            continue;
        const JSONObject* member = found->second.get_ptr<const JSONObject*>();
        if (member == nullptr || !group.Deserialize(throttle, *member))
            LOG_ERROR("Error applying settings to %s", name);
    }
    return true;
}
} // namespace AnalyticsEventGroups
