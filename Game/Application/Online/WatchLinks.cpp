#include "Game/Application/Online/WatchLinks.h"

#include <cctype>
#include <memory>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Game/GameContext.h"
#include "Game/Objects/Replays/URI.h"
#include "Game/Objects/Replays/WatchMatchEvent.h"

namespace
{
// Match ids are short; a link carrying more than this is not one of ours.
constexpr size_t kMaxLinkMatchIdLength = 64;

// A match id from a link: letters, digits, "-", "_", and "/" between the segments of a web link.
bool IsAcceptableLinkMatchId(const std::string& id)
{
    if (id.empty() || id.size() > kMaxLinkMatchIdLength)
        return false;
    for (const char c : id)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '-' && c != '_' && c != '/')
            return false;
    }
    return true;
}
} // namespace

CWatchLinks::CWatchLinks(const CGameContext& context) : m_context(context) {}

bool CWatchLinks::HandleURI(const std::string& uri) const
{
    // The parts of the link.
    const URI link(uri);
    const std::vector<std::string> segments = link.GetPathSegments();
    std::string action;
    std::string argument;

    // The game's own scheme: the action is the host.
    if (link.GetScheme() == "lumo")
    {
        action = link.GetHost();
        if (!segments.empty())
            argument = segments.front();
    }
    // The web form: the host is ignored, the rest of the path is the argument.
    else if (link.GetScheme() == "http" || link.GetScheme() == "https")
    {
        if (!segments.empty())
            action = segments.front();
        for (size_t i = 1; i < segments.size(); ++i)
            argument += (i > 1 ? "/" : "") + segments[i];
    }

    // Only a watch link with a match id acts; anything else is logged and left alone.
    if (action != "watch" || argument.empty())
    {
        LOG_WARNING("Ignoring a link that is not a watch link: %s", uri.c_str());
        return false;
    }
    // The id comes from outside the game, so it is checked before anything sees it.
    if (!IsAcceptableLinkMatchId(argument))
    {
        LOG_ERROR("Ignoring a watch link with a malformed match id: %s", uri.c_str());
        return false;
    }
    WatchMatchByID(argument, "DeepLink");
    return true;
}

void CWatchLinks::WatchMatchByID(const std::string& matchId, std::string source) const
{
    CEventManager* events = m_context.Engine().m_pEventManager;
    if (!events)
    {
        LOG_ERROR("No event manager to ask for match %s", matchId.c_str());
        return;
    }
    events->QueueEvent(std::make_unique<CWatchMatchEvent>(StringHelper::ToUpper(matchId), std::move(source)));
}
