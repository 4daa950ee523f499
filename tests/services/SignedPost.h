#pragma once

#include <string>
#include <utility>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"

// A request signed as a client signs it (under the session when one is given, else without one),
// posted to the services double on the port: the reply's status and the data it carries (null
// when it carries none, status 0 when the double never answered).
inline std::pair<int, nlohmann::json> PostSignedToDouble(int port, const std::string& path, const nlohmann::json& data,
                                                         const std::string& key, const std::string& nonce,
                                                         const std::string& session = "", int appID = 2, int skuID = 43)
{
    const std::string text = data.dump();
    nlohmann::json auth = {{"appID", appID}, {"skuID", skuID}, {"device", nullptr}, {"session", nullptr}};
    if (!session.empty())
        auth["session"] = session;
    const nlohmann::json envelope = {
        {"auth", auth}, {"data", text}, {"nonce", nonce}, {"sig", BRSignature::Generate(session, key, text, nonce)}};
    httplib::Client client("127.0.0.1", port);
    auto result = client.Post(path, envelope.dump(), "application/json");
    if (!result)
        return {0, nullptr};
    const nlohmann::json reply = nlohmann::json::parse(result->body, nullptr, false);
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_string())
        return {result->status, nullptr};
    return {result->status, nlohmann::json::parse(reply["data"].get<std::string>(), nullptr, false)};
}
