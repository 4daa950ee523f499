#pragma once

#include <atomic>
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

// The tunables of the newer real-time road, from the block "network_config" of the server
// settings. Every value falls back to its default whenever the block cannot be read whole.
class CNetworkConfig
{
public:
    CNetworkConfig();

    // `settings` is the whole server-settings object, or null while the settings have not finished
    // downloading. Called at construction and whenever new settings arrive. Answers whether the
    // block was read (false: every value is its default).
    bool LoadFromSKUSettings(const nlohmann::json* settings);

    bool IsLoaded() const { return m_bLoaded; }
    double GetMinimumSlowdownTimeScale() const { return m_dMinimumSlowdownTimeScale; }
    double GetInactiveConnectionTimeout() const { return m_dInactiveConnectionTimeout; }
    // Read on the network thread while a load may write it.
    uint32_t GetMaxFailedSendAttempts() const { return m_uMaxFailedSendAttempts.load(); }
    uint32_t GetMaxFlushAttemptsBeforeShutdown() const { return m_uMaxFlushAttemptsBeforeShutdown; }
    bool GetDropTimedOutQueuedOperations() const { return m_bDropTimedOutQueuedOperations; }
    double GetAuthorityRequestTimeout() const { return m_dAuthorityRequestTimeout; }
    double GetQueuedOperationsTimeout() const { return m_dQueuedOperationsTimeout; }
    uint32_t GetGreenConnectionMaxLatency() const { return m_uGreenConnectionMaxLatency; }
    uint32_t GetYellowConnectionMaxLatency() const { return m_uYellowConnectionMaxLatency; }
    uint32_t GetOrangeConnectionMaxLatency() const { return m_uOrangeConnectionMaxLatency; }

private:
    void SetDefaults();

    bool m_bLoaded = false;
    double m_dMinimumSlowdownTimeScale = 0.75;
    double m_dInactiveConnectionTimeout = 15.0;
    std::atomic<uint32_t> m_uMaxFailedSendAttempts{30};
    uint32_t m_uMaxFlushAttemptsBeforeShutdown = 10;
    bool m_bAssertOnAuthorityTimeout = true;
    bool m_bAssertOnOperationsTimeout = true;
    bool m_bDropTimedOutQueuedOperations = true;
    double m_dAuthorityRequestTimeout = 24.0;
    double m_dQueuedOperationsTimeout = 20.0;
    uint32_t m_uGreenConnectionMaxLatency = 200;
    uint32_t m_uYellowConnectionMaxLatency = 500;
    uint32_t m_uOrangeConnectionMaxLatency = 1000;
};
