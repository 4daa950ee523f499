#pragma once

#include <functional>
#include <memory>
#include <string>

class CBaseFileIO;
struct BRError;

namespace Replays
{
class CReplay;

// Finds and downloads recorded matches.
class CReplayManager
{
public:
    using tChallengeCallback = std::function<void(std::shared_ptr<CReplay>, const BRError*)>;
    // Fetches a file by its address and answers (on the main thread) with its bytes, or with an
    // error; tests replace the public file host with one of their own.
    using tDownloader = std::function<void(const std::string& url,
                                           std::function<void(bool ok, const std::string& bytes, const BRError*)>)>;

    // Seconds a challenge download may take.
    static constexpr int kChallengeTimeout = 20;

    explicit CReplayManager(CBaseFileIO* fileIO);
    virtual ~CReplayManager();
    CReplayManager(const CReplayManager&) = delete;
    CReplayManager& operator=(const CReplayManager&) = delete;

    // Downloads the weekly challenge's replay from the public file host, under "/appdocs/", the
    // application id, "/challenges/" and the name. A name that is not a safe id is refused with an
    // error at once.
    virtual void RequestChallengeData(const std::string& name, tChallengeCallback callback);
    // Whether a name may go into a download path: 1 to 64 of A-Z, a-z, 0-9, "_" and "-".
    static bool IsSafeChallengeId(const std::string& name);
    // The path of a challenge's file below the public file host.
    static std::string ChallengePath(int appId, const std::string& name);
    void SetDownloader(tDownloader downloader) { m_Downloader = std::move(downloader); }

    CBaseFileIO* m_pFileIO = nullptr;

private:
    tDownloader m_Downloader;
};
} // namespace Replays
