#include "Game/Screens/Generic/Menu/MainMenuSlide.h"

#include <algorithm>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Screens/Generic/Menu/MainMenuPlacing.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"

namespace
{
// Even rows leave to the left, odd ones to the right.
float SideOf(size_t row)
{
    return row % 2 == 0 ? -1.0f : 1.0f;
}
} // namespace

void CMainMenuSlide::MakeMenuTween()
{
    CTransitions* transitions = m_Context.Systems().m_pTransitions;
    if (!transitions)
        return;
    m_iMenuTransition =
        transitions->CreateTransition(0.0f, 1.0f, TRANSITION_STEP_TIME, 0.5f, TRANSITION_QUAD_IN_OUT, 0, true);
    transitions->Pause(m_iMenuTransition);
}

void CMainMenuSlide::AddButton(CBasePositionableObject* holder)
{
    CTransitions* transitions = m_Context.Systems().m_pTransitions;
    const int tween =
        transitions ? transitions->CreateTransition(0.0f, 1.0f, TRANSITION_STEP_TIME, 0.2f, TRANSITION_QUAD_IN, 0, true)
                    : -1;
    m_Buttons.push_back({tween, holder});
}

void CMainMenuSlide::PauseButtons()
{
    CTransitions* transitions = m_Context.Systems().m_pTransitions;
    if (!transitions)
        return;
    for (const SButton& button : m_Buttons)
        transitions->Pause(button.iTransition);
}

void CMainMenuSlide::Release()
{
    if (CTransitions* transitions = m_Context.Systems().m_pTransitions)
    {
        if (m_iMenuTransition >= 0)
            transitions->DeleteTransition(m_iMenuTransition);
        for (const SButton& button : m_Buttons)
            transitions->DeleteTransition(button.iTransition);
    }
    m_iMenuTransition = -1;
    m_Buttons.clear();
}

bool CMainMenuSlide::MenuEnded() const
{
    const CTransitions* transitions = m_Context.Systems().m_pTransitions;
    return !transitions || m_iMenuTransition < 0 || transitions->IsEnded(m_iMenuTransition);
}

bool CMainMenuSlide::ButtonsEnded() const
{
    const CTransitions* transitions = m_Context.Systems().m_pTransitions;
    if (!transitions)
        return true;
    return std::all_of(m_Buttons.begin(), m_Buttons.end(),
                       [transitions](const SButton& button) { return transitions->IsEnded(button.iTransition); });
}

float CMainMenuSlide::MenuValue() const
{
    const CTransitions* transitions = m_Context.Systems().m_pTransitions;
    return transitions ? transitions->GetCurrentValue(m_iMenuTransition) : 0.0f;
}

float CMainMenuSlide::LastButtonValue() const
{
    const CTransitions* transitions = m_Context.Systems().m_pTransitions;
    return transitions && !m_Buttons.empty() ? transitions->GetCurrentValue(m_Buttons.back().iTransition) : 0.0f;
}

void CMainMenuSlide::RunMenu(float from, float to, float delay)
{
    Run(m_iMenuTransition, from, to, delay);
}

void CMainMenuSlide::RunButtons(float from, float to, float firstDelay, float step)
{
    for (size_t i = 0; i < m_Buttons.size(); ++i)
        Run(m_Buttons[i].iTransition, from, to, firstDelay + step * static_cast<float>(i));
}

void CMainMenuSlide::ResumeMenuIfPaused()
{
    CTransitions* transitions = m_Context.Systems().m_pTransitions;
    if (transitions && transitions->IsPaused(m_iMenuTransition))
        transitions->Resume(m_iMenuTransition);
}

void CMainMenuSlide::PlaceButtons()
{
    const CTransitions* transitions = m_Context.Systems().m_pTransitions;
    if (!transitions)
        return;
    const float w = static_cast<float>(MainMenuPlacing::LayoutW());
    for (size_t i = 0; i < m_Buttons.size(); ++i)
    {
        const float v = transitions->GetCurrentValue(m_Buttons[i].iTransition);
        m_Buttons[i].pHolder->SetX(MainMenuPlacing::HalfW() + SideOf(i) * (w * v + 23.0f));
    }
}

void CMainMenuSlide::PlaceButtonsAt(float distance)
{
    for (size_t i = 0; i < m_Buttons.size(); ++i)
        m_Buttons[i].pHolder->SetX(MainMenuPlacing::HalfW() + SideOf(i) * distance);
}

void CMainMenuSlide::Run(int id, float from, float to, float delay)
{
    CTransitions* transitions = m_Context.Systems().m_pTransitions;
    STransition* tween = transitions && id >= 0 ? transitions->GetTransition(id) : nullptr;
    if (!tween || tween->cores.empty())
        return;
    tween->cores.front()->start = from;
    tween->cores.back()->end = to;
    transitions->Reset(id);
    transitions->Resume(id);
    if (delay > 0.0f)
        transitions->DelayTransition(id, TRANSITION_DELAY_TIME, delay);
}
