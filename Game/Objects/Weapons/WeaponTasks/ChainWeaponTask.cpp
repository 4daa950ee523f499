#include "Game/Objects/Weapons/WeaponTasks/ChainWeaponTask.h"

#include <algorithm>
#include <utility>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/ThickLines.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/QuibTargetingFilter.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"
#include "Game/Utilities/LehmerRandom.h"

namespace
{
const char kChainSheet[] = "InGame";
const char kChainFrame[] = "razevi_apprentice_lightning";
constexpr uint32_t kChainBoltWhite = 0xFFFFFFFFu;
} // namespace

CChainWeaponTask::CChainWeaponTask() = default;

CChainWeaponTask::~CChainWeaponTask() = default;

CChainWeaponTask::CChainWeaponTask(const CChainWeaponTask& other)
    : CWeaponTask(other), m_NumPersists(other.m_NumPersists), m_NumJumps(other.m_NumJumps),
      m_CutOffDistance(other.m_CutOffDistance), m_ProjectileId(other.m_ProjectileId), m_FadeTime(other.m_FadeTime),
      m_ChainState(other.m_ChainState)
{
    // Jump points, bolts, sprite and children are owned: a copy sharing them would free them twice.
}

tWeaponTaskPtr CChainWeaponTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CChainWeaponTask>(pool, *this);
}

void CChainWeaponTask::FireAt(CQuib* quib, CVec2 position, CVec2 /*direction*/)
{
    m_ProjectileId = CProjectile::GenerateProjID(m_pGameSystemPointers);
    if (quib == nullptr)
    {
        Terminate();
        return;
    }
    CGameSystemPointers* bag = m_pGameSystemPointers;
    if (bag != nullptr && bag->m_pWeaponFactory != nullptr)
        bag->m_pWeaponFactory->ConstructSubTasks(this, m_ChainSubtasks, nullptr);
    m_ChainState = eChainState_Jumping;
    m_FadeTime = kFadeTime;
    // The frame every bolt borrows.
    const SSpriteInfo* frame = bag != nullptr && bag->m_pTextureManager != nullptr
                                   ? bag->m_pTextureManager->GetSpriteInfoPtr(kChainSheet, kChainFrame)
                                   : nullptr;
    m_pLightningSprite = std::make_unique<CSprite>(CVec2(), frame, false);
    // Each bolt starts at the first quib; only the first reaches it.
    for (int32_t i = 0; i < m_NumPersists; ++i)
        Path(quib, nullptr, position);
}

bool CChainWeaponTask::LitListContains(const CQuib* quib) const
{
    return quib != nullptr &&
           std::find(m_LitList.begin(), m_LitList.end(), static_cast<int32_t>(quib->GetId())) != m_LitList.end();
}

void CChainWeaponTask::Path(CQuib* quib, SChainNode* parent, CVec2 from)
{
    if (quib == nullptr)
        return;
    // A quib is reached once per firing.
    if (!LitListContains(quib))
    {
        CWeaponTaskManager* manager =
            m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pWeaponTaskManager : nullptr;
        for (const tWeaponTaskPtr& prototype : m_ChainSubtasks)
        {
            tWeaponTaskPtr clone = prototype->CloneInto(manager != nullptr ? &manager->GetPool() : nullptr);
            CWeaponTask* task = clone.get();
            PrepareSubtask(task);
            if (manager != nullptr)
                manager->Add(std::move(clone));
            task->FireAt(quib, quib->GetXY(), CVec2(kChildDirection, kChildDirection));
        }
        // Blimps keep no record: later jumps are kept off them by the lit list alone.
        if (quib->GetType() < QT_DIVU)
            quib->RecordProjectileHit(m_ProjectileId);
        m_LitList.push_back(static_cast<int32_t>(quib->GetId()));
    }

    // The budget.
    const int32_t budget = parent != nullptr ? parent->jumpsLeft : m_NumJumps;
    if (budget < 0)
        return;

    // A jump point at the quib.
    auto node = std::make_unique<SChainNode>();
    node->jumpsLeft = budget;
    node->position = quib->GetXY();

    // A branch carries on its parent's bolt; a first point starts a bolt of its own.
    if (parent != nullptr)
    {
        node->lines = parent->lines;
        if (node->lines != nullptr)
            node->lines->GenerateVertices();
    }
    else
    {
        auto lines = std::make_unique<CThickLines>(CVec2(), kChainBoltWhite);
        if (m_pLightningSprite)
        {
            lines->SetTexture(m_pLightningSprite->GetTexture());
            lines->m_pSpriteFrame = m_pLightningSprite->GetSpriteInfoStruct();
        }
        ProduceNoise(from, node->position, lines.get());
        lines->GenerateVertices();
        node->lines = lines.get();
        m_ChainLines.push_back(std::move(lines));
    }

    m_ChainNodes.push_back(std::move(node));
}

void CChainWeaponTask::Process(const SGameTime& time)
{
    const float delta = time.fDeltaTime;
    if (m_ChainState == eChainState_Fading)
    {
        m_FadeTime -= delta;
        if (m_FadeTime <= 0.0f)
            Terminate();
        return;
    }
    if (m_ChainState != eChainState_Jumping)
        return;

    // Points made during the walk are reached in it too, with the same delta.
    size_t i = 0;
    while (i < m_ChainNodes.size())
    {
        SChainNode* node = m_ChainNodes[i].get();
        node->timer += delta;
        if (node->timer > kJumpDelay)
        {
            Attack(node);
            // Attack may have appended points; this one is still at i.
            m_ChainNodes.erase(m_ChainNodes.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
            ++i;
    }
    if (m_ChainNodes.empty())
        m_ChainState = eChainState_Fading;
}

void CChainWeaponTask::Attack(SChainNode* node)
{
    CWeapon* weapon = GetWeapon();
    if (node == nullptr || weapon == nullptr)
    {
        Terminate();
        return;
    }
    CQuibManager* manager = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pQuibManager : nullptr;
    if (manager == nullptr)
        return;

    // The weapon definition's filter, and no camo quibs for a chain that cannot see them.
    CQuibTargetingFilter filter;
    if (weapon->m_pWeaponInfo != nullptr)
        filter = weapon->m_pWeaponInfo->targetingFilter;
    if (!CanHitCamo())
        filter.AddFilterTerm(
            CTargetingFilter::eList_Terms,
            {.attribute = CQuibTargetingFilter::eAttribute_StatusEffects, .mask = QSE_Camo, .mode = 1});

    // The quibs within reach of the point; the manager's own filter is back straight after.
    m_InReach.clear();
    const CQuibTargetingFilter* own = manager->m_pCurrentFilter;
    manager->m_pCurrentFilter = &filter;
    manager->GetQuibsInRange(m_InReach, node->position, m_CutOffDistance);
    manager->m_pCurrentFilter = own;

    // The last of them that this firing has neither reached nor hit.
    CQuib* victim = nullptr;
    for (auto it = m_InReach.rbegin(); it != m_InReach.rend(); ++it)
    {
        if (!LitListContains(*it) && !(*it)->CheckHit(m_ProjectileId))
        {
            victim = *it;
            break;
        }
    }
    if (victim == nullptr)
        return;

    // The bolt reaches on to the victim.
    if (node->lines != nullptr)
    {
        const std::vector<SThickLinePoint>& points = node->lines->GetPoints();
        const CVec2 last = points.empty() ? node->position : points.back().position;
        ProduceNoise(last, victim->GetXY(), node->lines);
    }

    // The first call reaches the victim; each that the budget allows leaves a branch.
    for (int32_t i = 0; i < m_NumJumps; ++i)
    {
        --node->jumpsLeft;
        Path(victim, node, CVec2(0.0f, 0.0f));
    }
}

float CChainWeaponTask::NextJitter()
{
    CWeapon* weapon = GetWeapon();
    CBaseTower* tower = weapon != nullptr ? weapon->GetUserTower() : nullptr;
    // Every chain in play is a tower's; one without a tower draws straight.
    if (tower == nullptr)
        return 0.0f;
    tower->m_RandomSeed = LehmerRandom::Next(tower->m_RandomSeed);
    return static_cast<float>(static_cast<int32_t>(tower->m_RandomSeed % 12u) - 6);
}

void CChainWeaponTask::ProduceNoise(CVec2 from, CVec2 to, CThickLines* lines)
{
    if (lines == nullptr)
        return;
    lines->AddPoint(from, kOuterLineThickness);
    // Long segments bend twice, at a third and two thirds of the way.
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    if (dx * dx + dy * dy >= kJitterMinimumSquared)
    {
        for (const float share : {1.0f / 3.0f, 2.0f / 3.0f})
        {
            CVec2 inner(from.x + dx * share, from.y + dy * share);
            inner.x += NextJitter();
            inner.y += NextJitter();
            lines->AddPoint(inner, kOuterLineThickness);
        }
    }
    lines->AddPoint(to, kOuterLineThickness);
}

uint8_t CChainWeaponTask::GetBoltAlpha() const
{
    const float alpha = m_FadeTime / kFadeTime * 255.0f;
    if (!(alpha > 0.0f))
        return 0;
    return alpha >= 255.0f ? 255 : static_cast<uint8_t>(alpha);
}

void CChainWeaponTask::Draw()
{
    const uint8_t alpha = GetBoltAlpha();
    for (const std::unique_ptr<CThickLines>& lines : m_ChainLines)
    {
        const CRGBA colour(kChainBoltWhite);
        lines->SetColour(CRGBA(colour.R(), colour.G(), colour.B(), alpha).rgba);
        lines->Draw(true);
    }
}
