#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"

#include <mutex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"

namespace LegacyNet
{
const char* const kDefaultIPv4RewritePattern = "relay-{}-{}-{}-{}.relay.kesh5.invalid";

namespace
{
std::mutex s_settingsMutex;
SLegacyConnectSettings s_settings;
} // namespace

SLegacyConnectSettings SLegacyConnectSettings::FromSettings(const nlohmann::json& settingsValue)
{
    SLegacyConnectSettings settings;
    if (!settingsValue.is_object())
        return settings;
    auto network = settingsValue.find("network");
    if (network == settingsValue.end() || !network->is_object())
        return settings;
    try
    {
        if (auto value = network->find("ipv4_rewrite_pattern"); value != network->end())
        {
            if (!value->is_string())
                throw std::runtime_error("'ipv4_rewrite_pattern' is not a string");
            settings.ipv4RewritePattern = value->get<std::string>();
        }
        if (auto value = network->find("use_custom_connect"); value != network->end())
        {
            if (!value->is_boolean())
                throw std::runtime_error("'use_custom_connect' is not a boolean");
            settings.useCustomConnect = value->get<bool>();
        }
        if (auto value = network->find("custom_connect_timeout"); value != network->end())
        {
            if (!value->is_number())
                throw std::runtime_error("'custom_connect_timeout' is not a number");
            settings.customConnectTimeout = value->get<float>();
        }
        if (auto value = network->find("ravoduz_connect_port"); value != network->end())
        {
            // A document built in code holds a positive number as a signed one.
            const bool unsignedNumber =
                value->is_number_unsigned() || (value->is_number_integer() && value->get<int64_t>() >= 0);
            if (!unsignedNumber)
                throw std::runtime_error("'ravoduz_connect_port' is not an unsigned number");
            // Kept as its low 16 bits, as the road's own reading keeps it.
            settings.connectPort = static_cast<uint16_t>(value->get<uint64_t>() & 0xFFFF);
        }
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("Error reading the relay connect settings: %s", error.what());
    }
    return settings;
}

void SetConnectSettings(const SLegacyConnectSettings& settings)
{
    std::lock_guard<std::mutex> lock(s_settingsMutex);
    s_settings = settings;
}

SLegacyConnectSettings GetConnectSettings()
{
    std::lock_guard<std::mutex> lock(s_settingsMutex);
    return s_settings;
}
} // namespace LegacyNet
