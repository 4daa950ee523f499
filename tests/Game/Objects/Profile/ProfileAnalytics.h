#pragma once

#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Utilities/Version.h"

// Keeps every analytics event the facade hands on, with the groups the profile uses switched on.
// Registers itself on construction; the test's world destroys the facade afterwards.
class CProfileAnalytics : public IAnalytics
{
public:
    struct SEvent
    {
        std::string name;
        std::map<std::string, std::string> pairs;
    };

    CProfileAnalytics()
    {
        REZodedudad::DestroyInstance();
        REZodedudad::Instance()->Add(this, "profile-test", CVersion(1, 0, 0), true);
        REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Global);
        REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Account);
    }
    ~CProfileAnalytics() override { REZodedudad::DestroyInstance(); }

    void Init(const std::string&, const CVersion&) override { m_bActive = true; }
    void Log(const std::string&) override {}
    void SendDataEventWithID(std::string, const REZodedudadData& data, AnalyticsEventGroups::Server) override
    {
        events.push_back({data.GetName(), data.GetPairs()});
    }
    bool PassFilter(unsigned int) override { return true; }

    std::vector<SEvent> Named(const std::string& name) const
    {
        std::vector<SEvent> found;
        for (const SEvent& event : events)
        {
            if (event.name == name)
                found.push_back(event);
        }
        return found;
    }

    std::vector<SEvent> events;
};
