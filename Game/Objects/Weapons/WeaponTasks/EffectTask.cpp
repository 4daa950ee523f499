#include "Game/Objects/Weapons/WeaponTasks/EffectTask.h"

#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/StateObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/AreaOfEffectTask.h"

namespace
{
// Additive blending for the sprite, and the usual blending after it.
constexpr uint32_t kLinearDodgeBlend = 0x20002;
constexpr uint32_t kNormalBlend = 0x400080;
// Plays at normal speed stop this short of the timeline's end, so the last frame stays shown.
constexpr float kEndMargin = 0.005f;

// Two booleans [x, y]; a shorter array reads its missing elements as false.
bool ReadFlagPair(JSON_PropertyReader& reader, const std::string& key, bool (&out)[2])
{
    std::vector<bool> pair;
    if (!reader.ReadIfExists(pair, key))
        return false;
    out[0] = !pair.empty() && pair[0];
    out[1] = pair.size() > 1 && pair[1];
    return true;
}

// A point [x, y]; a shorter array reads its missing elements as 0.
bool ReadPoint(JSON_PropertyReader& reader, const std::string& key, CVec2& out)
{
    std::vector<double> pair;
    if (!reader.ReadIfExists(pair, key))
        return false;
    out.x = pair.empty() ? 0.0f : static_cast<float>(pair[0]);
    out.y = pair.size() > 1 ? static_cast<float>(pair[1]) : 0.0f;
    return true;
}
} // namespace

CEffectTask::CEffectTask(SCompoundSprite* definition)
{
    Load(definition);
}

CEffectTask::CEffectTask(const CEffectTask& other)
    : CWeaponTask(other), CObserver<CTowerRemovedEvent>(), CObserver<CQuibEscapedEvent>(), CQuibWatcher(other),
      m_Duration(other.m_Duration), m_TimeLeft(other.m_TimeLeft), m_RoundDuration(other.m_RoundDuration),
      m_EndRound(other.m_EndRound), m_PositionLeft(other.m_PositionLeft), m_PositionRight(other.m_PositionRight),
      m_Scale(other.m_Scale), m_bLinkScaleWithAreaOfEffectRange(other.m_bLinkScaleWithAreaOfEffectRange),
      m_AnimationStartTime(other.m_AnimationStartTime), m_PlaySpeed(other.m_PlaySpeed),
      m_bApplyLinearDodge(other.m_bApplyLinearDodge), m_LoopCount(other.m_LoopCount),
      m_bLoopForever(other.m_bLoopForever), m_bHasDuration(other.m_bHasDuration),
      m_bUseDirection(other.m_bUseDirection), m_bHasPositionLeft(other.m_bHasPositionLeft),
      m_bHasPositionRight(other.m_bHasPositionRight), m_bAppliedToTower(other.m_bAppliedToTower),
      m_bIgnoreAircraft(other.m_bIgnoreAircraft), m_bApplyToTarget(other.m_bApplyToTarget),
      m_bFollowTarget(other.m_bFollowTarget), m_Audio(other.m_Audio)
{
    m_FlipLeft[0] = other.m_FlipLeft[0];
    m_FlipLeft[1] = other.m_FlipLeft[1];
    m_FlipRight[0] = other.m_FlipRight[0];
    m_FlipRight[1] = other.m_FlipRight[1];
    SetXY(other.GetXY());
    // A sprite of the clone's own, over the prototype's bounds.
    if (other.m_pEffectSprite)
        Load(other.m_pEffectSprite->GetDefinition(), other.m_pEffectSprite->GetLocalMinXY(),
             other.m_pEffectSprite->GetLocalMaxXY());
    // Rounds count from the round in which the weapon fires.
    if (m_RoundDuration > 0)
        m_EndRound = GetCurrentRound() + m_RoundDuration;
}

CEffectTask::~CEffectTask()
{
    // The sprite may hang under a tower or the blend node; it leaves them before it goes.
    DetachFromTower();
    m_pEffectSprite.reset();
    m_pBlendNode.reset();
}

tWeaponTaskPtr CEffectTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CEffectTask>(pool, *this);
}

int CEffectTask::GetSide() const
{
    const CGameProfile* profile = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pGameProfile : nullptr;
    return profile != nullptr ? profile->m_PlayerIndex : 0;
}

int CEffectTask::GetCurrentRound() const
{
    const CRoundManager* rounds = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pRoundManager : nullptr;
    return rounds != nullptr ? rounds->GetCurrentRound() : 0;
}

CVec2 CEffectTask::GetWorldPosition()
{
    UpdateTransform(true);
    return GetXYConcat();
}

void CEffectTask::Load(SCompoundSprite* definition)
{
    if (definition == nullptr)
        return;
    if (!m_pEffectSprite)
        m_pEffectSprite = std::make_unique<CCompoundSprite>(CVec2(), nullptr, nullptr);
    m_pEffectSprite->Load(definition, true, true);
    m_pEffectSprite->m_bVisible = false;
}

void CEffectTask::Load(SCompoundSprite* definition, const CVec2& /*minimum*/, const CVec2& /*maximum*/)
{
    if (definition == nullptr)
        return;
    if (!m_pEffectSprite)
        m_pEffectSprite = std::make_unique<CCompoundSprite>(CVec2(), nullptr, nullptr);
    // The prototype's sprite has the bounds already; a clone does not measure them again.
    m_pEffectSprite->Load(definition, false, true);
    m_pEffectSprite->m_bVisible = false;
}

void CEffectTask::SetForcePosition(CVec2 position)
{
    m_PositionLeft = position;
    m_PositionRight = position;
    m_bHasPositionLeft = true;
    m_bHasPositionRight = true;
}

void CEffectTask::SetForcePosition(CVec2 position, int side)
{
    if (!BR_ASSERT(side == 0 || side == 1, "Bad force position side"))
        return;
    if (side == 0)
    {
        m_PositionLeft = position;
        m_bHasPositionLeft = true;
    }
    else
    {
        m_PositionRight = position;
        m_bHasPositionRight = true;
    }
}

void CEffectTask::ReadJSON(JSON_PropertyReader& reader, const JSONObject& /*object*/,
                           WeaponTaskHierarchy::SNode* /*node*/, bool /*reuse*/, uint32_t /*operation*/)
{
    CTextureManager* textures = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pTextureManager : nullptr;
    std::string name;
    if (reader.ReadIfExists(name, "SpriteFile") && !name.empty() && textures != nullptr)
    {
        SCompoundSprite* definition = textures->LoadCompound("Assets/JSON/WeaponSprites/", name, true);
        if (definition == nullptr)
            LOG_ERROR("Effect sprite \"%s\" could not be loaded", name.c_str());
        Load(definition);
    }
    name.clear();
    if (reader.ReadIfExists(name, "Audio"))
        m_Audio = static_cast<int16_t>(C_GameSFXManager::GetSFXID(name));
    float scale = 0.0f;
    if (reader.ReadIfExists(scale, "Scale"))
        m_Scale = CVec2(scale, scale);
    reader.ReadIfExists(m_bLinkScaleWithAreaOfEffectRange, "LinkScaleWithAreaOfEffectRange");
    reader.ReadIfExists(m_LoopCount, "LoopCount");
    if ((reader.m_pObject != nullptr && reader.m_pObject->count("DrawLayer") != 0) ||
        (reader.m_pAdjustmentObject != nullptr && reader.m_pAdjustmentObject->count("DrawLayer") != 0))
    {
        // The draw-layer names are the weapon factory's; a bag without one reads them from ours.
        std::unique_ptr<CWeaponFactory> standIn;
        CWeaponFactory* names = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pWeaponFactory : nullptr;
        if (names == nullptr)
        {
            standIn = std::make_unique<CWeaponFactory>();
            names = standIn.get();
        }
        unsigned long long layers = m_DrawLayer;
        if (reader.ReadIfExists(layers, "DrawLayer", *names, CWeaponFactory::eCategory_DrawLayer))
            m_DrawLayer = static_cast<uint32_t>(layers);
    }
    reader.ReadIfExists(m_bUseDirection, "UseDirection");
    reader.ReadIfExists(m_bAppliedToTower, "AppliedToTower");
    reader.ReadIfExists(m_bIgnoreAircraft, "IgnoreAircraft");
    reader.ReadIfExists(m_bApplyToTarget, "ApplyToTarget");
    reader.ReadIfExists(m_bFollowTarget, "FollowTarget");
    ReadFlagPair(reader, "FlipLeft", m_FlipLeft);
    ReadFlagPair(reader, "FlipRight", m_FlipRight);
    CVec2 position;
    if (ReadPoint(reader, "Position", position))
        SetForcePosition(position);
    if (ReadPoint(reader, "PositionLeft", position))
        SetForcePosition(position, 0);
    if (ReadPoint(reader, "PositionRight", position))
        SetForcePosition(position, 1);
    reader.ReadIfExists(m_bLoopForever, "LoopForever");
    if (reader.ReadIfExists(m_Duration, "Duration"))
        m_bHasDuration = true;
    if (reader.ReadIfExists(m_RoundDuration, "RoundDuration"))
        m_bHasDuration = true;
    m_TimeLeft = m_Duration;
    if (m_RoundDuration > 0)
        m_EndRound = GetCurrentRound() + m_RoundDuration;
    reader.ReadIfExists(m_bTerminateWithParent, "TerminateWithParent");
    reader.ReadIfExists(m_AnimationStartTime, "AnimationStartTime");
    reader.ReadIfExists(m_PlaySpeed, "PlaySpeed");
    reader.ReadIfExists(m_bApplyLinearDodge, "ApplyLinearDodge");
}

void CEffectTask::FireAt(CQuib* target, CVec2 position, CVec2 direction)
{
    // The target, forgotten when it pops or escapes.
    m_pTargetQuib = target;
    CEventManager* events = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pEventManager : nullptr;
    Watch(events != nullptr ? target : nullptr);
    CObserver<CQuibEscapedEvent>::Subscribe(events);

    // The sound.
    if (m_Audio != -1)
        C_GameSFXManager::PlayFromEnum(static_cast<eSFX_Items>(m_Audio));

    if (!m_pEffectSprite)
        return;

    // Where it shows: a fixed place of the map, the target, or the firing point.
    const int side = GetSide();
    const bool forced = side == 0 ? m_bHasPositionLeft : m_bHasPositionRight;
    const CMap* map = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pMap : nullptr;
    if (forced)
    {
        const CVec2 fraction = side == 0 ? m_PositionLeft : m_PositionRight;
        const RectStruct bounds = map != nullptr ? map->GetBounds() : RectStruct{};
        SetXY(bounds.minX + fraction.x * (bounds.maxX - bounds.minX),
              bounds.minY + fraction.y * (bounds.maxY - bounds.minY));
    }
    else if (target != nullptr && m_bApplyToTarget)
        SetXY(target->GetXY());
    else
        SetXY(position);

    // The parent: a blend node for additive drawing, else the task.
    if (m_bApplyLinearDodge)
    {
        m_pBlendNode = std::make_unique<CStateObject>();
        m_pBlendNode->m_bVisible = true;
        m_pBlendNode->AddStateBefore(CHANGE_STATE_BLEND_FUNC, kLinearDodgeBlend);
        m_pBlendNode->AddStateAfter(CHANGE_STATE_BLEND_FUNC, kNormalBlend);
        AddChild(m_pBlendNode.get());
        m_pEffectSprite->SetParent(m_pBlendNode.get());
    }
    else
        m_pEffectSprite->SetParent(this);

    // The scale, grown with the weapon's area tasks where they grow with the tower's range.
    CVec2 scale = m_bLinkScaleWithAreaOfEffectRange ? LinkedScale() : m_Scale;

    // The side's mirroring.
    const bool* flip = side == 0 ? m_FlipLeft : m_FlipRight;
    if (flip[0])
        scale.x = -scale.x;
    if (flip[1])
        scale.y = -scale.y;
    m_pEffectSprite->SetScale(scale);

    m_pEffectSprite->m_bVisible = true;

    // Turned to the aim.
    if (m_bUseDirection)
    {
        float angle = std::atan2(direction.y, direction.x);
        if (angle < 0.0f)
            angle += 2.0f * MATHS::kPi;
        m_pEffectSprite->SetAngle(angle * 180.0f / MATHS::kPi + 90.0f);
    }

    // The animation.
    if (CAnimationSystem* animation = m_pEffectSprite->GetAnimationSystem())
    {
        animation->SetTime(m_AnimationStartTime, false);
        animation->SetAnimationSpeed(m_PlaySpeed, false);
        if (m_bLoopForever)
            animation->PlayLooping(false);
        else if (m_PlaySpeed != 1.0f)
            animation->Play(false);
        else
            animation->PlayTill(animation->GetLength() - kEndMargin);
        for (CSprite* part : m_pEffectSprite->GetParts())
        {
            auto* compound = dynamic_cast<CCompoundSprite*>(part);
            if (compound != nullptr && compound->GetAnimationSystem() != nullptr)
                compound->GetAnimationSystem()->PlayLooping(false);
        }
    }

    // On a tower: the firing tower for a fixed place, else the tower under the point.
    if (!m_bAppliedToTower)
        return;
    CBaseTower* tower = nullptr;
    if (forced)
        tower = GetUserTower();
    else if (m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pTowerManager != nullptr)
        tower = m_pGameSystemPointers->m_pTowerManager->HitTestTouch(position, true);
    if (tower == nullptr || (m_bIgnoreAircraft && tower->m_bIsAircraft))
        return;
    m_pAttachedTower = tower;
    m_pEffectSprite->SetParent(tower);
    m_pEffectSprite->SetXY(CVec2());
    CObserver<CTowerRemovedEvent>::Subscribe(events);
}

void CEffectTask::Process(const SGameTime& time)
{
    if (m_bTerminated)
        return;

    // The sprite: on its tower, on its quib, animated, and counting its plays.
    if (m_pEffectSprite)
    {
        if (m_bAppliedToTower && m_pAttachedTower != nullptr)
            m_pEffectSprite->SetAngle(m_pAttachedTower->GetAngle());
        if (m_pTargetQuib != nullptr && m_bFollowTarget)
        {
            m_pTargetQuib->UpdateTransform(true);
            const CVec2 quib = m_pTargetQuib->GetXYConcat();
            const CVec2 self = GetWorldPosition();
            m_pEffectSprite->SetXY(quib - self);
            m_pTargetQuib->m_bHoldMovementByTask = true;
        }
        m_pEffectSprite->Process(time);
        CAnimationSystem* animation = m_pEffectSprite->GetAnimationSystem();
        if (m_LoopCount > 0 && !m_bLoopForever && animation != nullptr && animation->GetPlayMode() == 0)
        {
            --m_LoopCount;
            if (m_LoopCount == 0)
                Terminate();
            else
            {
                animation->SetTime(m_AnimationStartTime, false);
                animation->PlayTill(animation->GetLength());
            }
        }
    }
    // A sound-only effect ends in its first step.
    else if (m_Audio != -1)
        Terminate();

    // Its lifetime, in seconds and in rounds.
    if (!m_bHasDuration || m_bTerminated)
        return;
    if (m_Duration > 0.0f)
    {
        m_TimeLeft -= time.fDeltaTime;
        if (m_TimeLeft <= 0.0f)
            Terminate();
    }
    if (!m_bTerminated && m_EndRound > 0 && GetCurrentRound() >= m_EndRound)
        Terminate();
}

void CEffectTask::Terminate()
{
    if (m_bTerminated)
        return;
    // The children start where the effect stands, aimed along the sprite, on a side with a task
    // manager to run them.
    if (GetSideTaskManager() != nullptr)
    {
        const float angle = m_pEffectSprite ? m_pEffectSprite->GetAngle() : 0.0f;
        const float radians = (angle - 90.0f) * MATHS::kPi / 180.0f;
        const CVec2 direction(std::cos(radians), std::sin(radians));
        FireSubTasks(m_pTargetQuib, GetWorldPosition(), direction);
    }
    CWeaponTask::Terminate();
    // The tower may go before the task does; the sprite must not hang under it then.
    DetachFromTower();
}

void CEffectTask::DetachFromTower()
{
    if (m_pAttachedTower == nullptr || !m_pEffectSprite)
        return;
    if (m_pEffectSprite->GetParent() == m_pAttachedTower)
        m_pEffectSprite->SetParent(nullptr);
    m_pEffectSprite->m_bVisible = false;
    m_pAttachedTower = nullptr;
}

CVec2 CEffectTask::LinkedScale() const
{
    CVec2 scale = m_Scale;
    const CWeapon* weapon = GetWeapon();
    if (weapon == nullptr)
        return scale;
    for (const CWeaponTask* task : weapon->GetTasks())
    {
        const auto* area = dynamic_cast<const CAreaOfEffectTask*>(task);
        if (area == nullptr || task->m_TaskType != CAreaOfEffectTask::kTaskType || !area->m_bUseRangeModifier)
            continue;
        scale.x = std::max(scale.x, area->m_ModifierStack.CalculateTargetRange(m_Scale.x));
        scale.y = std::max(scale.y, area->m_ModifierStack.CalculateTargetRange(m_Scale.y));
    }
    return scale;
}

void CEffectTask::Draw()
{
    // A sprite on a tower is drawn with the tower; one that found no tower stays the task's.
    if (IsDrawnByTask())
    {
        UpdateTransform(false);
        if (m_pBlendNode)
            m_pBlendNode->Draw(true);
        else
            m_pEffectSprite->Draw(true);
    }
}

void CEffectTask::HandleEvent(CTowerRemovedEvent* event, bool& /*handled*/)
{
    if (event != nullptr && event->m_pTower != nullptr && event->m_pTower == m_pAttachedTower)
        Terminate();
}

void CEffectTask::OnWatchedQuibPopped(const CQuibPoppedEvent& event)
{
    if (event.m_pQuib == m_pTargetQuib)
        m_pTargetQuib = nullptr;
    Watch(nullptr);
}

void CEffectTask::HandleEvent(CQuibEscapedEvent* event, bool& /*handled*/)
{
    if (event != nullptr && event->m_pQuib == m_pTargetQuib)
        m_pTargetQuib = nullptr;
}
