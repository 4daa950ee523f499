// newplayer-ghost: records a scripted match a player is later played against: the new player's
// first arena match, and the weekly challenge.
//
//   newplayer-ghost MANIFEST DEST   plays the manifest's scripted match headless and writes the
//                                   recorded player's side as DEST/<output>
//
// The manifest: {"id": …, "script": <match script below the manifest's folder>, "players":
// [<name of side 0>, <name of side 1>], "room": <the room both players were in, "NewPlayerRoom"
// when absent>, "output": <the file below DEST, "Assets/JSON/NewPlayerData/<id>" when absent>,
// "metadata": {…}}. Side 1 of the script is the recorded player: what it reported while the match
// played (its board actions, its sends, a tick each second with its round and money) goes into
// the recording as player 1's messages, after both players' pre-game messages. The recording ends
// when the scripted match does. The metadata gets the map, the duration and both sides' loadouts
// from the match itself. The same manifest gives the same bytes.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameEventNetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameNetTickMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Replays/ReplayWriter.h"
#include "tests/Match/MatchHarness.h"

namespace
{
constexpr const char* kOutputFolder = "Assets/JSON/NewPlayerData";
constexpr int kRecordedSide = 1;
// The recorded player reports its round and money once a second, as a player's client does.
constexpr int32_t kTickEvery = 60;

struct SManifest
{
    std::string id;
    std::string script;
    std::vector<std::string> players;
    std::string room;
    std::string output;
    nlohmann::json metadata;
};

bool ReadManifest(const std::string& path, SManifest& out, std::string& error)
{
    std::ifstream file(path);
    const nlohmann::json manifest = nlohmann::json::parse(file, nullptr, false);
    if (!manifest.is_object())
    {
        error = path + " is not a JSON object";
        return false;
    }
    const auto text = [&manifest](const char* key)
    { return manifest.contains(key) && manifest[key].is_string() ? manifest[key].get<std::string>() : std::string(); };
    out.id = text("id");
    out.script = text("script");
    out.room = text("room").empty() ? "NewPlayerRoom" : text("room");
    out.output = text("output").empty() ? std::string(kOutputFolder) + "/" + out.id : text("output");
    const std::filesystem::path output(out.output);
    for (const std::filesystem::path& part : output)
    {
        if (part == ".." || output.is_absolute())
        {
            error = path + ": \"output\" must be a path below the destination";
            return false;
        }
    }
    if (out.id.empty() || out.id.find_first_of("/.\\") != std::string::npos || out.script.empty())
    {
        error = path + ": an \"id\" that is a plain file name and a \"script\" are needed";
        return false;
    }
    if (!manifest.contains("players") || !manifest["players"].is_array() || manifest["players"].size() != 2 ||
        !manifest["players"][0].is_string() || !manifest["players"][1].is_string())
    {
        error = path + ": \"players\" must name the two sides";
        return false;
    }
    out.players = manifest["players"].get<std::vector<std::string>>();
    out.metadata = manifest.contains("metadata") ? manifest["metadata"] : nlohmann::json::object();
    if (!out.metadata.is_object())
    {
        error = path + ": \"metadata\" must be an object";
        return false;
    }
    out.script = (std::filesystem::path(path).parent_path() / out.script).string();
    return true;
}

// What a player's client sends before its game: who it is, its lobby, that it loaded, its farmers.
void AddPreGame(Replays::CReplayWriter& writer, uint32_t player, const std::string& name, const std::string& map,
                const std::string& room)
{
    SSendingPlayerInfo info;
    info.accountId = name;
    info.name = name;
    info.map = map;
    SOpponentLobbyLoaded lobby;
    lobby.roomName = room;
    const SOpponentLoaded loaded;
    const SOpponentDeclaredRazeviFarmers farmers;
    const SNetworkEventData* events[] = {&info, &lobby, &loaded, &farmers};
    for (const SNetworkEventData* event : events)
    {
        CNetworkEventWriter bytes;
        event->Serialise(bytes);
        writer.AddRecord(
            0.0, player,
            LegacyNet::CGameEventNetworkMessage(std::string(bytes.GetBytes().begin(), bytes.GetBytes().end())));
    }
}

int Record(const SManifest& manifest, const std::string& dest)
{
    SMatchScript script;
    std::string error;
    if (!LoadMatchScript(manifest.script, script, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (script.sides != 2 || script.networked)
    {
        std::fprintf(stderr, "%s: the recorded match needs two sides played here\n", manifest.script.c_str());
        return 2;
    }
    // The recorded side reports on a queue of its own, which tells its reports from the other's;
    // nothing is connected, so nothing leaves.
    script.localSide = kRecordedSide;
    CMatchHarness harness(script);
    if (!harness.IsReady())
    {
        std::fprintf(stderr, "%s: %s\n", manifest.script.c_str(), harness.GetError().c_str());
        return 1;
    }
    CLegacyNetworkQueue queue(nullptr, 60.0f, 2.0f, 0, false, false);
    harness.SetNetworkQueue(&queue);

    Replays::CReplayWriter writer;
    AddPreGame(writer, 0, manifest.players[0], script.map, manifest.room);
    AddPreGame(writer, kRecordedSide, manifest.players[1], script.map, manifest.room);
    size_t reported = 0;
    LegacyNet::CGameNetTickMessage lastTick;
    bool ticked = false;
    bool playing = true;
    while (playing)
    {
        playing = harness.Step();
        const double time = harness.GetStep() * static_cast<double>(CMatchHarness::kStep);
        const std::vector<SSentNetworkEvent>& sent = harness.GetSentEvents();
        for (; reported < sent.size(); ++reported)
        {
            if (sent[reported].pQueue != &queue)
                continue;
            const std::vector<uint8_t>& bytes = sent[reported].bytes;
            writer.AddRecord(time, kRecordedSide,
                             LegacyNet::CGameEventNetworkMessage(std::string(bytes.begin(), bytes.end())));
        }
        if (harness.GetStep() % kTickEvery != 0 && playing)
            continue;
        // The round the side plays, as a player's client reports it.
        const CGameProfile* profile = harness.GetSide(kRecordedSide).GetGameProfile();
        const double money = profile != nullptr ? profile->GetMoney() : 0.0;
        const auto round = static_cast<uint32_t>(profile != nullptr ? std::max(0, profile->m_CurrentRound) : 0);
        const LegacyNet::CGameNetTickMessage tick =
            ticked ? LegacyNet::CGameNetTickMessage(lastTick, time, 0, 1.0f, round, money, 0.0)
                   : LegacyNet::CGameNetTickMessage(time, 0, 1.0f, round, money, 0.0);
        writer.AddRecord(time, kRecordedSide, tick);
        lastTick = tick;
        ticked = true;
    }
    harness.SetNetworkQueue(nullptr);
    // A refused action would record a different match from the one the script describes.
    if (harness.GetRefusedActions() != 0)
    {
        for (const std::string& refusal : harness.GetRefusals())
            std::fprintf(stderr, "%s: %s\n", manifest.script.c_str(), refusal.c_str());
        return 1;
    }

    nlohmann::json metadata = manifest.metadata;
    metadata["map"] = script.map;
    metadata["duration"] = static_cast<uint64_t>(harness.GetStep()) * 1000u / 60u;
    const char* roles[2] = {"host", "guest"};
    for (int side = 0; side < 2; ++side)
    {
        nlohmann::json& player = metadata["players"][roles[side]];
        player["name"] = manifest.players[static_cast<size_t>(side)];
        player["loadout"] = harness.GetLoadout(side);
    }
    const std::string file = Replays::CReplayWriter::WriteRecordingFile(metadata.dump(), writer.GetBytes());
    if (file.empty())
        return 1;
    const std::filesystem::path out = std::filesystem::path(dest) / manifest.output;
    std::error_code failed;
    std::filesystem::create_directories(out.parent_path(), failed);
    std::ofstream stream(out, std::ios::binary | std::ios::trunc);
    stream << file;
    if (!stream.flush())
    {
        std::fprintf(stderr, "cannot write %s\n", out.string().c_str());
        return 1;
    }
    std::printf("%s: %u records over %d steps; side 0 %s after %d rounds, side 1 %s after %d\n", out.string().c_str(),
                writer.GetRecordCount(), harness.GetStep(), harness.HasLost(0) ? "lost" : "stood",
                harness.GetRoundsEnded(0), harness.HasLost(kRecordedSide) ? "lost" : "stood",
                harness.GetRoundsEnded(kRecordedSide));
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s MANIFEST DEST\n", argv[0]);
        return 2;
    }
    SManifest manifest;
    std::string error;
    if (!ReadManifest(argv[1], manifest, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    return Record(manifest, argv[2]);
}
