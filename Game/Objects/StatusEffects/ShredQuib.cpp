#include "Game/Objects/StatusEffects/ShredQuib.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Game/Events/QuibLeftStoreEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/StatusEffects/MoveOnCurveStatusEffect.h"
#include "Game/Objects/StatusEffects/MultiLayerDamageEffect.h"
#include "Game/Objects/Towers/BaseTower.h"

namespace
{
constexpr const char* kShredDestructionFolder = "Assets/JSON/WeaponSprites/";

const char* ShredDestructionLayoutFor(uint32_t type)
{
    switch (type)
    {
    case QT_DIVU:
        return "divu_destruction.json";
    case QT_ZUD:
        return "zud_destruction.json";
    case QT_ZEZU:
        return "zezu_destruction.json";
    default:
        return nullptr;
    }
}
} // namespace

CShredQuib::CShredQuib(float duration, float interval, unsigned int damagePerShred, bool shredsMultipleLayers)
    : CStatusEffect(-1), m_ConfiguredInterval(interval), m_ShredInterval(interval), m_DamagePerShred(damagePerShred),
      m_bShredsMultipleLayers(shredsMultipleLayers)
{
    m_Duration = duration;
    m_TimeLeft = duration;
}

CShredQuib::~CShredQuib() = default;

CStatusEffect* CShredQuib::GetCopy()
{
    auto* copy = new CShredQuib(m_Duration, m_ConfiguredInterval, m_DamagePerShred, m_bShredsMultipleLayers);
    copy->m_Depth = m_Depth;
    copy->m_RemainingDepth = m_RemainingDepth;
    copy->m_TimeLeft = m_TimeLeft;
    copy->SetUserTower(GetUserTower());
    return copy;
}

void CShredQuib::Apply()
{
    if (m_pQuib == nullptr)
        return;
    CBaseTower* tower = GetUserTower();

    // Whatever else holds the quib lets go.
    m_pQuib->RemoveStatusEffect(kReleasedEffects);

    // A blimp's destruction on the tower.
    AttachDestructionSprite();

    // Hidden, out of reach, held.
    m_pQuib->m_bVisible = false;
    m_pQuib->SetTargetable(false);
    m_pQuib->m_bHoldMovement = true;

    // Inside the tower.
    if (tower != nullptr)
        m_pQuib->SetXY(tower->GetXY());

    // The plan.
    PlanShreds();
}

void CShredQuib::AttachDestructionSprite()
{
    CBaseTower* tower = GetUserTower();
    const char* layoutName = ShredDestructionLayoutFor(m_pQuib->GetType());
    if (tower != nullptr && layoutName != nullptr)
    {
        CGameSystemPointers* pointers = tower->GetGameSystemPointers();
        CTextureManager* textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
        SCompoundSprite* layout =
            textures != nullptr ? textures->LoadCompound(kShredDestructionFolder, layoutName, true) : nullptr;
        m_pDestructionSprite = std::make_unique<CCompoundSprite>(CVec2(0.0f, 0.0f), layout, nullptr);
    }
    if (tower == nullptr || !m_pDestructionSprite)
        return;

    CCompoundSprite* towerSprite = tower->GetSprite();
    CSprite* mount = towerSprite != nullptr ? towerSprite->GetSpriteByID(1) : nullptr;
    if (mount != nullptr)
        m_pDestructionSprite->SetParent(mount);
    // The main animation waits for the shreds; Process starts it so it ends with the last one.
    if (CAnimationSystem* animation = m_pDestructionSprite->GetAnimationSystem())
    {
        animation->Reset();
        animation->PlayChildrenLooping(false);
    }
}

void CShredQuib::PlanShreds()
{
    const float interval = m_ConfiguredInterval;
    const uint32_t type = m_pQuib->GetType();
    if (interval > m_TimeLeft)
    {
        m_ShredsLeft = 0;
    }
    else if (type == QT_Ceramic)
    {
        m_ShredsLeft = m_pQuib->m_Health > 0.0f ? static_cast<uint32_t>(m_pQuib->m_Health) : 0u;
        m_DamagePerShred = 1;
        m_TimeLeft = static_cast<float>(m_ShredsLeft) * interval;
    }
    else if (type >= QT_DIVU)
    {
        if (interval < 1.0f)
            m_ShredInterval = kBlimpShredInterval;
        m_ShredsLeft = type == QT_DIVU ? 2u : 6u;
        m_DamagePerShred = kBlimpShredDamage;
        m_TimeLeft = static_cast<float>(m_ShredsLeft) * m_ShredInterval;
    }
    else
    {
        m_ShredsLeft = 1;
        m_TimeLeft = interval;
    }
}

void CShredQuib::Process(const SGameTime& time)
{
    // The destruction animation.
    if (m_pDestructionSprite)
        m_pDestructionSprite->Process(time);

    // The clock.
    m_TimeLeft -= time.fDeltaTime;
    if (m_TimeLeft < 0.0f && m_ShredsLeft == 0)
        m_bFinished = true;

    // Nothing left to shred.
    if (m_ShredInterval < 0.0f || m_bFinished || m_ShredsLeft == 0 || m_pQuib == nullptr)
        return;

    // Time toward the next shred.
    m_Elapsed += time.fDeltaTime;

    // The destruction plays out so that it ends with the last shred.
    if (m_pDestructionSprite)
    {
        CAnimationSystem* animation = m_pDestructionSprite->GetAnimationSystem();
        if (animation != nullptr && animation->GetPlayMode() == CAnimationSystem::PLAY_STOPPED &&
            animation->GetTime() <= 0.001f &&
            m_Elapsed >= static_cast<float>(m_ShredsLeft) * m_ShredInterval - animation->GetLength())
            animation->PlayOnce(false);
    }

    // One shred.
    if (m_Elapsed < m_ShredInterval - 0.0001f)
        return;
    --m_ShredsLeft;
    m_Elapsed -= m_ShredInterval;
    CBaseTower* tower = GetUserTower();
    if (m_bShredsMultipleLayers && !m_pQuib->IsBlimp())
    {
        auto* marker = new CMultiLayerDamageEffect(false, 0.0f, true);
        marker->SetUserTower(tower);
        m_pQuib->AddStatusEffect(marker, false);
    }
    m_pQuib->ApplyDamage(static_cast<float>(m_DamagePerShred), kShredDamageType, false);
    if (tower != nullptr && m_pQuib->IsPopped())
    {
        // A popped blimp is done with; its children are not shredded on.
        if (m_pQuib->IsBlimp())
        {
            m_ShredsLeft = 0;
            m_TimeLeft = 0.0f;
        }
        tower->IncPopCount(1);
    }
}

void CShredQuib::Remove()
{
    // A popped quib stays popped.
    if (m_pQuib == nullptr || m_pQuib->IsPopped())
        return;

    // It leaves the tower's store.
    CBaseTower* tower = GetUserTower();
    if (tower != nullptr)
    {
        // On the stack: a shredder lets quibs go many times a step.
        CGameSystemPointers* pointers = tower->GetGameSystemPointers();
        if (pointers != nullptr && pointers->m_pEventManager != nullptr)
        {
            CQuibLeftStoreEvent left(m_pQuib);
            pointers->m_pEventManager->SendEvent(left);
        }
    }

    // Seen and hittable again.
    m_pQuib->m_bVisible = true;
    m_pQuib->SetTargetable(true);

    // Thrown back onto its path; the throw lets go of it when it lands.
    auto* throwBack = new CMoveOnCurveStatusEffect(kThrowDuration, m_pQuib->IsBlimp() ? kBlimpThrowOffset : 0.0f);
    throwBack->SetUserTower(tower);
    m_pQuib->RemoveStatusEffect(QSE_QuibChipperSuck);
    m_pQuib->AddStatusEffect(throwBack, false);
}
