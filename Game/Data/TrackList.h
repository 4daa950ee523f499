#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

class CBaseFileIO;
class CJSONWrapper;

// A playable map.
struct STrack
{
    std::string name;         // its level files lie in "Assets/JSON/LevelDefinitions/<name>/"
    std::string display_name; // shown to players
    bool water_state = false;
    float path_point_distance_from_end = 80.0f;
    float sent_path_point_distance_from_end = 80.0f;
};

// The playable maps of "Assets/JSON/tracklist.json", in the file's order, with the path distances
// of each map's left side.
class CTrackList
{
public:
    CTrackList() = default;
    virtual ~CTrackList();
    CTrackList(const CTrackList&) = delete;
    CTrackList& operator=(const CTrackList&) = delete;

    // Reads the file and appends every valid track; bad entries are asserted and left out.
    bool ParseTracklistFile(CBaseFileIO* fileIO);

    bool HasTrack(const std::string& name) const;
    // A copy of the first track of that name, or a default track.
    STrack GetTrack(const std::string& name) const;
    std::vector<STrack> GetTracks() const;

private:
    JSONObject ReadTrackListFromFile(CJSONWrapper& json);
    bool ParseTrackFromListJson(const JSONArray& entry, STrack& track);
    void LoadTrackDetails(CJSONWrapper& json, STrack& track);

    std::vector<std::pair<std::string, STrack>> m_Tracks;
};
