#include "Game/Objects/Weapons/WeaponTasks/ApplyStatusEffectTask.h"

#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/StatusEffects/CrippleDIVUEffect.h"
#include "Game/Objects/StatusEffects/DamageMultiplierStatusEffect.h"
#include "Game/Objects/StatusEffects/DamageOverTimeStatusEffect.h"
#include "Game/Objects/StatusEffects/DazeStatusEffect.h"
#include "Game/Objects/StatusEffects/DiminishingReturnsStatusEffect.h"
#include "Game/Objects/StatusEffects/FoamStatusEffect.h"
#include "Game/Objects/StatusEffects/GlueStatusEffect.h"
#include "Game/Objects/StatusEffects/HoldQuibStatusEffect.h"
#include "Game/Objects/StatusEffects/IceStatusEffect.h"
#include "Game/Objects/StatusEffects/ModifySpeedStatusEffect.h"
#include "Game/Objects/StatusEffects/MoveOnCurveStatusEffect.h"
#include "Game/Objects/StatusEffects/MoveToPathStatusEffect.h"
#include "Game/Objects/StatusEffects/MultiLayerDamageEffect.h"
#include "Game/Objects/StatusEffects/NapalmStatusEffect.h"
#include "Game/Objects/StatusEffects/ParticleEffectStatusEffect.h"
#include "Game/Objects/StatusEffects/QuibChipperSuckStatusEffect.h"
#include "Game/Objects/StatusEffects/RBEDamageEffect.h"
#include "Game/Objects/StatusEffects/ShredQuib.h"
#include "Game/Objects/StatusEffects/SignalFlareStatusEffect.h"
#include "Game/Objects/StatusEffects/StunStatusEffect.h"
#include "Game/Objects/StatusEffects/VacStatusEffect.h"
#include "Game/Objects/StatusEffects/ViralFrostStatusEffect.h"
#include "Game/Objects/StatusEffects/WeaponStatusEffect.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

CApplyStatusEffectTask::CApplyStatusEffectTask(const CApplyStatusEffectTask& other)
    : CWeaponTask(other), CObserver<CQuibSpawnedEvent>(), m_Status(other.m_Status), m_Duration(other.m_Duration),
      m_bAllowTimeRemainingOverride(other.m_bAllowTimeRemainingOverride), m_DamageRate(other.m_DamageRate),
      m_NumPersists(other.m_NumPersists), m_InitialTimer(other.m_InitialTimer), m_SpeedScale(other.m_SpeedScale),
      m_PercentageChance(other.m_PercentageChance), m_ViralDepth(other.m_ViralDepth), m_bKill(other.m_bKill),
      m_Amount(other.m_Amount), m_bShredsMultipleLayers(other.m_bShredsMultipleLayers),
      m_QuibLifetime(other.m_QuibLifetime), m_ApplyDelay(other.m_ApplyDelay), m_FireMode(other.m_FireMode),
      m_bIgnoreImmunity(other.m_bIgnoreImmunity), m_DiminishingReturnsDur(other.m_DiminishingReturnsDur),
      m_DiminishingReturnsMult(other.m_DiminishingReturnsMult), m_DiminishingReturnsMax(other.m_DiminishingReturnsMax),
      m_Visual(other.m_Visual), m_bApplyOnSpawn(other.m_bApplyOnSpawn), m_bApplyForDuration(other.m_bApplyForDuration),
      m_bApplyToNatural(other.m_bApplyToNatural), m_bApplyToPlayerSent(other.m_bApplyToPlayerSent),
      m_bTargetAll(other.m_bTargetAll), m_bRemoveOnPop(other.m_bRemoveOnPop), m_RangeFromTower(other.m_RangeFromTower),
      m_bUseTowerRangeModifier(other.m_bUseTowerRangeModifier), m_QuibFilter(other.m_QuibFilter),
      m_TimeLeft(other.m_TimeLeft)
{
}

tWeaponTaskPtr CApplyStatusEffectTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CApplyStatusEffectTask>(pool, *this);
}

// Inlined into the firing's loop over every quib in range.
[[gnu::always_inline]] inline bool CApplyStatusEffectTask::Burns(const CQuib& quib)
{
    // Exactly the test by which the quib refuses a burn before anything else, so nothing a burn
    // built and refused would do is missed. The effects' held bits answer it alone, in the line of
    // the effects: the quib's effect bits, in another line, need not be read too.
    return quib.GetStatusEffects().count(QSE_DamageOverTime) != 0;
}

void CApplyStatusEffectTask::FireAt(CQuib* target, CVec2 position, CVec2 /*direction*/)
{
    if (m_TimeLeft <= 0.0f)
        m_TimeLeft = m_Duration;

    if (m_bApplyOnSpawn && m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pEventManager != nullptr)
        CObserver<CQuibSpawnedEvent>::Subscribe(m_pGameSystemPointers->m_pEventManager);

    // Every quib in the weapon's range, through the task's filter, or the target alone.
    CQuibManager* quibs = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pQuibManager : nullptr;
    if (m_bTargetAll && quibs != nullptr)
    {
        const CWeapon* weapon = GetWeapon();
        const CBaseTower* tower = weapon != nullptr ? weapon->GetUserTower() : nullptr;
        const float range = weapon == nullptr  ? 0.0f
                            : tower != nullptr ? tower->m_ModifierStack.CalculateTargetRange(weapon->m_TargetRange)
                                               : weapon->m_TargetRange;
        CQuibManager::CLentList lent(*quibs);
        std::vector<CQuib*>& inRange = lent.Get();
        const CQuibTargetingFilter* previous = quibs->m_pCurrentFilter;
        quibs->m_pCurrentFilter = &m_QuibFilter;
        quibs->GetQuibsInRange(inRange, position, range);
        quibs->m_pCurrentFilter = previous;
        // A burning quib refuses another burn before anything is built, filter or not, so it is
        // passed over first: in a late game most quibs in range burn already.
        const bool plainBurn = IsPlainBurn();
        const SEffectTerms terms = GetEffectTerms();
        if (plainBurn)
        {
            // A loop of its own: its few tests for each burning quib are the whole of its cost.
            for (CQuib* quib : inRange)
            {
                if (!Burns(*quib) && m_QuibFilter.Filter(quib))
                    AttachBurn(quib, terms.popsAll);
            }
        }
        else
        {
            for (CQuib* quib : inRange)
            {
                if (quib != nullptr && m_QuibFilter.Filter(quib))
                    Attach(quib, terms);
            }
        }
    }
    else if (!m_bTargetAll)
        Apply(target);

    if (!m_bApplyForDuration && !m_bApplyOnSpawn)
        Terminate();
}

void CApplyStatusEffectTask::Process(const SGameTime& time)
{
    if (m_TimeLeft <= 0.0f)
        Terminate();
    else
        m_TimeLeft -= time.fDeltaTime;
}

void CApplyStatusEffectTask::TimeRemaining(float seconds)
{
    if (m_bAllowTimeRemainingOverride)
        m_TimeLeft = seconds;
}

void CApplyStatusEffectTask::HandleEvent(CQuibSpawnedEvent* event, bool& /*handled*/)
{
    if (event == nullptr || event->m_pQuib == nullptr || !m_QuibFilter.Filter(event->m_pQuib))
        return;
    if (event->m_bSent ? m_bApplyToPlayerSent : m_bApplyToNatural)
        Apply(event->m_pQuib);
}

bool CApplyStatusEffectTask::IsPlainBurn() const
{
    return m_Status == QSE_DamageOverTime && !(m_DiminishingReturnsDur > 0.0f);
}

void CApplyStatusEffectTask::Apply(CQuib* quib)
{
    if (quib == nullptr || !m_QuibFilter.Filter(quib))
        return;
    // A quib takes one effect of a type, so a burn for a quib that burns already would be built
    // only to be refused, leaving nothing behind: a late game's areas reach thousands of burning
    // quibs a step. Diminishing returns, which may replace the burn, still take their own road.
    if (IsPlainBurn() && Burns(*quib))
        return;
    Attach(quib, GetEffectTerms());
}

CApplyStatusEffectTask::SEffectTerms CApplyStatusEffectTask::GetEffectTerms() const
{
    return {.duration = m_ModifierStack.CalculateStatusDuration(m_TimeLeft),
            .speedScale = m_ModifierStack.CalculateStatusSpeedScale(m_SpeedScale),
            .popsAll = m_ModifierStack.CalculateCanPopAllQuibs(false)};
}

void CApplyStatusEffectTask::Attach(CQuib* quib, const SEffectTerms& terms)
{
    if (IsPlainBurn())
    {
        AttachBurn(quib, terms.popsAll);
        return;
    }
    CStatusEffect* effect = BuildEffect(quib, terms.duration, terms.speedScale);
    if (effect == nullptr)
        return;

    if (m_DiminishingReturnsDur > 0.0f && !ApplyDiminishingReturns(quib, effect))
        return;

    if (GetUserTower() != nullptr)
        effect->SetUserTower(GetUserTower());

    // A tower that pops everything also reaches past immunities, except on blimps.
    const bool forced = (terms.popsAll && !quib->IsBlimp()) || m_bIgnoreImmunity;

    quib->AddStatusEffect(effect, forced);
}

void CApplyStatusEffectTask::AttachBurn(CQuib* quib, bool popsAll)
{
    // As the general road builds and attaches it: a burn takes neither the duration nor the speed
    // factor, and there are no diminishing returns to weigh.
    auto* burn =
        new CDamageOverTimeStatusEffect(m_NumPersists, m_DamageRate, m_RangeFromTower, m_bUseTowerRangeModifier);
    if (GetUserTower() != nullptr)
        burn->SetUserTower(GetUserTower());
    const bool forced = (popsAll && !quib->IsBlimp()) || m_bIgnoreImmunity;
    quib->AddBurn(burn, forced);
}

CStatusEffect* CApplyStatusEffectTask::BuildEffect(CQuib* quib, float d, float s)
{
    CTextureManager* textures = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pTextureManager : nullptr;
    const int depth = m_NumPersists;
    switch (m_Status)
    {
    case QSE_Ice:
        return new CIceStatusEffect(textures, d, depth);
    case QSE_Glue:
    case QSE_StrongGlueTop:
    case QSE_StrongGlueBottom:
        // Blimps shake strong glue off sooner but stay slower under it.
        if (m_Status != QSE_Glue && quib->IsBlimp())
        {
            d = d * 0.5f;
            s = s * (m_Status == QSE_StrongGlueTop ? 1.33f : 1.2f);
        }
        return new CGlueStatusEffect(textures, static_cast<unsigned int>(depth), d, s, m_DamageRate, m_InitialTimer,
                                     m_QuibFilter, m_Status);
    case QSE_MoveToPath:
    {
        // The draw needs the tower's sequence; it is taken whether or not the chance passes.
        CBaseTower* tower = GetUserTower();
        if (tower == nullptr)
            return nullptr;
        const float draw = tower->NextRandom();
        if (m_PercentageChance < draw)
            return nullptr;
        return new CMoveToPathStatusEffect(0x23, CVec2(0.05f, 0.7f), 2, 0.0f);
    }
    case QSE_Stun:
        return new CStunStatusEffect(textures, d, depth, m_QuibFilter);
    case QSE_MultiLayerDamage:
        return new CMultiLayerDamageEffect(m_bKill, d, m_bRemoveOnPop);
    case QSE_Permafrost:
    case QSE_AbsoluteZeroPermafrost:
        return new CModifySpeedStatusEffect(m_Status, s, -1.0f, depth, m_QuibFilter, false);
    case QSE_Slow:
    case QSE_QuibSpeedBoost:
    case QSE_DIVUSlow:
        return new CModifySpeedStatusEffect(m_Status, s, d, depth, m_QuibFilter, false);
    case QSE_Sabotage:
        return new CModifySpeedStatusEffect(m_Status, s, d, depth, m_QuibFilter, m_bAllowTimeRemainingOverride);
    case QSE_AbsoluteZero:
        return new CAbsoluteZeroStatusEffect(textures, d, depth);
    case QSE_Foam:
        return new CFoamStatusEffect();
    case QSE_QuibSpeedBoostEffect:
    {
        SCompoundSprite* layout =
            textures != nullptr ? textures->LoadCompound("Assets/JSON/QuibSprites/", m_Visual, true) : nullptr;
        return new CParticleEffectStatusEffect(static_cast<unsigned int>(m_Status), d, depth, layout,
                                               CQuibTargetingFilter());
    }
    case QSE_MoveOnCurve:
        return new CMoveOnCurveStatusEffect(d, 0.0f);
    case QSE_DazeEffect:
        return new CDazeStatusEffect(textures, d, depth, m_QuibFilter);
    case QSE_VacStatus:
        return new CVacStatusEffect(d, depth);
    case QSE_QuibChipperSuck:
        return new CQuibChipperSuckStatusEffect(depth);
    case QSE_RBEDamage:
        return new CRBEDamageEffect();
    case QSE_HoldQuib:
        return new CHoldQuibStatusEffect(m_Status, d, depth);
    case QSE_DamageMultiplier:
        return new CDamageMultiplierStatusEffect(m_Status, d, depth, m_DamageRate, static_cast<float>(m_Amount));
    case QSE_Napalm:
        return new CNapalmStatusEffect(textures, d, m_DamageRate);
    case QSE_DamageOverTime:
        return new CDamageOverTimeStatusEffect(depth, m_DamageRate, m_RangeFromTower, m_bUseTowerRangeModifier);
    case QSE_ShredQuib:
        return new CShredQuib(d, m_DamageRate, m_Amount, m_bShredsMultipleLayers);
    case QSE_CrippleDIVU:
        // A second cripple replaces the first rather than being refused.
        quib->RemoveStatusEffect(QSE_CrippleDIVU);
        return new CCrippleDIVUEffect(quib->GetType() == QT_ZEZU ? d * 0.35f : d);
    case QSE_SignalFlare:
        return new CSignalFlareStatusEffect();
    case QSE_GlueOnTrack:
    case QSE_IceShards:
    case QSE_ViralFrost:
        return BuildWeaponEffect();
    default:
        // Kinds only the game gives (camouflage, regrowth, ...) and combinations build nothing.
        return nullptr;
    }
}

bool CApplyStatusEffectTask::ApplyDiminishingReturns(CQuib* quib, CStatusEffect* effect)
{
    const uint64_t type = effect->GetType();
    const CStatusEffect* existing = quib->GetStatusEffect(type);
    auto* tracker = dynamic_cast<CDiminishingReturnsStatusEffect*>(quib->GetStatusEffect(QSE_DiminishingReturns));
    const int kind = CDiminishingReturnsStatusEffect::KindOf(type);
    const int applications = tracker != nullptr ? tracker->GetNumApplications(kind) : 0;

    // The window allows no more.
    if (static_cast<float>(m_DiminishingReturnsMax) <= static_cast<float>(applications))
    {
        delete effect;
        return false;
    }

    effect->m_TimeLeft *= MATHS::powf(m_DiminishingReturnsMult, static_cast<float>(applications));

    // A longer effect of the kind already runs.
    if (existing != nullptr && existing->m_TimeLeft >= effect->m_TimeLeft)
    {
        delete effect;
        return false;
    }

    quib->RemoveStatusEffect(type);
    if (tracker == nullptr)
    {
        quib->AddStatusEffect(new CDiminishingReturnsStatusEffect(m_DiminishingReturnsDur), true);
        tracker = dynamic_cast<CDiminishingReturnsStatusEffect*>(quib->GetStatusEffect(QSE_DiminishingReturns));
    }
    if (tracker != nullptr)
        tracker->AddType(kind, m_DiminishingReturnsDur);
    return true;
}

CStatusEffect* CApplyStatusEffectTask::BuildWeaponEffect()
{
    // The carried weapon is a copy of one in a fixed slot of the firing tower; a tower without a
    // weapon there carries nothing.
    const int slot = m_Status == QSE_GlueOnTrack ? 2 : m_Status == QSE_IceShards ? 3 : 4;
    CWeapon* own = GetWeapon();
    CBaseTower* tower = own != nullptr ? own->GetUserTower() : nullptr;
    if (tower == nullptr || slot >= static_cast<int>(tower->m_WeaponSlots.size()) || !tower->m_WeaponSlots[slot] ||
        tower->m_WeaponSlots[slot]->GetWeapon() == nullptr)
        return nullptr;
    CWeapon* carried = tower->m_WeaponSlots[slot]->GetWeapon()->Clone();
    CWeaponFactory* factory = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pWeaponFactory : nullptr;
    switch (m_Status)
    {
    case QSE_GlueOnTrack:
        return new CWeaponStatusEffect(static_cast<unsigned int>(QSE_GlueOnTrack), factory, m_FireMode, carried, -1, 0);
    case QSE_IceShards:
        return new CWeaponStatusEffect(static_cast<unsigned int>(QSE_IceShards), factory, m_FireMode, carried,
                                       m_NumPersists, m_ApplyDelay);
    default:
        return new CViralFrostStatusEffect(factory, carried, m_Duration, m_ViralDepth);
    }
}
