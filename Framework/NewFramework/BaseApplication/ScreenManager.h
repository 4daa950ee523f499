#pragma once

#include <sstream>
#include <string>

#include "Framework/NewFramework/AdServer/AdListener.h"
#include "Framework/NewFramework/BaseApplication/BaseScreen.h"

struct SGameTime;

// The root of the screen tree. Its pointer record is a copy of the application's, with itself as
// the screen manager, so every screen loaded below it reaches it. It is never initialised,
// shown, processed, given input or drawn itself.
class CScreenManager : public CBaseScreen, public IAdListener
{
public:
    explicit CScreenManager(IBasePointers* pointers);

    // One frame of the screen tree: transitions, input, processing, drawing and clean-up.
    void Tick(const SGameTime& time);

    // While an ad shows nothing is drawn.
    void AdStarted() override;
    virtual void AdEnded(bool completed);
    void AdEnded(bool completed, eAdWatchType type) override;
    bool IsShowingAd() const { return m_bShowingAd; }

    // The name of the last top-level screen, or "NONE".
    std::string GetTopScreenName() const;
    // One line per screen below root (the manager when null), one blank more per level.
    std::string GetScreenListDisplayString(CBaseScreen* root, std::string prefix);
    void PrintTree(std::stringstream& out);
    using CBaseScreen::PrintTree;

private:
    bool m_bShowingAd = false;
};
