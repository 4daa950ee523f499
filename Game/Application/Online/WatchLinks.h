#pragma once

#include <string>

class CGameContext;

// The links that open a recorded match: "lumo://watch/<id>" and its web form
// "http(s)://<any host>/watch/<id>". A link's match id comes from outside the game, so it is
// checked before anything sees it. The request is queued for the replay screens. Main thread only.
class CWatchLinks
{
public:
    explicit CWatchLinks(const CGameContext& context);

    // Queues a watch request for a watch link; false (logged) for any other link or a match id
    // that is empty or holds unexpected characters.
    bool HandleURI(const std::string& uri) const;
    // Queues a request to watch the match (its id upper-cased) for the replay screens.
    void WatchMatchByID(const std::string& matchId, std::string source) const;

private:
    const CGameContext& m_context;
};
