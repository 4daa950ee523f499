#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Events/Event.h"

// A web page shown over the game. This platform has no web view: the page is logged, never shown,
// so whoever waits for it to close goes on at once.
class C_WebPopupInterface
{
public:
    virtual ~C_WebPopupInterface() = default;

    // Shows the page centred on the point; true when it will show.
    virtual bool ShowWebPopup(const std::string& url, float x, float y);
    // Whether the page is on screen.
    virtual bool IsVisible() const { return false; }
    // Once a frame while the popup exists, with the frame time in seconds.
    virtual void Update(float /*seconds*/) {}

    // The last page asked for; empty until one was.
    const std::string& GetLastURL() const { return m_sLastURL; }

protected:
    std::string m_sLastURL;
};

// The platform's web popup, or null where a platform can have none.
std::unique_ptr<C_WebPopupInterface> Create_C_WebPopupInterface();

// Asks the owner of a web popup to draw it this frame.
class CDrawWebPopup : public IEvent
{
};
