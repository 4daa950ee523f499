#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace LegacyNet
{
// A host name in the relay operator's domain; deployments set their own.
extern const char* const kDefaultIPv4RewritePattern;

// The relay connect settings of the "network" object of the server settings' "settings" value.
struct SLegacyConnectSettings
{
    std::string ipv4RewritePattern = kDefaultIPv4RewritePattern;
    bool useCustomConnect = true;
    float customConnectTimeout = 5.0f; // seconds
    // The relay's connect port for the RAVoduz roads; 0 when the settings name none, and the queue
    // keeps the port it was made with. Unlike the road itself it follows every document, so a
    // relay whose port is only known from the downloaded settings is reached even though the
    // pack's settings started networking first.
    uint16_t connectPort = 0;

    // Keys that are missing keep their defaults; a mistyped key ends the reading with an error
    // logged, keeping what was read before it.
    static SLegacyConnectSettings FromSettings(const nlohmann::json& settingsValue);
};

// The process-wide copy that connects read; whoever applies new server settings sets it. A
// connect attempt copies it once when it starts.
void SetConnectSettings(const SLegacyConnectSettings& settings);
SLegacyConnectSettings GetConnectSettings();
} // namespace LegacyNet
