#include "Game/Screens/Generic/Menu/Account/BRLoginInputBlockingScreen.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Screens/Generic/Menu/Account/BlockingScreenData.h"
#include "Game/Screens/Screens.h"

CBRLoginInputBlockingScreen::CBRLoginInputBlockingScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("BRLoginInputBlockingScreen", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CBRLoginInputBlockingScreen::~CBRLoginInputBlockingScreen()
{
    m_Group.DeleteChildren();
}

void CBRLoginInputBlockingScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    CObserver<LoginCompleted>::Subscribe(m_pEventManager);

    const auto* shade = ReceivedData(data);
    const float alpha = shade ? shade->fAlpha : 0.0f;
    const float outerAlpha = shade ? shade->fOuterAlpha : 0.5f;

    // 1. The group at the middle, scaled out so the bands start off screen.
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float screenWidth = static_cast<float>(display->screenWidth);
    const float screenHeight = static_cast<float>(display->screenHeight);
    m_Group.DeleteChildren();
    m_Group.SetXY(CVec2(screenWidth / 2.0f, screenHeight / 2.0f));
    m_Group.SetScale(3.0f, 3.0f);

    // 2. Bands as wide as the widest window and half the screen high.
    const float width = std::max(screenHeight * display->layoutAspectRatio, static_cast<float>(display->fullWidth));
    const float height = screenHeight / 2.0f;

    // 3. The upper band hangs from the middle upwards, dark towards its outer edge.
    m_pUpper = m_Group.AddChild(std::make_unique<CColouredQuad>(CVec2(0.0f, -height / 2.0f), CVec2(width, height)));
    m_pUpper->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_pUpper->SetColourf(0.0f, 0.0f, 0.0f, alpha, 4);
    m_pUpper->SetAlphaf(outerAlpha, 0);
    m_pUpper->SetAlphaf(outerAlpha, 1);

    // 4. The lower band the same way down.
    m_pLower = m_Group.AddChild(std::make_unique<CColouredQuad>(CVec2(0.0f, height / 2.0f), CVec2(width, height)));
    m_pLower->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    m_pLower->SetColourf(0.0f, 0.0f, 0.0f, alpha, 4);
    m_pLower->SetAlphaf(outerAlpha, 3);
    m_pLower->SetAlphaf(outerAlpha, 2);
}

void CBRLoginInputBlockingScreen::Uninit()
{
    CObserver<LoginCompleted>::Unsubscribe(m_pEventManager);
    CQuibsBaseScreen::Uninit();
}

void CBRLoginInputBlockingScreen::Input(const SGameTime& time)
{
    // No buttons of its own: the input stops here.
    CQuibsBaseScreen::Input(time);
}

void CBRLoginInputBlockingScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    if (m_bUnloadAsked)
        return;

    // 1. The countdown.
    m_fCountdown -= time.fDeltaTime;
    // 2. Eased progress over the last half second of the countdown.
    const float left = std::clamp(m_fCountdown, 0.0f, kOpeningSeconds);
    const float progress = (kOpeningSeconds - left) * 2.0f;
    const float eased = progress * (2.0f - progress);

    // 3. Opening: the bands close in from three times their size.
    if (!m_bClosing)
    {
        m_Group.SetScale(3.0f - 2.0f * eased, 3.0f - 2.0f * eased);
        return;
    }
    // 4. Closing: held, then out again; gone once the countdown has run out.
    m_Group.SetScale(1.0f + 2.0f * eased, 1.0f + 2.0f * eased);
    if (m_fCountdown >= 0.0f)
        return;
    // Touches made while the shade was up must not land on the screens behind it.
    if (m_pInput)
        m_pInput->ResetInput();
    m_bUnloadAsked = true;
    if (CBaseScreen* parent = GetParent())
        parent->Unload(this);
}

void CBRLoginInputBlockingScreen::Draw()
{
    m_Group.Draw(true);
}

void CBRLoginInputBlockingScreen::HandleEvent(LoginCompleted* /*event*/, bool& /*handled*/)
{
    // Whatever the result, the login is over; the screens that opened it react to the result.
    m_bClosing = true;
    m_fCountdown = kClosingSeconds;
}

namespace
{
const CScreenRegistration kBRLoginInputBlockingScreenRegistration("BRLoginInputBlockingScreen",
                                                                  MakeScreen<CBRLoginInputBlockingScreen>);
} // namespace
