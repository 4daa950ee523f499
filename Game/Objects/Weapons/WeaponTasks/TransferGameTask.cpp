#include "Game/Objects/Weapons/WeaponTasks/TransferGameTask.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Events/QuibMisdirectedEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/StatusEffects/EffectStatusEffect.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

namespace
{
constexpr uint32_t kMisdirectionDirectionPart = 2;
} // namespace

tWeaponTaskPtr CTransferGameTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CTransferGameTask>(pool, *this);
}

void CTransferGameTask::FireAt(CQuib* target, CVec2 /*position*/, CVec2 /*direction*/)
{
    m_pQuib = target;
    if (m_pQuib == nullptr || m_pGameSystemPointers == nullptr)
        return;

    if (m_pGameSystemPointers->m_pEventManager != nullptr)
        m_pGameSystemPointers->m_pEventManager->SendEvent(std::make_unique<CQuibMisdirectedEvent>(m_pQuib));

    // Where the quib crosses over, and where it goes on.
    const IMatchSides* sides = m_pGameSystemPointers->m_pMatchSides;
    const int side = SideIndex();
    const CGameSystemPointers* other =
        sides != nullptr ? sides->GetSidePointers(IMatchSides::OtherSide(side)) : nullptr;
    const CGame* own = sides != nullptr ? sides->GetSideGame(side) : nullptr;
    // The other side's main path: where its path manager starts natural quibs.
    const CPath* path = nullptr;
    if (other != nullptr && other->m_pPathManager != nullptr)
        path = other->m_pPathManager->GetCurrentSpawnPath();
    if (path == nullptr && other != nullptr && other->m_pQuibManager != nullptr)
        path = other->m_pQuibManager->m_pNaturalPath;
    if (path == nullptr || own == nullptr)
    {
        LOG_ERROR("Misdirection fired by a side with no opponent: the quib stays");
        m_pQuib = nullptr;
        return;
    }
    m_HandoverTarget = path->GetStartPosition();
    const auto area = own->GetMapArea();
    if (side == 1)
        m_HandoverTarget.x = std::min(m_HandoverTarget.x, area.first.first);
    else if (side == 0)
        m_HandoverTarget.x = std::max(m_HandoverTarget.x, area.first.second);
    m_ReturnTarget = path->GetStartPosition();

    // Everything but regrowth and camouflage goes.
    m_pQuib->RemoveStatusEffect(m_pQuib->m_StatusEffects & ~kKeptEffects);

    // The mark, played once.
    CTextureManager* textures = m_pGameSystemPointers->m_pTextureManager;
    SCompoundSprite* layout = textures != nullptr
                                  ? textures->LoadCompound("Assets/JSON/QuibSprites/", "misdirection_status.json", true)
                                  : nullptr;
    m_pQuib->AddStatusEffect(new CEffectStatusEffect(QSE_Misdirection, -1.0f, -1, layout), false);
    if (auto* mark = dynamic_cast<CEffectStatusEffect*>(m_pQuib->GetStatusEffect(QSE_Misdirection)))
    {
        if (mark->GetAnimationSystem() != nullptr)
            mark->GetAnimationSystem()->PlayOnce(false);
    }

    // The weapon rests by the kind of quib.
    const auto cooldown = m_CooldownTimes.find(m_pQuib->GetType());
    if (cooldown != m_CooldownTimes.end() && GetWeapon() != nullptr)
        GetWeapon()->m_CooldownTime = cooldown->second;

    m_pQuib->SetTargetable(false);
    m_pQuib->m_bHoldMovementByTask = true;
    m_bTransferred = false;
}

void CTransferGameTask::Process(const SGameTime& time)
{
    if (m_pQuib == nullptr)
    {
        Terminate();
        return;
    }

    const float step = time.fDeltaTime * kFlightSpeed;

    // To the border.
    if (!m_bTransferred)
    {
        FlyToward(m_HandoverTarget, step);
        const int side = SideIndex();
        const CGame* own = m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pMatchSides != nullptr
                               ? m_pGameSystemPointers->m_pMatchSides->GetSideGame(side)
                               : nullptr;
        if (own == nullptr)
            return;
        const auto area = own->GetMapArea();
        const float x = m_pQuib->GetXY().x;
        if ((side == 1 && x <= area.first.first) || (side == 0 && x >= area.first.second))
            TransferGame();
        return;
    }

    // On to the path start of the other side.
    const CVec2 d = FlyToward(m_ReturnTarget, step);
    const CVec2 position = m_pQuib->GetXY();
    const CVec2 left(m_ReturnTarget.x - position.x, m_ReturnTarget.y - position.y);
    if (left.x * d.x + left.y * d.y < 0.0f)
    {
        m_pQuib->SetXY(m_ReturnTarget);
        m_pQuib->SetTargetable(true);
        m_pQuib->m_bHoldMovementByTask = false;
        m_pQuib->RemoveStatusEffect(m_pQuib->m_StatusEffects & ~kKeptEffects);
        m_pQuib = nullptr;
        Terminate();
    }
}

void CTransferGameTask::TransferGame()
{
    const CVec2 position = m_pQuib->GetXY();
    m_bTransferred = true;

    // From this side's manager to the other's, as a natural quib.
    const IMatchSides* sides = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pMatchSides : nullptr;
    CGameSystemPointers* other =
        sides != nullptr ? sides->GetSidePointers(IMatchSides::OtherSide(SideIndex())) : nullptr;
    std::unique_ptr<CQuib> released;
    if (other != nullptr && other->m_pQuibManager != nullptr && m_pGameSystemPointers->m_pQuibManager != nullptr)
        released = m_pGameSystemPointers->m_pQuibManager->ReleaseQuib(m_pQuib);
    if (released == nullptr)
    {
        LOG_ERROR("Misdirected quib could not be handed over");
        m_pQuib = nullptr;
        return;
    }
    m_pQuib->m_pGameSystemPointers = other;
    other->m_pQuibManager->Add(std::move(released), false, false);

    // Back where it crossed, at the start of its new path.
    m_pQuib->SetXY(position);
    m_pQuib->m_Distance = 0.0f;
    if (m_pQuib->m_pPath != nullptr)
        m_ReturnTarget = m_pQuib->m_pPath->GetStartPosition();
}

int CTransferGameTask::SideIndex() const
{
    const CGameProfile* profile = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pGameProfile : nullptr;
    return profile != nullptr ? profile->m_PlayerIndex : -1;
}

CSprite* CTransferGameTask::DirectionSprite() const
{
    auto* mark =
        m_pQuib != nullptr ? dynamic_cast<CEffectStatusEffect*>(m_pQuib->GetStatusEffect(QSE_Misdirection)) : nullptr;
    return mark != nullptr ? mark->GetSpriteByID(kMisdirectionDirectionPart) : nullptr;
}

CVec2 CTransferGameTask::FlyToward(const CVec2& point, float step)
{
    const CVec2 from = m_pQuib->GetXY();
    CVec2 d(point.x - from.x, point.y - from.y);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length != 0.0f)
        d = CVec2(d.x / length, d.y / length);
    if (CSprite* arrow = DirectionSprite())
    {
        float angle = std::atan2(d.y, d.x);
        if (angle < 0.0f)
            angle += 2.0f * MATHS::kPi;
        arrow->SetAngle(MATHS::RadToDeg(angle) + 90.0f);
        arrow->SetXY(from);
    }
    m_pQuib->SetXY(CVec2(from.x + step * d.x, from.y + step * d.y));
    return d;
}
