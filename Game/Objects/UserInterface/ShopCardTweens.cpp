#include "Game/Objects/UserInterface/ShopCardTweens.h"

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"

namespace ShopCardTweens
{
void Add(CTransitions* transitions, tTweens& tweens, CBasePositionableObject* node, float from, float to, float delay,
         float duration, TRANSITION_TYPE easing)
{
    if (node == nullptr || transitions == nullptr)
        return;
    const TRANS_ID tween = transitions->CreateTransition(0, true);
    if (tween < 0)
        return;
    transitions->AddCoreToTransition(tween, from, from, delay, TRANSITION_LINEAR);
    transitions->AddCoreToTransition(tween, from, to, duration, easing);
    // Defined at once, before the table's next step.
    transitions->Reset(tween);
    transitions->Resume(tween);
    transitions->ProcessTransition(0.0f, tween);
    tweens.emplace_back(tween, node);
}

void Step(CTransitions* transitions, tTweens& tweens, bool hideFinished)
{
    for (auto entry = tweens.begin(); entry != tweens.end();)
    {
        const auto [tween, node] = *entry;
        const float value = transitions != nullptr ? transitions->GetCurrentValue(tween) : 0.0f;
        node->SetScale(value, value);
        if (transitions != nullptr && !transitions->IsEnded(tween))
        {
            ++entry;
            continue;
        }
        if (hideFinished)
            node->m_bVisible = false;
        if (transitions != nullptr)
            transitions->DeleteTransition(tween);
        entry = tweens.erase(entry);
    }
}

void Clear(CTransitions* transitions, tTweens& tweens)
{
    if (transitions != nullptr)
    {
        for (const auto& [tween, node] : tweens)
            transitions->DeleteTransition(tween);
    }
    tweens.clear();
}

std::vector<float> ShuffledLetterDelays(size_t count, float base)
{
    std::vector<float> delays;
    delays.reserve(count);
    for (size_t k = 0; k < count; ++k)
        delays.push_back(0.05f * static_cast<float>(k % 5) + base);
    // Fisher-Yates over the game's ordinary generator: only the look depends on it.
    for (size_t i = delays.size(); i > 1; --i)
    {
        const auto j = static_cast<size_t>(CGlobalRandom::Rand()) % i;
        std::swap(delays[i - 1], delays[j]);
    }
    return delays;
}
} // namespace ShopCardTweens
