#include "Game/Data/TrackList.h"

#include <gtest/gtest.h>

#include "tests/Game/Factories/DefinitionWorld.h"
#include "tests/Support/CaptureLog.h"

TEST(TrackList, ReadsEntriesByPositionWithTheirMapDistances)
{
    CDefinitionWorld world;
    world.Write("Assets/JSON/tracklist.json", nlohmann::json::parse(R"({"Tracks":[
                    [0, "Harbour", "The Harbour", 9, "x", true],
                    "not an entry",
                    [0, "Meadow", "Meadow", 0, 0, false],
                    [0, "Broken", "Broken", 0, 0],
                    [0, "Harbour", "Second Harbour", 0, 0, false]]})"));
    world.Write("Assets/JSON/LevelDefinitions/Meadow/Meadow_left.map",
                nlohmann::json{{"PathPointDistanceFromEnd", 55.5}, {"SentPathPointDistanceFromEnd", 40}});
    world.Write("Assets/JSON/LevelDefinitions/Harbour/Harbour_left.map", nlohmann::json{{"Other", 1}});

    CCaptureLog log;
    CTrackList list;
    EXPECT_TRUE(list.ParseTracklistFile(world.fileIO.get()));
    bool asserted = false;
    for (const std::string& line : log.lines)
        asserted = asserted || line.find("Failed to read track water state") != std::string::npos;
    EXPECT_TRUE(asserted);

    const std::vector<STrack> tracks = list.GetTracks();
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[0].display_name, "The Harbour");
    EXPECT_TRUE(tracks[0].water_state);
    EXPECT_FLOAT_EQ(tracks[0].path_point_distance_from_end, 80.0f);
    EXPECT_FLOAT_EQ(tracks[0].sent_path_point_distance_from_end, 80.0f);
    EXPECT_FLOAT_EQ(tracks[1].path_point_distance_from_end, 55.5f);
    EXPECT_FLOAT_EQ(tracks[1].sent_path_point_distance_from_end, 40.0f);
    EXPECT_FALSE(list.HasTrack("Broken"));
    EXPECT_EQ(list.GetTrack("Harbour").display_name, "The Harbour");

    const STrack unknown = list.GetTrack("Nowhere");
    EXPECT_TRUE(unknown.name.empty());
    EXPECT_FLOAT_EQ(unknown.path_point_distance_from_end, 80.0f);
    EXPECT_FLOAT_EQ(unknown.sent_path_point_distance_from_end, 80.0f);
}

TEST(TrackList, MissingFileGivesNoTracks)
{
    CDefinitionWorld world;
    CTrackList list;
    list.ParseTracklistFile(world.fileIO.get());
    EXPECT_TRUE(list.GetTracks().empty());
    EXPECT_FALSE(list.HasTrack("Harbour"));
}

TEST(TrackList, MapWithoutSettingsFileLogsNothing)
{
    CDefinitionWorld world;
    world.Write("Assets/JSON/tracklist.json", nlohmann::json::parse(R"({"Tracks":[[0,"Lone","Lone",0,0,false]]})"));
    CCaptureLog log;
    CTrackList list;
    list.ParseTracklistFile(world.fileIO.get());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FLOAT_EQ(list.GetTrack("Lone").path_point_distance_from_end, 80.0f);
}
