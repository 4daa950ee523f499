#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBaseTower;
class CCompoundSprite;
class CEventManager;

// An in-match picker laid over the side's map: it takes the side's input, blocks the screens
// beneath, and ends when the match does or the application leaves the foreground.
class CTargetingOverlayScreen : public CQuibsBaseScreen,
                                public CObserver<CWonGameEvent>,
                                public CObserver<CLostGameEvent>,
                                public CObserver<CDisconnectGameEvent>
{
public:
    CTargetingOverlayScreen(const std::string& name, CGameSystemPointers* pointers);
    ~CTargetingOverlayScreen() override;

    // The base screen, then the side's input and the side's match-end events.
    void Init(IScreenData* data) override;
    void ApplicationWillResignActive() override;
    void HandleEvent(CWonGameEvent* event, bool& handled) override;
    void HandleEvent(CLostGameEvent* event, bool& handled) override;
    void HandleEvent(CDisconnectGameEvent* event, bool& handled) override;

protected:
    // The match ended or the application left the foreground.
    virtual void EndTargeting() = 0;
    // The side's event manager where the side has one.
    CEventManager* SideEvents() const;
    // Unloads from the parent the first time; whether this call closed it.
    bool UnloadOnce();
    // Of the towers, the one nearest the point strictly within the radius (on equal distances the
    // earlier one); null when there is none.
    static CBaseTower* NearestTower(const std::vector<CBaseTower*>& towers, CVec2 point, float radius);
    // The reticule, drawn from the layout file in "Assets/JSON/" (empty when it cannot be loaded).
    void CreateReticule(const char* layoutFile);
    // The view dimmed to 15% black.
    static void DrawDim();

    bool m_bClosed = false;
    std::unique_ptr<CCompoundSprite> m_pReticule; // where the picker points
};
