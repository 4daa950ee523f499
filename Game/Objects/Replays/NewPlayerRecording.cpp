#include "Game/Objects/Replays/NewPlayerRecording.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Objects/Replays/ReplayManager.h"

Replays::CNewPlayerRecording::SLoaded Replays::CNewPlayerRecording::Load(CBaseFileIO* files, const std::string& path)
{
    SLoaded out;
    out.replay = std::make_shared<CReplay>();
    out.replay->matchID = kMatchID;
    out.clients = CSpectateClient::MakeReplayPair();

    // 1. The file, read as a challenge's file is.
    std::unique_ptr<IFile> file =
        files != nullptr ? files->OpenFile(path, files->m_assetPolicy, eFileOpenMode_Read) : nullptr;
    std::string text;
    const bool read = file != nullptr && file->ReadString(text);
    if (file != nullptr)
        file->Close(IFile::eWriteSync_System);
    if (!read)
    {
        LOG_ERROR("Exception in challenge data handling %s: the file cannot be read", path.c_str());
        return out;
    }
    std::string failure;
    if (!CReplayManager::ReadChallengeFile(text, *out.replay, failure))
    {
        LOG_ERROR("Error parsing meta data for new player game. Output: %s", failure.c_str());
        return out;
    }

    // 2. Both players' clients take their records.
    out.complete = CSpectateClient::DigestReplay(out.clients, out.replay);
    if (!out.complete)
        LOG_ERROR("The new player game's recording %s did not make both players ready", path.c_str());
    return out;
}
