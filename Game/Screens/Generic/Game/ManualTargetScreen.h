#pragma once

#include "Game/Screens/Generic/Game/TowerPlacement.h"
#include "Game/Screens/Generic/Game/TargetingOverlayScreen.h"

class CBaseTower;
class CCompoundSprite;
struct SManualTargetData;

// The player sets a manual tower's aim: a reticule follows the pointer, held on the local side's
// map, and the tower's target becomes the reticule's spot when the touch ends. The end of the
// match closes it with the tower's old aim kept.
class CManualTargetScreen : public CTargetingOverlayScreen, public CScreenDataReceiver<SManualTargetData>
{
public:
    static constexpr uint32_t kModeManualPassive = 128;

    explicit CManualTargetScreen(CGameSystemPointers* pointers);
    ~CManualTargetScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Input(const SGameTime& time) override;
    void Draw() override;

    // The reticule layout for the tower: the small one for a passive manual tower with a first-path
    // tier, else the large one.
    static const char* ReticuleFileFor(const CBaseTower& tower);

    const CVec2& GetReticulePosition() const { return m_ReticulePosition; }
    const char* GetReticuleFile() const { return m_pReticuleFile; }
    bool WasTouched() const { return m_bTouched; }

private:
    void EndTargeting() override { Close(); }
    void Close();

    bool m_bTouched = false;
    CBaseTower* m_pTower = nullptr;
    CVec2 m_ReticulePosition;
    const char* m_pReticuleFile = nullptr;
};
