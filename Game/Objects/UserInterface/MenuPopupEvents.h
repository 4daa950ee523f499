#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Game/Objects/Profile/PlayerStats.h"

// A request to open a popup over the main menu; the menu queues a copy and opens one at a time.
// The screen data is shared: the queue keeps it while the request waits and the menu while the
// popup it opened is up, so a dropped request frees it.
class COpenMenuPopupEvent : public IEvent
{
public:
    COpenMenuPopupEvent(std::string screenName, int32_t depth, IScreenData* data, bool unique, bool keepOnDiscard)
        : sScreenName(std::move(screenName)), iDepth(depth), pScreenData(data), bUnique(unique),
          bKeepOnDiscard(keepOnDiscard)
    {
    }

    std::string sScreenName;                  // registry name, opened for the current paradigm
    int32_t iDepth = 0;                       // negative: in front
    std::shared_ptr<IScreenData> pScreenData; // may be null
    bool bUnique = false;                     // dropped when one of its name is queued or open
    bool bKeepOnDiscard = false;              // survives a discard without kept entries
};

// Drops queued popup requests: those of one screen name, or all for an empty name.
class CDiscardMenuPopupsEvent : public IEvent
{
public:
    CDiscardMenuPopupsEvent(std::string screenName, bool includeKept)
        : sScreenName(std::move(screenName)), bIncludeKept(includeKept)
    {
    }

    std::string sScreenName;
    bool bIncludeKept = false;
};

// Presses a main-menu action by name, with its argument.
class CSimulateMenuButtonPressEvent : public IEvent
{
public:
    CSimulateMenuButtonPressEvent(std::string name, std::string argument)
        : sName(std::move(name)), sArgument(std::move(argument))
    {
    }

    std::string sName;
    std::string sArgument;
};

// The data of the popup offering an account the platform user already owns.
struct SExistingAccountPopupData : public IScreenData
{
    std::string sSearchKey; // the key under which the search found the account
    SPlayerStats Stats{""}; // its public statistics
    BRResponseUser User;    // the account as the search returned it
};
