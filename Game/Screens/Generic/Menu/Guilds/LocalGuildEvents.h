#pragma once

#include <string>
#include <utility>

#include "Framework/NewFramework/Events/Event.h"
#include "Game/Objects/Guilds/GuildError.h"
#include "Game/Objects/Guilds/GuildStructs.h"

// How the clan hub, its sub-screens and its popups tell each other what changed. All are sent
// with SendEvent, so they are handled before the sender goes on.
namespace NGuild
{
// The hub finished a fetch: the record shown before and the fresh one (both the hub's).
class CLocalGuildInfoUpdatedEvent : public IEvent
{
public:
    CLocalGuildInfoUpdatedEvent(const SGuildInfo* shown, const SGuildInfo* fresh, int value = 0)
        : pShownGuildInfo(shown), pGuildInfo(fresh), iValue(value)
    {
    }
    const SGuildInfo* pShownGuildInfo;
    const SGuildInfo* pGuildInfo;
    int iValue;
};

// The clan should be fetched again soon.
class CLocalGuildInfoInvalidatedEvent : public IEvent
{
};

// A screen changed the clan of the id.
class CLocalGuildInfoModifiedEvent : public IEvent
{
public:
    explicit CLocalGuildInfoModifiedEvent(std::string guildID) : sGuildID(std::move(guildID)) {}
    std::string sGuildID;
};

class CLocalGuildSpinnerEvent : public IEvent
{
public:
    CLocalGuildSpinnerEvent(bool show, std::string text) : bShow(show), sText(std::move(text)) {}
    bool bShow;
    std::string sText;
};

class CLocalGuildErrorEvent : public IEvent
{
public:
    CLocalGuildErrorEvent(std::string message, EError::Enum error, std::string buttonSuffix)
        : sMessage(std::move(message)), sButtonSuffix(std::move(buttonSuffix)), eError(error)
    {
    }
    std::string sMessage;
    std::string sButtonSuffix;
    EError::Enum eError;
};

class CLocalGuildNotificationEvent : public IEvent
{
public:
    CLocalGuildNotificationEvent(std::string title, std::string text) : sTitle(std::move(title)), sText(std::move(text))
    {
    }
    std::string sTitle;
    std::string sText;
};

// The player picked another clan on the clan boards.
class CRemoteGuildSelectedEvent : public IEvent
{
};

// The other clan's record arrived (marked DISBANDED after a failed fetch).
class CRemoteGuildLoadedEvent : public IEvent
{
public:
    explicit CRemoteGuildLoadedEvent(SGuildInfo guild) : sGuildInfo(std::move(guild)) {}
    SGuildInfo sGuildInfo;
};

// Back from the other clan's view.
class CRemoteGuildClosedEvent : public IEvent
{
};
} // namespace NGuild
