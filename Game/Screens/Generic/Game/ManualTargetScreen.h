#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Screens/Generic/Game/TowerPlacement.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBaseTower;
class CCompoundSprite;

// The player sets a manual tower's aim: a reticule follows the pointer, held on the local side's
// map, and the tower's target becomes the reticule's spot when the touch ends. The end of the
// match closes it with the tower's old aim kept.
class CManualTargetScreen : public CQuibsBaseScreen,
                            public CObserver<CWonGameEvent>,
                            public CObserver<CLostGameEvent>,
                            public CObserver<CDisconnectGameEvent>
{
public:
    static constexpr uint32_t kModeManualPassive = 128;

    explicit CManualTargetScreen(CGameSystemPointers* pointers);
    ~CManualTargetScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    void ApplicationWillResignActive() override;
    void HandleEvent(CWonGameEvent* event, bool& handled) override;
    void HandleEvent(CLostGameEvent* event, bool& handled) override;
    void HandleEvent(CDisconnectGameEvent* event, bool& handled) override;

    // The reticule layout for the tower: the small one for a passive manual tower with a first-path
    // tier, else the large one.
    static const char* ReticuleFileFor(const CBaseTower& tower);

    const CVec2& GetReticulePosition() const { return m_ReticulePosition; }
    const char* GetReticuleFile() const { return m_pReticuleFile; }
    bool WasTouched() const { return m_bTouched; }

private:
    void Close();

    bool m_bTouched = false;
    CCompoundSprite* m_pReticule = nullptr; // owned
    CBaseTower* m_pTower = nullptr;         // not owned
    CVec2 m_ReticulePosition;
    const char* m_pReticuleFile = nullptr;
    bool m_bClosed = false;
};
