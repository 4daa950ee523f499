#include "Game/Screens/PopupScreenBase.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"

namespace
{
constexpr float kPopupSlideSeconds = 0.25f;
// The popup counts as shown this long after it started showing, though the slide is shorter.
constexpr float kPopupShownAfterSeconds = 0.5f;
} // namespace

CPopupScreenBase::CPopupScreenBase(const std::string& name, CGameSystemPointers* pointers)
    : CQuibsBaseScreen(name, pointers)
{
}

CPopupScreenBase::~CPopupScreenBase()
{
    // A popup deleted without Uninit (its parent went first) still frees its content.
    DeleteContent();
}

void CPopupScreenBase::_PreloadAssets()
{
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "shared_sheet");
}

void CPopupScreenBase::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float w = static_cast<float>(display->screenWidth.load());
    const float h = static_cast<float>(display->screenHeight.load());

    // The root, half a screen below the bottom edge.
    DeleteContent();
    m_pRoot = std::make_unique<CBasePositionableObject>();
    m_pRoot->SetXY(w * 0.5f, h * 1.5f);

    // The slide's transition.
    if (m_pTransitions)
        m_iTransitionId = m_pTransitions->CreateTransition(0, true);

    // A clear backdrop over the widest layout, or the whole window when that is wider.
    const float widest = h * display->layoutAspectRatio;
    const float visible = static_cast<float>(display->fullWidth.load());
    m_pBackdrop =
        std::make_unique<CColouredQuad>(CVec2(w * 0.5f, h * 0.5f), CVec2(widest > visible ? widest : visible, h));
    m_pBackdrop->SetColour(0, 0, 0, 0, COLOURED_CORNER_ALL);
}

void CPopupScreenBase::Show()
{
    CQuibsBaseScreen::Show();
    ChangeState(SUBSTATE_SHOWING);
    m_fElapsed = 0.0f;
}

void CPopupScreenBase::ChangeState(eScreenSubState state)
{
    m_eSubState = state;
    m_fElapsed = 0.0f;
    switch (state)
    {
    case SUBSTATE_IDLE:
        m_fTransitionValue = 1.0f;
        break;
    case SUBSTATE_SHOWING:
        if (m_pTransitions)
            m_pTransitions->ChangeTransition(m_iTransitionId, 1.0f, 0.0f, kPopupSlideSeconds, TRANSITION_QUAD_IN, 0,
                                             true);
        break;
    case SUBSTATE_SHOWN:
        m_fTransitionValue = 0.0f;
        break;
    case SUBSTATE_HIDING:
        if (m_pTransitions)
            m_pTransitions->ChangeTransition(m_iTransitionId, 0.0f, 1.0f, kPopupSlideSeconds, TRANSITION_QUAD_IN, 0,
                                             true);
        break;
    }
}

void CPopupScreenBase::Process(const SGameTime& time)
{
    // Time in the sub-state.
    m_fElapsed += time.fDeltaTime;

    // Shown a while after the slide began.
    if (m_eSubState == SUBSTATE_SHOWING && m_fElapsed > kPopupShownAfterSeconds)
        ChangeState(SUBSTATE_SHOWN);

    // Gone once the slide-out has run.
    if (m_eSubState == SUBSTATE_HIDING && m_fElapsed * 2.0f > kPopupShownAfterSeconds)
    {
        ChangeState(SUBSTATE_IDLE);
        if (m_pScreenManager)
            m_pScreenManager->Unload(this);
    }

    // The slide's value while it runs, else the one kept.
    if (m_pTransitions && m_pTransitions->IsActive(m_iTransitionId))
        m_fTransitionValue = m_pTransitions->GetCurrentValue(m_iTransitionId);
    const float v = m_fTransitionValue;

    // Fade and slide.
    if (m_pBackdrop)
        m_pBackdrop->SetColour(0, 0, 0, static_cast<unsigned char>(static_cast<int>((1.0f - v) * m_fBackdropAlpha)),
                               COLOURED_CORNER_ALL);
    if (m_pRoot)
    {
        const float h = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
        m_pRoot->SetY(h * 0.5f + h * v);
    }
}

void CPopupScreenBase::Draw()
{
    if (m_bDrawBackdrop && m_pBackdrop)
        m_pBackdrop->Draw(true);
    if (m_pRoot)
        m_pRoot->Draw(true);
}

void CPopupScreenBase::Uninit()
{
    CQuibsBaseScreen::Uninit();
    if (m_pTransitions && m_iTransitionId != -1)
        m_pTransitions->DeleteTransition(m_iTransitionId);
    m_iTransitionId = -1;
    // Touches in progress end here and reach no screen.
    if (m_pInput)
        m_pInput->ResetInput();
    DeleteContent();
}

std::shared_ptr<CFont> CPopupScreenBase::FindFont(const std::string& name) const
{
    return m_pFontManager ? m_pFontManager->GetFont(name) : nullptr;
}

void CPopupScreenBase::DeleteContent()
{
    if (m_pRoot)
        m_pRoot->DeleteChildren();
    m_pRoot.reset();
    m_pBackdrop.reset();
}
