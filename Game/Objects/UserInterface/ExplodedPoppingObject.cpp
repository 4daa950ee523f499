#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/ExplodedTextObject.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"

CExplodedPoppingObject::CExplodedPoppingObject(CGameSystemPointers* pointers, ePoppingMode mode, float spread,
                                               ePoppingState initial, TRANSITION_TYPE in, TRANSITION_TYPE out,
                                               float duration)
    : CPoppingObject(pointers, initial, in, out, duration), m_eMode(mode), m_fSpread(spread)
{
    ConstructGroup(initial);
}

CExplodedPoppingObject::CExplodedPoppingObject(CTransitions* transitions, ePoppingMode mode, float spread,
                                               ePoppingState initial, TRANSITION_TYPE in, TRANSITION_TYPE out,
                                               float duration)
    : CPoppingObject(transitions, initial, in, out, duration), m_eMode(mode), m_fSpread(spread)
{
    ConstructGroup(initial);
}

void CExplodedPoppingObject::ConstructGroup(ePoppingState initial)
{
    // Only the items pop: the group itself stays at full size.
    SetScale(1.0f, 1.0f);
    SetPoppingState(initial);
}

void CExplodedPoppingObject::SetPoppingState(ePoppingState state)
{
    // A pop starts from the opposite rest state.
    ePoppingState rest = state;
    if (state == POPPING_IN)
        rest = POPPED_OUT;
    else if (state == POPPING_OUT)
        rest = POPPED_IN;
    m_eState = rest;

    // The items.
    for (CPoppingObject* item : m_Items)
        item->SetPoppingState(rest);

    // The pop.
    if (state == POPPING_IN)
        PopIn();
    else if (state == POPPING_OUT)
        PopOut();
}

void CExplodedPoppingObject::PopIn(float delay)
{
    m_eState = POPPING_IN;
    StartItems(delay, true);
}

void CExplodedPoppingObject::PopOut(float delay)
{
    m_eState = POPPING_OUT;
    StartItems(delay, false);
}

std::vector<float> CExplodedPoppingObject::ItemDelays(float delay, bool popIn)
{
    const size_t n = m_Items.size();
    std::vector<float> delays;
    switch (m_eMode)
    {
    case POP_RANDOM:
        // The list keeps the shuffled order.
        for (size_t i = n; i > 1; --i)
        {
            const size_t j = static_cast<size_t>(CGlobalRandom::Rand()) % i;
            std::swap(m_Items[i - 1], m_Items[j]);
        }
        [[fallthrough]];
    case POP_IN_ORDER:
        for (size_t k = 0; k < n; ++k)
            delays.push_back(delay + static_cast<float>(k) * m_fSpread / static_cast<float>(n));
        break;
    case POP_BY_DISTANCE:
    {
        const CGlobalVariables* display = CGlobalVariables::Instance();
        const float w = static_cast<float>(display->screenWidth.load());
        const float h = static_cast<float>(display->screenHeight.load());
        const float diagonal = std::sqrt(w * w + h * h);
        for (CPoppingObject* item : m_Items)
        {
            if (diagonal == 0.0f)
            {
                delays.push_back(delay);
                continue;
            }
            const CVec2 at = item->GetXYConcat();
            const float dx = at.x - m_fCentreX;
            const float dy = at.y - m_fCentreY;
            const float share = std::min(diagonal, std::sqrt(dx * dx + dy * dy)) / diagonal;
            // Nearer items start first going in, farther ones first going out.
            delays.push_back(delay + (popIn ? share : 1.0f - share) * m_fSpread);
        }
        break;
    }
    }
    return delays;
}

void CExplodedPoppingObject::StartItems(float delay, bool popIn)
{
    const std::vector<float> delays = ItemDelays(delay, popIn);
    for (size_t k = 0; k < delays.size() && k < m_Items.size(); ++k)
    {
        CPoppingObject* item = m_Items[k];
        item->m_fDefaultDelay = delays[k];
        if (popIn)
            item->PopIn();
        else
            item->PopOut();
    }
}

void CExplodedPoppingObject::Process(const SGameTime& /*time*/)
{
    if (m_eState != POPPING_IN && m_eState != POPPING_OUT)
        return;
    if (m_Items.empty())
    {
        m_eState = m_eState == POPPING_IN ? POPPED_IN : POPPED_OUT;
        return;
    }
    // The group is as far as its first item still moving, else where the last one ended.
    for (CPoppingObject* item : m_Items)
    {
        m_eState = item->GetPoppingState();
        if (m_eState == POPPING_IN || m_eState == POPPING_OUT)
            break;
    }
}

void CExplodedPoppingObject::AddItem(CBasePositionableObject* node)
{
    if (!node)
        return;
    // The wrapper, in the group's state.
    CPoppingObject* wrapper =
        m_pGamePointers ? new CPoppingObject(m_pGamePointers, m_eState, m_eInEasing, m_eOutEasing, m_fDuration)
                        : new CPoppingObject(m_pTween, m_eState, m_eInEasing, m_eOutEasing, m_fDuration);
    // In the node's place on screen, the node under it.
    wrapper->SetXY(node->GetXY());
    wrapper->SetParent(node->GetParent());
    node->SetXY(0.0f, 0.0f);
    node->SetParent(wrapper);
    // Listed.
    AddPoppingItem(wrapper);
}

void CExplodedPoppingObject::AddPoppingItem(CPoppingObject* item)
{
    if (!item)
        return;
    item->SetPoppingState(m_eState);
    m_Items.push_back(item);
}

void CExplodedPoppingObject::AddExplodedText(CExplodedTextObject* text)
{
    if (!text)
        return;
    text->RefreshVertices();
    // Copied: wrapping moves the letters out of the text's container.
    const std::vector<CTextObject*> letters = text->GetLetters();
    for (CTextObject* letter : letters)
        AddItem(letter);
}

void CExplodedPoppingObject::DestroyItem(CPoppingObject* item)
{
    item->SetParent(nullptr);
    item->DeleteChildren();
    delete item;
}

void CExplodedPoppingObject::DeleteItem(CBasePositionableObject* node)
{
    if (!node)
        return;
    const auto found = std::find(m_Items.begin(), m_Items.end(), node->GetParent());
    if (found == m_Items.end())
        return;
    CPoppingObject* item = *found;
    m_Items.erase(found);
    DestroyItem(item);
}

void CExplodedPoppingObject::DeletePoppingItem(CPoppingObject* item)
{
    const auto found = std::find(m_Items.begin(), m_Items.end(), item);
    if (!item || found == m_Items.end())
        return;
    m_Items.erase(found);
    DestroyItem(item);
}

void CExplodedPoppingObject::DeleteItems()
{
    std::vector<CPoppingObject*> items;
    items.swap(m_Items);
    for (CPoppingObject* item : items)
        DestroyItem(item);
}

void CExplodedPoppingObject::RemoveItem(CBasePositionableObject* node)
{
    if (!node)
        return;
    const auto found = std::find(m_Items.begin(), m_Items.end(), node->GetParent());
    if (found != m_Items.end())
        m_Items.erase(found);
}

void CExplodedPoppingObject::RemovePoppingItem(CPoppingObject* item)
{
    const auto found = std::find(m_Items.begin(), m_Items.end(), item);
    if (item && found != m_Items.end())
        m_Items.erase(found);
}
