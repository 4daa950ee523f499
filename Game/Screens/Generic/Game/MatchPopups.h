#pragma once

#include <memory>

#include "Game/Screens/Generic/Game/GamePopupQueue.h"

class CBaseScreen;
class CMatchContext;
class CPopupEvent;
class CQueueGamePopup;
class CTipPopupEvent;
class CTipScreenClosedEvent;
struct SEndGameScreenData;

// The popups of a match: the queue its events fill, shown one at a time on the HUD once nothing
// else is open there and no tower is being placed; a tip pauses the match and its closing may
// resume it. It shows them over the screen it belongs to.
class CMatchPopups
{
public:
    explicit CMatchPopups(CMatchContext& match) : m_Match(match) {}

    // Shows the next queued popup when the HUD is free; once a frame.
    void ProcessPopUps();
    int GetAllowedChildScreenCount(CBaseScreen* hud) const;
    // Takes the popup over.
    void QueuePopup(std::unique_ptr<CPopupEvent> popup);
    SEndGameScreenData BuildEndGameScreenData(const CPopupEvent& popup) const;
    void HandleEvent(CQueueGamePopup* event, bool& handled);
    void HandleEvent(CTipPopupEvent* event, bool& handled);
    void HandleEvent(CTipScreenClosedEvent* event, bool& handled);
    CGamePopupQueue& GetQueue() { return m_Popups; }
    const CGamePopupQueue& GetQueue() const { return m_Popups; }

private:
    CMatchContext& m_Match;
    CGamePopupQueue m_Popups;
};
