#pragma once

#include <string>

class CKesh5Game;

// The links that open a recorded match: "lumo://watch/<id>" and its web form
// "http(s)://<any host>/watch/<id>". A link's match id comes from outside the game, so it is
// checked before anything sees it. The request is queued for the replay screens. Main thread only.
class CWatchLinks
{
public:
    explicit CWatchLinks(CKesh5Game& game);

    // Queues a watch request for a watch link; false (logged) for any other link or a match id
    // that is empty or holds unexpected characters.
    bool HandleURI(const std::string& uri) const;
    // Queues a request to watch the match (its id upper-cased) for the replay screens.
    void WatchMatchByID(const std::string& matchId, std::string source) const;

private:
    CKesh5Game& m_game;
};
