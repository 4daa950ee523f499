#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/BRJSON.h"
#include "Framework/NewFramework/Utilities/ProfanityFilter.h"

namespace BRJSON
{
namespace
{
nlohmann::json TextArray(const std::vector<std::string>& texts)
{
    nlohmann::json array = nlohmann::json::array();
    for (const std::string& text : texts)
        array.push_back(text);
    return array;
}

template <class T> JSONObject ObjectOf(const T& record)
{
    JSONObject object;
    Serialise(record, object);
    return object;
}

// Reads the nested record under the key. A missing member is logged where it is found missing
// and again by the caller's handler, as every getter-style reader does.
template <class T> bool ReadMember(T& record, const JSONObject& object, const char* key)
{
    try
    {
        return TryParse(record, GetMember(object, key));
    }
    catch (const std::runtime_error& error)
    {
        LogReadError(error.what());
        return false;
    }
}

// Reads the record with the getters; the first failure is logged and ends the read.
template <class Read> bool ReadWithHandler(Read read)
{
    try
    {
        read();
        return true;
    }
    catch (const std::runtime_error& error)
    {
        LogReadError(error.what());
        return false;
    }
}

void WriteIdentity(JSONObject& object, const std::string& identifier, const std::string& confirmation)
{
    object["identifier"] = identifier;
    object["confirmation"] = confirmation;
}
} // namespace

// --- Provider requests ---

void Serialise(const BRMessageUserLoginFacebook& record, JSONObject& object)
{
    object["accessToken"] = record.accessToken;
}
void Serialise(const BRMessageUserLoginGamecenter& record, JSONObject& object)
{
    WriteIdentity(object, record.identifier, record.confirmation);
}
void Serialise(const BRMessageUserLoginAppleSignIn& record, JSONObject& object)
{
    WriteIdentity(object, record.identifier, record.confirmation);
}
void Serialise(const BRMessageUserLoginGoogleplay& record, JSONObject& object)
{
    WriteIdentity(object, record.identifier, record.confirmation);
}
void Serialise(const BRMessageUserLoginGamecircle& record, JSONObject& object)
{
    WriteIdentity(object, record.identifier, record.confirmation);
}
void Serialise(const BRMessageUserLoginSteam& record, JSONObject& object)
{
    WriteIdentity(object, record.identifier, record.confirmation);
}

void Serialise(const BRMessageUserCreateFacebook& record, JSONObject& object)
{
    object["accessToken"] = record.accessToken;
    object["displayName"] = record.displayName;
}
void Serialise(const BRMessageUserCreateGamecenter& record, JSONObject& object)
{
    object["username"] = record.username;
    WriteIdentity(object, record.identifier, record.confirmation);
}
void Serialise(const BRMessageUserCreateAppleSignIn& record, JSONObject& object)
{
    object["username"] = record.username;
    WriteIdentity(object, record.identifier, record.confirmation);
}
void Serialise(const BRMessageUserCreateGoogleplay& record, JSONObject& object)
{
    object["username"] = record.username;
    WriteIdentity(object, record.identifier, record.confirmation);
}
void Serialise(const BRMessageUserCreateGamecircle& record, JSONObject& object)
{
    object["username"] = record.username;
    WriteIdentity(object, record.identifier, record.confirmation);
}
void Serialise(const BRMessageUserCreateSteam& record, JSONObject& object)
{
    object["username"] = record.username;
    WriteIdentity(object, record.identifier, record.confirmation);
}

void Serialise(const BRMessageUserZelkFacebookSession& record, JSONObject& object)
{
    object["accessToken"] = record.accessToken;
}
void Serialise(const BRMessageUserZelkGamecenterSession& record, JSONObject& object)
{
    WriteIdentity(object, record.identifier, record.confirmation);
}
void Serialise(const BRMessageUserZelkAppleSignInSession& record, JSONObject& object)
{
    object["provider"] = record.provider;
    WriteIdentity(object, record.identifier, record.confirmation);
}
void Serialise(const BRMessageUserZelkGoogleplaySession& record, JSONObject& object)
{
    WriteIdentity(object, record.identifier, record.confirmation);
}
void Serialise(const BRMessageUserZelkGamecircleSession& record, JSONObject& object)
{
    WriteIdentity(object, record.identifier, record.confirmation);
}
void Serialise(const BRMessageUserZelkSteamSession& record, JSONObject& object)
{
    WriteIdentity(object, record.identifier, record.confirmation);
}
void Serialise(const BRMessageUserZelkGamecenterMerge& record, JSONObject& object)
{
    object["identifiers"] = TextArray({record.first, record.second});
}

// --- The user record and its replies ---

void Serialise(const BRResponseUser& record, JSONObject& object)
{
    object["brapiID"] = record.brapiID;
    object["shortcode"] = record.shortcode;
    object["displayName"] = record.displayName;
    object["clan"] = record.clan;
    object["country"] = record.country;
    object["continent"] = record.continent;
    object["avatar"] = record.avatar;
    object["online"] = record.online;
    object["onlineApp"] = record.onlineApp;
    object["age"] = record.age;
    object["providersAvailable"] = TextArray(record.providersAvailable);
    object["access"] = record.access;
}

void Serialise(const BRResponseLogin& record, JSONObject& object)
{
    object["session"] = ObjectOf(record.session);
    object["user"] = ObjectOf(record.user);
}

bool TryParse(BRResponseUser& record, const JSONObject& object)
{
    // The required keys, in order; "shortcode" falls back to empty.
    const bool read = ReadWithHandler(
        [&]
        {
            record.brapiID = GetString(object, "brapiID");
            record.shortcode = GetStringWithDefault(object, "shortcode", std::string());
            record.displayName = GetString(object, "displayName");
            record.clan = GetUInt(object, "clan");
            record.country = GetString(object, "country");
            record.continent = GetString(object, "continent");
            record.avatar = GetUInt(object, "avatar");
            record.online = GetBool(object, "online");
            record.onlineApp = GetUInt(object, "onlineApp");
        });
    if (!read)
        return false;

    // The age is optional.
    if (!ReadWithHandler([&] { record.age = GetInt(object, "age"); }))
        record.age = 0;

    // The providers; entries holding an underscore are provider-specific ids, not providers.
    const bool providersRead = ReadWithHandler(
        [&]
        {
            for (const nlohmann::json& element : GetArray(object, "providersAvailable"))
            {
                if (!element.is_string())
                    throw std::runtime_error(std::string("value type is ") + element.type_name() + ", not string");
                const std::string& provider = element.get_ref<const std::string&>();
                if (provider.find('_') == std::string::npos)
                    record.providersAvailable.push_back(provider);
            }
        });
    if (!providersRead)
        return false;

    // The access value is optional.
    if (!ReadWithHandler([&] { record.access = GetUInt(object, "access"); }))
        record.access = 0;

    // Names shown to other players are censored.
    record.displayName = CProfanityFilter::GetCensored(nullptr, record.displayName);
    return true;
}

bool TryParse(BRResponseLogin& record, const JSONObject& object)
{
    auto session = object.find("session");
    if (session == object.end())
    {
        LogReadError(NoMemberText("session"));
        return false;
    }
    if (!session->second.is_object() || !TryParse(record.session, session->second.get_ref<const JSONObject&>()))
        return false;
    auto user = object.find("user");
    if (user == object.end())
    {
        LogReadError(NoMemberText("user"));
        return false;
    }
    if (!user->second.is_object())
        return false;
    return TryParse(record.user, user->second.get_ref<const JSONObject&>());
}

bool TryParse(BRResponseCreate& record, const JSONObject& object)
{
    auto user = object.find("user");
    if (user == object.end())
    {
        LogReadError(NoMemberText("user"));
        return false;
    }
    if (!user->second.is_object())
        return false;
    return TryParse(record.user, user->second.get_ref<const JSONObject&>());
}

bool TryParse(BRResponseZelk&, const JSONObject&)
{
    return true;
}

// --- User operations ---

void Serialise(const BRMessageUserOnline& record, JSONObject& object)
{
    object["sessionID"] = record.sessionID;
    object["duration"] = record.duration;
    object["gamestate"] = record.gamestate;
}
void Serialise(const BRResponseUserOnline& record, JSONObject& object)
{
    object["online"] = ObjectOf(record.online);
}
void Serialise(const BRResponseUserOnlineOnline& record, JSONObject& object)
{
    object["hasSession"] = record.hasSession;
    object["sessionID"] = record.sessionID;
    object["expiresIn"] = record.expiresIn;
}
void Serialise(const BRMessageUserOnlineGamestate&, JSONObject&) {}
void Serialise(const BRResponseUserOnlineGamestate& record, JSONObject& object)
{
    object["gamestate"] = ObjectOf(record.gamestate);
}
void Serialise(const BRResponseUserOnlineGamestateGamestate& record, JSONObject& object)
{
    for (const auto& [state, count] : record.counts)
        object[state] = count;
}
void Serialise(const BRMessageUserReport& record, JSONObject& object)
{
    object["reportedID"] = record.reportedID;
    object["matchID"] = record.matchID;
    object["metaData"] = record.metaData;
}
void Serialise(const BRResponseUserReport& record, JSONObject& object)
{
    object["received"] = record.received;
}
void Serialise(const BRMessageUserOnlineCheck& record, JSONObject& object)
{
    object["brapiID"] = record.brapiID;
}
void Serialise(const BRResponseUserOnlineCheck& record, JSONObject& object)
{
    object["online"] = ObjectOf(record.online);
}
void Serialise(const BRResponseUserOnlineCheckOnline& record, JSONObject& object)
{
    object["hasSession"] = record.hasSession;
    object["sessionID"] = record.sessionID;
    object["expiresIn"] = record.expiresIn;
    object["gamestate"] = record.gamestate;
}
void Serialise(const BRMessageUserCurrent&, JSONObject&) {}
void Serialise(const BRResponseUserCurrent& record, JSONObject& object)
{
    object["user"] = ObjectOf(record.user);
}
void Serialise(const BRMessageUserSearch& record, JSONObject& object)
{
    object["method"] = record.method;
    object["keys"] = TextArray(record.keys);
    object["includeOnlineStatus"] = record.includeOnlineStatus;
}
void Serialise(const BRMessageUserFacebookLongToken& record, JSONObject& object)
{
    object["token"] = record.token;
}
void Serialise(const BRResponseUserFacebookLongToken& record, JSONObject& object)
{
    object["success"] = ObjectOf(record.success);
}
void Serialise(const BRResponseUserFacebookLongTokenSuccess& record, JSONObject& object)
{
    object["token"] = record.token;
    object["expiresIn"] = record.expiresIn;
    object["expiresAt"] = record.expiresAt;
}
void Serialise(const BRMessageSyncGooglePlayID& record, JSONObject& object)
{
    object["accessToken"] = record.accessToken;
    object["googleplayID"] = record.googleplayID;
}
void Serialise(const BRMessageUserZelkGoogleplayIds& record, JSONObject& object)
{
    object["accessToken"] = record.accessToken;
    object["googleplayID"] = record.googleplayID;
}

bool TryParse(BRMessageUserOnline& record, const JSONObject& object)
{
    return ReadWithHandler(
        [&]
        {
            record.sessionID = GetString(object, "sessionID");
            record.duration = GetUInt(object, "duration");
            record.gamestate = GetStringWithDefault(object, "gamestate", std::string());
        });
}
bool TryParse(BRResponseUserOnline& record, const JSONObject& object)
{
    return ReadMember(record.online, object, "online");
}
bool TryParse(BRResponseUserOnlineOnline& record, const JSONObject& object)
{
    return ReadWithHandler(
        [&]
        {
            record.hasSession = GetBool(object, "hasSession");
            record.sessionID = GetString(object, "sessionID");
            record.expiresIn = GetUInt(object, "expiresIn");
        });
}
bool TryParse(BRMessageUserOnlineGamestate&, const JSONObject&)
{
    return true;
}
bool TryParse(BRResponseUserOnlineGamestate& record, const JSONObject& object)
{
    return ReadMember(record.gamestate, object, "gamestate");
}
bool TryParse(BRResponseUserOnlineGamestateGamestate& record, const JSONObject& object)
{
    return ReadWithHandler(
        [&]
        {
            for (const auto& [state, value] : object)
                record.counts[state] = GetUInt(object, state);
        });
}
bool TryParse(BRMessageUserReport& record, const JSONObject& object)
{
    return ReadWithHandler(
        [&]
        {
            record.reportedID = GetString(object, "reportedID");
            record.matchID = GetString(object, "matchID");
            record.metaData = GetString(object, "metaData");
        });
}
bool TryParse(BRResponseUserReport& record, const JSONObject& object)
{
    return ReadWithHandler([&] { record.received = GetBool(object, "received"); });
}
bool TryParse(BRMessageUserOnlineCheck& record, const JSONObject& object)
{
    return ReadWithHandler([&] { record.brapiID = GetString(object, "brapiID"); });
}
bool TryParse(BRResponseUserOnlineCheck& record, const JSONObject& object)
{
    return ReadMember(record.online, object, "online");
}
bool TryParse(BRResponseUserOnlineCheckOnline& record, const JSONObject& object)
{
    return ReadWithHandler(
        [&]
        {
            record.hasSession = GetBool(object, "hasSession");
            record.sessionID = GetString(object, "sessionID");
            record.expiresIn = GetUInt(object, "expiresIn");
            record.gamestate = GetString(object, "gamestate");
        });
}
bool TryParse(BRMessageUserCurrent&, const JSONObject&)
{
    return true;
}
bool TryParse(BRResponseUserCurrent& record, const JSONObject& object)
{
    return ReadMember(record.user, object, "user");
}
bool TryParse(BRMessageUserSearch& record, const JSONObject& object)
{
    return ReadWithHandler(
        [&]
        {
            record.method = GetString(object, "method");
            record.includeOnlineStatus = GetBool(object, "includeOnlineStatus");
        });
}
bool TryParse(BRResponseUserSearch& record, const JSONObject& object)
{
    return ReadWithHandler(
        [&]
        {
            const JSONObject users = GetMap(object, "users");
            for (const auto& [key, value] : users)
            {
                if (!value.is_object())
                    throw std::runtime_error(std::string("value type is ") + value.type_name() + ", not object");
                BRResponseUser user;
                TryParse(user, value.get_ref<const JSONObject&>());
                record.users[key] = std::move(user);
            }
        });
}
bool TryParse(BRMessageUserFacebookLongToken& record, const JSONObject& object)
{
    return ReadWithHandler([&] { record.token = GetString(object, "token"); });
}
bool TryParse(BRResponseUserFacebookLongToken& record, const JSONObject& object)
{
    return ReadMember(record.success, object, "success");
}
bool TryParse(BRResponseUserFacebookLongTokenSuccess& record, const JSONObject& object)
{
    return ReadWithHandler(
        [&]
        {
            record.token = GetString(object, "token");
            record.expiresIn = GetUInt(object, "expiresIn");
            record.expiresAt = GetUInt(object, "expiresAt");
        });
}
bool TryParse(BRMessageSyncGooglePlayID& record, const JSONObject& object)
{
    return ReadWithHandler(
        [&]
        {
            record.accessToken = GetString(object, "accessToken");
            record.googleplayID = GetString(object, "googleplayID");
        });
}
bool TryParse(BRResponseUserSyncGooglePlayID&, const JSONObject&)
{
    return true;
}
bool TryParse(BRResponseUserZelkGoogleplayIds&, const JSONObject&)
{
    return true;
}
} // namespace BRJSON
