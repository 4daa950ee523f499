#pragma once

#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Screens/QuibsBaseScreen.h"

// The base of the screens through which the player drags something onto the map. It keeps the
// dead zones where nothing may be dropped, blocks the HUD's tower selection from Init to Uninit,
// and cancels the placement when the match ends, the opponent drops or the application goes
// inactive; what cancelling means is the subclass's.
class PlacementScreen : public CQuibsBaseScreen,
                        public CObserver<CWonGameEvent>,
                        public CObserver<CLostGameEvent>,
                        public CObserver<CDisconnectGameEvent>
{
public:
    PlacementScreen(const std::string& name, CGameSystemPointers* pointers);
    ~PlacementScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void ApplicationWillResignActive() override;

    // A screen rectangle where nothing may be dropped.
    void AddDeadZone(const RectStruct& zone) { m_DeadZones.push_back(zone); }
    const std::vector<RectStruct>& GetDeadZones() const { return m_DeadZones; }

    // Abandons what is being placed and unloads the screen.
    virtual void CancelPlacement() = 0;

    // The end of the match cancels; the event stays unhandled so the others still hear it.
    void HandleEvent(CWonGameEvent* event, bool& handled) override;
    void HandleEvent(CLostGameEvent* event, bool& handled) override;
    void HandleEvent(CDisconnectGameEvent* event, bool& handled) override;

protected:
    // The first screen of the name in the whole tree this screen hangs in, or null.
    CBaseScreen* FindScreenInTree(const std::string& name);

    std::vector<RectStruct> m_DeadZones;

private:
    void ChangeHudBlock(int delta);
};
