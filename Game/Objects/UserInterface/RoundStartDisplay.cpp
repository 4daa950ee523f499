#include "Game/Objects/UserInterface/RoundStartDisplay.h"

#include <memory>

#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Objects/ExplodedTextObject.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Managers/RoundManager.h"

CRoundStartDisplay::CRoundStartDisplay(CGameSystemPointers* pointers) : m_pPointers(pointers)
{
    Subscribe(pointers ? pointers->m_pEventManager : nullptr);
}

CRoundStartDisplay::~CRoundStartDisplay()
{
    ClearLetters();
}

std::string CRoundStartDisplay::FormatRoundText(int round) const
{
    if (round == m_RoundLimit + 1)
        return std::string();
    if (round < m_RoundLimit)
        return StringHelper::Format(m_RoundOfLimitFormat.c_str(), round, m_RoundLimit);
    return StringHelper::Format(m_RoundFormat.c_str(), round);
}

void CRoundStartDisplay::ClearLetters()
{
    CTransitions* transitions = m_pPointers ? m_pPointers->m_pTransitions : nullptr;
    for (const auto& [tween, letter] : m_Letters)
    {
        if (transitions && tween != -1)
            transitions->DeleteTransition(tween);
    }
    m_Letters.clear();
    DeleteChildren();
}

void CRoundStartDisplay::HandleEvent(CRoundStartedEvent* /*event*/, bool& /*handled*/)
{
    // 1. The round manager sets its round before it tells.
    const CRoundManager* rounds = m_pPointers ? m_pPointers->m_pRoundManager : nullptr;
    const int round = rounds ? rounds->GetCurrentRound() : 0;

    // 2. The text.
    const std::string text = FormatRoundText(round);

    // 3. A banner still showing is cut off.
    ClearLetters();

    // 4. and 5. One letter per glyph.
    std::shared_ptr<CFont> font =
        m_pPointers && m_pPointers->m_pFontManager ? m_pPointers->m_pFontManager->GetFont("vudadure_44") : nullptr;
    auto* banner = new CExplodedTextObject(font, text);
    banner->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    banner->SetColour(g_TokenTextOrange, 0);
    banner->SetParent(this);
    banner->RefreshVertices();
    const std::vector<CTextObject*>& letters = banner->GetLetters();

    // 6. Distinct delays in a random order, so no two letters start growing together.
    std::vector<float> delays(letters.size());
    for (size_t i = 0; i < delays.size(); ++i)
        delays[i] = kLetterDelayStep * static_cast<float>(i);
    for (size_t i = delays.size(); i > 1; --i)
    {
        const size_t j = static_cast<size_t>(CGlobalRandom::Rand()) % i;
        std::swap(delays[i - 1], delays[j]);
    }

    // 7. Wait, grow, stay, shrink.
    CTransitions* transitions = m_pPointers ? m_pPointers->m_pTransitions : nullptr;
    for (size_t i = 0; i < letters.size(); ++i)
    {
        CTextObject* letter = letters[i];
        letter->SetScale(0.0f, 0.0f);
        int tween = -1;
        if (transitions)
        {
            tween = transitions->CreateTransition(0, true);
            transitions->AddCoreToTransition(tween, 0.0f, 0.0f, TRANSITION_STEP_TIME, delays[i], TRANSITION_LINEAR);
            transitions->AddCoreToTransition(tween, 0.0f, 1.0f, TRANSITION_STEP_TIME, kGrowSeconds, TRANSITION_QUAD_IN);
            transitions->AddCoreToTransition(tween, 1.0f, 1.0f, TRANSITION_STEP_TIME, kStaySeconds, TRANSITION_LINEAR);
            transitions->AddCoreToTransition(tween, 1.0f, 0.0f, TRANSITION_STEP_TIME, kShrinkSeconds,
                                             TRANSITION_QUAD_OUT);
            transitions->Reset(tween);
            transitions->Resume(tween);
        }
        m_Letters.emplace_back(tween, letter);
    }
}

void CRoundStartDisplay::Process(const SGameTime& /*time*/)
{
    CTransitions* transitions = m_pPointers ? m_pPointers->m_pTransitions : nullptr;
    for (size_t i = 0; i < m_Letters.size();)
    {
        const auto [tween, letter] = m_Letters[i];
        // Without a table the letters have no animation and go at once.
        const float value = transitions && tween != -1 ? transitions->GetCurrentValue(tween) : 0.0f;
        letter->SetScale(value, value);
        const bool ended = !transitions || tween == -1 || transitions->IsEnded(tween);
        if (!ended)
        {
            ++i;
            continue;
        }
        if (transitions && tween != -1)
            transitions->DeleteTransition(tween);
        letter->DeleteChildren();
        delete letter;
        m_Letters.erase(m_Letters.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
