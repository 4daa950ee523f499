#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleGuild.h"

#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSON.h"

namespace
{
// Text forms of this module's records, looked up here where their overloads are declared.
template <class T> std::string GuildRequestText(const T& record)
{
    return BRJSON::WriteText([&record](JSONObject& object) { BRJSON::Serialise(record, object); });
}

template <class T> bool ReadGuildReply(T& record, const std::string& text)
{
    return BRJSON::ReadText(text, [&record](const JSONObject& object) { return BRJSON::TryParse(record, object); });
}

template <class Response, class Message>
int PostGuild(BRModule& module, const std::string& path, const Message& message, BRModuleCallback<Response> callback,
              long timeout = -1, long lowSpeedTime = -1)
{
    return BRModuleCall::Post<Response>(module, path, GuildRequestText(message), std::move(callback),
                                        &ReadGuildReply<Response>, timeout, lowSpeedTime);
}
} // namespace

int BRModuleGuild::Create(BRMessageGuildCreate& message, Callback<BRResponseGuildCreate> callback)
{
    return PostGuild<BRResponseGuildCreate>(*this, BREndpoints::GetGuildCreate(), message, std::move(callback));
}

int BRModuleGuild::Update(BRMessageGuildUpdate& message, Callback<BRResponseGuildUpdate> callback)
{
    return PostGuild<BRResponseGuildUpdate>(*this, BREndpoints::GetGuildUpdate(), message, std::move(callback));
}

int BRModuleGuild::Search(BRMessageGuildSearch& message, Callback<BRResponseGuildSearch> callback)
{
    return PostGuild<BRResponseGuildSearch>(*this, BREndpoints::GetGuildSearch(), message, std::move(callback));
}

int BRModuleGuild::MultipleGet(BRMessageGuildGetIdMulti& message, Callback<BRResponseGuildGetIdMulti> callback)
{
    return PostGuild<BRResponseGuildGetIdMulti>(*this, BREndpoints::GetGuildMultipleGet(), message,
                                                std::move(callback));
}

int BRModuleGuild::ListAll(BRMessageGuildList& message, Callback<BRResponseGuildList> callback)
{
    return PostGuild<BRResponseGuildList>(*this, BREndpoints::GetGuildListAll(), message, std::move(callback));
}

int BRModuleGuild::Join(BRMessageGuildMembersJoin& message, Callback<BRResponseGuildMembersJoin> callback)
{
    return PostGuild<BRResponseGuildMembersJoin>(*this, BREndpoints::GetGuildJoin(), message, std::move(callback));
}

int BRModuleGuild::FindMembers(BRMessageGuildMembersFind& message, Callback<BRResponseGuildMembersFind> callback)
{
    return PostGuild<BRResponseGuildMembersFind>(*this, BREndpoints::GetGuildFindMembers(), message,
                                                 std::move(callback));
}

int BRModuleGuild::ListMembers(BRMessageGuildMembersList& message, Callback<BRResponseGuildMembersList> callback)
{
    return PostGuild<BRResponseGuildMembersList>(*this, BREndpoints::GetGuildListMembers(), message,
                                                 std::move(callback));
}

int BRModuleGuild::ListMembersWithFilter(BRMessageGuildMembersListFilter& message,
                                         Callback<BRResponseGuildMembersList> callback)
{
    return PostGuild<BRResponseGuildMembersList>(*this, BREndpoints::GetGuildListMembersWithFilter(), message,
                                                 std::move(callback));
}

int BRModuleGuild::RemoveMember(BRMessageGuildMembersRemove& message, Callback<BRResponseGuildMembersRemove> callback)
{
    return PostGuild<BRResponseGuildMembersRemove>(*this, BREndpoints::GetGuildRemoveMember(), message,
                                                   std::move(callback));
}

int BRModuleGuild::AcceptMember(BRMessageGuildMembersAccept& message, Callback<BRResponseGuildMembersAccept> callback)
{
    return PostGuild<BRResponseGuildMembersAccept>(*this, BREndpoints::GetGuildAcceptMember(), message,
                                                   std::move(callback));
}

int BRModuleGuild::AcceptMemberMulti(BRMessageGuildMembersAcceptMulti& message,
                                     Callback<BRResponseGuildMembersAcceptMulti> callback)
{
    return PostGuild<BRResponseGuildMembersAcceptMulti>(*this, BREndpoints::GetGuildAcceptMemberMulti(), message,
                                                        std::move(callback));
}

int BRModuleGuild::AddPermissions(BRMessageGuildMembersPermissions& message,
                                  Callback<BRResponseGuildMembersPermissions> callback)
{
    return PostGuild<BRResponseGuildMembersPermissions>(*this, BREndpoints::GetGuildAddPermissions(), message,
                                                        std::move(callback));
}

int BRModuleGuild::RemovePermissions(BRMessageGuildMembersPermissions& message,
                                     Callback<BRResponseGuildMembersPermissions> callback)
{
    return PostGuild<BRResponseGuildMembersPermissions>(*this, BREndpoints::GetGuildRemovePermissions(), message,
                                                        std::move(callback));
}

int BRModuleGuild::ValidateName(BRMessageGuildValidName& message, Callback<BRResponseGuildValidName> callback)
{
    return PostGuild<BRResponseGuildValidName>(*this, BREndpoints::GetGuildValidName(), message, std::move(callback));
}

int BRModuleGuild::UpdateOwner(BRMessageGuildOwnerUpdate& message, Callback<BRResponseGuildInfo> callback)
{
    return PostGuild<BRResponseGuildInfo>(*this, BREndpoints::GetGuildOwnerUpdate(), message, std::move(callback));
}

int BRModuleGuild::GetMemberGuild(BRMessageGuildGetMember& message, Callback<BRResponseGuildGetMember> callback)
{
    return PostGuild<BRResponseGuildGetMember>(*this, BREndpoints::GetGuildGetMember(), message, std::move(callback));
}
