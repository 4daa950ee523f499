#pragma once

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageGuild.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleCall.h"

// The clan service module ("guild" in the service's words): clans created, updated, searched and
// fetched; members joined, listed, found, accepted and removed (a player leaves by removing
// itself); permissions, names and ownership. The service checks each member's permissions: a
// refused change comes back as an error. Each operation calls back on the main thread, in a
// later frame. Main thread only.
class BRModuleGuild : public BRModule
{
public:
    template <class Response> using Callback = BRModuleCallback<Response>;

    int Create(BRMessageGuildCreate& message, Callback<BRResponseGuildCreate> callback);
    int Update(BRMessageGuildUpdate& message, Callback<BRResponseGuildUpdate> callback);
    int Search(BRMessageGuildSearch& message, Callback<BRResponseGuildSearch> callback);
    int MultipleGet(BRMessageGuildGetIdMulti& message, Callback<BRResponseGuildGetIdMulti> callback);
    int ListAll(BRMessageGuildList& message, Callback<BRResponseGuildList> callback);
    int Join(BRMessageGuildMembersJoin& message, Callback<BRResponseGuildMembersJoin> callback);
    int FindMembers(BRMessageGuildMembersFind& message, Callback<BRResponseGuildMembersFind> callback);
    int ListMembers(BRMessageGuildMembersList& message, Callback<BRResponseGuildMembersList> callback);
    int ListMembersWithFilter(BRMessageGuildMembersListFilter& message, Callback<BRResponseGuildMembersList> callback);
    int RemoveMember(BRMessageGuildMembersRemove& message, Callback<BRResponseGuildMembersRemove> callback);
    int AcceptMember(BRMessageGuildMembersAccept& message, Callback<BRResponseGuildMembersAccept> callback);
    int AcceptMemberMulti(BRMessageGuildMembersAcceptMulti& message,
                          Callback<BRResponseGuildMembersAcceptMulti> callback);
    int AddPermissions(BRMessageGuildMembersPermissions& message, Callback<BRResponseGuildMembersPermissions> callback);
    int RemovePermissions(BRMessageGuildMembersPermissions& message,
                          Callback<BRResponseGuildMembersPermissions> callback);
    int ValidateName(BRMessageGuildValidName& message, Callback<BRResponseGuildValidName> callback);
    int UpdateOwner(BRMessageGuildOwnerUpdate& message, Callback<BRResponseGuildInfo> callback);
    int GetMemberGuild(BRMessageGuildGetMember& message, Callback<BRResponseGuildGetMember> callback);
};
