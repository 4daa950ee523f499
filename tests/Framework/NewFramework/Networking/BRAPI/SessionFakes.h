#pragma once

#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Networking/BRAPI/BRLoginService.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSDKApp.h"

// An analytics destination that keeps every data event it is handed.
class CSessionAnalytics : public IAnalytics
{
public:
    struct SEvent
    {
        std::string name;
        std::map<std::string, std::string> pairs;
    };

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

// A login provider whose user and answers the test decides. It answers a sign-in request at once
// when `answerAtOnce` is set, else when the test calls Answer.
class CFakeLoginService : public I_BRLoginService
{
public:
    CFakeLoginService(eBRLoginService service, std::string tag, int* deletions = nullptr)
        : m_service(service), m_sTag(std::move(tag)), m_pDeletions(deletions)
    {
    }
    ~CFakeLoginService() override
    {
        if (m_pDeletions)
            ++*m_pDeletions;
    }

    bool IsUserAuthenticated() const override { return signedIn; }
    void AuthenticateUser(const eBRServiceAuthMethod& method) override
    {
        authenticateCalls.push_back(method);
        if (answerAtOnce)
            Answer(signInSucceeds ? BRLOGINRESULT_SUCCESS : BRLOGINRESULT_FAILED);
    }
    eBRLoginService GetServiceType() const override { return m_service; }
    bool IsServiceSupported() const override { return supported; }
    std::string SerialisedData_For(const eBRServiceAction& action) const override
    {
        return "{\"action\":" + std::to_string(static_cast<int>(action)) + "}";
    }
    std::string UrlExtension_For(const eBRServiceAction& action) const override
    {
        switch (action)
        {
        case BRACTION_LOGIN:
            return "/user/login/" + m_sTag;
        case BRACTION_CREATE:
            return "/user/create/" + m_sTag;
        case BRACTION_ZELK:
            return "/user/zelk/" + m_sTag + "/session";
        default:
            return std::string();
        }
    }
    std::string GetUserIdentifier() const override { return identifier; }
    std::string GetUserDisplayName() const override { return "Fake Player"; }
    std::string GetProviderString() const override { return m_sTag; }

    void Answer(eBRServiceLoginResult result)
    {
        if (result == BRLOGINRESULT_SUCCESS)
            signedIn = true;
        NotifyObservers(result);
    }

    bool signedIn = false;
    bool supported = true;
    bool answerAtOnce = true;
    bool signInSucceeds = true;
    std::string identifier = "77";
    std::vector<eBRServiceAuthMethod> authenticateCalls;

private:
    eBRLoginService m_service;
    std::string m_sTag;
    int* m_pDeletions;
};

class CFakeSDKApp : public I_BRSDKApp
{
public:
    bool IsOnline() const override { return online; }
    int GetScreenW() const override { return 1000; }
    int GetScreenH() const override { return 500; }
    float GetViewScale() const override { return viewScale; }
    std::string GetLanguageCode() const override { return "en"; }
    int GetVersionCode() const override { return 10203; }
    int GetAgeGate() const override { return -1; }

    bool online = true;
    float viewScale = 1.0f;
};
