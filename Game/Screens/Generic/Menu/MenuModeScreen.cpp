#include "Game/Screens/Generic/Menu/MenuModeScreen.h"

#include <memory>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Events/ShowEarnEnergyEvent.h"
#include "Game/Events/ShowEarnMedallionsEvent.h"
#include "Game/Objects/UI/FlashingButton.h"

CMenuModeScreen::CMenuModeScreen(const std::string& name, CGameSystemPointers* pointers, bool showsEarnBars)
    : CRootedScreen(name, pointers), m_bShowsEarnBars(showsEarnBars)
{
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

void CMenuModeScreen::Input(const SGameTime& time)
{
    if (!IsIdle())
        return;
    InputAll(time);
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
