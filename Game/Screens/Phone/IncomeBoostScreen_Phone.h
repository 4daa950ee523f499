#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Screens/Generic/Game/IncomeBoostScreen.h"

class CSprite;

// The narrow phone's income-boost panel: a pop-over beside the play area with its own background
// and close mark, dismissed by a tap outside it, the back key or the end of the match.
class CIncomeBoostScreen_Phone : public CIncomeBoostScreen,
                                 public CObserver<CWonGameEvent>,
                                 public CObserver<CLostGameEvent>,
                                 public CObserver<CDisconnectGameEvent>
{
public:
    explicit CIncomeBoostScreen_Phone(CGameSystemPointers* pointers);

    void InitLayout() override;
    // The buttons; a tap that starts and ends outside the panel closes it.
    void Input(const SGameTime& time) override;
    // Closes the panel unless it is hidden or gone.
    bool HandleBackButton() override;
    void HandleEvent(CWonGameEvent* event, bool& handled) override;
    void HandleEvent(CLostGameEvent* event, bool& handled) override;
    void HandleEvent(CDisconnectGameEvent* event, bool& handled) override;
    // Unloads the screen.
    void Close();

    CSprite* GetBackground() const { return m_pBackground; }

private:
    CSprite* m_pBackground = nullptr; // child of the root
};
