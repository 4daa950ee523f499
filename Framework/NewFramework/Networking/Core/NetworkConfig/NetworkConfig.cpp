#include "Framework/NewFramework/Networking/Core/NetworkConfig/NetworkConfig.h"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"

namespace
{
const nlohmann::json& Member(const nlohmann::json& block, const char* key)
{
    auto found = block.find(key);
    if (found == block.end())
        throw std::runtime_error(std::string("missing key '") + key + "'");
    return *found;
}

double ReadDouble(const nlohmann::json& block, const char* key)
{
    const nlohmann::json& value = Member(block, key);
    if (!value.is_number())
        throw std::runtime_error(std::string("'") + key + "' is not a number");
    return value.get<double>();
}

uint32_t ReadUnsigned(const nlohmann::json& block, const char* key)
{
    const nlohmann::json& value = Member(block, key);
    if (!value.is_number_integer())
        throw std::runtime_error(std::string("'") + key + "' is not an integer");
    uint64_t wide = value.is_number_unsigned() ? value.get<uint64_t>() : static_cast<uint64_t>(value.get<int64_t>());
    return static_cast<uint32_t>(wide);
}

bool ReadBool(const nlohmann::json& block, const char* key)
{
    const nlohmann::json& value = Member(block, key);
    if (!value.is_boolean())
        throw std::runtime_error(std::string("'") + key + "' is not a boolean");
    return value.get<bool>();
}
} // namespace

CNetworkConfig::CNetworkConfig()
{
    LoadFromSKUSettings(nullptr);
}

void CNetworkConfig::SetDefaults()
{
    m_dMinimumSlowdownTimeScale = 0.75;
    m_dInactiveConnectionTimeout = 15.0;
    m_uMaxFailedSendAttempts.store(30);
    m_uMaxFlushAttemptsBeforeShutdown = 10;
    m_bAssertOnAuthorityTimeout = true;
    m_bAssertOnOperationsTimeout = true;
    m_bDropTimedOutQueuedOperations = true;
    m_dAuthorityRequestTimeout = 24.0;
    m_dQueuedOperationsTimeout = 20.0;
    m_uGreenConnectionMaxLatency = 200;
    m_uYellowConnectionMaxLatency = 500;
    m_uOrangeConnectionMaxLatency = 1000;
}

bool CNetworkConfig::LoadFromSKUSettings(const nlohmann::json* settings)
{
    m_bLoaded = false;
    bool read = false;
    if (settings && settings->is_object())
    {
        auto found = settings->find("network_config");
        if (found != settings->end() && !found->is_null())
        {
            try
            {
                const nlohmann::json& block = *found;
                if (!block.is_object())
                    throw std::runtime_error("'network_config' is not an object");
                // Read everything first, so a failure part way keeps no partial values.
                double slowdown = ReadDouble(block, "minimum_slowdown_time_scale");
                double inactive = ReadDouble(block, "inactive_connection_timeout");
                uint32_t maxFailed = ReadUnsigned(block, "max_failed_send_attempts");
                uint32_t maxFlush = ReadUnsigned(block, "max_flush_attempts_before_shutdown");
                bool assertAuthority = ReadBool(block, "assert_on_authority_timeout");
                bool assertOperations = ReadBool(block, "assert_on_operations_timeout");
                bool dropTimedOut = ReadBool(block, "drop_timed_out_queued_operations");
                double authority = ReadDouble(block, "authority_request_timeout");
                double queued = ReadDouble(block, "queued_operations_timeout");
                uint32_t green = ReadUnsigned(block, "green_connection_max_latency");
                uint32_t yellow = ReadUnsigned(block, "yellow_connection_max_latency");
                uint32_t orange = ReadUnsigned(block, "orange_connection_max_latency");

                m_dMinimumSlowdownTimeScale = slowdown;
                m_dInactiveConnectionTimeout = inactive;
                m_uMaxFailedSendAttempts.store(maxFailed);
                m_uMaxFlushAttemptsBeforeShutdown = maxFlush;
                m_bAssertOnAuthorityTimeout = assertAuthority;
                m_bAssertOnOperationsTimeout = assertOperations;
                m_bDropTimedOutQueuedOperations = dropTimedOut;
                m_dAuthorityRequestTimeout = authority;
                m_dQueuedOperationsTimeout = queued;
                m_uGreenConnectionMaxLatency = green;
                m_uYellowConnectionMaxLatency = yellow;
                m_uOrangeConnectionMaxLatency = orange;
                read = true;
            }
            catch (const std::exception& error)
            {
                LOG_ERROR("Error loading network config: %s", error.what());
            }
        }
    }
    if (!read)
        SetDefaults();
    m_bLoaded = true;
    return read;
}
