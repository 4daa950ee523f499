#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CColouredQuad;
struct CBlockingScreenData;

// The shade in front of everything while the online login runs (the login page, the provider's
// sign-in, the account requests), so that no button behind it starts anything meanwhile. Two
// black bands close in over half a second; once the session reports how the login ended they
// stay 1.5 s more, open out over the last half second and the screen goes, with the input reset.
// Openers of web popups use it with opaque data as a cover and unload it themselves.
class CBRLoginInputBlockingScreen : public CQuibsBaseScreen,
                                    public CObserver<LoginCompleted>,
                                    public CScreenDataReceiver<CBlockingScreenData>
{
public:
    explicit CBRLoginInputBlockingScreen(CGameSystemPointers* pointers);
    ~CBRLoginInputBlockingScreen() override;

    // Takes a CBlockingScreenData or none.
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Input(const SGameTime& time) override;
    // Runs the countdown and the bands' scale; unloads at the end of the closing countdown.
    void Process(const SGameTime& time) override;
    void Draw() override;
    // Whatever the state: closes in 2 s (again from 2 s when already closing).
    void HandleEvent(LoginCompleted* event, bool& handled) override;

    bool IsClosing() const { return m_bClosing; }
    float GetCountdown() const { return m_fCountdown; }
    const CBasePositionableObject& GetGroup() const { return m_Group; }
    CColouredQuad* GetUpperBand() const { return m_pUpper; }
    CColouredQuad* GetLowerBand() const { return m_pLower; }

    static constexpr float kOpeningSeconds = 0.5f;
    static constexpr float kClosingSeconds = 2.0f;

private:
    float m_fCountdown = kOpeningSeconds;
    bool m_bClosing = false;
    bool m_bUnloadAsked = false;
    CBasePositionableObject m_Group; // owns the bands
    CColouredQuad* m_pUpper = nullptr;
    CColouredQuad* m_pLower = nullptr;
};
