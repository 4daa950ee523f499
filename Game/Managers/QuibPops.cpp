#include "Game/Managers/QuibPops.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Utilities/RoomyGrowth.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Events/QuibUpgradedEvent.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/StatusEffects/DamageOverTimeStatusEffect.h"
#include "Game/Objects/StatusEffects/MultiLayerDamageEffect.h"
#include "Game/Objects/StatusEffects/RegenStatusEffect.h"

CQuibPops::CQuibPops(CQuibManager& side) : m_Side(side)
{
    // The list a pop fills starts with room for the usual pop, so a match's first pops allocate
    // nothing in its step.
    m_Children.reserve(64);
}

CQuibFactory* CQuibPops::GetFactory() const
{
    return m_Side.m_pGamePointers != nullptr ? m_Side.m_pGamePointers->m_pQuibFactory : nullptr;
}

void CQuibPops::Pop(CQuib* quib, tOwnedQuibs& joining, tOwnedQuibs& trash)
{
    m_Children.clear();
    PopQuib(quib, m_Children);
    // Most quibs that pop late in a game release no children, which leave nothing to pop in turn
    // nor to join.
    if (m_Children.empty())
        return;
    RecursivePop(m_Children, trash);
    for (const std::unique_ptr<CQuib>& child : m_Children)
    {
        // Looked up only behind its bit: most children carry no marker.
        if ((child->m_StatusEffects & QSE_MultiLayerDamage) == 0)
            continue;
        const auto* marker = static_cast<const CMultiLayerDamageEffect*>(child->GetStatusEffect(QSE_MultiLayerDamage));
        if (marker != nullptr && marker->m_bRemoveOnPop)
            child->RemoveStatusEffect(QSE_MultiLayerDamage);
    }
    MakeRoomFourfold(joining, joining.size() + m_Children.size());
    std::move(m_Children.begin(), m_Children.end(), std::back_inserter(joining));
    m_Children.clear();
}

void CQuibPops::PopQuib(CQuib* quib, tOwnedQuibs& children)
{
    // Whether the quib releases children: damage markers can destroy it entirely.
    const size_t firstChild = children.size();
    bool destroyedEntirely = true;
    const float overkill = -quib->m_Health;
    if (!quib->m_bLeaveNoChildren)
    {
        // The marker is looked up only behind its bit, and the layers inside are counted only for
        // the two kinds of damage that weigh them: most quibs that pop carry neither.
        const bool marked = (quib->m_StatusEffects & QSE_MultiLayerDamage) != 0;
        const bool rbeDamage = (quib->m_StatusEffects & QSE_RBEDamage) != 0;
        const float inner = marked || rbeDamage ? static_cast<float>(quib->GetTrueRBE()) - quib->m_MaxHealth : 0.0f;
        const auto* multiLayer =
            marked ? static_cast<const CMultiLayerDamageEffect*>(quib->GetStatusEffect(QSE_MultiLayerDamage)) : nullptr;
        const bool killedByMultiLayer = marked && multiLayer != nullptr && multiLayer->m_bKill && overkill > inner;
        const bool killedByRBE = rbeDamage && overkill >= inner;
        if (!killedByMultiLayer && !killedByRBE)
        {
            if (CQuibFactory* factory = GetFactory(); factory != nullptr)
                factory->ConstructChildren(quib, children, &m_ChildPool);
            destroyedEntirely = false;
        }
    }

    // Tell the side.
    const size_t count = children.size() - firstChild;
    CQuibPoppedEvent popped(quib, count != 0 ? children[firstChild].get() : nullptr, destroyedEntirely);
    m_Side.TellPopped(popped);

    // Effects that do not last through the pop go.
    if (count == 0)
        return;
    quib->ClearStatusEffects(true);

    // Children are spread around the quib's distance, back to front.
    const float spacing = std::min(20.0f, (quib->m_BoundsMax.x - quib->m_BoundsMin.x) * 0.5f);
    float distance = quib->m_Distance - static_cast<float>(count / 2) * spacing;

    // Each child.
    float surplus = overkill;
    auto* multiLayer =
        (quib->m_StatusEffects & QSE_MultiLayerDamage) != 0 ? quib->GetStatusEffect(QSE_MultiLayerDamage) : nullptr;
    SMoveResult below = quib->m_MoveState;
    for (size_t i = 0; i < count; ++i, distance += spacing)
    {
        CQuib* child = children[firstChild + i].get();

        // On the quib's path and branch, each searched for from the quib's place or the child's
        // before, whose distances lie below where they can.
        child->PlaceLike(*quib, distance, &below);

        // Lifetime and decal.
        child->m_Lifetime = quib->m_Lifetime;
        child->m_bOwnDecal = quib->m_bOwnDecal;
        if (quib->GetDecal() != nullptr)
            m_Side.AttachDecal(child);

        // Projectiles that hit the parent do not hit the children again.
        if (quib->IsBlimp())
            child->m_AncestorRing.Push(quib->GetId());
        child->m_AncestorRing.PushAll(quib->m_AncestorRing);
        child->m_ProjectileRing.PushAll(quib->m_ProjectileRing);

        // Multi-layer damage carries the whole overkill into every child.
        if ((quib->m_StatusEffects & QSE_MultiLayerDamage) != 0 && quib->m_Health < 0.0f)
        {
            child->m_LastPopReward = std::trunc(quib->m_LastPopReward);
            child->ApplyDamage(overkill, quib->m_LastDamageTypes, false);
            if (child->IsPopped() && multiLayer != nullptr)
                multiLayer->IncreasePopCount(1);
        }

        // RBE damage spends the surplus on the children in turn.
        if (surplus > 0.0f && (quib->m_StatusEffects & QSE_RBEDamage) != 0)
        {
            child->ApplyDamage(surplus, quib->m_LastDamageTypes, false);
            if (child->IsPopped())
                surplus -= static_cast<float>(child->GetTrueRBE());
            else
                surplus = 0.0f;
        }

        // Copies of the effects the quib kept, where their filter takes the child.
        for (const auto& [type, effect] : quib->GetStatusEffects())
        {
            if (!effect->m_QuibFilter.Filter(child))
                continue;
            // A burn, the effect most children of a late game take, is copied and attached without
            // the virtual calls: its Apply does nothing.
            if (effect->IsBurn())
            {
                child->AddBurn(static_cast<const CDamageOverTimeStatusEffect*>(effect.get())->MakeCopy(), false);
                continue;
            }
            CStatusEffect* copy = effect->GetCopy();
            if (type == QSE_Regen && i == 0 && copy != nullptr)
                static_cast<CRegenStatusEffect*>(copy)->m_RegrowthTimer =
                    static_cast<const CRegenStatusEffect*>(effect.get())->m_RegrowthTimer;
            child->AddStatusEffect(copy, false);
        }
    }
}

void CQuibPops::RecursivePop(tOwnedQuibs& list, tOwnedQuibs& trash)
{
    // Generation by generation: the popped quibs of one give the next, and the quibs of each that
    // did not pop follow those of the one before.
    size_t first = 0;
    while (true)
    {
        m_Generation.clear();
        size_t kept = first;
        for (size_t i = first; i < list.size(); ++i)
        {
            CQuib* quib = list[i].get();
            if (!quib->IsPopped())
            {
                list[kept++] = std::move(list[i]);
                continue;
            }
            PopQuib(quib, m_Generation);
            quib->MarkLeaving();
            MakeRoomFourfold(trash, trash.size() + 1);
            trash.push_back(std::move(list[i]));
        }
        list.resize(kept);
        if (m_Generation.empty())
            return;
        first = list.size();
        MakeRoomFourfold(list, list.size() + m_Generation.size());
        std::move(m_Generation.begin(), m_Generation.end(), std::back_inserter(list));
    }
}

bool CQuibPops::Upgrade(CQuib* quib, tOwnedQuibs& joining)
{
    // The stronger quib. Without it the quib stays as it is rather than vanish.
    CQuibFactory* factory = GetFactory();
    const std::string name =
        factory != nullptr ? factory->FlagToString(CQuibFactory::eCategory_QuibType, quib->m_PendingUpgradeType) : "";
    std::unique_ptr<CQuib> owned(factory != nullptr ? factory->Construct(name + ".quib") : nullptr);
    CQuib* replacement = owned.get();
    if (replacement == nullptr)
    {
        LOG_ERROR("No quib of type %u to replace quib %u with", quib->m_PendingUpgradeType, quib->GetId());
        quib->m_PendingUpgradeType = 0;
        return false;
    }

    // The decal.
    replacement->m_bOwnDecal = quib->m_bOwnDecal;
    if (quib->GetDecal() != nullptr)
        m_Side.AttachDecal(replacement);

    // Tell the side.
    CQuibUpgradedEvent upgraded(quib, replacement);
    CEventManager::SendEvent(m_Side.m_pGamePointers != nullptr ? m_Side.m_pGamePointers->m_pEventManager : nullptr,
                             upgraded);

    // Effects that do not last through a pop go.
    quib->ClearStatusEffects(true);

    // Where the old quib was.
    SMoveResult below = quib->m_MoveState;
    replacement->PlaceLike(*quib, quib->m_Distance, &below);
    replacement->m_PendingUpgradeType = 0;
    replacement->m_LastDamageTypes = quib->m_LastDamageTypes;
    replacement->m_Lifetime = quib->m_Lifetime;

    // The rings.
    if (quib->IsBlimp())
        replacement->m_AncestorRing.Push(quib->GetId());
    replacement->m_AncestorRing.PushAll(quib->m_AncestorRing);
    replacement->m_ProjectileRing.PushAll(quib->m_ProjectileRing);

    // Every effect left.
    for (const auto& [type, effect] : quib->GetStatusEffects())
        replacement->AddStatusEffect(effect->GetCopy(), false);

    // It joins after the pass.
    MakeRoomFourfold(joining, joining.size() + 1);
    joining.push_back(std::move(owned));
    return true;
}
