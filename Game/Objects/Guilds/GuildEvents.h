#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Event.h"
#include "Game/Objects/Guilds/GuildError.h"
#include "Game/Objects/Guilds/GuildStructs.h"

namespace NGuild
{
// The answer to one clan request: whether it succeeded, its clan error and a text. Each request
// carries a number of its own, so a waiting task takes its own answer and no other.
class CGuildEvent : public IEvent
{
public:
    CGuildEvent(bool success, EError::Enum error, std::string message)
        : bSuccess(success), eError(error), sMessage(std::move(message))
    {
    }

    bool bSuccess;
    EError::Enum eError;
    std::string sMessage;
    uint32_t uiRequestID = 0; // the number the operation returned
};

class CCreateGuildResultEvent : public CGuildEvent
{
public:
    CCreateGuildResultEvent(bool success, EError::Enum error, std::string message, SGuildInfo guild = SGuildInfo())
        : CGuildEvent(success, error, std::move(message)), sGuildInfo(std::move(guild))
    {
    }
    SGuildInfo sGuildInfo;
};

class CUpdateGuildResultEvent : public CGuildEvent
{
public:
    CUpdateGuildResultEvent(bool success, EError::Enum error, std::string message, SGuildInfo guild = SGuildInfo())
        : CGuildEvent(success, error, std::move(message)), sGuildInfo(std::move(guild))
    {
    }
    SGuildInfo sGuildInfo;
};

class CFindGuildsResultEvent : public CGuildEvent
{
public:
    CFindGuildsResultEvent(bool success, EError::Enum error, std::string message, std::vector<SGuildInfo> guilds = {},
                           uint64_t pages = 1, int32_t page = 0)
        : CGuildEvent(success, error, std::move(message)), vGuilds(std::move(guilds)), uiNumPages(pages), iPage(page)
    {
    }
    std::vector<SGuildInfo> vGuilds;
    uint64_t uiNumPages;
    int32_t iPage;
};

class CFetchGuildsResultEvent : public CGuildEvent
{
public:
    CFetchGuildsResultEvent(bool success, EError::Enum error, std::string message, std::vector<SGuildInfo> guilds = {})
        : CGuildEvent(success, error, std::move(message)), vGuilds(std::move(guilds))
    {
    }
    std::vector<SGuildInfo> vGuilds;
};

class CCheckGuildNameResultEvent : public CGuildEvent
{
public:
    CCheckGuildNameResultEvent(bool success, EError::Enum error, std::string message, std::string name = {},
                               bool available = false, bool profane = false)
        : CGuildEvent(success, error, std::move(message)), sGuildName(std::move(name)), bAvailable(available),
          bProfane(profane)
    {
    }
    std::string sGuildName;
    bool bAvailable;
    bool bProfane;
};

class CJoinGuildResultEvent : public CGuildEvent
{
public:
    CJoinGuildResultEvent(bool success, EError::Enum error, std::string message, int32_t permissions = -1)
        : CGuildEvent(success, error, std::move(message)), ePermissions(permissions)
    {
    }
    int32_t ePermissions;
};

// The member answered: left, removed or accepted.
class CMemberResultEvent : public CGuildEvent
{
public:
    CMemberResultEvent(bool success, EError::Enum error, std::string message, std::string member = "UNKNOWN MEMBER")
        : CGuildEvent(success, error, std::move(message)), sMemberID(std::move(member))
    {
    }
    std::string sMemberID;
};

class CLeaveGuildResultEvent : public CMemberResultEvent
{
public:
    using CMemberResultEvent::CMemberResultEvent;
};

class CRemoveMemberResultEvent : public CMemberResultEvent
{
public:
    using CMemberResultEvent::CMemberResultEvent;
};

class CAcceptMemberResultEvent : public CMemberResultEvent
{
public:
    using CMemberResultEvent::CMemberResultEvent;
};

class CFetchMembersResultEvent : public CGuildEvent
{
public:
    CFetchMembersResultEvent(bool success, EError::Enum error, std::string message,
                             std::map<std::string, SMemberInfo> members = {})
        : CGuildEvent(success, error, std::move(message)), mMembers(std::move(members))
    {
    }
    std::map<std::string, SMemberInfo> mMembers;
};

class CAcceptMemberMultiResultEvent : public CGuildEvent
{
public:
    CAcceptMemberMultiResultEvent(bool success, EError::Enum error, std::string message,
                                  std::vector<std::string> accepted = {}, std::vector<std::string> rejected = {})
        : CGuildEvent(success, error, std::move(message)), vAccepted(std::move(accepted)),
          vRejected(std::move(rejected))
    {
    }
    std::vector<std::string> vAccepted;
    std::vector<std::string> vRejected;
};

// A member's level after a change.
class CPermissionsResultEvent : public CGuildEvent
{
public:
    CPermissionsResultEvent(bool success, EError::Enum error, std::string message, int32_t permissions = -1,
                            std::string member = "UNKNOWN MEMBER")
        : CGuildEvent(success, error, std::move(message)), ePermissions(permissions), sMemberID(std::move(member))
    {
    }
    int32_t ePermissions;
    std::string sMemberID;
};

class CAddPermissionsResultEvent : public CPermissionsResultEvent
{
public:
    using CPermissionsResultEvent::CPermissionsResultEvent;
};

class CRemovePermissionsResultEvent : public CPermissionsResultEvent
{
public:
    using CPermissionsResultEvent::CPermissionsResultEvent;
};

class CUpdateOwnerResultEvent : public CGuildEvent
{
public:
    CUpdateOwnerResultEvent(bool success, EError::Enum error, std::string message, SGuildInfo guild = SGuildInfo())
        : CGuildEvent(success, error, std::move(message)), sGuildInfo(std::move(guild))
    {
    }
    SGuildInfo sGuildInfo;
};

class CGetMemberGuildEvent : public CGuildEvent
{
public:
    CGetMemberGuildEvent(bool success, EError::Enum error, std::string message, bool member = false,
                         SGuildInfo guild = SGuildInfo())
        : CGuildEvent(success, error, std::move(message)), bIsMember(member), sGuildInfo(std::move(guild))
    {
    }
    bool bIsMember;
    SGuildInfo sGuildInfo;
};
} // namespace NGuild
