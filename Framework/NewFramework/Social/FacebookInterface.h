#pragma once

#include <functional>
#include <string>

#include "Framework/NewFramework/Social/PrivateGameInterface.h"

class CBaseFileIO;
class CTextureManager;
class IHttpRequestManager;

// The social-network interface. This platform has no social network, so it reports itself
// unsupported and its set-up does nothing.
class CFacebookInterface : public CPrivateGameInterface
{
public:
    CFacebookInterface() = default;
    ~CFacebookInterface() override = default;
    CFacebookInterface(const CFacebookInterface&) = delete;
    CFacebookInterface& operator=(const CFacebookInterface&) = delete;

    // Does nothing on this platform.
    virtual void ApplicationDidBecomeActive() {}
    virtual bool FacebookSupported() const { return false; }
    virtual void Init(IHttpRequestManager* /*http*/, CBaseFileIO* /*fileIO*/, CTextureManager* /*textures*/) {}
    // Opens the network's session for the application id; the callback hears the result.
    virtual void CreateSession(const std::string& /*applicationId*/, std::function<void(int)> /*callback*/) {}

    float m_fPictureSize = 64.0f; // side of the profile pictures asked for, in pixels
};

CFacebookInterface* CreateSocialInterface();
