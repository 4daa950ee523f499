#pragma once

#include <memory>
#include <string>

#include "Game/Objects/Replays/SpectateClient.h"

class CBaseFileIO;

namespace Replays
{
// The recorded match a new player's first arena match is played against, shipped in the content
// in the form of a weekly challenge's file. Main thread.
class CNewPlayerRecording
{
public:
    // The match id the recording is known by, and where the content keeps it.
    static constexpr const char* kMatchID = "1F4U2RBN6";
    static constexpr const char* kPath = "Assets/JSON/NewPlayerData/1F4U2RBN6";

    // The recording with both players' clients, in replay mode, fed with it. A missing or damaged
    // file, or one that does not make both players ready, is logged and answers `complete` false;
    // the clients and the record hold what could be read, so the match can start anyway.
    struct SLoaded
    {
        tSharedSpectateClients clients;
        tSharedReplay replay;
        bool complete = false;
    };
    static SLoaded Load(CBaseFileIO* files, const std::string& path = kPath);
};
} // namespace Replays
