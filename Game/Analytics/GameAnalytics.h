#pragma once

#include <cstdint>
#include <string>

class CGameContext;

// The game's analytics: the device's sampling throttle, the bag's destination handed to the
// analytics facade, the records a start sends ("gameLoad", "bundleError", "DeviceInfo"), and the
// destination taken back from the facade before the bag deletes it. Main thread only.
class CGameAnalytics
{
public:
    explicit CGameAnalytics(const CGameContext& context);

    // --- Start, in this order ---
    // The device's settings; a throttle of 0 (or none) becomes a fresh one from 1 to 100.
    void ReadThrottle();
    // The bag's destination, set up and handed to the facade.
    void AddDestination();
    void SendGameLoad() const;
    // A client on other data than it shipped with is reported once.
    void SendBundleError(const std::string& computedHash, const std::string& expectedHash) const;
    void SendDeviceInfo() const;

    // --- End ---
    // The facade hears that the application goes, and forgets the bag's destination.
    void Remove();

private:
    const CGameContext& m_context;
    uint32_t m_uThrottle = 0;
};
