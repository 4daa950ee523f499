// The program's start: the version number, the lobby named at launch and links opened with the program.
#include "platform/Linux/AppEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "platform/Linux/AppDelegate.h"

namespace
{
// Keeps the links it is handed.
class CLinkRecordingApp : public CApp
{
public:
    std::string GetGameId() const override { return "test"; }
    bool HandleURI(const std::string& uri) override
    {
        links.push_back(uri);
        return true;
    }
    std::vector<std::string> links;
};
} // namespace

TEST(AppEntryTest, ShortVersionsPackIntoOneNumber)
{
    struct SCase
    {
        const char* text;
        int number;
    };
    const SCase cases[] = {
        {"1.2.3", 10203}, {"3", 30000}, {"1.2.3.4", 10203}, {"", 0}, {"2.5", 20500}, {"1.x.3", 10003}, {"0.1.0", 100},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ParseShortVersion(c.text), c.number) << c.text;
}

TEST(AppEntryTest, TheFirstConnectLobbyWithAnIdNamesTheLobby)
{
    struct SCase
    {
        std::vector<std::string> arguments;
        bool found;
        int64_t lobby;
    };
    const SCase cases[] = {
        {{"+connect_lobby", "1234"}, true, 1234},
        {{"-x", "+connect_lobby", "109775240916", "+connect_lobby", "5"}, true, 109775240916},
        {{"+connect_lobby"}, false, 0},
        {{}, false, 0},
        {{"+connect_lobby", "-7"}, true, -7},
    };
    for (const SCase& c : cases)
    {
        int64_t lobby = 0;
        EXPECT_EQ(FindConnectLobby(c.arguments, lobby), c.found);
        EXPECT_EQ(lobby, c.lobby);
    }
    int64_t lobby = 0;
    EXPECT_FALSE(FindConnectLobby({"+connect_lobby", "lobby"}, lobby));
    CLogging::DestroySingleton();
}

TEST(AppEntryTest, OnlyLinksOfTheGamesSchemeAsWrittenReachTheApplication)
{
    CLinkRecordingApp app;
    AppDelegate appDelegate;
    appDelegate.HandleGetURLEvent("lumo://watch/ABC123");
    EXPECT_TRUE(app.links.empty()); // no application registered yet

    appDelegate.Register(&app, nullptr);
    appDelegate.HandleGetURLEvent("lumo://watch/ABC123");
    appDelegate.HandleGetURLEvent("LUMO://watch/ABC123");
    appDelegate.HandleGetURLEvent("https://watch/ABC123");
    appDelegate.HandleGetURLEvent("lumo");
    appDelegate.HandleGetURLEvent("://watch");
    ASSERT_EQ(app.links.size(), 1u);
    EXPECT_EQ(app.links[0], "lumo://watch/ABC123");
    CLogging::DestroySingleton();
}
