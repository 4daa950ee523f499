// test-labels: threads
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/IAnalytics.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedSignIn.h"

namespace
{
using namespace AnalyticsEventGroups;

struct SSent
{
    std::string userId;
    std::string name;
    Server server;
};

// A destination that writes down every call it gets.
class CRecordingDestination : public IAnalytics
{
public:
    explicit CRecordingDestination(unsigned int acceptedFilterBit = 2u) : m_acceptedFilterBit(acceptedFilterBit) {}

    void Init(const std::string& name, const CVersion& version) override
    {
        inits.push_back(name + "@" + std::to_string(version.ConstructIntVersion()));
        m_bActive = true;
    }
    void Log(const std::string& text) override { logs.push_back(text); }
    void SetUser(const std::string& id) override { calls.push_back("SetUser " + id); }
    void AppDestroyed() override { calls.push_back("AppDestroyed"); }
    void SetKey(const std::string& key, const std::string& value) override
    {
        calls.push_back("SetKey " + key + "=" + value);
    }
    void SetCheckpoint(std::string& name, std::map<std::string, std::string>* pairs,
                       std::pair<double, std::string> value, Group group) override
    {
        checkpoints.push_back(name + " " + std::to_string(pairs ? pairs->size() : 0) + " " + value.second + " " +
                              std::to_string(static_cast<int>(value.first)) + " " + names[group]);
    }
    void StartTimedEvent(std::string& name, std::map<std::string, std::string>*) override
    {
        calls.push_back("Start " + name);
    }
    void SendDataEventWithID(std::string userId, const REZodedudadData& data, Server server) override
    {
        sent.push_back({userId, data.GetName(), server});
    }
    bool PassFilter(unsigned int filter) override { return (filter & m_acceptedFilterBit) != 0; }

    std::vector<std::string> inits;
    std::vector<std::string> logs;
    std::vector<std::string> calls;
    std::vector<std::string> checkpoints;
    std::vector<SSent> sent;

private:
    unsigned int m_acceptedFilterBit;
};

JSONObject Settings(const char* text)
{
    return nlohmann::json::parse(text).get<JSONObject>();
}

class REZodedudadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        capture.emplace();
        facade = REZodedudad::Instance();
        facade->Add(&destination, "KEY", CVersion(1, 2, 3), true);
    }
    void TearDown() override
    {
        // The capture leaves the log before the log goes.
        capture.reset();
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
    }

    // Sends an event named after its group and answers whether the destination got it.
    bool Passes(Group group)
    {
        const size_t before = destination.sent.size();
        facade->SendDataEvent(REZodedudadData(names[group]), false, group, 2);
        return destination.sent.size() == before + 1;
    }

    bool Logged(const std::string& text) const { return capture->HasLineContaining(text); }

    std::optional<CCaptureLog> capture;
    CRecordingDestination destination;
    REZodedudad* facade = nullptr;
};
} // namespace

TEST_F(REZodedudadTest, ThrottleBelowTheGroupsPercentageEnablesIt)
{
    struct SCase
    {
        int percentage;
        bool passes;
    };
    const SCase cases[] = {{40, false}, {50, false}, {60, true}, {100, true}, {0, false}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.percentage);
        nlohmann::json settings = {{"gameplay", {{"throttle_percentage", row.percentage}}}};
        EXPECT_TRUE(facade->ApplyEventGroupSettings(50, settings.get<JSONObject>()));
        EXPECT_EQ(Passes(Gameplay), row.passes);
        EXPECT_EQ(facade->GetGroupSettings().GetSettings(Gameplay).m_iThrottlePercentage, row.percentage);
        // Groups the settings do not name stay as they were.
        EXPECT_TRUE(Passes(Network));
    }
}

TEST_F(REZodedudadTest, GroupSettingsThatCannotBeAppliedAreLoggedAndLeaveTheGroup)
{
    ASSERT_TRUE(facade->ApplyEventGroupSettings(50, Settings(R"({"gameplay":{"throttle_percentage":60}})")));

    const char* bad[] = {
        R"({"gameplay":{}})",
        R"({"gameplay":{"throttle_percentage":"40"}})",
        R"({"gameplay":{"throttle_percentage":40.5}})",
        R"({"gameplay":7})",
    };
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        capture->lines.clear();
        EXPECT_TRUE(facade->ApplyEventGroupSettings(50, Settings(text)));
        EXPECT_TRUE(Logged("Error applying settings to gameplay"));
        EXPECT_TRUE(Passes(Gameplay));
        EXPECT_EQ(facade->GetGroupSettings().GetSettings(Gameplay).m_iThrottlePercentage, 60);
    }
}

TEST_F(REZodedudadTest, EnabledOffStopsAllButAlwaysSendUnlessSendAll)
{
    facade->m_bEnabled = false;
    EXPECT_TRUE(Passes(AlwaysSend));
    EXPECT_FALSE(Passes(Gameplay));
    EXPECT_FALSE(Passes(Assert));

    facade->m_bSendAll = true;
    EXPECT_TRUE(Passes(Gameplay));
    EXPECT_TRUE(Passes(Assert));
}

TEST_F(REZodedudadTest, SendAllPassesDisabledGroups)
{
    facade->EnableAnalyticsGroup(false, Gameplay);
    EXPECT_FALSE(Passes(Gameplay));
    facade->m_bSendAll = true;
    EXPECT_TRUE(Passes(Gameplay));
    facade->m_bSendAll = false;
    facade->EnableAnalyticsGroup(true, Gameplay);
    EXPECT_TRUE(Passes(Gameplay));
}

TEST_F(REZodedudadTest, AssertsGoToServerOneUnlessSendAll)
{
    ASSERT_TRUE(Passes(Assert));
    EXPECT_EQ(destination.sent.back().server, Server1);
    ASSERT_TRUE(Passes(Gameplay));
    EXPECT_EQ(destination.sent.back().server, Server0);

    facade->m_bSendAll = true;
    ASSERT_TRUE(Passes(Assert));
    EXPECT_EQ(destination.sent.back().server, Server0);
}

TEST_F(REZodedudadTest, FailedAssertionReportsToTheAssertServer)
{
    BR_ASSERT(false, "broken");
    ASSERT_EQ(destination.sent.size(), 1u);
    EXPECT_EQ(destination.sent[0].name, "BRAssert");
    EXPECT_EQ(destination.sent[0].server, Server1);
}

TEST_F(REZodedudadTest, UserIdIsTheSignedInAccountElseNoZelkAndTheMachine)
{
    const std::string machine = CCore::GetDeviceId();
    ASSERT_FALSE(machine.empty());
    EXPECT_EQ(facade->GetNonZelkID(), "NO_ZELK" + machine);
    EXPECT_EQ(facade->GetUserID(), "NO_ZELK" + machine);
    ASSERT_TRUE(Passes(Gameplay));
    EXPECT_EQ(destination.sent.back().userId, "NO_ZELK" + machine);

    const CScopedSignIn signIn(BRResponseUser{"u1"});
    EXPECT_EQ(facade->GetUserID(), "u1");
    ASSERT_TRUE(Passes(Gameplay));
    EXPECT_EQ(destination.sent.back().userId, "u1");
}

TEST_F(REZodedudadTest, LaterDestinationsWaitForInitialiseAndGetNothingUntilThen)
{
    CRecordingDestination later;
    facade->Add(&later, "LATER", CVersion(2, 0, 0), false);
    EXPECT_TRUE(later.inits.empty());
    facade->SendDataEvent(REZodedudadData("early"), false, Global, 2);
    facade->SetDoNotTrack(1);
    EXPECT_TRUE(later.sent.empty());
    EXPECT_EQ(later.m_doNotTrack, 1); // do-not-track reaches inactive destinations too

    facade->Initialise();
    EXPECT_EQ(later.inits, (std::vector<std::string>{"LATER@20000"}));
    EXPECT_EQ(destination.inits, (std::vector<std::string>{"KEY@10203"}));
    facade->SendDataEvent(REZodedudadData("late"), false, Global, 2);
    ASSERT_EQ(later.sent.size(), 1u);
    EXPECT_EQ(later.sent[0].name, "late");

    facade->Initialise(); // nothing left to initialise
    EXPECT_EQ(later.inits.size(), 1u);
    facade->Remove(&later);
}

TEST_F(REZodedudadTest, FilterChoosesTheDestinations)
{
    CRecordingDestination other(1u);
    other.m_bActive = true;
    facade->Add(&other, "OTHER", CVersion(), true);

    facade->SendDataEvent(REZodedudadData("toSink"), false, Global, 2);
    facade->SendDataEvent(REZodedudadData("toOther"), false, Global, 1);
    facade->SendDataEvent(REZodedudadData("toBoth"), false, Global, 3);
    ASSERT_EQ(destination.sent.size(), 2u);
    EXPECT_EQ(destination.sent[0].name, "toSink");
    EXPECT_EQ(destination.sent[1].name, "toBoth");
    ASSERT_EQ(other.sent.size(), 2u);
    EXPECT_EQ(other.sent[0].name, "toOther");
    facade->Remove(&other);
}

TEST_F(REZodedudadTest, CheckpointCarriesTheEventOnlyWhileEnabledOrSendingAll)
{
    REZodedudadData data("levelUp");
    data.AddPair("level", 3).AddPair("tier", 1);
    data.m_checkpointValue = 4.0;
    data.m_checkpointText = "note";

    facade->SendDataEvent(data, true, Gameplay, 2);
    EXPECT_EQ(destination.checkpoints, (std::vector<std::string>{"levelUp 2 note 4 gameplay"}));

    facade->m_bEnabled = false;
    facade->SendDataEvent(data, true, AlwaysSend, 2);
    EXPECT_EQ(destination.checkpoints.size(), 1u); // the event went, its checkpoint did not
    EXPECT_EQ(destination.sent.size(), 2u);

    facade->StartTimedEvent("timer", nullptr);
    EXPECT_TRUE(destination.calls.empty());
    facade->m_bSendAll = true;
    facade->StartTimedEvent("timer", nullptr);
    EXPECT_EQ(destination.calls, (std::vector<std::string>{"Start timer"}));
}

TEST_F(REZodedudadTest, NoticesReachOnlyActiveDestinations)
{
    CRecordingDestination inactive;
    facade->Add(&inactive, "INACTIVE", CVersion(), false);

    facade->SetUser("u2");
    facade->SetKey("Build", "77");
    facade->AppDestroyed();
    EXPECT_EQ(destination.calls, (std::vector<std::string>{"SetUser u2", "SetKey Build=77", "AppDestroyed"}));
    EXPECT_TRUE(inactive.calls.empty());
    facade->Remove(&inactive);
}

TEST_F(REZodedudadTest, LogFormatsAndCutsLongText)
{
    facade->Log("ERROR: %s(%d)", "a.cpp", 12);
    facade->Log("%s", std::string(5000, 'x').c_str());
    ASSERT_EQ(destination.logs.size(), 2u);
    EXPECT_EQ(destination.logs[0], "ERROR: a.cpp(12)");
    EXPECT_EQ(destination.logs[1], std::string(2047, 'x'));
}

TEST_F(REZodedudadTest, WorkFromOtherThreadsWaitsForTheOwnerInOrder)
{
    std::thread(
        [this]
        {
            facade->Log("from worker");
            facade->SendDataEvent(REZodedudadData("first"), false, Global, 2);
            facade->SendDataEvent(REZodedudadData("second"), false, Global, 2);
        })
        .join();
    EXPECT_TRUE(destination.logs.empty());
    EXPECT_TRUE(destination.sent.empty());

    // The owner's own event goes after what was queued before it.
    facade->SendDataEvent(REZodedudadData("third"), false, Global, 2);
    ASSERT_EQ(destination.sent.size(), 3u);
    EXPECT_EQ(destination.sent[0].name, "first");
    EXPECT_EQ(destination.sent[1].name, "second");
    EXPECT_EQ(destination.sent[2].name, "third");
    EXPECT_EQ(destination.logs, (std::vector<std::string>{"from worker"}));
}

TEST_F(REZodedudadTest, WouldReachAnyoneAnswersWhatASendWouldDo)
{
    const struct
    {
        bool enabled;
        bool sendAll;
        bool groupOn;
        bool active;
        unsigned int filter;
        Group group;
        bool reaches;
    } cases[] = {
        {true, false, true, true, 2, Gameplay, true},    {false, false, true, true, 2, Gameplay, false},
        {false, false, true, true, 2, AlwaysSend, true}, {true, false, false, true, 2, Gameplay, false},
        {true, true, false, true, 2, Gameplay, true},    {true, false, true, false, 2, Gameplay, false},
        {true, false, true, true, 1, Gameplay, false},
    };
    for (const auto& c : cases)
    {
        facade->m_bEnabled = c.enabled;
        facade->m_bSendAll = c.sendAll;
        facade->EnableAnalyticsGroup(c.groupOn, Gameplay);
        destination.m_bActive = c.active;
        const size_t before = destination.sent.size();
        EXPECT_EQ(facade->WouldReachAnyone(c.group, c.filter), c.reaches)
            << c.enabled << c.sendAll << c.groupOn << c.active << " filter " << c.filter << " " << names[c.group];
        facade->SendDataEvent(REZodedudadData("probe"), false, c.group, c.filter);
        EXPECT_EQ(destination.sent.size() == before + 1, c.reaches) << "the send disagrees";
    }
}

TEST_F(REZodedudadTest, WouldReachAnyoneIsFalseWithoutDestinations)
{
    facade->Remove(&destination);
    EXPECT_FALSE(facade->WouldReachAnyone(AlwaysSend, 2));
    EXPECT_FALSE(facade->WouldReachAnyone(Gameplay, 2));
}
