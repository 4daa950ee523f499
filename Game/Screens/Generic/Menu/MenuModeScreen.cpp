#include "Game/Screens/Generic/Menu/MenuModeScreen.h"

#include <memory>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Events/ShowEarnEnergyEvent.h"
#include "Game/Events/ShowEarnMedallionsEvent.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Screens.h"

CMenuModeScreen::CMenuModeScreen(const std::string& name, CGameSystemPointers* pointers, bool showsEarnBars)
    : CRootedScreen(name, pointers), m_bShowsEarnBars(showsEarnBars)
{
}

CMenuModeScreen::~CMenuModeScreen()
{
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    if (m_pTransitions != nullptr)
    {
        for (const auto& slide : m_vSlides)
            m_pTransitions->DeleteTransition(slide.first);
    }
    m_Root.DeleteChildren();
}

void CMenuModeScreen::Show()
{
    CQuibsBaseScreen::Show();
    if (m_pTransitions != nullptr)
    {
        for (const auto& slide : m_vSlides)
            m_pTransitions->Resume(slide.first);
    }
    if (m_bShowsEarnBars && m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(std::make_unique<CShowEarnEnergyEvent>());
        m_pEventManager->SendEvent(std::make_unique<CShowEarnMedallionsEvent>());
    }
}

void CMenuModeScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    m_Buttons.clear();
    m_pBackButton = nullptr;
    m_pBackHolder = nullptr;
    m_pPendingButton = nullptr;
    m_Root.DeleteChildren();
}

void CMenuModeScreen::Process(const SGameTime& time)
{
    m_Root.Process_r(time);
    // 1. The slide: odd rows from the left, even rows from the right.
    if (m_eState == MODE_OPENING || m_eState == MODE_CLOSING)
    {
        float last = 0.0f;
        const bool ended = PlaceSlides(SlideWidth(), SlideCentre(), last);
        PlaceBesideSlides(last);
        if (!ended)
            return;
        // 2. Opened, or closed towards the target.
        if (m_eState == MODE_OPENING)
        {
            m_eState = MODE_IDLE;
            return;
        }
        ActOnCloseTarget();
        return;
    }
    // 3. A pressed button acts once its flash is over.
    if (m_pPendingButton != nullptr && !m_pPendingButton->IsFlashing())
    {
        const std::string name = m_pPendingButton->GetName();
        m_pPendingButton = nullptr;
        ActOnPendingButton(name);
    }
}

void CMenuModeScreen::PlaceBesideSlides(float last)
{
    if (m_pBackHolder != nullptr)
        m_pBackHolder->SetXY(-SlideWidth() * last, 0.0f);
}

void CMenuModeScreen::Input(const SGameTime& time)
{
    if (!IsIdle())
        return;
    InputAll(time);
}

bool CMenuModeScreen::HandleBackButton()
{
    if (!IsIdle() || IsBackHeld())
        return false;
    CloseToMenu();
    return true;
}

void CMenuModeScreen::CloseTo(const std::string& target)
{
    m_sCloseTarget = target;
    SlideOut();
}

bool CMenuModeScreen::TakeModePress(CBaseButton* button)
{
    auto* flashing = dynamic_cast<CFlashingButton*>(button);
    if (flashing == nullptr)
        return false;
    m_pPendingButton = flashing;
    m_sCloseTarget = flashing->GetName();
    return true;
}

bool CMenuModeScreen::MenuPopupsOpen()
{
    auto* menu = dynamic_cast<CMainMenuScreen*>(GetParent());
    return menu != nullptr && menu->GetPopupsOpen();
}

CBaseScreen* CMenuModeScreen::ParentOrSelf()
{
    return GetParent() != nullptr ? GetParent() : this;
}

CBaseScreen* CMenuModeScreen::OpenScreen(CBaseScreen* parent, const std::string& name, IScreenData* data, float depth)
{
    CQuibsBaseScreen* screen = GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (screen != nullptr && parent != nullptr)
        parent->Load(screen, data, depth, {});
    else
    {
        delete screen;
        screen = nullptr;
    }
    return screen;
}

CFlashingButton* CMenuModeScreen::GetButton(const std::string& name) const
{
    for (CFlashingButton* button : m_Buttons)
    {
        if (button->GetName() == name)
            return button;
    }
    return name == "Back" ? m_pBackButton : nullptr;
}

bool CMenuModeScreen::PlaceSlides(float width, float centre, float& last)
{
    bool ended = true;
    for (size_t i = 0; i < m_vSlides.size(); ++i)
    {
        const auto& [id, node] = m_vSlides[i];
        const float v = m_pTransitions != nullptr ? m_pTransitions->GetCurrentValue(id) : 0.0f;
        const float offset = v * width + 25.0f;
        node->SetXY(i % 2 == 0 ? centre - offset : centre + offset, node->GetXY().y);
        last = v;
        ended = ended && (m_pTransitions == nullptr || m_pTransitions->IsEnded(id));
    }
    return ended;
}

void CMenuModeScreen::AddModeButton(CFlashingButton* button, CBasePositionableObject* node)
{
    if (m_pTransitions != nullptr)
    {
        const int id = m_pTransitions->CreateTransition(1.0f, 0.0f, TRANSITION_STEP_TIME, kSlideSeconds,
                                                        TRANSITION_QUAD_IN, 0, true);
        m_vSlides.emplace_back(id, node);
    }
    m_Buttons.push_back(button);
}

void CMenuModeScreen::SlideOut()
{
    if (m_pTransitions != nullptr)
    {
        for (const auto& slide : m_vSlides)
        {
            m_pTransitions->ChangeTransition(slide.first, 0.0f, 1.0f, TRANSITION_STEP_TIME, kSlideSeconds,
                                             TRANSITION_QUAD_IN, 0, true);
            m_pTransitions->ProcessTransition(0.0f, slide.first);
        }
    }
    m_eState = MODE_CLOSING;
}
