#include "Framework/NewFramework/Utilities/RichPresence/RichPresence.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Platform/Clock.h"
#include "tests/Framework/NewFramework/Platform/Steam/FakeSteamLayer.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedClock.h"

namespace
{
// A Discord core that writes down what it was sent.
class CFakeDiscordCore : public IDiscordCore
{
public:
    explicit CFakeDiscordCore(std::vector<std::string>* log) : m_log(log) {}
    void RunCallbacks() override { m_log->push_back("callbacks"); }
    void UpdateActivity(const SActivity& activity, std::function<void(int)> callback) override
    {
        m_log->push_back("activity:" + activity.details + ":" + activity.state + ":" +
                         std::to_string(activity.startTimestamp));
        callback(answer);
    }
    void ClearActivity() override { m_log->push_back("clear"); }
    void RegisterSteam(uint32_t appId) override { m_log->push_back("steam:" + std::to_string(appId)); }
    int answer = 0;

private:
    std::vector<std::string>* m_log;
};

class RichPresenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RichPresence::DestroyInstance();
        RichPresence::SetCoreCreator(
            [this](int64_t id, uint64_t flags, std::unique_ptr<IDiscordCore>& core)
            {
                creations.push_back(id);
                EXPECT_EQ(flags, 1u);
                if (creationResult == 0)
                {
                    auto made = std::make_unique<CFakeDiscordCore>(&discord);
                    lastCore = made.get();
                    core = std::move(made);
                }
                return creationResult;
            });
    }
    void TearDown() override
    {
        RichPresence::DestroyInstance();
        RichPresence::SetCoreCreator(nullptr);
    }

    CFakeSteamLayer steam;
    CManualClock clock{0.0, 1700000000};
    CScopedClock scopedClock{clock};
    std::vector<int64_t> creations;
    int creationResult = 0;
    CFakeDiscordCore* lastCore = nullptr;
    std::vector<std::string> discord;
};

RichPresence::PresenceInfo MainMenu(bool elapsed)
{
    RichPresence::PresenceInfo info;
    info.details = "In the Main Menu";
    info.state = "Ready to play!";
    info.largeImage = "keshb-cover";
    info.showElapsed = elapsed;
    return info;
}
} // namespace

TEST_F(RichPresenceTest, SteamGetsTheStatusAndTheDisplayKey)
{
    steam.running = true;
    RichPresence::Instance()->SetPresence(MainMenu(false));
    EXPECT_EQ(steam.richPresence, (std::vector<std::pair<std::string, std::string>>{{"status", "In the Main Menu"},
                                                                                    {"steam_display", "#GameStatus"}}));
    RichPresence::Instance()->ClearPresence();
    EXPECT_EQ(steam.calls.back(), "ClearRichPresence");
}

TEST_F(RichPresenceTest, APresenceBeforeTheIdSendsNothingToDiscordAndCountsNoAttempt)
{
    steam.running = true;
    RichPresence::Instance()->SetPresence(MainMenu(false));
    EXPECT_TRUE(creations.empty());
    EXPECT_TRUE(discord.empty());
    EXPECT_EQ(steam.richPresence.size(), 2u);

    EXPECT_TRUE(RichPresence::Instance()->SetDiscordId(42));
    EXPECT_EQ(creations, std::vector<int64_t>{42});
    EXPECT_EQ(discord, std::vector<std::string>{"steam:4000"});
    RichPresence::Instance()->SetPresence(MainMenu(true));
    RichPresence::Instance()->SetPresence(MainMenu(false));
    EXPECT_EQ(discord[1], "activity:In the Main Menu:Ready to play!:1700000000");
    EXPECT_EQ(discord[2], "activity:In the Main Menu:Ready to play!:0") << "no start time unless asked";
    RichPresence::Instance()->Update();
    EXPECT_EQ(discord.back(), "callbacks");
}

TEST_F(RichPresenceTest, AFailedCoreCreationIsLoggedOnceAndNotRetried)
{
    creationResult = 4;
    CCaptureLog capture;
    EXPECT_FALSE(RichPresence::Instance()->SetDiscordId(42));
    RichPresence::Instance()->SetPresence(MainMenu(false));
    EXPECT_FALSE(RichPresence::Instance()->IsDiscordRunning());
    EXPECT_EQ(creations.size(), 1u);
    EXPECT_TRUE(capture.HasLineContaining("Rich Presence: Discord core creation failed with result: 4"));
    RichPresence::Instance()->Update();
    EXPECT_TRUE(discord.empty());
}

TEST_F(RichPresenceTest, AFailedActivityUpdateIsOnlyLogged)
{
    RichPresence::Instance()->SetDiscordId(42);
    ASSERT_NE(lastCore, nullptr);
    lastCore->answer = 5;
    CCaptureLog capture;
    RichPresence::Instance()->SetPresence(MainMenu(false));
    EXPECT_TRUE(capture.HasLineContaining("Rich Presence: Discord acitivty update failed"));
    EXPECT_TRUE(RichPresence::Instance()->IsDiscordRunning());
}

TEST_F(RichPresenceTest, TheProductionCreatorReachesNoDiscordClient)
{
    RichPresence::SetCoreCreator(nullptr);
    CCaptureLog capture;
    EXPECT_FALSE(RichPresence::Instance()->SetDiscordId(7));
    EXPECT_TRUE(capture.HasLineContaining("Discord core creation failed"));
}

TEST_F(RichPresenceTest, TheSameIdTwiceRaisesNoAssertionAndATextIdMustBeANumber)
{
    CCaptureLog capture;
    RichPresence::Instance()->SetDiscordId(std::string("42"));
    RichPresence::Instance()->SetDiscordId(42);
    EXPECT_FALSE(capture.HasLineContaining("Trying to change Discord Client ID"));
    EXPECT_EQ(RichPresence::Instance()->GetDiscordId(), "42");
    RichPresence::Instance()->SetDiscordId(std::string("4x2"));
    EXPECT_TRUE(capture.HasLineContaining("is not a number"));
    EXPECT_EQ(RichPresence::Instance()->GetDiscordId(), "42");
    EXPECT_EQ(creations.size(), 1u);
}

TEST_F(RichPresenceTest, WithoutSteamOnlyDiscordHearsThePresence)
{
    steam.running = false;
    RichPresence::Instance()->SetDiscordId(42);
    RichPresence::Instance()->SetPresence(MainMenu(false));
    EXPECT_TRUE(steam.richPresence.empty());
    EXPECT_EQ(discord, std::vector<std::string>{"activity:In the Main Menu:Ready to play!:0"});
}
