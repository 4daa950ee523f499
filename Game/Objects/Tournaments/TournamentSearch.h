#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Game/Objects/Tournaments/TournamentData.h"

class BRModuleUtility;

// Finds tournaments in the search index "tournaments": a filter becomes the index's query text,
// one page of results comes back as shared summaries. Requests are numbered; CancelRequests
// drops the replies of every request made so far. Main thread only.
class CTournamentSearch
{
public:
    using tTourSearchCallback = std::function<void(std::vector<std::shared_ptr<Tournament::STournamentPublicData>>)>;
    // The summary, or null when none was found or the search failed.
    using tTourSearchByIDCallback = std::function<void(std::shared_ptr<Tournament::STournamentPublicData>)>;

    CTournamentSearch();
    ~CTournamentSearch();
    CTournamentSearch(const CTournamentSearch&) = delete;
    CTournamentSearch& operator=(const CTournamentSearch&) = delete;

    // One page of the tournaments the filter matches; the callback is called once unless the
    // request is cancelled first.
    void SearchTournaments(const Tournament::STournamentSearchFilter& filter, tTourSearchCallback callback,
                           uint32_t limit, uint32_t offset, const std::string& hint);
    void SearchTournamentByID(const std::string& id, tTourSearchByIDCallback callback, const std::string& hint);
    // Replies of every request made so far are dropped.
    void CancelRequests();
    bool GetRequestIsPending(int number) const;

    // One result document as a summary, filled as far as it reads.
    static std::shared_ptr<Tournament::STournamentPublicData> ParseJSON(const JSONObject& result);
    // The query text of a filter at the given server time (ms).
    static std::string BuildQuery(const Tournament::STournamentSearchFilter& filter, uint64_t nowMS);
    // The sort option's text: "field:desc,field:asc"; empty without sort fields.
    static std::string BuildSort(const Tournament::STournamentSearchFilter& filter);
    // A value as one term of a query: kept as it is when it holds only letters, digits, '_', '-'
    // and '.', otherwise quoted with its quotes and backslashes escaped, so text from players
    // never changes the query's structure.
    static std::string EscapeTerm(const std::string& value);

private:
    int NextRequest();

    std::unique_ptr<BRModuleUtility> m_pUtility;
    std::vector<int> m_liveRequests;
    int m_requestCounter = 0;
    // Completions that arrive after the client is gone do nothing.
    std::shared_ptr<CTournamentSearch*> m_self;
};
