#pragma once

#include <map>
#include <string>
#include <utility>

#include "Framework/NewFramework/Analytics/REZodedudadEventGroups.h"

class CVersion;
class REZodedudadData;

// One analytics destination. The defaults do nothing; destinations supply Init, Log and
// SendDataEventWithID.
class IAnalytics
{
public:
    virtual ~IAnalytics() = default;
    virtual void Init(const std::string& name, const CVersion& version) = 0;
    virtual void Log(const std::string& text) = 0;
    virtual void SetUser(const std::string& /*id*/) {}
    virtual void AppActive() {}
    virtual void AppPaused() {}
    virtual void AppDestroyed() {}
    virtual void DidReceiveMemoryWarning() {}
    virtual void SetCheckpoint(std::string& /*name*/, std::map<std::string, std::string>* /*pairs*/,
                               std::pair<double, std::string> /*value*/, AnalyticsEventGroups::Group /*group*/)
    {
    }
    virtual void StartTimedEvent(std::string& /*name*/, std::map<std::string, std::string>* /*pairs*/) {}
    virtual void EndTimedEvent(std::string& /*name*/, std::map<std::string, std::string>* /*pairs*/) {}
    virtual void SendDataEventWithID(std::string userId, const REZodedudadData& data,
                                     AnalyticsEventGroups::Server server) = 0;
    virtual void SetKey(const std::string& /*key*/, const std::string& /*value*/) {}
    virtual void SetKey(const std::string& /*key*/, double /*value*/) {}
    virtual void SetKey(const std::string& /*key*/, unsigned long long /*value*/) {}
    // Bit 1 of the filter selects the collector sink.
    virtual bool PassFilter(unsigned int filter) { return (filter & 2u) != 0; }
    virtual void SetDoNotTrack(int value) { m_doNotTrack = value; }

    bool m_bActive = false;
    int m_doNotTrack = 0;
};
