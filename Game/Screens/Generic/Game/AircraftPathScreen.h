#pragma once

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Screens/Generic/Game/TargetingOverlayScreen.h"

class CAircraft;
class CCompoundSprite;
class CTextObject;

// What the tower menu opens the aircraft path screen with.
struct SAircraftPathData : public IScreenData
{
    CAircraft* aircraft = nullptr;
    bool coverBelow = false;
    int playerIndex = 0;
    int firstStep = 0; // 0 a patrol (A then B), 2 one spot to hold
};

// The player sets an aircraft's patrol points or the spot it holds: a reticule follows the pointer
// on the local side's map and a release fixes the point. A finished patrol is given to the
// aircraft and sent to the opponent relative to the launching tower.
class CAircraftPathScreen : public CTargetingOverlayScreen,
                            public CObserver<CTowerRemovedEvent>,
                            public CScreenDataReceiver<SAircraftPathData>
{
public:
    static constexpr float kEdgeMargin = 10.0f;

    explicit CAircraftPathScreen(CGameSystemPointers* pointers);
    ~CAircraftPathScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    void BackButtonPressed() override;
    using CTargetingOverlayScreen::HandleEvent;
    void HandleEvent(CTowerRemovedEvent* event, bool& handled) override;

    // Moves the current point, and fixes it on a release inside the map.
    void UpdatePoint(CVec2 point, bool released, const SGameTime& time);

    int GetStep() const { return m_Step; }
    const CVec2& GetPointA() const { return m_PointA; }
    const CVec2& GetPointB() const { return m_PointB; }
    CTextObject* GetPrompt() const { return m_pPrompt; }

private:
    void EndTargeting() override { Close(true); }
    void Close(bool resetInput);

    CAircraft* m_pAircraft = nullptr;
    CTextObject* m_pPrompt = nullptr; // owned; only for a patrol
    CVec2 m_PointA{-100.0f, -100.0f};
    CVec2 m_PointB{-100.0f, -100.0f};
    int m_Step = 0;
};
