#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

// The records of the user service: a provider's login, create and zelk requests, the user record
// and the replies that carry it, and the user operations (online mark and checks, current user,
// search, provider tokens).

// --- Login requests, one per identity provider (written only) ---
struct BRMessageUserLoginFacebook
{
    std::string accessToken;
};
struct BRMessageUserLoginGamecenter
{
    std::string identifier;
    std::string confirmation;
};
struct BRMessageUserLoginAppleSignIn
{
    std::string identifier;
    std::string confirmation;
};
struct BRMessageUserLoginGoogleplay
{
    std::string identifier;
    std::string confirmation;
};
struct BRMessageUserLoginGamecircle
{
    std::string identifier;
    std::string confirmation;
};
struct BRMessageUserLoginSteam
{
    std::string identifier;
    std::string confirmation; // md5 of the identifier's text
};

// --- Create requests ---
struct BRMessageUserCreateFacebook
{
    std::string accessToken;
    std::string displayName;
};
struct BRMessageUserCreateGamecenter
{
    std::string username;
    std::string identifier;
    std::string confirmation;
};
struct BRMessageUserCreateAppleSignIn
{
    std::string username;
    std::string identifier;
    std::string confirmation;
};
struct BRMessageUserCreateGoogleplay
{
    std::string username;
    std::string identifier;
    std::string confirmation;
};
struct BRMessageUserCreateGamecircle
{
    std::string username;
    std::string identifier;
    std::string confirmation;
};
struct BRMessageUserCreateSteam
{
    std::string username;
    std::string identifier;
    std::string confirmation;
};

// --- Zelk requests: attach the identity to the session's account ---
struct BRMessageUserZelkFacebookSession
{
    std::string accessToken;
};
struct BRMessageUserZelkGamecenterSession
{
    std::string identifier;
    std::string confirmation;
};
struct BRMessageUserZelkAppleSignInSession
{
    std::string provider;
    std::string identifier;
    std::string confirmation;
};
struct BRMessageUserZelkGoogleplaySession
{
    std::string identifier;
    std::string confirmation;
};
struct BRMessageUserZelkGamecircleSession
{
    std::string identifier;
    std::string confirmation;
};
struct BRMessageUserZelkSteamSession
{
    std::string identifier;
    std::string confirmation;
};
// Written as {"identifiers": [first, second]}.
struct BRMessageUserZelkGamecenterMerge
{
    std::string first;
    std::string second;
};

// A user as the service describes it.
struct BRResponseUser
{
    std::string brapiID{}; // empty when nobody is signed in
    std::string shortcode{};
    std::string displayName{}; // censored after a complete read
    uint64_t clan = 0;
    std::string country{};
    std::string continent{};
    uint64_t avatar = 0;
    bool online = false;
    uint64_t onlineApp = 0;
    std::vector<std::string> providersAvailable{}; // entries holding "_" are dropped when read
    uint64_t access = 0;
    int64_t age = 0;
};

// The reply to a login; also what the session cache keeps.
struct BRResponseLogin
{
    BRResponseUser user;
    BRMessageSession session;
};

struct BRResponseCreate
{
    BRResponseUser user;
};

struct BRResponseZelk
{
};

// --- User operations ---
struct BRMessageUserOnline
{
    std::string sessionID;
    uint64_t duration = 0;
    std::string gamestate;
};
struct BRResponseUserOnlineOnline
{
    bool hasSession = false;
    std::string sessionID;
    uint64_t expiresIn = 0;
};
struct BRResponseUserOnline
{
    BRResponseUserOnlineOnline online;
};

struct BRMessageUserOnlineGamestate
{
};
// Online players by the game state they report.
struct BRResponseUserOnlineGamestateGamestate
{
    std::map<std::string, uint64_t> counts;
};
struct BRResponseUserOnlineGamestate
{
    BRResponseUserOnlineGamestateGamestate gamestate;
};

struct BRMessageUserOnlineCheck
{
    std::string brapiID;
};
struct BRResponseUserOnlineCheckOnline
{
    bool hasSession = false;
    std::string sessionID;
    uint64_t expiresIn = 0;
    std::string gamestate;
};
struct BRResponseUserOnlineCheck
{
    BRResponseUserOnlineCheckOnline online;
};

// A report of another player: whom, in which match, and the match's details as compact JSON.
struct BRMessageUserReport
{
    std::string reportedID;
    std::string matchID;
    std::string metaData;
};
struct BRResponseUserReport
{
    bool received = false;
};

struct BRMessageUserCurrent
{
};
struct BRResponseUserCurrent
{
    BRResponseUser user;
};

struct BRMessageUserSearch
{
    std::string method;
    std::vector<std::string> keys;
    bool includeOnlineStatus = false;
};
struct BRResponseUserSearch
{
    std::map<std::string, BRResponseUser> users; // by the searched key
};

struct BRMessageUserFacebookLongToken
{
    std::string token;
};
struct BRResponseUserFacebookLongTokenSuccess
{
    std::string token;
    uint64_t expiresIn = 0;
    uint64_t expiresAt = 0;
};
struct BRResponseUserFacebookLongToken
{
    BRResponseUserFacebookLongTokenSuccess success;
};

struct BRMessageSyncGooglePlayID
{
    std::string accessToken;
    std::string googleplayID;
};
struct BRMessageUserZelkGoogleplayIds
{
    std::string accessToken;
    std::string googleplayID;
};
struct BRResponseUserSyncGooglePlayID
{
};
struct BRResponseUserZelkGoogleplayIds
{
};

namespace BRJSON
{
void Serialise(const BRMessageUserLoginFacebook& record, JSONObject& object);
void Serialise(const BRMessageUserLoginGamecenter& record, JSONObject& object);
void Serialise(const BRMessageUserLoginAppleSignIn& record, JSONObject& object);
void Serialise(const BRMessageUserLoginGoogleplay& record, JSONObject& object);
void Serialise(const BRMessageUserLoginGamecircle& record, JSONObject& object);
void Serialise(const BRMessageUserLoginSteam& record, JSONObject& object);
void Serialise(const BRMessageUserCreateFacebook& record, JSONObject& object);
void Serialise(const BRMessageUserCreateGamecenter& record, JSONObject& object);
void Serialise(const BRMessageUserCreateAppleSignIn& record, JSONObject& object);
void Serialise(const BRMessageUserCreateGoogleplay& record, JSONObject& object);
void Serialise(const BRMessageUserCreateGamecircle& record, JSONObject& object);
void Serialise(const BRMessageUserCreateSteam& record, JSONObject& object);
void Serialise(const BRMessageUserZelkFacebookSession& record, JSONObject& object);
void Serialise(const BRMessageUserZelkGamecenterSession& record, JSONObject& object);
void Serialise(const BRMessageUserZelkAppleSignInSession& record, JSONObject& object);
void Serialise(const BRMessageUserZelkGoogleplaySession& record, JSONObject& object);
void Serialise(const BRMessageUserZelkGamecircleSession& record, JSONObject& object);
void Serialise(const BRMessageUserZelkSteamSession& record, JSONObject& object);
void Serialise(const BRMessageUserZelkGamecenterMerge& record, JSONObject& object);
void Serialise(const BRResponseUser& record, JSONObject& object);
void Serialise(const BRResponseLogin& record, JSONObject& object);

void Serialise(const BRMessageUserOnline& record, JSONObject& object);
void Serialise(const BRResponseUserOnline& record, JSONObject& object);
void Serialise(const BRResponseUserOnlineOnline& record, JSONObject& object);
void Serialise(const BRMessageUserOnlineGamestate& record, JSONObject& object);
void Serialise(const BRResponseUserOnlineGamestate& record, JSONObject& object);
void Serialise(const BRResponseUserOnlineGamestateGamestate& record, JSONObject& object);
void Serialise(const BRMessageUserOnlineCheck& record, JSONObject& object);
void Serialise(const BRMessageUserReport& record, JSONObject& object);
void Serialise(const BRResponseUserReport& record, JSONObject& object);
void Serialise(const BRResponseUserOnlineCheck& record, JSONObject& object);
void Serialise(const BRResponseUserOnlineCheckOnline& record, JSONObject& object);
void Serialise(const BRMessageUserCurrent& record, JSONObject& object);
void Serialise(const BRResponseUserCurrent& record, JSONObject& object);
void Serialise(const BRMessageUserSearch& record, JSONObject& object);
void Serialise(const BRMessageUserFacebookLongToken& record, JSONObject& object);
void Serialise(const BRResponseUserFacebookLongToken& record, JSONObject& object);
void Serialise(const BRResponseUserFacebookLongTokenSuccess& record, JSONObject& object);
void Serialise(const BRMessageSyncGooglePlayID& record, JSONObject& object);
void Serialise(const BRMessageUserZelkGoogleplayIds& record, JSONObject& object);

bool TryParse(BRResponseUser& record, const JSONObject& object);
bool TryParse(BRResponseLogin& record, const JSONObject& object);
bool TryParse(BRResponseCreate& record, const JSONObject& object);
bool TryParse(BRResponseZelk& record, const JSONObject& object);

bool TryParse(BRMessageUserOnline& record, const JSONObject& object);
bool TryParse(BRResponseUserOnline& record, const JSONObject& object);
bool TryParse(BRResponseUserOnlineOnline& record, const JSONObject& object);
bool TryParse(BRMessageUserOnlineGamestate& record, const JSONObject& object);
bool TryParse(BRResponseUserOnlineGamestate& record, const JSONObject& object);
bool TryParse(BRResponseUserOnlineGamestateGamestate& record, const JSONObject& object);
bool TryParse(BRMessageUserOnlineCheck& record, const JSONObject& object);
bool TryParse(BRMessageUserReport& record, const JSONObject& object);
bool TryParse(BRResponseUserReport& record, const JSONObject& object);
bool TryParse(BRResponseUserOnlineCheck& record, const JSONObject& object);
bool TryParse(BRResponseUserOnlineCheckOnline& record, const JSONObject& object);
bool TryParse(BRMessageUserCurrent& record, const JSONObject& object);
bool TryParse(BRResponseUserCurrent& record, const JSONObject& object);
bool TryParse(BRMessageUserSearch& record, const JSONObject& object);
bool TryParse(BRResponseUserSearch& record, const JSONObject& object);
bool TryParse(BRMessageUserFacebookLongToken& record, const JSONObject& object);
bool TryParse(BRResponseUserFacebookLongToken& record, const JSONObject& object);
bool TryParse(BRResponseUserFacebookLongTokenSuccess& record, const JSONObject& object);
bool TryParse(BRMessageSyncGooglePlayID& record, const JSONObject& object);
bool TryParse(BRResponseUserSyncGooglePlayID& record, const JSONObject& object);
bool TryParse(BRResponseUserZelkGoogleplayIds& record, const JSONObject& object);
} // namespace BRJSON
