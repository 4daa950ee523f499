#pragma once

#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"

// Every analytics event a match sends, with its keys and the destinations it was offered to. It
// is the analytics' only destination while it lives; `gameplay` also opens the gameplay group.
class CMatchAnalyticsRecorder : public IAnalytics
{
public:
    struct SEvent
    {
        std::string name;
        std::map<std::string, std::string> pairs;
        unsigned destinations = 0;
    };

    CMatchAnalyticsRecorder(const char* name, bool gameplay)
    {
        REZodedudad::DestroyInstance();
        REZodedudad::Instance()->Add(this, name, CVersion(1, 0, 0), true);
        REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Global);
        if (gameplay)
            REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Gameplay);
    }
    ~CMatchAnalyticsRecorder() override { REZodedudad::DestroyInstance(); }

    void Init(const std::string&, const CVersion&) override { m_bActive = true; }
    void Log(const std::string&) override {}
    bool PassFilter(unsigned int filter) override
    {
        m_LastFilter = filter;
        return true;
    }
    void SendDataEventWithID(std::string, const REZodedudadData& data, AnalyticsEventGroups::Server) override
    {
        events.push_back({data.GetName(), data.GetPairs(), m_LastFilter});
    }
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

private:
    unsigned m_LastFilter = 0;
};
