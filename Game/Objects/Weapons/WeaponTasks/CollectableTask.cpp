#include "Game/Objects/Weapons/WeaponTasks/CollectableTask.h"

#include <cmath>
#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Events/GiveLivesEvent.h"
#include "Game/Events/GiveMoneyEvent.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/TextEffectTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"
#include "Game/Utilities/ClampedAmount.h"
#include "Game/Utilities/LehmerRandom.h"

namespace
{
constexpr uint32_t kCollectableTextEffectType = 9;
// The animation stops just short of its end, so it rests on its last pose.
constexpr float kCollectableAnimationRest = 0.01f;

// One step of the tower's minimal-standard generator: the new state, and the draw in [0, 1).
float CollectableDraw(CBaseTower& tower)
{
    tower.m_RandomSeed = LehmerRandom::NextSeed(tower.m_RandomSeed);
    return static_cast<float>(tower.m_RandomSeed) * (1.0f / 2147483648.0f);
}
} // namespace

CCollectableTask::CCollectableTask(const SSpriteInfo* sprite)
{
    m_DrawLayer = kDrawLayer;
    m_pGraphic = sprite;
    m_Sprite.emplace(CVec2(), sprite, false);
}

CCollectableTask::CCollectableTask(SCompoundSprite* compound)
{
    m_DrawLayer = kDrawLayer;
    m_pSpriteFile = compound;
    m_pCompound = std::make_unique<CCompoundSprite>(CVec2(), compound, nullptr);
}

CCollectableTask::CCollectableTask(const CCollectableTask& other)
    : CWeaponTask(other), SCollectableTaskKeys(other), m_Money(other.m_Money), m_Lives(other.m_Lives),
      m_Elapsed(other.m_Elapsed), m_bMoving(other.m_bMoving), m_bCollectable(other.m_bCollectable),
      m_CollectableId(other.m_CollectableId)
{
    m_DrawLayer = kDrawLayer;
    if (other.m_pCompound)
        m_pCompound = std::make_unique<CCompoundSprite>(CVec2(), m_pSpriteFile, nullptr);
    else
        m_Sprite.emplace(CVec2(), m_pGraphic, false);
    if (other.m_pMovement)
        m_pMovement.reset(other.m_pMovement->Clone());
}

CCollectableTask::~CCollectableTask() = default;

uint64_t CCollectableTask::CalculateUID(const CBaseTower* tower, unsigned int value, CWeapon* weapon)
{
    const uint64_t towerId = tower != nullptr ? tower->m_Id : 0;
    uint32_t counter = 0;
    if (weapon != nullptr)
        counter = weapon->m_CollectableCounter++;
    return (towerId << 32) | static_cast<uint32_t>((value << 16) | (counter & 0xFFFFu));
}

size_t CCollectableTask::CollectReceived(CGameSystemPointers& side, const std::vector<uint64_t>& ids)
{
    CWeaponTaskManager* tasks = side.m_pWeaponTaskManager;
    if (tasks == nullptr)
        return 0;
    const int32_t round = side.m_pGameProfile != nullptr ? side.m_pGameProfile->m_CurrentRound : 0;
    std::vector<CWeaponTask*> live;
    tasks->FindTasksOfType(kTaskType, live);
    size_t collected = 0;
    for (uint64_t id : ids)
    {
        if (!IsPlausibleId(id, round))
        {
            LOG_ERROR("Collected collectable %llu refused: no collectable of this side can have it",
                      static_cast<unsigned long long>(id));
            continue;
        }
        CCollectableTask* found = nullptr;
        for (CWeaponTask* task : live)
        {
            auto* collectable = dynamic_cast<CCollectableTask*>(task);
            if (collectable != nullptr && collectable->m_CollectableId == id && !collectable->IsTerminated() &&
                collectable->CanBeCollected())
            {
                found = collectable;
                break;
            }
        }
        if (found == nullptr)
        {
            tasks->AddPendingCollectable(id);
            continue;
        }
        found->Collect();
        ++collected;
    }
    return collected;
}

bool CCollectableTask::IsPlausibleId(uint64_t id, int32_t round)
{
    if (id == 0)
        return false;
    const int32_t made = static_cast<int32_t>((id >> 16) & 0xFFFFu);
    const int32_t current = static_cast<int32_t>(static_cast<uint32_t>(round) & 0xFFFFu);
    return made <= current + 1 && made >= current - 2;
}

tWeaponTaskPtr CCollectableTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CCollectableTask>(pool, *this);
}

void CCollectableTask::FireAt(CQuib* target, CVec2 position, CVec2 direction)
{
    // A collectable belongs to a tower.
    CBaseTower* tower = GetUserTower();
    if (tower == nullptr)
        return;
    SetXY(position);

    // The money roll.
    const CGameRules* rules = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pGameRules : nullptr;
    const float incomeMul = rules != nullptr ? rules->GetInfo().CollectableIncomeMul : 1.0f;
    float t = CollectableDraw(*tower);
    m_Money = ClampedAmount::ToUnsigned(incomeMul * (m_MoneyRange.x + (m_MoneyRange.y - m_MoneyRange.x) * t));

    // The lives roll.
    t = CollectableDraw(*tower);
    m_Lives = ClampedAmount::ToUnsigned(m_LivesRange.x + (m_LivesRange.y - m_LivesRange.x) * t);

    // A bank collectable pays into the weapon at once.
    if (m_bBank)
    {
        if (CWeapon* weapon = GetWeapon())
            weapon->AddFunds(CalculateCollectableMoney());
        Terminate();
    }

    // The animation.
    StartAnimation();

    // The movement.
    if (m_pMovement)
        m_pMovement->OnWeaponFired(this, target, position, direction);

    // The id, once.
    const CGameProfile* profile = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pGameProfile : nullptr;
    if (m_CollectableId == 0)
    {
        const int32_t round = profile != nullptr ? profile->m_CurrentRound : 0;
        m_CollectableId = CalculateUID(tower, static_cast<unsigned int>(round), GetWeapon());
    }

    // Collected at once when it collects itself or the opponent already took it.
    CWeaponTaskManager* tasks =
        m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pWeaponTaskManager : nullptr;
    const bool pending = !m_bAutoCollect && tasks != nullptr && tasks->RemovePendingCollectable(m_CollectableId);
    if ((m_bAutoCollect || pending) && m_bCollectable)
        Collect();
}

void CCollectableTask::Process(const SGameTime& time)
{
    if (m_bTerminated)
        return;

    // The lifetime.
    if (m_Duration > 0.0f)
    {
        m_Elapsed += time.fDeltaTime;
        if (m_Elapsed >= m_Duration)
        {
            if (m_bGivesCashWhenExpired && m_bCollectable)
                Collect();
            else
                Terminate();
            return;
        }
    }

    // The movement.
    if (m_pMovement && m_bMoving)
        m_pMovement->Process(time);

    // The graphic.
    if (m_pCompound)
        m_pCompound->Process(time);
}

void CCollectableTask::Draw()
{
    UpdateTransform(false);
    if (m_bBank || m_bAutoCollect)
        return;
    CSprite* graphic = GetGraphic();
    if (graphic == nullptr || (m_pCompound ? m_pSpriteFile == nullptr : m_pGraphic == nullptr))
        return;
    graphic->SetXY(GetXY());
    graphic->Draw(true);
}

void CCollectableTask::Collect()
{
    if (m_bTerminated)
        return;

    m_bCollectable = false;

    // Taken before its lifetime ran out: the bonus, for good.
    if (m_BonusMultiplierForManualCollection > 0.0f && m_Duration >= m_Elapsed)
        m_MoneyMultiplier += m_BonusMultiplierForManualCollection;

    // The payments.
    CEventManager* events = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pEventManager : nullptr;
    if (events != nullptr)
    {
        if (CalculateCollectableMoney() != 0)
            events->SendEvent(std::make_unique<CGiveMoneyEvent>(ClampedAmount::ToUnsigned(GetMoney())));
        if (m_Lives != 0)
            events->SendEvent(std::make_unique<CGiveLivesEvent>(m_bLimitHealth, CalculateLivesGiven()));
    }

    // The children.
    CreateSubTasks();

    Terminate();
}

void CCollectableTask::CheckForCollection()
{
    const CInput* input = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pInput : nullptr;
    if (input == nullptr || !input->IsTouch(0, TOUCHSTATE_DOWN))
        return;
    const CVec2 touch = input->GetPosition(0, TOUCHTYPE_CURRENT);
    const CVec2 position = GetXY();
    const float dx = touch.x - position.x;
    const float dy = touch.y - position.y;
    if (dx * dx + dy * dy <= m_CollectionRadius * m_CollectionRadius && m_bCollectable)
        Collect();
}

float CCollectableTask::GetMoney() const
{
    return static_cast<float>(CalculateCollectableMoney()) * m_MoneyMultiplier;
}

float CCollectableTask::GetLives() const
{
    const CGameProfile* profile = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pGameProfile : nullptr;
    const float gain = profile != nullptr ? profile->m_LivesGainMultiplier : 1.0f;
    return static_cast<float>(m_Lives) * m_LivesMultiplier * gain;
}

void CCollectableTask::SetTexture(const SSpriteInfo* sprite)
{
    // Only a sprite graphic takes a cell.
    if (!m_Sprite)
        return;
    m_pGraphic = sprite;
    m_Sprite->SetTexture(sprite, true);
}

void CCollectableTask::SetTexture(SCompoundSprite* compound)
{
    m_pSpriteFile = compound;
    m_Sprite.reset();
    m_pGraphic = nullptr;
    if (m_pCompound)
        m_pCompound->Load(compound, true, true);
    else
        m_pCompound = std::make_unique<CCompoundSprite>(CVec2(), compound, nullptr);
}

CSprite* CCollectableTask::GetGraphic()
{
    if (m_pCompound)
        return m_pCompound.get();
    return m_Sprite ? &*m_Sprite : nullptr;
}

uint32_t CCollectableTask::CalculateCollectableMoney() const
{
    return m_ModifierStack.CalculateCollectableMoney(m_Money);
}

int32_t CCollectableTask::CalculateLivesGiven() const
{
    const CGameProfile* profile = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pGameProfile : nullptr;
    const float gain = profile != nullptr ? profile->m_LivesGainMultiplier : 1.0f;
    return ClampedAmount::ToSigned(m_LivesMultiplier * static_cast<float>(m_Lives) * gain);
}

void CCollectableTask::CreateSubTasks()
{
    if (GetSideTaskManager() == nullptr)
        return;
    const uint32_t money = ClampedAmount::ToUnsigned(GetMoney());
    FireSubTasks(
        [&](CWeaponTask& child)
        {
            // Floating text says what was paid: the money, else the lives with their icon.
            auto* text =
                child.m_TaskType == kCollectableTextEffectType ? dynamic_cast<CTextEffectTask*>(&child) : nullptr;
            if (text != nullptr && GetMoney() != 0.0f)
                text->UpdateText("$" + std::to_string(money));
            else if (text != nullptr && m_Lives != 0)
            {
                text->UpdateText(std::to_string(static_cast<uint32_t>(CalculateLivesGiven())));
                text->UpdateIcon("in_game_hud", "lives_icon");
            }
            child.FireAt(nullptr, GetXY(), GetDirection());
        });
}

void CCollectableTask::StartAnimation()
{
    if (!m_pCompound)
        return;
    if (CAnimationSystem* animation = m_pCompound->GetAnimationSystem())
    {
        if (m_bLoopAnimation)
            animation->PlayLooping(false);
        else
            animation->PlayTill(animation->GetLength() - kCollectableAnimationRest);
    }
    for (CSprite* part : m_pCompound->GetParts())
    {
        auto* child = dynamic_cast<CCompoundSprite*>(part);
        if (child != nullptr && child->GetAnimationSystem() != nullptr)
            child->GetAnimationSystem()->PlayLooping(false);
    }
}
