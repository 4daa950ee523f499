#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

// The records that frame every exchange with the online services: the request envelope with its
// auth block, the reply envelope with its error block, and the session token.

// Who sends a request.
struct BRMessageAuth
{
    std::string session; // the access token; written as null while empty
    std::string device;  // the analytics device id; written as null while empty
    int32_t appID = 0;
    int32_t skuID = 0;
};

// The request envelope: the request body as JSON text, with its nonce and signature.
struct BRMessage
{
    BRMessageAuth auth;
    std::string data;
    std::string sig;
    std::string nonce;
};

struct BRMessageErrorDetails
{
    std::string reason;
    std::string fix;
};

// The error block of a reply; an empty type means no error.
struct BRMessageError
{
    std::string type;
    BRMessageErrorDetails details;
};

// The reply envelope: either an error block, or the reply body as JSON text with its signature.
struct BRMessageResponse
{
    BRMessageError error;
    std::string data;
    std::string sig;
};

// The session token that a login reply carries and the session cache keeps.
struct BRMessageSession
{
    std::string sessionID;
    uint64_t expires = 0; // milliseconds since 1970-01-01 UTC
};

namespace BRJSON
{
void Serialise(const BRMessage& record, JSONObject& object);
void Serialise(const BRMessageAuth& record, JSONObject& object);
void Serialise(const BRMessageSession& record, JSONObject& object);

// Readers of the envelope group: a missing key is logged as "object has no member called '<key>'"
// and a mistyped one ends the read silently.
bool TryParse(BRMessageAuth& record, const JSONObject& object);
// True both for a successful reply (data and sig read) and for an error reply (error type set).
bool TryParse(BRMessageResponse& record, const JSONObject& object);
bool TryParse(BRMessageError& record, const JSONObject& object);
bool TryParse(BRMessageErrorDetails& record, const JSONObject& object);
bool TryParse(BRMessageSession& record, const JSONObject& object);
} // namespace BRJSON
