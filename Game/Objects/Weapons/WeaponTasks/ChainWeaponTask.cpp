#include "Game/Objects/Weapons/WeaponTasks/ChainWeaponTask.h"

#include <algorithm>
#include <utility>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/ThickLines.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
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

// The quibs a chain's firing may still jump to: neither reached by it nor hit by it.
class CUnreachedQuibs final : public IQuibAcceptor
{
public:
    explicit CUnreachedQuibs(const CChainWeaponTask& chain) : m_Chain(chain) {}
    bool Accepts(const CQuib& quib) const override
    {
        return !m_Chain.LitListContains(&quib) && !quib.CheckHit(m_Chain.GetProjectileId());
    }

private:
    const CChainWeaponTask& m_Chain;
};
} // namespace

void* CChainWeaponTask::CPoolMemory::do_allocate(size_t bytes, size_t alignment)
{
    // The pool's blocks are aligned for any type, as the heap's are.
    if (m_pPool == nullptr)
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    return m_pPool->Allocate(bytes);
}

void CChainWeaponTask::CPoolMemory::do_deallocate(void* block, size_t bytes, size_t alignment)
{
    if (m_pPool == nullptr)
        std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
    else
        m_pPool->Free(block);
}

CChainWeaponTask::CChainWeaponTask()
    : m_Memory(nullptr), m_ChainNodes(&m_Memory), m_Bolts(&m_Memory), m_LitList(&m_Memory)
{
}

CChainWeaponTask::~CChainWeaponTask() = default;

CChainWeaponTask::CChainWeaponTask(const CChainWeaponTask& other) : CChainWeaponTask(other, nullptr) {}

CChainWeaponTask::CChainWeaponTask(const CChainWeaponTask& other, CWeaponTaskPool* pool)
    : CWeaponTask(other), m_NumPersists(other.m_NumPersists), m_NumJumps(other.m_NumJumps),
      m_CutOffDistance(other.m_CutOffDistance), m_Memory(pool), m_ChainNodes(&m_Memory), m_Bolts(&m_Memory),
      m_ProjectileId(other.m_ProjectileId), m_FadeTime(other.m_FadeTime), m_LitList(&m_Memory),
      m_ChainState(other.m_ChainState)
{
    // Jump points, bolts, sprite and children are the firing's own: a copy starts without them.
}

tWeaponTaskPtr CChainWeaponTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CChainWeaponTask>(pool, *this, pool);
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
    // Each bolt starts at the first quib; only the first reaches it.
    for (int32_t i = 0; i < m_NumPersists; ++i)
        Path(quib, nullptr, position);
}

bool CChainWeaponTask::LitListContains(const CQuib* quib) const
{
    return quib != nullptr &&
           std::find(m_LitList.begin(), m_LitList.end(), static_cast<int32_t>(quib->GetId())) != m_LitList.end();
}

void CChainWeaponTask::Path(CQuib* quib, const SChainNode* parent, CVec2 from)
{
    if (quib == nullptr)
        return;
    // A quib is reached once per firing.
    if (!LitListContains(quib))
    {
        for (const tWeaponTaskPtr& prototype : m_ChainSubtasks)
            FireSubtaskAt(*prototype, quib, quib->GetXY(), CVec2(kChildDirection, kChildDirection));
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
    SChainNode node;
    node.jumpsLeft = budget;
    node.position = quib->GetXY();

    // A branch carries on its parent's bolt; a first point starts a bolt of its own.
    if (parent != nullptr)
    {
        node.bolt = parent->bolt;
    }
    else
    {
        ProduceNoise(from, node.position, m_Bolts.emplace_back());
        node.bolt = static_cast<int32_t>(m_Bolts.size() - 1);
    }

    // The parent may live in the list: it is not read after this.
    m_ChainNodes.push_back(node);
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
        m_ChainNodes[i].timer += delta;
        if (m_ChainNodes[i].timer > kJumpDelay)
        {
            Attack(i);
            // Attack may have appended points; this one is still at i.
            m_ChainNodes.erase(m_ChainNodes.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
            ++i;
    }
    if (m_ChainNodes.empty())
        m_ChainState = eChainState_Fading;
}

void CChainWeaponTask::Attack(size_t node)
{
    CWeapon* weapon = GetWeapon();
    if (node >= m_ChainNodes.size() || weapon == nullptr)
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

    // The last quib within reach of the point, in the ranged list's order, that this firing has
    // neither reached nor hit; the manager's own filter is back straight after.
    const CVec2 position = m_ChainNodes[node].position;
    const CQuibTargetingFilter* own = manager->m_pCurrentFilter;
    manager->m_pCurrentFilter = &filter;
    CQuib* victim = manager->FindLastInRange(position, m_CutOffDistance, CUnreachedQuibs(*this));
    manager->m_pCurrentFilter = own;
    if (victim == nullptr)
        return;

    // The bolt reaches on to the victim.
    const int32_t bolt = m_ChainNodes[node].bolt;
    if (bolt >= 0)
    {
        tBoltPoints& points = m_Bolts[static_cast<size_t>(bolt)];
        const CVec2 last = points.empty() ? position : points.back().position;
        ProduceNoise(last, victim->GetXY(), points);
    }

    // The first call reaches the victim; each that the budget allows leaves a branch. Path adds
    // to the list, so the point is looked up again each time.
    for (int32_t i = 0; i < m_NumJumps; ++i)
    {
        --m_ChainNodes[node].jumpsLeft;
        Path(victim, &m_ChainNodes[node], CVec2(0.0f, 0.0f));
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

void CChainWeaponTask::ProduceNoise(CVec2 from, CVec2 to, tBoltPoints& bolt)
{
    const auto add = [&bolt](const CVec2& point) { bolt.push_back({point, kChainBoltWhite, kOuterLineThickness}); };
    add(from);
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
            add(inner);
        }
    }
    add(to);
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
    // The frame every bolt borrows, found when the chain is first drawn.
    if (!m_pLightningSprite)
    {
        CTextureManager* textures =
            m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pTextureManager : nullptr;
        const SSpriteInfo* frame = textures != nullptr ? textures->GetSpriteInfoPtr(kChainSheet, kChainFrame) : nullptr;
        m_pLightningSprite = std::make_unique<CSprite>(CVec2(), frame, false);
    }

    // A bolt's lines are rebuilt when it has grown since they were last drawn.
    const uint8_t alpha = GetBoltAlpha();
    const CRGBA colour(kChainBoltWhite);
    for (size_t i = 0; i < m_Bolts.size(); ++i)
    {
        if (i == m_DrawnBolts.size())
        {
            auto lines = std::make_unique<CThickLines>(CVec2(), kChainBoltWhite);
            lines->SetTexture(m_pLightningSprite->GetTexture());
            lines->m_pSpriteFrame = m_pLightningSprite->GetSpriteInfoStruct();
            m_DrawnBolts.push_back(std::move(lines));
        }
        CThickLines& lines = *m_DrawnBolts[i];
        if (lines.GetPoints().size() != m_Bolts[i].size())
        {
            lines.Clear();
            for (const SThickLinePoint& point : m_Bolts[i])
                lines.AddPoint(point.position, point.colour, point.width);
            lines.GenerateVertices();
        }
        lines.SetColour(CRGBA(colour.R(), colour.G(), colour.B(), alpha).rgba);
        lines.Draw(true);
    }
}
