#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Screens/Phone/TowerSelectionScreen_SidePanel.h"

class CSprite;

// The phone's tower panel, opened for one choice from the HUD's "Towers" button: the side panel
// against the play area's edge on the HUD's side background, with a close marker beside it. It
// blocks the input of the screens behind it and closes on a tap outside it, a drag of an available
// tower off a row, the back key, a finished placement or the end of the match. While a power
// places its tower it hides and waits for that placement.
class CTowerSelectionScreen_Phone : public CTowerSelectionScreen_SidePanel,
                                    public CObserver<CWonGameEvent>,
                                    public CObserver<CLostGameEvent>,
                                    public CObserver<CDisconnectGameEvent>
{
public:
    explicit CTowerSelectionScreen_Phone(CGameSystemPointers* pointers);
    ~CTowerSelectionScreen_Phone() override;

    void Uninit() override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void InitLayout() override;
    void ScrollerDraggedOffItem(CDynamicScroller* scroller, int item) override;
    void HandleEvent(CTowerPlacementDone* event, bool& handled) override;
    void HandleEvent(CWonGameEvent* event, bool& handled) override;
    void HandleEvent(CLostGameEvent* event, bool& handled) override;
    void HandleEvent(CDisconnectGameEvent* event, bool& handled) override;

    // Draws nothing and takes no input until the next placement ends, which then closes it.
    void HideUntilTowerPlacementDone();
    void Close();

    // --- Queries ---
    CSprite* GetPanel() const { return m_pPanel; }
    CSprite* GetCloseMarker() const { return m_pCloseMarker; }
    bool IsShown() const { return m_bVisible; }
    bool TakesInput() const { return m_bInput; }

protected:
    CBasePositionableObject* GetRowParent() const override;
    float GetRowBase() const override { return -10.0f; }

private:
    CSprite* m_pPanel = nullptr;       // child of the root node
    CSprite* m_pCloseMarker = nullptr; // child of the panel
    bool m_bVisible = true;
    bool m_bInput = true;
};
