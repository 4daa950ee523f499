#include "Game/Objects/UserInterface/RipplingTextObject.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Application/GameSystemPointers.h"

namespace
{
CTransitions* SharedTable(CGameSystemPointers* pointers)
{
    CTransitions* table = pointers ? pointers->m_pTransitions : nullptr;
    if (!table)
        LOG_ERROR("Rippling text without a transition table: its letters will not move");
    return table;
}
} // namespace

CRipplingTextObject::CRipplingTextObject(CGameSystemPointers* pointers) : m_pTransitions(SharedTable(pointers)) {}

CRipplingTextObject::CRipplingTextObject(CGameSystemPointers* pointers, const CVec2& position,
                                         const std::shared_ptr<CFont>& font, const std::string& text)
    : CExplodedTextObject(font, text), m_pTransitions(SharedTable(pointers))
{
    SetXY(position);
}

CRipplingTextObject::CRipplingTextObject(CGameSystemPointers* pointers, const std::shared_ptr<CFont>& font,
                                         const std::string& text)
    : CExplodedTextObject(font, text), m_pTransitions(SharedTable(pointers))
{
}

CRipplingTextObject::~CRipplingTextObject()
{
    DeleteTransitions();
}

void CRipplingTextObject::SetDefaultValues()
{
    m_fCycleTime = 2.0f;
    m_fEndHold = 0.5f;
    m_fLetterDelay = 0.1f;
    m_fPeakScale = 1.2f;
    m_fRestScale = 1.0f;
    m_fGrowTime = 0.1125f;
    m_fShrinkTime = 0.1125f;
}

void CRipplingTextObject::SetTimeValues(float cycle, float hold, float delay, float grow, float shrink)
{
    m_fCycleTime = cycle;
    m_fEndHold = hold;
    m_fLetterDelay = delay;
    m_fGrowTime = grow;
    m_fShrinkTime = shrink;
}

void CRipplingTextObject::SetScaleValues(float peak)
{
    m_fPeakScale = peak;
}

void CRipplingTextObject::SetUpTransitions()
{
    // Stop the old tweens and lay the text out; nothing ripples without the tween table.
    DeleteTransitions();
    RefreshVertices();
    if (!m_pTransitions)
        return;

    // Each letter waits for its turn, swells, shrinks and then waits for the others, so that
    // every tween has the same length whatever the letter.
    const float rest = m_fRestScale;
    const float peak = m_fPeakScale;
    const std::vector<CTextObject*>& letters = GetLetters();
    for (size_t i = 0; i < letters.size(); ++i)
    {
        const float start = static_cast<float>(i) * m_fLetterDelay;
        const TRANS_ID id = m_pTransitions->CreateTransition(0, true);
        if (id < 0)
            LOG_ERROR("Rippling text: no tween for letter %zu", i);
        m_pTransitions->AddCoreToTransition(id, rest, rest, TRANSITION_STEP_TIME, start, TRANSITION_LINEAR);
        m_pTransitions->AddCoreToTransition(id, rest, peak, TRANSITION_STEP_TIME, m_fGrowTime, TRANSITION_LINEAR);
        m_pTransitions->AddCoreToTransition(id, peak, rest, TRANSITION_STEP_TIME, m_fShrinkTime, TRANSITION_LINEAR);
        m_pTransitions->AddCoreToTransition(id, rest, rest, TRANSITION_STEP_TIME,
                                            m_fCycleTime - start - m_fLetterDelay + m_fEndHold, TRANSITION_LINEAR);
        m_pTransitions->Reset(id);
        m_pTransitions->Pause(id);
        m_tweenIds.push_back(id);
    }
}

void CRipplingTextObject::StartTransitions()
{
    if (!m_pTransitions)
        return;
    for (int32_t id : m_tweenIds)
        m_pTransitions->Resume(id);
}

void CRipplingTextObject::StopTransitions()
{
    if (!m_pTransitions)
        return;
    for (int32_t id : m_tweenIds)
        m_pTransitions->Pause(id);
}

void CRipplingTextObject::Process(const SGameTime& /*time*/)
{
    if (!m_pTransitions || m_tweenIds.empty())
        return;
    // A letter whose tween could not be made keeps its scale.
    const std::vector<CTextObject*>& letters = GetLetters();
    for (size_t i = 0; i < m_tweenIds.size() && i < letters.size(); ++i)
    {
        const int32_t id = m_tweenIds[i];
        if (!m_pTransitions->GetTransition(id) || m_pTransitions->IsPaused(id))
            continue;
        const float v = m_pTransitions->GetCurrentValue(id);
        letters[i]->SetScale(v, v);
    }
    // The letters end together, so the first one's end restarts the wave.
    if (!m_pTransitions->IsEnded(m_tweenIds.front()))
        return;
    for (int32_t id : m_tweenIds)
    {
        m_pTransitions->Reset(id);
        m_pTransitions->Resume(id);
    }
}

void CRipplingTextObject::DeleteTransitions()
{
    if (m_pTransitions)
    {
        for (int32_t id : m_tweenIds)
        {
            if (m_pTransitions->GetTransition(id))
                m_pTransitions->DeleteTransition(id);
        }
    }
    m_tweenIds.clear();
}
