#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"

// Every analytics event the code under test sends, with its keys and the destinations it was
// offered to. Given a name, it is the analytics' only destination while it lives, with the global
// group and the groups it is given open; made without one, the test adds it where it wants it.
class CAnalyticsRecorder : public IAnalytics
{
public:
    using Pairs = std::map<std::string, std::string>;
    struct SEvent
    {
        std::string name;
        Pairs pairs;
        unsigned destinations = 0;
    };

    CAnalyticsRecorder() = default;
    explicit CAnalyticsRecorder(const char* name, std::initializer_list<AnalyticsEventGroups::Group> groups = {})
        : m_bRegistered(true)
    {
        REZodedudad::DestroyInstance();
        REZodedudad::Instance()->Add(this, name, CVersion(1, 0, 0), true);
        REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Global);
        for (AnalyticsEventGroups::Group group : groups)
            REZodedudad::Instance()->EnableAnalyticsGroup(true, group);
    }
    ~CAnalyticsRecorder() override
    {
        if (m_bRegistered)
            REZodedudad::DestroyInstance();
    }
    CAnalyticsRecorder(const CAnalyticsRecorder&) = delete;
    CAnalyticsRecorder& operator=(const CAnalyticsRecorder&) = delete;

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
    void SetUser(const std::string& id) override { users.push_back(id); }
    void SetKey(const std::string& key, const std::string& value) override { keys[key] = value; }
    void SetKey(const std::string& key, double value) override { doubleKeys[key] = value; }
    void SetKey(const std::string& key, unsigned long long value) override { unsignedKeys[key] = value; }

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
    // The keys of each event of that name, in the order sent.
    std::vector<Pairs> PairsOf(const std::string& name) const
    {
        std::vector<Pairs> found;
        for (const SEvent& event : events)
        {
            if (event.name == name)
                found.push_back(event.pairs);
        }
        return found;
    }
    size_t Count(const std::string& name) const
    {
        size_t count = 0;
        for (const SEvent& event : events)
            count += event.name == name ? 1 : 0;
        return count;
    }

    std::vector<SEvent> events;
    std::vector<std::string> users;
    Pairs keys;
    std::map<std::string, double> doubleKeys;
    std::map<std::string, unsigned long long> unsignedKeys;

private:
    bool m_bRegistered = false;
    unsigned m_LastFilter = 0;
};
