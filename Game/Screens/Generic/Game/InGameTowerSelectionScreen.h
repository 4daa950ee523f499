#pragma once

#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Objects/Weapons/WeaponTasks/InGameTowerSelectionData.h"
#include "Game/Screens/Generic/Game/TargetingOverlayScreen.h"

class CBaseTower;
class CColouredQuad;
class CCompoundSprite;
class CMap;
class CWeapon;
struct SInGameTowerSelectionData;

// The player picks one of their towers and drags it to a new spot; on a valid release the
// aircraft flies there carrying it and the opponent is told. Escape, a touch far from every
// movable tower, the end of the match or the loss of the dragged tower cancel, and the ability
// is given back. The aircraft and its weapon are borrowed: the screen never deletes them.
class CInGameTowerSelectionScreen : public CTargetingOverlayScreen,
                                    public CObserver<CTowerRemovedEvent>,
                                    public CScreenDataReceiver<SInGameTowerSelectionData>
{
public:
    static constexpr float kPickRadius = 65.0f;

    enum eState : int
    {
        STATE_IDLE = 0,
        STATE_DRAGGING = 1,
    };

    explicit CInGameTowerSelectionScreen(CGameSystemPointers* pointers);
    ~CInGameTowerSelectionScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Input(const SGameTime& time) override;
    void Process(const SGameTime& time) override;
    void Draw() override;
    void BackButtonPressed() override;
    using CTargetingOverlayScreen::HandleEvent;
    void HandleEvent(CTowerRemovedEvent* event, bool& handled) override;

    // Unloads, resets the input and, for a cancel, gives the ability back.
    void Close(bool cancel);
    // The movable towers; with a radius above 0 only those strictly within it of the point.
    void GetValidTowers(std::vector<CBaseTower*>& out, CVec2 point, float radius) const;

    const SInGameTowerSelectionData& GetData() const { return m_Data; }
    int GetState() const { return m_State; }
    CBaseTower* GetSelectedTower() const { return m_pSelected; }
    bool IsSpotValid() const { return m_bSpotValid; }
    bool IsClosed() const { return m_bClosed; }
    float GetWarningAlpha() const;

private:
    void EndTargeting() override { Close(true); }
    bool IsMovable(const CBaseTower& tower) const;
    void CompleteMove(const CVec2& point);
    // The weapon's current state counts as over.
    void EndWeaponCooldown();

    SInGameTowerSelectionData m_Data;
    CBaseTower* m_pSelected = nullptr; // borrowed
    bool m_bSpotValid = false;
    CMap* m_pMap = nullptr; // borrowed
    float m_TextCentre = 0.0f;
    bool m_bTakeOverPending = false;
    bool m_bRestartCooldown = false;
    CColouredQuad* m_pOpponentHalf = nullptr; // owned
    float m_WarningTimer = 0.0f;
    int m_State = STATE_IDLE;
};
