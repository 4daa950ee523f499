#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Game/Objects/Replays/SearchFilter.h"

class BRModuleUtility;
class CBaseFileIO;
struct BRError;
struct BRMessageUtilitySearch;
struct BRResponseUtilitySearch;

namespace Replays
{
class CReplay;
using tSharedReplay = std::shared_ptr<CReplay>;

// Finds recorded and running matches in the services' match index, and downloads recordings and
// weekly challenges. Every request takes the next id into this manager's own pending list; an
// answer whose id has left the list (CancelRequests, CancelRequest) calls nothing. Main thread
// only: answers come in the frame's callback pass.
class CReplayManager
{
public:
    using tReplaySearchCallback = std::function<void(std::vector<tSharedReplay>)>;
    using tReplaySearchByMatchIDCallback = std::function<void(tSharedReplay)>;
    using tReplayDataRequestCallback = std::function<void(std::vector<uint8_t>, const BRError*)>;
    using tChallengeCallback = std::function<void(tSharedReplay, const BRError*)>;
    // Fetches a file by its address and answers (on the main thread) with its bytes, or with an
    // error; tests replace the file host with one of their own.
    using tDownloader = std::function<void(const std::string& url,
                                           std::function<void(bool ok, const std::string& bytes, const BRError*)>)>;
    // Sends one search of the index and answers with the error (null on success) and the reply.
    using tSearcher = std::function<void(const BRMessageUtilitySearch&,
                                         std::function<void(const BRError*, const BRResponseUtilitySearch&)>)>;

    // Seconds a download may take.
    static constexpr int kChallengeTimeout = 20;
    // The most a challenge's compressed recording may inflate to (the largest recording read).
    static constexpr size_t kMaxInflatedChallengeBytes = 64u * 1024 * 1024;
    // The longest match id taken into an address, a query or a file name.
    static constexpr size_t kMaxMatchIDLength = 32;

    explicit CReplayManager(CBaseFileIO* fileIO);
    virtual ~CReplayManager();
    CReplayManager(const CReplayManager&) = delete;
    CReplayManager& operator=(const CReplayManager&) = delete;

    // --- Requests (each answers the id it took) ---
    // One search of the index "matches"; the records in the order of the results, or none on a
    // failure.
    int SearchReplays(const CSearchFilter& filter, const tReplaySearchCallback& callback, unsigned int limit,
                      unsigned int offset, const std::string& hint);
    // The record of one match, or null. An id that is not a match id is refused at once.
    int SearchReplayByMatchID(const std::string& matchID, const tReplaySearchByMatchIDCallback& callback,
                              const std::string& hint);
    // The recording of a match from the replay host: "<replay base>/<application id>/<match id>".
    int RequestReplayData(const std::string& matchID, const tReplayDataRequestCallback& callback);
    // The weekly challenge's file from the public file host, under "/appdocs/", the application
    // id, "/challenges/" and the name: its match metadata and its recording. A name that is not a
    // safe id is refused with an error at once.
    virtual int RequestChallengeData(const std::string& name, tChallengeCallback callback);

    // --- Pending requests ---
    // Forgets every request of this manager: their answers call nothing.
    void CancelRequests();
    // Forgets one request; the others still answer.
    void CancelRequest(int requestID);
    bool GetRequestIsPending(int requestID) const;

    // --- Reading ---
    // One record of the index; stops at the first missing or mistyped key and returns what was
    // read (never null). Problems go to `notes`.
    static tSharedReplay ParseReplayJSON(const JSONObject& object, std::ostream& notes);
    // A challenge file: {"metadata": {"metadata": {...}}, "replay": base64 of the zlib-compressed
    // recording}. False with the reason when any part is missing or does not decode.
    static bool ReadChallengeFile(const std::string& text, CReplay& out, std::string& failure);
    // The query text of a search at server time `nowMs`.
    static std::string BuildSearchQuery(const CSearchFilter& filter, uint64_t nowMs);
    const std::string& GetLastQuery() const { return m_sLastQuery; }

    // --- Ids ---
    // Whether a text may stand as a match id in an address, a query or a file name: 1 to 32 of
    // A-Z and 0-9.
    static bool IsValidMatchID(const std::string& matchID);
    // Whether a name may go into a download path: 1 to 64 of A-Z, a-z, 0-9, "_" and "-".
    static bool IsSafeChallengeId(const std::string& name);
    // The path of a challenge's file below the public file host.
    static std::string ChallengePath(int appId, const std::string& name);

    // --- Seams ---
    void SetDownloader(tDownloader downloader) { m_Downloader = std::move(downloader); }
    void SetSearcher(tSearcher searcher) { m_Searcher = std::move(searcher); }

    CBaseFileIO* m_pFileIO = nullptr;

private:
    int NextRequest();
    void Download(const std::string& url, bool storageResponse,
                  std::function<void(bool, const std::string&, const BRError*)> done);
    void Search(const BRMessageUtilitySearch& message,
                std::function<void(const BRError*, const BRResponseUtilitySearch&)> answer);
    // A search of the index: the message with its hint, query, limit, offset and sort option.
    int SendSearch(const std::string& query, const std::string& sortOption, unsigned int limit, unsigned int offset,
                   const std::string& hint, std::function<void(const BRError*, const BRResponseUtilitySearch&)> answer);

    std::unique_ptr<BRModuleUtility> m_pUtility;
    std::vector<int> m_PendingRequests;
    int m_iRequestCounter = 0;
    std::string m_sLastQuery;
    tDownloader m_Downloader;
    tSearcher m_Searcher;
};
} // namespace Replays
