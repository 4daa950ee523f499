#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/BRJSON.h"

namespace BRJSON
{
namespace
{
// The envelope group looks every key up itself: a missing key is logged once, as a missing member.
const nlohmann::json* Lookup(const JSONObject& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end())
    {
        LogReadError(NoMemberText(key));
        return nullptr;
    }
    return &found->second;
}

bool ReadString(const nlohmann::json* value, std::string& out)
{
    if (!value || !value->is_string())
        return false;
    out = value->get_ref<const std::string&>();
    return true;
}

nlohmann::json TextOrNull(const std::string& text)
{
    return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(text);
}
} // namespace

void Serialise(const BRMessage& record, JSONObject& object)
{
    JSONObject auth;
    Serialise(record.auth, auth);
    object["auth"] = std::move(auth);
    object["sig"] = record.sig;
    object["data"] = record.data;
    object["nonce"] = record.nonce;
}

void Serialise(const BRMessageAuth& record, JSONObject& object)
{
    object["session"] = TextOrNull(record.session);
    object["device"] = TextOrNull(record.device);
    object["appID"] = static_cast<int64_t>(record.appID);
    object["skuID"] = static_cast<int64_t>(record.skuID);
}

void Serialise(const BRMessageSession& record, JSONObject& object)
{
    object["sessionID"] = record.sessionID;
    object["expires"] = record.expires;
}

bool TryParse(BRMessageAuth&, const JSONObject&)
{
    return true;
}

bool TryParse(BRMessageResponse& record, const JSONObject& object)
{
    // The error block: missing is logged, null is no error, anything but an object is passed over.
    if (const nlohmann::json* error = Lookup(object, "error"))
    {
        if (error->is_object())
            TryParse(record.error, error->get_ref<const JSONObject&>());
    }

    // An error reply carries no data to check.
    if (!record.error.type.empty())
        return true;

    // The data and its signature must both be there.
    const nlohmann::json* data = Lookup(object, "data");
    if (!data)
        return false;
    const nlohmann::json* sig = Lookup(object, "sig");
    if (!sig)
        return false;

    // Both as strings.
    if (!ReadString(data, record.data))
        return false;
    return ReadString(sig, record.sig);
}

bool TryParse(BRMessageError& record, const JSONObject& object)
{
    const bool typeRead = ReadString(Lookup(object, "type"), record.type);
    const nlohmann::json* details = Lookup(object, "details");
    if (!details || !details->is_object())
        return false;
    const bool detailsRead = TryParse(record.details, details->get_ref<const JSONObject&>());
    return typeRead && detailsRead;
}

bool TryParse(BRMessageErrorDetails& record, const JSONObject& object)
{
    const bool reasonRead = ReadString(Lookup(object, "reason"), record.reason);
    const bool fixRead = ReadString(Lookup(object, "fix"), record.fix);
    return reasonRead && fixRead;
}

bool TryParse(BRMessageSession& record, const JSONObject& object)
{
    const nlohmann::json* sessionID = Lookup(object, "sessionID");
    if (!sessionID)
        return false;
    const nlohmann::json* expires = Lookup(object, "expires");
    if (!expires)
        return false;
    if (!ReadString(sessionID, record.sessionID))
        return false;
    if (!expires->is_number_integer())
        return false;
    record.expires =
        expires->is_number_unsigned() ? expires->get<uint64_t>() : static_cast<uint64_t>(expires->get<int64_t>());
    return true;
}
} // namespace BRJSON
