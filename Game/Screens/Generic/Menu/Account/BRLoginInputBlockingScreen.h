#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Screens/QuibsBaseScreen.h"

// Stands in front of everything while the online login runs (the login page, the provider's
// sign-in, the account requests), so that no button behind it starts anything meanwhile. It has
// nothing to show and goes as soon as the session reports how the login ended.
class CBRLoginInputBlockingScreen : public CQuibsBaseScreen, public CObserver<LoginCompleted>
{
public:
    explicit CBRLoginInputBlockingScreen(CGameSystemPointers* pointers);

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Input(const SGameTime& time) override;
    void HandleEvent(LoginCompleted* event, bool& handled) override;

    bool IsClosing() const { return m_bClosing; }

private:
    bool m_bClosing = false;
};
