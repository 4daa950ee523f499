#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Screens/Phone/QuibSpawningScreen_SidePanel.h"

class CSprite;

// The phone's quib sending panel, opened on demand from the HUD's quib button: the side panel
// against the play area's edge with a close marker beside it. It blocks the input of the screens
// behind it and closes on a touch that starts and ends outside it, the back key, or the end of the
// match.
class CQuibSpawningScreen_Phone : public CQuibSpawningScreen_SidePanel,
                                  public CObserver<CWonGameEvent>,
                                  public CObserver<CLostGameEvent>,
                                  public CObserver<CDisconnectGameEvent>
{
public:
    explicit CQuibSpawningScreen_Phone(CGameSystemPointers* pointers);
    ~CQuibSpawningScreen_Phone() override;

    void Uninit() override;
    void Input(const SGameTime& time) override;
    bool HandleBackButton() override;
    void InitLayout() override;
    void HandleEvent(CWonGameEvent* event, bool& handled) override;
    void HandleEvent(CLostGameEvent* event, bool& handled) override;
    void HandleEvent(CDisconnectGameEvent* event, bool& handled) override;
    void Close();

    // --- Queries ---
    CSprite* GetBackground() const { return m_pBackground; }
    CSprite* GetCloseMarker() const { return m_pCloseMarker; }
    CBasePositionableObject* GetIncomeTextContainer() const { return m_pIncomeTextContainer; }

protected:
    CBasePositionableObject* GetPanelNode() const override;
    CVec2 GetPanelSize() const override;
    SPanelNumbers NumbersWithPowers() const override { return {3, 0.35f, -80.0f, 0.0f, -8.0f, 2.0f, 59.0f, 4}; }
    SPanelNumbers NumbersWithoutPowers() const override { return {4, 0.45f, -60.0f, -0.28f, -1.0f, 4.0f, 0.0f, 4}; }

private:
    CSprite* m_pBackground = nullptr;  // child of the root node
    CSprite* m_pCloseMarker = nullptr; // child of the background
};
