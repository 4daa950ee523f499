#include "Game/Objects/Quibs/Quib.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Quibs/QuibHit.h"
#include "Game/Objects/Quibs/QuibNumbers.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/StatusEffects/DamageMultiplierStatusEffect.h"
#include "Game/Objects/StatusEffects/DamageOverTimeStatusEffect.h"
#include "Game/Objects/StatusEffects/GlueStatusEffect.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "Game/Objects/Weapons/ITowerStatModifier.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"

std::atomic<uint32_t> CQuib::iIDPool{0};

CQuibStatusEffects::CQuibStatusEffects() = default;

CQuibStatusEffects::~CQuibStatusEffects() = default;

std::pair<CQuibStatusEffects::iterator, bool> CQuibStatusEffects::emplace(uint64_t type,
                                                                          std::unique_ptr<CStatusEffect> effect)
{
    const size_t place = LowerBound(type);
    if (place < m_Entries.size() && m_Entries[place].first == type)
        return {begin() + static_cast<std::ptrdiff_t>(place), false};
    // Most effects join a quib that holds none, or behind those it holds, with room left: the
    // general insertion, made to shift entries and to grow, is kept out of line so that this road
    // takes no large frame.
    iterator it;
    if (place == m_Entries.size() && m_Entries.size() < m_Entries.capacity())
    {
        m_Entries.emplace_back(type, std::move(effect));
        it = end() - 1;
    }
    else
    {
        it = Insert(place, type, std::move(effect));
    }
    if (IsSingleBit(type))
        m_SingleBitTypes |= type;
    return {it, true};
}

CQuibStatusEffects::iterator CQuibStatusEffects::Insert(size_t place, uint64_t type,
                                                        std::unique_ptr<CStatusEffect> effect)
{
    return m_Entries.emplace(begin() + static_cast<std::ptrdiff_t>(place), type, std::move(effect));
}

CQuibStatusEffects::iterator CQuibStatusEffects::erase(iterator it)
{
    // The effect's destructor sees its entry gone, never the array half shifted.
    const auto place = it - begin();
    if (IsSingleBit(it->first))
        m_SingleBitTypes &= ~it->first;
    std::unique_ptr<CStatusEffect> effect = std::move(it->second);
    m_Entries.erase(it);
    effect.reset();
    return begin() + place;
}

CQuib::CQuib() : CQuib(CVec2(0.0f, 0.0f), nullptr) {}

CQuib::CQuib(const CVec2& position, SCompoundSprite* compound)
    : CCompoundSprite(position, compound, nullptr), m_Id(++iIDPool), m_pCompound(compound)
{
}

CQuib::CQuib(const CQuib& prototype, bool prototypeHasPartsToCopy, SQuibInfo* info, CGameSystemPointers* pointers)
    : CCompoundSprite(CVec2(0.0f, 0.0f), nullptr, nullptr), m_Id(++iIDPool), m_MaxHealth(info->initialHealth),
      m_pCompound(prototype.m_pCompound), m_BoundsMin(prototype.m_BoundsMin), m_BoundsMax(prototype.m_BoundsMax),
      m_Scale(prototype.m_Scale), m_pInfo(info), m_DamageImmunity(prototype.m_DamageImmunity),
      m_Health(info->initialHealth), m_StatusImmunity(prototype.m_StatusImmunity), m_pGameSystemPointers(pointers),
      m_DrawLayer(prototype.m_DrawLayer)
{
    LoadGraphicLike(prototype, prototypeHasPartsToCopy, false);
}

void CQuib::LoadGraphicLike(const CQuib& prototype, bool prototypeHasPartsToCopy, bool reused)
{
    if (m_pCompound != nullptr)
    {
        if (prototype.GetDefinition() == m_pCompound && reused)
            LoadLikeOwingParts(prototype, prototypeHasPartsToCopy);
        else if (prototype.GetDefinition() == m_pCompound)
            LoadLike(prototype, prototypeHasPartsToCopy);
        else
            Load(m_pCompound, true, true);
        SetScale(m_Scale);
    }
}

void CQuib::Reuse(const CQuib& prototype, bool prototypeHasPartsToCopy, SQuibInfo* info, CGameSystemPointers* pointers)
{
    // What it held as a quib of its side goes, as its destructor lets it go.
    LeaveGrid();
    if (!m_StatusEffectMap.empty())
        ClearStatusEffects(false);
    m_pDecal.reset();
    tQuibNotSummonedHook::unlink();
    m_Watchers.Clear();

    // The constructor's fields, in their order.
    m_Id = ++iIDPool;
    m_AncestorRing.Clear();
    m_ProjectileRing.Clear();
    m_bOwnDecal = false;
    m_GraphicBase = 0;
    // Most kinds have no damage looks: their maps are empty already.
    if (!m_GlueSpritesAtDamageLevels.empty())
        m_GlueSpritesAtDamageLevels.clear();
    if (!m_CorrosiveGlueSpritesAtDamageLevels.empty())
        m_CorrosiveGlueSpritesAtDamageLevels.clear();
    m_bLeaveNoChildren = false;
    m_MaxHealth = info->initialHealth;
    m_Lifetime = 0.0f;
    m_pCompound = prototype.m_pCompound;
    m_BoundsMin = prototype.m_BoundsMin;
    m_BoundsMax = prototype.m_BoundsMax;
    m_Scale = prototype.m_Scale;
    m_pInfo = info;
    m_StatusEffects = 0;
    m_Distance = 0.0f;
    m_GridRank = UINT32_MAX;
    m_LastMoveFlags = 0;
    m_DamageImmunity = prototype.m_DamageImmunity;
    m_Health = info->initialHealth;
    m_LastDamageTypes = 0;
    m_CashPerPopBase = 1;
    m_LastPopReward = 1.0f;
    m_bHoldMovement = false;
    m_bHoldMovementByTask = false;
    m_bDeleted = false;
    m_bCaptured = false;
    m_bTargetable = true;
    m_bPopped = false;
    m_bMayHaveDamageLook = true;
    m_pPath = nullptr;
    m_StatusImmunity = prototype.m_StatusImmunity;
    m_pGameSystemPointers = pointers;
    m_PendingUpgradeType = 0;
    m_UnplayedAnimationTime = 0.0f;
    m_LastAttachSerial = 0;
    m_DrawLayer = prototype.m_DrawLayer;
    m_Heading = 0.0f;
    m_bHeadingKnown = false;
    m_MoveState = SMoveResult();
    m_HeadingDirection = 0;
    if (!m_SpritesAtDamageLevels.empty())
        m_SpritesAtDamageLevels.clear();

    // The sprite as a new one stands: seen, at the origin, unturned.
    m_bVisible = true;
    CBasePositionableObject::SetXYZ(CVec3(0.0f, 0.0f, 0.0f));
    SetAngle(0.0f);

    LoadGraphicLike(prototype, prototypeHasPartsToCopy, true);
}

namespace
{
// The bytes of a block that holds an aligned quib and, just below it, the block's own address.
std::size_t AlignedBlockBytes(std::size_t size, std::align_val_t alignment)
{
    return size + static_cast<std::size_t>(alignment) + sizeof(void*);
}
} // namespace

void* CQuib::operator new(std::size_t size, std::align_val_t alignment)
{
    auto* block = static_cast<unsigned char*>(CRecyclingAllocator::Allocate(AlignedBlockBytes(size, alignment)));
    const auto boundary = static_cast<std::uintptr_t>(alignment);
    const std::uintptr_t lowest = reinterpret_cast<std::uintptr_t>(block) + sizeof(void*);
    unsigned char* quib =
        block + (((lowest + boundary - 1) & ~(boundary - 1)) - reinterpret_cast<std::uintptr_t>(block));
    std::memcpy(quib - sizeof(void*), &block, sizeof(block));
    return quib;
}

void CQuib::operator delete(void* quib, std::size_t size, std::align_val_t alignment) noexcept
{
    void* block = nullptr;
    std::memcpy(&block, static_cast<unsigned char*>(quib) - sizeof(void*), sizeof(block));
    CRecyclingAllocator::Free(block, AlignedBlockBytes(size, alignment));
}

CQuib::~CQuib()
{
    LeaveGrid();
    // A quib that left the side dropped its effects already.
    if (!m_StatusEffectMap.empty())
        ClearStatusEffects(false);
    m_pDecal.reset();
    // The natural list's hook unlinks itself.
}

// --- Graphic ---

void CQuib::LoadSprite(SCompoundSprite* definition, CGameSystemPointers* /*pointers*/)
{
    if (!LoadGraphic(definition))
        return;
    m_BoundsMin = GetMinXY();
    m_BoundsMax = GetMaxXY();
}

void CQuib::LoadSpriteLike(const CQuib& prototype)
{
    m_Scale = prototype.m_Scale;
    m_pCompound = prototype.m_pCompound;
    if (m_pCompound != nullptr)
    {
        // The prototype's parts are copied rather than built again.
        if (prototype.GetDefinition() == m_pCompound)
            LoadLike(prototype);
        else
            Load(m_pCompound, true, true);
        SetScale(m_Scale);
    }
    m_BoundsMin = prototype.m_BoundsMin;
    m_BoundsMax = prototype.m_BoundsMax;
}

bool CQuib::LoadGraphic(SCompoundSprite* definition)
{
    m_pCompound = definition;
    if (definition == nullptr)
        return false;
    Load(definition, true, true);
    SetScale(m_Scale);
    return true;
}

// --- Definition values ---

uint32_t CQuib::GetType() const
{
    return QuibTypeOf(*this);
}

uint32_t CQuib::GetRBE() const
{
    return m_pInfo != nullptr ? m_pInfo->RBE : 0;
}

float CQuib::GetRadius() const
{
    return m_pInfo != nullptr ? m_pInfo->radius : 0.0f;
}

float CQuib::GetHitAddon() const
{
    return m_pInfo != nullptr ? m_pInfo->hitAddon : 0.0f;
}

uint32_t CQuib::GetTrueRBE() const
{
    const float initialHealth = m_pInfo != nullptr ? m_pInfo->initialHealth : 0.0f;
    const int64_t value = static_cast<int64_t>(GetRBE()) - QuibNumbers::TruncateToInt(initialHealth) +
                          QuibNumbers::TruncateToInt(m_MaxHealth);
    return QuibNumbers::ClampToUnsigned(value);
}

float CQuib::GetQuibSpeed() const
{
    return m_pInfo != nullptr ? SpeedWith(GetSpeedTerms(m_pGameSystemPointers).rulesTerm) : 0.0f;
}

inline float CQuib::SpeedWith(float rulesTerm) const
{
    return m_pInfo != nullptr ? m_pInfo->baseSpeed * (m_pInfo->speedMultiplier + rulesTerm) : 0.0f;
}

CQuib::SSpeedTerms CQuib::GetSpeedTerms(const CGameSystemPointers* pointers)
{
    SSpeedTerms terms;
    const int round =
        pointers != nullptr && pointers->m_pRoundManager != nullptr ? pointers->m_pRoundManager->GetCurrentRound() : 0;
    if (pointers != nullptr && pointers->m_pGameRules != nullptr)
        terms.rulesTerm = pointers->m_pGameRules->GetQuibSpeedModifier(round);
    terms.ramp = GetLateRoundSpeedRamp(round);
    return terms;
}

// --- Per step ---

void CQuib::Process(const SGameTime& time)
{
    Step(time, GetSpeedTerms(m_pGameSystemPointers));
}

void CQuib::Step(const SGameTime& time, const SSpeedTerms& terms)
{
    // The animation is only seen, so it plays when the quib is next drawn rather than in every
    // step of a catch-up.
    m_UnplayedAnimationTime += time.fDeltaTime;

    // A trapped quib does nothing more.
    if (IsCaptured())
        return;

    // Effects in ascending type; a finishing effect still applies its factor in this step. Most
    // quibs hold none.
    float speed = SpeedWith(terms.rulesTerm);
    if (!m_StatusEffectMap.empty() && ProcessStatusEffects(time, speed))
        return;

    // Movement.
    if (m_bHoldMovement || m_bHoldMovementByTask)
        return;
    MoveOnPath(time.fDeltaTime, speed, terms.ramp);
}

// Apart from the step, so that the quibs without effects do not pay for the walk's registers.
[[gnu::noinline]] bool CQuib::ProcessStatusEffects(const SGameTime& time, float& speed)
{
    // A lone effect is the walk's only visit (see WalkStatusEffects); most quibs that hold any
    // hold one, and need not build the walk's closure.
    if (m_StatusEffectMap.size() == 1)
        return StepStatusEffect(m_StatusEffectMap.begin(), time, speed);
    bool heldByEffect = false;
    auto visit = [&](tStatusEffectMap::iterator it)
    {
        if (StepStatusEffect(it, time, speed))
            heldByEffect = true;
    };
    WalkSeveralStatusEffects(visit);
    return heldByEffect;
}

[[gnu::always_inline]] inline bool CQuib::StepStatusEffect(tStatusEffectMap::iterator it, const SGameTime& time,
                                                           float& speed)
{
    // A burn, which thousands of quibs hold at once late in a game, is called without the
    // virtual calls: it leaves the speed as it is.
    CStatusEffect* effect = it->second.get();
    if (effect->IsBurn())
        return StepStatusEffectOf(it, static_cast<CDamageOverTimeStatusEffect*>(effect), time, speed);
    return StepStatusEffectOf(it, effect, time, speed);
}

template <class T>
[[gnu::always_inline]] inline bool CQuib::StepStatusEffectOf(tStatusEffectMap::iterator it, T* effect,
                                                             const SGameTime& time, float& speed)
{
    const uint64_t type = it->first;
    const auto place = it - m_StatusEffectMap.begin();
    effect->Process(time);
    // Its own Process may have taken it off the quib. The types are unique, so an entry of its
    // type still at its place is the one a search would find; one moved is searched.
    auto current = m_StatusEffectMap.begin() + place;
    if (static_cast<size_t>(place) >= m_StatusEffectMap.size() || current->first != type)
        current = m_StatusEffectMap.find(type);
    if (current == m_StatusEffectMap.end() || current->second.get() != effect)
        return false;
    speed = effect->CalculateQuibSpeed(speed);
    if (effect->m_bFinished)
    {
        DropStatusEffect(current);
        return false;
    }
    return effect->m_bStopsMotion;
}

float CQuib::GetLateRoundSpeedRamp(int round)
{
    const float ramp = static_cast<float>(round - 85) / 115.0f * 6.6f;
    return std::max(1.0f, ramp);
}

void CQuib::SetDistanceOutsidePass(float distance)
{
    m_Distance = distance;
    CopyPlaceToKeysMarkingMove();
    if (m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pQuibManager != nullptr)
        m_pGameSystemPointers->m_pQuibManager->NoteDistanceChanged();
}

void CQuib::UpdateMotion(float time, float speed)
{
    MoveOnPath(time, speed, GetSpeedTerms(m_pGameSystemPointers).ramp);
}

// Inlined into the step, which every quib of a side makes each step.
[[gnu::always_inline]] inline void CQuib::MoveOnPath(float time, float speed, float ramp, const SMoveResult* below)
{
    // Without a path nothing happens.
    if (m_pPath == nullptr)
        return;

    // Late rounds speed every quib up.
    m_Distance += ramp * speed * time;

    // What tells whether the last move ended above ground, which only a change of segment asks.
    const int32_t lastFlags = m_MoveState.flags;
    const int32_t lastDrawLayer = m_MoveState.drawLayer;

    // The move, from the last one so the quib keeps its branch; a looping path wraps the distance.
    if (below != nullptr)
        m_pPath->MoveOnFromBelow(m_Distance, m_MoveState, *below);
    else
        m_pPath->MoveOn(m_Distance, m_MoveState);
    m_Distance = m_MoveState.distance;
    m_LastMoveFlags = m_MoveState.flags;
    CopyPlaceToKeys();

    // Visibility and layer: a quib is seen sliding under the ground in the step it enters or
    // leaves a tunnel, drawn on the layer beneath the map.
    const bool changedSegment = (m_MoveState.flags & SMoveResult::kFlagChangedSegment) != 0;
    const bool rotates = m_pInfo != nullptr && m_pInfo->rotateToPathDirection;
    if (m_pInfo != nullptr && m_pInfo->canGoUnderground)
    {
        m_DrawLayer = static_cast<uint32_t>(m_MoveState.drawLayer);
        const bool underground = (m_MoveState.flags & kUndergroundFlag) != 0;
        m_bVisible = !underground || changedSegment;
        if (changedSegment && (underground || !EndedAboveGround(lastFlags, lastDrawLayer)))
        {
            m_DrawLayer = kTunnelLayer;
            m_MoveState.drawLayer |= kTunnelLayer;
        }
    }
    else
    {
        m_bVisible = !(rotates && m_MoveState.direction.x == 0.0f && m_MoveState.direction.y == 0.0f);
    }

    // Position, and the heading of quibs that turn with the path. The position is set as the
    // sprite's setter sets it, without its call: a quib is dirty already in every step after its
    // first until it is drawn.
    m_vPosition = m_MoveState.position;
    if (!IsDirty())
        FlagDirty();
    WidenGridReach();
    if (rotates)
    {
        // The position set it dirty already: an unchanged angle would change nothing more.
        const float angle = HeadingAlong(m_MoveState.direction);
        if (std::bit_cast<uint32_t>(angle) != std::bit_cast<uint32_t>(GetAngle()))
            SetAngle(angle);
    }
}

inline bool CQuib::EndedAboveGround(int32_t flags, int32_t drawLayer)
{
    return (flags & kUndergroundFlag) == 0 &&
           ((flags & SMoveResult::kFlagChangedSegment) == 0 || (drawLayer & kTunnelLayer) == 0);
}

inline float CQuib::HeadingAlong(CVec2 direction)
{
    // A quib keeps its segment, so its direction, for many steps: the last answer stands while
    // the direction's bits do (the signs of zeros included, which the angle tells apart).
    const uint64_t bits = std::bit_cast<uint64_t>(direction);
    if (m_bHeadingKnown && bits == m_HeadingDirection)
        return m_Heading;
    float degrees = std::atan2(direction.y, direction.x) * 180.0f / std::numbers::pi_v<float>;
    if (degrees < 0.0f)
        degrees += 360.0f;
    m_HeadingDirection = bits;
    m_Heading = degrees + 90.0f;
    m_bHeadingKnown = true;
    return m_Heading;
}

void CQuib::PlaceAtPathStart(CPath* path)
{
    if (path != nullptr)
        SetXY(path->GetStartPosition());
    m_pPath = path;
    m_Distance = 0.0f;
    CopyPlaceToKeysMarkingMove();
    // UpdateMotion(0, 0) without reading the rounds' ramp: a ramp is finite and at least 1, so
    // any ramp times no speed for no time is +0, which the distance takes alike.
    MoveOnPath(0.0f, 0.0f, 1.0f);
}

void CQuib::PlaceLike(const CQuib& other, float distance, SMoveResult* below)
{
    m_Distance = distance;
    // The motion below sets the position again, from a move of its own: a quib outside the grid
    // (a new one) keeps nothing of this one, which is left out.
    if (other.m_pPath != nullptr && (m_pGridReach != nullptr || m_pGridSlot != nullptr))
        SetXY(other.m_pPath->Move(distance, other.m_MoveState).position);
    m_pPath = other.m_pPath;
    // As at the path's start; searched on from the earlier move, when given, which this one's takes
    // over for the next.
    MoveOnPath(0.0f, 0.0f, 1.0f, below);
    if (below != nullptr && m_pPath != nullptr)
        *below = m_MoveState;
    // The other quib's branch, so both keep to the same way through forks.
    m_MoveState = other.m_MoveState;
    m_LastMoveFlags = other.m_LastMoveFlags;
    CopyPlaceToKeysMarkingMove();
}

void CQuib::CopyPlaceToKeysMarkingMove()
{
    CopyPlaceToKeys();
    if (m_pGridReach != nullptr)
        m_pGridReach->moved = true;
}

// --- Damage ---

void CQuib::ApplyDamage(float amount, uint32_t damageTypes, bool force)
{
    TakeHit(amount, damageTypes, force);
}

float CQuib::MultipliedDamage(float amount) const
{
    auto multiplier = m_StatusEffectMap.find(QSE_DamageMultiplier);
    if (multiplier == m_StatusEffectMap.end())
        return amount;
    const auto* effect = static_cast<const CDamageMultiplierStatusEffect*>(multiplier->second.get());
    return amount * effect->m_Multiplier + effect->m_Addend;
}

void CQuib::SettleDamageLook()
{
    m_bMayHaveDamageLook = HasDamageLook();
}

void CQuib::FollowDamageLook(float amount)
{
    // The look follows the damage, and a glued blimp's overlay with it.
    const bool levels = m_pInfo != nullptr && !m_pInfo->graphicTimeAtDamageLevels.empty();
    const int health = QuibNumbers::TruncateToInt(m_Health);
    if (levels)
    {
        SetTime(GetGraphicTime(GetGraphicForDamageAmount(health)));
        if (GetType() == QT_Ceramic && amount > 0.0f)
            PlaySound("CERAMIC_HIT");
    }
    else if (!m_SpritesAtDamageLevels.empty())
    {
        SCompoundSprite* sprite = GetSpriteFileForDamageAmount(health);
        if (sprite != nullptr && sprite != GetDefinition())
        {
            CSprite* decal = m_pDecal.release();
            if (decal != nullptr)
                decal->SetParent(nullptr);
            Load(sprite, false, true);
            m_pCompound = sprite;
            AddDecal(decal);
            CalculateBounds(false);
            m_BoundsMin = GetMinXY();
            m_BoundsMax = GetMaxXY();
            PlayLoopingRecursive(0.001f);
        }
        if (IsBlimp())
            PlaySound("DIVU_HIT");
    }
    if (IsBlimp())
    {
        CStatusEffect* glue = GetStatusEffect(QSE_StrongGlueTop);
        if (glue == nullptr)
            glue = GetStatusEffect(QSE_StrongGlueBottom);
        if (glue != nullptr)
            static_cast<CGlueStatusEffect*>(glue)->RefreshDivuVisuals();
    }
}

float CQuib::CalculatePopReward(const ITowerStatModifier* modifier)
{
    const float base = static_cast<float>(m_CashPerPopBase);
    m_LastPopReward = modifier != nullptr ? modifier->CalculateCashPerPop(base) : base;
    return m_LastPopReward;
}

float CQuib::GetGraphicForDamageAmount(int health) const
{
    if (m_pInfo == nullptr || m_pInfo->graphicTimeAtDamageLevels.empty())
        return 0.0f;
    const auto& levels = m_pInfo->graphicTimeAtDamageLevels;
    auto it = levels.upper_bound(health);
    if (it == levels.begin())
        return it->second;
    return std::prev(it)->second;
}

SCompoundSprite* CQuib::FindDamageLevel(const tSpriteMap& levels, int health)
{
    if (levels.empty())
        return nullptr;
    auto it = levels.upper_bound(health);
    if (it == levels.begin())
        return it->second;
    return std::prev(it)->second;
}

SCompoundSprite* CQuib::GetSpriteFileForDamageAmount(int health) const
{
    return FindDamageLevel(m_SpritesAtDamageLevels, health);
}

SCompoundSprite* CQuib::GetGlueSpriteFileForDamageAmount(int health, bool corrosive) const
{
    return FindDamageLevel(corrosive ? m_CorrosiveGlueSpritesAtDamageLevels : m_GlueSpritesAtDamageLevels, health);
}

// --- Status effects ---

[[gnu::always_inline]] inline bool CQuib::TakeStatusEffect(std::unique_ptr<CStatusEffect> owned, uint64_t type,
                                                           bool force)
{
    if (m_StatusEffectMap.count(type) != 0)
        return false;
    if (!force && (type & m_StatusImmunity) != 0)
        return false;
    CStatusEffect* effect = owned.get();
    effect->m_AttachSerial = ++m_LastAttachSerial;
    m_StatusEffectMap.emplace(type, std::move(owned));
    effect->m_pQuib = this;
    return true;
}

// The entry's insert and lookups are inlined: late in a game hundreds of burns are attached a step.
[[gnu::flatten]] void CQuib::AddStatusEffect(CStatusEffect* effect, bool force)
{
    if (effect == nullptr)
        return;
    const uint64_t type = effect->GetType();
    if (!TakeStatusEffect(std::unique_ptr<CStatusEffect>(effect), type, force))
        return;
    effect->Apply();
    // Apply may have taken the effect off again; its bit joins only while it is held.
    auto current = m_StatusEffectMap.find(type);
    if (current != m_StatusEffectMap.end() && current->second.get() == effect)
    {
        m_StatusEffects |= type;
        CopyStatusEffectsToKeys();
    }
}

void CQuib::AddBurn(CDamageOverTimeStatusEffect* burn, bool force)
{
    if (!TakeStatusEffect(std::unique_ptr<CStatusEffect>(burn), QSE_DamageOverTime, force))
        return;
    burn->Apply();
    m_StatusEffects |= QSE_DamageOverTime;
    CopyStatusEffectsToKeys();
}

// Inlined where it is called: a lone effect, the common case, then costs no call of the walk,
// whose batch of keys takes a large frame.
template <class F> [[gnu::always_inline]] inline void CQuib::WalkStatusEffects(F&& visit)
{
    // Most quibs hold none or one effect. A lone effect held at the start is the walk's only
    // visit whatever it does (every held effect's serial is one the quib handed out already), so
    // its key need not be copied nor its entry looked up again.
    if (m_StatusEffectMap.size() <= 1)
    {
        if (!m_StatusEffectMap.empty())
            visit(m_StatusEffectMap.begin());
        return;
    }
    WalkSeveralStatusEffects(visit);
}

template <class F> [[gnu::noinline]] void CQuib::WalkSeveralStatusEffects(F& visit)
{
    struct SKey
    {
        uint64_t type;
        uint32_t serial;
    };
    const uint32_t lastSerial = m_LastAttachSerial;
    std::array<SKey, kEffectWalkBatch> keys;
    bool started = false;
    uint64_t after = 0;
    for (;;)
    {
        // The next batch of keys held at the start, above the last one visited.
        size_t count = 0;
        for (auto it = started ? m_StatusEffectMap.upper_bound(after) : m_StatusEffectMap.begin();
             it != m_StatusEffectMap.end() && count < keys.size(); ++it)
        {
            if (it->second->m_AttachSerial <= lastSerial)
                keys[count++] = {it->first, it->second->m_AttachSerial};
        }
        if (count == 0)
            return;

        // Each still held, by key and serial, so a deleted effect is never touched.
        for (size_t i = 0; i < count; ++i)
        {
            auto it = m_StatusEffectMap.find(keys[i].type);
            if (it != m_StatusEffectMap.end() && it->second->m_AttachSerial == keys[i].serial)
                visit(it);
        }
        if (count < keys.size())
            return;
        started = true;
        after = keys[count - 1].type;
    }
}

// Its lookups and the erase are inlined: every quib that leaves with an effect drops it here.
[[gnu::flatten]] void CQuib::DropStatusEffect(tStatusEffectMap::iterator it)
{
    const uint64_t type = it->first;
    CStatusEffect* effect = it->second.get();
    // A burn's Remove does nothing and changes no map: the thousands of quibs that leave a step
    // with one drop it without the call and the second lookup.
    if (effect->IsBurn())
    {
        m_StatusEffects &= ~type;
        CopyStatusEffectsToKeys();
        m_StatusEffectMap.erase(it);
        return;
    }
    effect->Remove();
    m_StatusEffects &= ~type;
    CopyStatusEffectsToKeys();
    // Remove may have changed the map; erase the effect only where it still is.
    auto current = m_StatusEffectMap.find(type);
    if (current != m_StatusEffectMap.end() && current->second.get() == effect)
        m_StatusEffectMap.erase(current);
}

void CQuib::RemoveStatusEffect(uint64_t mask)
{
    WalkStatusEffects(
        [&](tStatusEffectMap::iterator it)
        {
            if ((it->first & mask) != 0)
                DropStatusEffect(it);
        });
}

void CQuib::MarkStatusEffectsForRemoval(uint64_t mask)
{
    for (auto& [type, effect] : m_StatusEffectMap)
    {
        if ((type & mask) != 0)
            effect->m_bFinished = true;
    }
}

// The same for the drop of a lone effect, the common case of a quib that pops or leaves.
[[gnu::flatten]] void CQuib::ClearStatusEffects(bool popping)
{
    WalkStatusEffects(
        [&](tStatusEffectMap::iterator it)
        {
            CStatusEffect* effect = it->second.get();
            bool remove = !popping;
            if (popping && effect->m_Depth != -1)
            {
                --effect->m_RemainingDepth;
                remove = effect->m_RemainingDepth == 0;
            }
            if (remove)
                DropStatusEffect(it);
        });
}

bool CQuib::IsStatusEffectPresent(uint64_t type) const
{
    return m_StatusEffectMap.count(type) != 0;
}

CStatusEffect* CQuib::GetStatusEffect(uint64_t type) const
{
    auto it = m_StatusEffectMap.find(type);
    return it != m_StatusEffectMap.end() ? it->second.get() : nullptr;
}

// --- Hits ---

bool CQuib::CheckHit(const CProjectile* projectile) const
{
    if (projectile == nullptr)
        return false;
    return m_ProjectileRing.Contains(projectile->m_ProjectileId) || projectile->HaveHitQuibPreviously(this);
}

// --- Look ---

float CQuib::GetGraphicTime(float time) const
{
    const size_t levels = m_pInfo != nullptr ? m_pInfo->graphicTimeAtDamageLevels.size() : 0;
    return time + static_cast<float>(levels != 0 ? levels : 1) * static_cast<float>(m_GraphicBase) * 0.05f;
}

void CQuib::ChangeGraphicBase(uint32_t base)
{
    m_GraphicBase = base;
    if (!m_SpritesAtDamageLevels.empty())
        return;
    SetTime(GetGraphicTime(GetGraphicForDamageAmount(QuibNumbers::TruncateToInt(m_Health))));
}

void CQuib::AddDecal(CSprite* sprite)
{
    // The new decal replaces the old one and hangs under the quib.
    m_pDecal.reset(sprite);
    if (sprite == nullptr)
        return;
    AddChild(sprite);

    // Where it sits: blimps carry it on a part of their own layout.
    const uint32_t type = GetType();
    if (type == QT_ZUD || type == QT_ZEZU)
    {
        const CSprite* part = GetSpriteByID(type == QT_ZUD ? 3u : 5u);
        if (part != nullptr)
            sprite->SetXY(part->GetXY());
    }
    else if (type != QT_DIVU)
    {
        sprite->SetXY(0.0f, -3.0f);
    }

    // Coloured decals keep their colours; plain ones contrast with the quib.
    const SSpriteInfo* info = sprite->GetSpriteInfoStruct();
    const bool coloured = info != nullptr && info->name.find("colour") != std::string::npos;
    if (coloured || type == QT_Black)
        sprite->SetColour(255, 255, 255, SPRITE_CORNER_ALL);
    else
        sprite->SetColour(0, 0, 0, SPRITE_CORNER_ALL);
}

void CQuib::Draw()
{
    PlayAnimation();
    for (auto& [type, effect] : m_StatusEffectMap)
    {
        if (effect->m_DrawLayer == 1)
            effect->Draw();
    }
    CCompoundSprite::Draw(true);
    for (auto& [type, effect] : m_StatusEffectMap)
    {
        if (effect->m_DrawLayer == 0)
            effect->Draw();
    }
}

void CQuib::PlayAnimation()
{
    if (m_UnplayedAnimationTime <= 0.0f)
        return;
    SGameTime time;
    time.fDeltaTime = m_UnplayedAnimationTime;
    m_UnplayedAnimationTime = 0.0f;
    CCompoundSprite::Process(time);
}

// --- Lifecycle ---

void CQuib::SetXYZ(CVec3 position)
{
    CCompoundSprite::SetXYZ(position);
    WidenGridReach();
}

// Inlined into the move along the path as well.
[[gnu::always_inline]] inline void CQuib::SetXY(CVec2 position)
{
    CCompoundSprite::SetXY(position);
    WidenGridReach();
}

void CQuib::SetXY(float x, float y)
{
    CCompoundSprite::SetXY(x, y);
    WidenGridReach();
}

void CQuib::SetX(float x)
{
    CCompoundSprite::SetX(x);
    WidenGridReach();
}

void CQuib::SetY(float y)
{
    CCompoundSprite::SetY(y);
    WidenGridReach();
}

// Inlined into the setters and the move along the path.
[[gnu::always_inline]] inline void CQuib::WidenGridReach()
{
    if (m_pGridReach != nullptr && !m_pGridReach->everywhere)
        m_pGridReach->Include(GetXYInline(), GetHitAddon(), GetRadius());
    if (m_pGridSlot != nullptr)
        m_pGridSlot->position = GetXYInline();
}

void CQuib::CopyTargetableToSlot()
{
    if (m_pGridSlot == nullptr)
        return;
    const bool targetable = IsTargetable();
    if (m_pGridReach != nullptr && targetable != m_pGridSlot->targetable)
    {
        if (targetable)
            m_pGridReach->AddTarget();
        else
            m_pGridReach->RemoveTarget();
    }
    m_pGridSlot->targetable = targetable;
}

void CQuib::LeaveGrid()
{
    if (m_pGridSlot != nullptr)
    {
        if (m_pGridReach != nullptr && m_pGridSlot->targetable)
            m_pGridReach->RemoveTarget();
        m_pGridSlot->quib = nullptr;
        m_pGridSlot->targetable = false;
    }
    m_pGridReach = nullptr;
    m_pSearchKeys = nullptr;
    m_pGridSlot = nullptr;
}

void CQuib::SetToBeDeleted()
{
    LeaveGrid();
    SetPopped(true);
    m_bDeleted = true;
    tQuibNotSummonedHook::unlink();
}

void CQuib::MarkLeaving()
{
    SetToBeDeleted();
    ClearStatusEffects(false);
}

void CQuib::PlaySound(const char* name)
{
    const int id = C_GameSFXManager::GetSFXID(name);
    if (id >= 0)
        C_GameSFXManager::Instance()->Play(id);
}
