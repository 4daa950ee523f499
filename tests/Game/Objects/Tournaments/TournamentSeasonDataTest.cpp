// The open tournaments' schedule: seasons and their opens read from the season events, which
// open runs at a time, the theme's colours, entry bands and prize tiers, and seasons that do not
// read or are not valid.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using json = nlohmann::json;
using namespace TournamentSeason;

json SeasonEvent(const std::string& id, uint64_t start, uint64_t end, json metadata)
{
    return {{"type", CVornixSpecialEvents::KESHB_BR_SEASON},
            {"start", start},
            {"end", end},
            {"id", id},
            {"rewards", json::array()},
            {"metadata", metadata}};
}

json OneOpen(const std::string& id, uint64_t start, uint64_t end)
{
    return {{"id", id},
            {"startTime", start},
            {"endTime", end},
            {"stages", json::array({{{"optional", {{"startTime", start}}}, {"maxPlayerCount", 64}}})}};
}

class TournamentSeasonDataTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }

    CVornixSpecialEvents events;
    CTournamentSeasonData schedule{nullptr};
};

TEST_F(TournamentSeasonDataTest, ASeasonIsCurrentStrictlyInsideItsWindowAndAnOpenFromItsStart)
{
    events.LoadSpecialEventList(
        json::array({SeasonEvent("S", 1000, 2000, {{"opens", json::array({OneOpen("O", 1000, 2000)})}})}));
    schedule.UpdateFromSKU();
    ASSERT_EQ(schedule.GetSeasons().size(), 1u);
    EXPECT_TRUE(schedule.GetSeasons()[0].IsValid());
    const struct
    {
        uint64_t now;
        const char* open;
    } rows[] = {{999, ""}, {1000, ""}, {1001, "O"}, {1999, "O"}, {2000, ""}};
    for (const auto& row : rows)
        EXPECT_EQ(schedule.GetCurrentOpenId(row.now), row.open) << row.now;
    EXPECT_EQ(schedule.GetOpenData("O").seasonId, "S");
    EXPECT_EQ(schedule.GetOpenData("missing"), COpenData());
    EXPECT_EQ(schedule.GetSeasonData("missing"), CSeasonData(""));
}

TEST_F(TournamentSeasonDataTest, SeasonsThatAreNotValidAreNeverRunning)
{
    const struct
    {
        const char* name;
        uint64_t start;
        uint64_t end;
        json opens;
    } rows[] = {
        {"ends before it starts", 2000, 1000, json::array({OneOpen("O", 0, 5000)})},
        {"ends as it starts", 1000, 1000, json::array({OneOpen("O", 0, 5000)})},
        {"no opens", 1000, 2000, json::array()},
        {"an open without stages", 1000, 2000, json::array({{{"id", "O"}, {"startTime", 0}, {"endTime", 5000}}})},
        {"an open without an id", 1000, 2000, json::array({json::object()})},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        events.LoadSpecialEventList(json::array({SeasonEvent("S", row.start, row.end, {{"opens", row.opens}})}));
        schedule.UpdateFromSKU();
        ASSERT_EQ(schedule.GetSeasons().size(), 1u);
        EXPECT_FALSE(schedule.GetSeasons()[0].IsValid());
        EXPECT_EQ(schedule.GetCurrentOpenId(1500), "");
    }
}

TEST_F(TournamentSeasonDataTest, ASeasonWhoseOpensDoNotReadIsDroppedAndTheOthersKept)
{
    CCaptureLog log;
    events.LoadSpecialEventList(json::array({
        SeasonEvent("bad", 100, 200, {{"opens", json::array({7})}}),
        SeasonEvent("good", 300, 400, {{"opens", json::array({OneOpen("O", 300, 400)})}}),
    }));
    schedule.UpdateFromSKU();
    ASSERT_EQ(schedule.GetSeasons().size(), 1u);
    EXPECT_EQ(schedule.GetSeasons()[0].id, "good");
    EXPECT_TRUE(log.HasLineContaining("JSON Error : CTournamentSeasonData : "));
}

TEST_F(TournamentSeasonDataTest, ThemeColoursAreReadFromTextAndBadTextIsWhite)
{
    CCaptureLog log;
    const CSeasonData season = CTournamentSeasonData::ReadSeason("S", 0, 10,
                                                                 {{"season_theme",
                                                                   {{"theme_name", "winter"},
                                                                    {"list_colour_0", "10,20,30"},
                                                                    {"list_colour_1", "10,20,30,40"},
                                                                    {"list_disabled_colour", "10,20"}}}});
    EXPECT_EQ(season.listColour0, CRGBA(10, 20, 30, 255));
    EXPECT_EQ(season.listColour1, CRGBA(10, 20, 30, 40));
    EXPECT_EQ(season.listDisabledColour, CRGBA(255, 255, 255, 255));
    EXPECT_TRUE(log.HasLineContaining("Incorrect number of components (2) in string '10,20', expect 3 or 4."));
    EXPECT_EQ(season.bracketsLineColour, CRGBA(255, 255, 255, 255)) << "a missing colour of a theme is white";
    EXPECT_EQ(season.GetThemeTexture(), "br_open_ui_winter");
    EXPECT_EQ(season.GetThemeAssetsPath(), "Assets/JSON/UILayout/BR Open/Season_winter/");

    const CSeasonData plain = CTournamentSeasonData::ReadSeason("S", 0, 10, json::object());
    EXPECT_EQ(plain.listColour1, CRGBA(0, 0, 0, 255)) << "without a theme the defaults stand";
    EXPECT_EQ(plain.listDisabledColour, CRGBA(128, 128, 128, 255));
}

TEST_F(TournamentSeasonDataTest, EntryBandsAndPrizeTiersAreReadWithTheirDefaults)
{
    json open = OneOpen("O", 0, 10);
    open["stagedEntry"] = json::array({
        {{"startTime", 50}, {"endTime", 60}, {"percent", 5}, {"cost", 8}},
        {{"startTime", 20}, {"endTime", 30}, {"percent", 2}},
        {{"startTime", 20}, {"endTime", 40}, {"percent", 3}, {"cost", "nine"}},
    });
    open["prizeTiers"] = json::array({
        {{"name", "first"}, {"bandTournament", 1}, {"bandRound", 2}, {"prizeNames", json::array({"P1", "P2"})}},
        {{"name", "no round"}, {"bandTournament", 1}, {"prizeNames", json::array()}},
        {{"name", "third"}, {"bandTournament", 0}, {"bandRound", 0}, {"prizeNames", json::array()}},
    });
    const CSeasonData season = CTournamentSeasonData::ReadSeason("S", 0, 10, {{"opens", json::array({open})}});
    ASSERT_EQ(season.opens.size(), 1u);
    const COpenData& read = season.opens[0];
    ASSERT_EQ(read.stagedEntries.size(), 3u);
    EXPECT_EQ(read.stagedEntries[0].percent, 2u) << "sorted by start, ties in the given order";
    EXPECT_EQ(read.stagedEntries[0].cost, 18446744073709551615ull) << "a band without a cost";
    EXPECT_EQ(read.stagedEntries[1].cost, 18446744073709551615ull) << "a cost of the wrong kind";
    EXPECT_EQ(read.stagedEntries[2].cost, 8u);
    ASSERT_EQ(read.prizeTiers.size(), 2u);
    EXPECT_EQ(read.prizeTiers[0].prizeNames, (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(read.prizeTiers[1].name, "third");
    ASSERT_EQ(read.stages.size(), 1u);
    EXPECT_EQ(read.stages[0].maxPlayerCount, 64u);
}
} // namespace
