#pragma once

#include <ctime>
#include <string>
#include <utility>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Http/Signing.h"

// Signed requests to the double built by hand, as the client builds them, for tests that need
// to send what the client never would.
class CSignedCalls
{
public:
    static constexpr const char* kKey = "0123456789ABCDEF"; // the placeholder key both sides default to

    explicit CSignedCalls(int port = 0) : m_port(port) {}
    void SetPort(int port) { m_port = port; }
    // Calls made side by side need nonces apart: each its own run start.
    void SetRunStart(long long seconds) { m_runStart = seconds; }

    // A nonce as the client makes it: a counter, the start of the run (seconds since 1970), boot time.
    std::string NextNonce() { return std::to_string(++m_counter) + ":" + std::to_string(m_runStart) + ":7"; }

    // The signed envelope of the data text.
    static nlohmann::json Envelope(const std::string& text, const std::string& nonce, const std::string& session)
    {
        nlohmann::json auth = {{"appID", 2}, {"skuID", 43}, {"device", nullptr}, {"session", nullptr}};
        if (!session.empty())
            auth["session"] = session;
        return {{"auth", auth},
                {"data", text},
                {"nonce", nonce},
                {"sig", ServicesSigning::Md5Hex(session + kKey + text + nonce)}};
    }

    // Posts a raw body; the status (0 when no answer came) and the body.
    std::pair<int, std::string> PostRaw(const std::string& path, const std::string& body)
    {
        httplib::Client client("127.0.0.1", m_port);
        client.set_read_timeout(30, 0);
        auto result = client.Post(path, body, "application/json");
        if (!result)
            return {0, std::string()};
        return {result->status, result->body};
    }

    // Posts a signed request; the status and the reply's data, or its error block.
    std::pair<int, nlohmann::json> Call(const std::string& path, const nlohmann::json& data,
                                        const std::string& session = std::string())
    {
        return CallText(path, data.dump(), session);
    }
    std::pair<int, nlohmann::json> CallText(const std::string& path, const std::string& text,
                                            const std::string& session = std::string())
    {
        return Decode(PostRaw(path, Envelope(text, NextNonce(), session).dump()));
    }

    static std::pair<int, nlohmann::json> Decode(const std::pair<int, std::string>& answer)
    {
        const nlohmann::json reply = nlohmann::json::parse(answer.second, nullptr, false);
        if (!reply.is_object())
            return {answer.first, nullptr};
        if (reply.contains("error") && reply["error"].is_object())
            return {answer.first, reply["error"]};
        if (!reply.contains("data") || !reply["data"].is_string())
            return {answer.first, nullptr};
        return {answer.first, nlohmann::json::parse(reply["data"].get<std::string>(), nullptr, false)};
    }

    // A new account through the Steam routes, and a session of it: {brapiID, session}.
    std::pair<std::string, std::string> MakePlayer(const std::string& name, const std::string& steamID)
    {
        const nlohmann::json identity = {{"identifier", steamID}, {"confirmation", ServicesSigning::Md5Hex(steamID)}};
        nlohmann::json create = identity;
        create["username"] = name;
        Call("/user/create/steam", create);
        return LogIn(steamID);
    }
    // The account and a new session; `session`, one of the account's, binds an older double's
    // account to the proof.
    std::pair<std::string, std::string> LogIn(const std::string& steamID, const std::string& session = std::string())
    {
        const nlohmann::json identity = {{"identifier", steamID}, {"confirmation", ServicesSigning::Md5Hex(steamID)}};
        auto [status, login] = Call("/user/login/steam", identity, session);
        if (status != 200 || !login.is_object() || !login.contains("session"))
            return {};
        return {login["user"]["brapiID"].get<std::string>(), login["session"]["sessionID"].get<std::string>()};
    }

private:
    int m_port = 0;
    int m_counter = 0;
    long long m_runStart = static_cast<long long>(std::time(nullptr));
};
