#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

// Small helpers the game's services share to answer and to read requests. Every read checks the
// kind: a request is outside input.
namespace ServiceReply
{
inline SUserReply Ok(nlohmann::json data)
{
    SUserReply reply;
    reply.data = std::move(data);
    return reply;
}

inline SUserReply Refuse(const std::string& type, const std::string& reason, const std::string& fix = std::string())
{
    SUserReply reply;
    reply.errorType = type;
    reply.reason = reason;
    reply.fix = fix;
    return reply;
}

inline SUserReply NeedsSession()
{
    return Refuse("ERR_NOT_LOGGED_IN", "The session is unknown or has expired", "Log in again");
}

inline SUserReply BadRequest(const std::string& reason)
{
    return Refuse("ERR_INVALID_REQUEST", reason);
}

// The text under the key; false when it is missing or not a text.
inline bool ReadText(const nlohmann::json& request, const char* key, std::string& out)
{
    auto found = request.find(key);
    if (found == request.end() || !found->is_string())
        return false;
    out = found->get<std::string>();
    return true;
}

// A whole number under the key (either sign); false when it is missing or of another kind.
inline bool ReadInteger(const nlohmann::json& request, const char* key, int64_t& out)
{
    auto found = request.find(key);
    if (found == request.end() || !found->is_number_integer())
        return false;
    out = found->get<int64_t>();
    return true;
}
} // namespace ServiceReply
