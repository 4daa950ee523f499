#pragma once

class CBaseFileIO;

namespace Replays
{
// Finds and downloads recorded matches.
class CReplayManager
{
public:
    explicit CReplayManager(CBaseFileIO* fileIO);
    virtual ~CReplayManager();
    CReplayManager(const CReplayManager&) = delete;
    CReplayManager& operator=(const CReplayManager&) = delete;

    CBaseFileIO* m_pFileIO = nullptr;
};
} // namespace Replays
