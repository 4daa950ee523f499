#pragma once

// The social-network interface.
class CFacebookInterface
{
public:
    CFacebookInterface() = default;
    virtual ~CFacebookInterface() = default;
    CFacebookInterface(const CFacebookInterface&) = delete;
    CFacebookInterface& operator=(const CFacebookInterface&) = delete;

    // Does nothing on this platform.
    virtual void ApplicationDidBecomeActive() {}
};

CFacebookInterface* CreateSocialInterface();
