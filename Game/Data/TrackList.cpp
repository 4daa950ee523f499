#include "Game/Data/TrackList.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Utilities/JSON/JSONNumbers.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"

CTrackList::~CTrackList() = default;

bool CTrackList::ParseTracklistFile(CBaseFileIO* fileIO)
{
    if (fileIO == nullptr)
        return false;
    CJSONWrapper json(fileIO);

    // The file; missing or unreadable, no tracks.
    const JSONObject list = ReadTrackListFromFile(json);
    const auto tracks = list.find("Tracks");
    if (tracks == list.end() || !tracks->second.is_array())
        return false;

    // 2-5. Each entry that is an array, read by position, with its map's distances.
    for (const JSONValue& element : tracks->second.get_ref<const JSONArray&>())
    {
        if (!element.is_array())
            continue;
        STrack track;
        if (!ParseTrackFromListJson(element.get_ref<const JSONArray&>(), track))
            continue;
        LoadTrackDetails(json, track);
        m_Tracks.emplace_back(track.name, track);
    }
    return true;
}

JSONObject CTrackList::ReadTrackListFromFile(CJSONWrapper& json)
{
    return json.ReadObject("Assets/JSON/tracklist.json", false);
}

bool CTrackList::ParseTrackFromListJson(const JSONArray& entry, STrack& track)
{
    const auto textAt = [&entry](size_t position, std::string& out)
    {
        if (position >= entry.size() || !entry[position].is_string())
            return false;
        out = entry[position].get<std::string>();
        return true;
    };
    const bool hasName = textAt(1, track.name);
    BR_ASSERT(hasName, "Failed to read track name");
    const bool hasDisplayName = textAt(2, track.display_name);
    BR_ASSERT(hasDisplayName, "Failed to read track display name");
    const bool hasWater = entry.size() > 5 && entry[5].is_boolean();
    BR_ASSERT(hasWater, "Failed to read track water state");
    if (hasWater)
        track.water_state = entry[5].get<bool>();
    return hasName && hasDisplayName && hasWater;
}

void CTrackList::LoadTrackDetails(CJSONWrapper& json, STrack& track)
{
    // A map without its settings file keeps both defaults, quietly.
    const std::string path = "Assets/JSON/LevelDefinitions/" + track.name + "/" + track.name + "_left.map";
    if (json.m_pFileIO == nullptr || !json.m_pFileIO->FileExists(path, json.m_pFileIO->m_assetPolicy))
        return;
    const JSONObject map = json.ReadObject(path, false);
    const auto distance = [&map](const char* key, float& out)
    {
        const auto found = map.find(key);
        if (found != map.end() && found->second.is_number())
            out = NarrowJSONReal(found->second.get<double>());
    };
    distance("PathPointDistanceFromEnd", track.path_point_distance_from_end);
    distance("SentPathPointDistanceFromEnd", track.sent_path_point_distance_from_end);
}

bool CTrackList::HasTrack(const std::string& name) const
{
    for (const auto& [trackName, track] : m_Tracks)
    {
        if (trackName == name)
            return true;
    }
    return false;
}

STrack CTrackList::GetTrack(const std::string& name) const
{
    for (const auto& [trackName, track] : m_Tracks)
    {
        if (trackName == name)
            return track;
    }
    return STrack();
}

std::vector<STrack> CTrackList::GetTracks() const
{
    std::vector<STrack> tracks;
    tracks.reserve(m_Tracks.size());
    for (const auto& [name, track] : m_Tracks)
        tracks.push_back(track);
    return tracks;
}
