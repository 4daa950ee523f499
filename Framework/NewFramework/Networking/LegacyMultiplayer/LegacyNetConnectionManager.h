#pragma once

struct SGameTime;

// The older real-time transport, one thread per connection attempt.
class CLegacyNetConnectionManager
{
public:
    CLegacyNetConnectionManager() = default;
    CLegacyNetConnectionManager(const CLegacyNetConnectionManager&) = delete;
    CLegacyNetConnectionManager& operator=(const CLegacyNetConnectionManager&) = delete;

    // Services the connections; once a frame.
    void ProcessConnections(const SGameTime& /*time*/) {}
};
