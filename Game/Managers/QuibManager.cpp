#include "Game/Managers/QuibManager.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <bit>
#include <iterator>
#include <limits>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <type_traits>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Utilities/PrefetchForWrite.h"
#include "Framework/NewFramework/Utilities/RoomyGrowth.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Events/QuibSpawnModifiersChanged.h"
#include "Game/Events/QuibSpawnedEvent.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/PopManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Quibs/QuibNumbers.h"
#include "Game/Objects/Quibs/QuibRankIncrease.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/StatusEffects/ModifySpeedStatusEffect.h"
#include "Game/Objects/StatusEffects/ParticleEffectStatusEffect.h"
#include "Game/Objects/StatusEffects/VisualStatusEffect.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Waves/WaveInfo.h"
#include "Game/Utilities/LehmerRandom.h"

namespace
{
const char kQuibSpriteFolder[] = "Assets/JSON/QuibSprites/";

// A side's quibs hold a few hundred status effects at once in a late game, the first two of a
// quib in the quib itself; but effects that reach every quib of a crowded side may put more on
// each of two thousand quibs, whose arrays then come from the thread's recycled blocks (shared with
// the quibs' sprite maps): so many wait there before the first step that a steady match never has
// to cut new ones for a rising peak.
constexpr size_t kReservedStatusEffectEntries = 16384;
constexpr size_t kReservedStatusEffectsPerQuib = 8;

// Leaves blocks for at least count entries of quibs' status-effect arrays waiting on this thread's
// lists, of every size an array takes up to kReservedStatusEffectsPerQuib entries.
void ReserveStatusEffectEntries(size_t count)
{
    // All arrays grow together, so each size's blocks are held at once before they are let go.
    const size_t arrays = count / kReservedStatusEffectsPerQuib;
    auto effects = std::make_unique<CQuib::tStatusEffectMap[]>(arrays);
    for (uint64_t type = 0; type < kReservedStatusEffectsPerQuib; ++type)
    {
        for (size_t i = 0; i < arrays; ++i)
            effects[i].emplace(type, nullptr);
    }
}

// The side's passes walk thousands of quibs, each a large object of its own on the heap, and
// stall on the first touch of each: the lines a pass reads of the quib some places ahead are
// asked for early, so that their misses overlap the work on the quibs between. Inlined where it
// is called: a function that only prefetches is taken for one without effects, and its calls are
// dropped.
constexpr size_t kPrefetchDistance = 4;

// The quib pass asks for a quib's own lines twice as far ahead, and for the lines of its first
// status effect, through the link read from those, at the common distance: late in a game most
// quibs burn, and the burn's own object is as cold as the quib. One test of the list's end
// serves both while the farther quib lies within it.
constexpr size_t kStepPrefetchDistance = 2 * kPrefetchDistance;
[[gnu::always_inline]] inline void PrefetchStepAhead(const std::vector<std::unique_ptr<CQuib>>& quibs, size_t index)
{
    const size_t count = quibs.size();
    if (index + kStepPrefetchDistance < count)
        quibs[index + kStepPrefetchDistance]->PrefetchStepLines();
    else if (index + kPrefetchDistance >= count)
        return;
    const CQuib::tStatusEffectMap& effects = quibs[index + kPrefetchDistance]->GetStatusEffects();
    if (!effects.empty())
        effects.begin()->second->PrefetchStepLines();
}
} // namespace

CQuibManager::CQuibManager()
    : m_pCurrentFilter(&m_OwnFilter), m_pNeutralTower(std::make_unique<CBaseTower>()), m_Pops(*this),
      m_Grid(m_Objects, m_pCurrentFilter)
{
    // The lists a pop fills start with room for the usual pop, so a match's first pops allocate
    // nothing in its step.
    m_Trash.reserve(64);
    m_NewQuibs.reserve(64);
}

CQuibManager::~CQuibManager()
{
    // The quibs go before the neutral tower: their effects still hold references to it.
    m_pPopManager.reset();
    EmptyTrash();
    m_Pops.GetChildPool().Clear();
    m_Objects.clear();
    m_pNeutralTower.reset();
}

// --- Set-up and lifecycle ---

void CQuibManager::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

void CQuibManager::Load()
{
    ReserveStatusEffectEntries(kReservedStatusEffectEntries);
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    m_pPopManager = std::make_unique<CPopManager>(textures, kPopCount);
}

void CQuibManager::InitAudio()
{
    m_PopSoundId = C_GameSFXManager::GetSFXID("POPS");
    m_DivuDestroySoundId = C_GameSFXManager::GetSFXID("DIVU_DESTROY");
}

void CQuibManager::Clear()
{
    m_Grid.ForgetDistanceRuns();
    ObjectManager::Clear();
    if (m_pPopManager)
        m_pPopManager->Reset();
    m_SpawnCounter = 0;
    m_AdjustmentCounter = 0;
}

void CQuibManager::SafeClear()
{
    for (std::unique_ptr<CQuib>& quib : m_Objects)
    {
        quib->MarkLeaving();
        m_Trash.push_back(std::move(quib));
    }
    m_Objects.clear();
    if (m_pPopManager)
        m_pPopManager->Reset();
    m_SpawnCounter = 0;
    m_AdjustmentCounter = 0;
}

// --- Entering ---

void CQuibManager::Add(std::unique_ptr<CQuib> quib)
{
    Add(std::move(quib), false, false);
}

void CQuibManager::Add(std::unique_ptr<CQuib> owned, bool sent, bool ownDecal)
{
    if (owned == nullptr)
        return;
    CQuib* quib = owned.get();

    // The spawn modifiers that apply.
    if (!m_SpawnModifiers.empty())
        ApplySpawnModifiers(quib, sent);

    // The quib joins the side; it has no place in this side's grid order yet.
    quib->m_GridRank = UINT32_MAX;
    MakeRoomFourfold(m_Objects, m_Objects.size() + 1);
    m_Objects.push_back(std::move(owned));

    // Blimps take the round's health.
    if (quib->IsBlimp())
        ScaleBlimp(quib, sent);

    // The start of its path; sent quibs carry a decal, natural ones join the natural list.
    if (sent)
    {
        quib->PlaceAtPathStart(m_pSendPath);
        if (ownDecal)
            quib->m_bOwnDecal = true;
        AttachDecal(quib);
    }
    else
    {
        // The path manager decides where natural quibs start, and may turn to another spawn node
        // once this one has taken its path.
        CPathManager* paths = m_pGamePointers != nullptr ? m_pGamePointers->m_pPathManager : nullptr;
        CPath* natural =
            paths != nullptr && paths->GetCurrentSpawnPath() != nullptr ? paths->GetCurrentSpawnPath() : m_pNaturalPath;
        quib->PlaceAtPathStart(natural);
        m_NaturalList.push_back(*quib);
        if (paths != nullptr)
            paths->OnQuibSpawned();
    }

    // Tell the side.
    SendEvent(CQuibSpawnedEvent(quib, sent, ownDecal, quib->GetType()));
}

void CQuibManager::ApplySpawnModifiers(CQuib* quib, bool sent)
{
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    CQuibFactory* factory = m_pGamePointers != nullptr ? m_pGamePointers->m_pQuibFactory : nullptr;
    for (SQuibSpawnModifier& modifier : m_SpawnModifiers)
    {
        const bool affects = ((modifier.affects & SQuibSpawnModifier::kAffectsSent) != 0 && sent) ||
                             ((modifier.affects & SQuibSpawnModifier::kAffectsNatural) != 0 && !sent);
        if (!affects || !modifier.quibFilter.Filter(quib))
            continue;

        // A modifier with a count changes that many quibs.
        if (modifier.persists != -1)
        {
            if (modifier.persists <= 0)
                continue;
            --modifier.persists;
        }

        // Rank increases, unless the quib is misdirected.
        if (modifier.upgradeCount > 0 && (quib->m_StatusEffects & QSE_Misdirection) == 0)
            apply_rank_increase_to_quib(quib, modifier.upgradeCount, modifier.upgradeMaximum);

        // Health.
        const float bonusHealth = ApplyHealthMultiplier(*quib, modifier.healthMultiplier);

        // Speed.
        const int layers = modifier.affectsChildren ? -1 : 1;
        if (modifier.speedMultiplier != 1.0f)
        {
            auto* effect = new CModifySpeedStatusEffect(QSE_QuibSpeedBoost, modifier.speedMultiplier,
                                                        modifier.remainingTime, layers, modifier.quibFilter, false);
            effect->SetUserTower(m_pNeutralTower.get());
            quib->AddStatusEffect(effect, false);
        }

        // The particle look of a boost.
        if (!modifier.particleEffect.empty())
        {
            SCompoundSprite* layout = textures != nullptr
                                          ? textures->LoadCompound(kQuibSpriteFolder, modifier.particleEffect, true)
                                          : nullptr;
            auto* effect = new CParticleEffectStatusEffect(static_cast<unsigned int>(QSE_QuibSpeedBoostEffect),
                                                           modifier.remainingTime, layers, layout, modifier.quibFilter);
            effect->SetUserTower(m_pNeutralTower.get());
            quib->AddStatusEffect(effect, false);
        }

        // Overlays named after the quib's type.
        const std::string typeName =
            factory != nullptr
                ? StringHelper::ToLower(factory->FlagToString(CQuibFactory::eCategory_QuibType, quib->GetType()))
                : std::string();
        if (!modifier.compoundEffect.empty())
        {
            const std::string name = StringHelper::Replace(modifier.compoundEffect, "{type}", typeName);
            SCompoundSprite* layout =
                !name.empty() && textures != nullptr ? textures->LoadCompound(kQuibSpriteFolder, name, true) : nullptr;
            if (layout != nullptr)
            {
                auto* effect =
                    new CVisualStatusEffect(QSE_DIVUSpeedBoostEffect, layout, nullptr, modifier.remainingTime, 1);
                effect->m_HealthThreshold = -1.0f;
                effect->m_bEndOnTimeout = true;
                effect->m_DrawLayer = 1;
                quib->AddStatusEffect(effect, false);
            }
        }
        if (!modifier.bonusHealthEffect.empty())
        {
            const std::string intact = StringHelper::Replace(modifier.bonusHealthEffect, "{type}", typeName);
            const std::string destroyed =
                StringHelper::Replace(modifier.bonusHealthEffect, "{type}", typeName + "_destroyed");
            SCompoundSprite* intactLayout = !intact.empty() && textures != nullptr
                                                ? textures->LoadCompound(kQuibSpriteFolder, intact, true)
                                                : nullptr;
            SCompoundSprite* destroyedLayout =
                intactLayout != nullptr ? textures->LoadCompound(kQuibSpriteFolder, destroyed, true) : nullptr;
            if (intactLayout != nullptr && destroyedLayout != nullptr)
            {
                auto* effect = new CVisualStatusEffect(QSE_DIVUHealthBoostEffect, intactLayout, destroyedLayout,
                                                       modifier.duration, 1);
                effect->m_HealthThreshold = bonusHealth;
                effect->m_bEndOnTimeout = false;
                effect->m_DrawLayer = 0;
                quib->AddStatusEffect(effect, false);
            }
        }
    }
}

float CQuibManager::ApplyHealthMultiplier(CQuib& quib, float multiplier)
{
    if (multiplier == 1.0f)
        return -1.0f;
    const float bonus = multiplier * quib.m_MaxHealth - quib.m_MaxHealth;
    quib.m_MaxHealth = multiplier * quib.m_MaxHealth;
    quib.m_Health = quib.m_MaxHealth;
    return bonus;
}

void CQuibManager::ScaleBlimp(CQuib* quib, bool sent)
{
    const CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    if (rules == nullptr)
        return;
    const int round = GetCurrentRound();

    // Sent blimps come at half strength before the rules' full-strength round.
    float factor = 0.0f;
    if (sent && round < rules->GetInfo().DifficultyDIVUFullStrengthRound)
    {
        quib->m_Health *= 0.5f;
        quib->m_MaxHealth *= 0.5f;
        factor = 0.5f;
    }
    else
    {
        factor = rules->GetQuibInitialHealthModifier(quib->GetType(), round);
    }

    // The damage levels follow the health; where two keys meet, the greater one's sprite wins.
    for (CQuib::tSpriteMap* levels : {&quib->m_SpritesAtDamageLevels, &quib->m_GlueSpritesAtDamageLevels,
                                      &quib->m_CorrosiveGlueSpritesAtDamageLevels})
    {
        CQuib::tSpriteMap scaled;
        for (const auto& [key, sprite] : *levels)
            scaled[QuibNumbers::TruncateToInt(static_cast<float>(key) * factor)] = sprite;
        levels->swap(scaled);
    }
}

void CQuibManager::AddQuibSpawnModifier(const SQuibSpawnModifier& modifier)
{
    m_SpawnModifiers.push_back(modifier);
    SendEvent(std::make_unique<CQuibSpawnModifiersChanged>());
}

void CQuibManager::ApplyQuibAdjustments(SWaveInfo& wave) const
{
    // Nothing without an adjusting task.
    if (m_AdjustmentCounter <= 0)
        return;

    // Where this spawn lies in the cycle of five.
    const uint32_t phase = m_SpawnCounter % 5;

    // Each task changes every fifth spawn, each at its own phase, from the shared seed.
    for (int32_t c = 0; c < m_AdjustmentCounter; ++c)
    {
        if (phase != (5u - static_cast<uint32_t>(c)) % 5u)
            continue;
        uint64_t x = (m_SpawnCounter + static_cast<uint32_t>(m_AdjustmentSeed)) % 2147483647u;
        if (x == 0)
            x = 1;
        const int32_t repeats = c / 5 + 1;
        for (int32_t i = 0; i < repeats; ++i)
        {
            x = LehmerRandom::Next(static_cast<uint32_t>(x));
            switch (x % 3)
            {
            case 0:
                apply_camo(wave);
                break;
            case 1:
                if (wave.Type == QT_Red)
                    apply_rank_increase(wave);
                else
                    apply_regen(wave);
                break;
            default:
                apply_rank_increase(wave);
                break;
            }
        }
    }
}

void CQuibManager::AttachDecal(CQuib* quib)
{
    // Whose decal.
    if (quib == nullptr)
        return;
    const std::string& name = quib->m_bOwnDecal ? m_OwnDecal : m_OpponentDecal;
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    if (name.empty() || textures == nullptr)
        return;

    // The decal's sheet, and whether it is drawn in colour.
    const std::string texture = "Decals/" + name;
    const CTextureManager::tMapStringSpriteInfo sprites = textures->GetSpritesInTexture(texture);
    if (sprites.empty())
        return;
    const bool coloured =
        std::any_of(sprites.begin(), sprites.end(),
                    [](const auto& entry) { return entry.first.find("colour") != std::string::npos; });
    const std::string suffix = coloured ? "_colour" : "";
    auto find = [&sprites](const std::string& sprite) -> SSpriteInfo*
    {
        auto it = sprites.find(sprite);
        return it != sprites.end() ? it->second : nullptr;
    };

    SSpriteInfo* info = nullptr;
    if (!quib->IsBlimp())
    {
        // Small quibs share the first small decal found.
        if (m_pSmallDecalInfo == nullptr)
            m_pSmallDecalInfo = find(name + "_small" + suffix);
        info = m_pSmallDecalInfo;
    }
    else
    {
        // Blimps take the decal of their size or, failing that, of a smaller blimp.
        const struct
        {
            uint32_t type;
            const char* suffix;
        } sizes[] = {{QT_ZEZU, "_zezu"}, {QT_ZUD, "_zud"}, {QT_DIVU, "_divu"}};
        for (const auto& size : sizes)
        {
            if (size.type > quib->GetType())
                continue;
            info = find(name + size.suffix + suffix);
            if (info != nullptr)
                break;
        }
    }

    // The decal.
    if (info != nullptr)
        quib->AddDecal(new CSprite(CVec2(0.0f, 0.0f), info, false));
}

// --- The step and leaving ---

void CQuibManager::Process(const SGameTime& time)
{
    // Modifiers run out by count or by time.
    bool modifiersChanged = false;
    for (size_t i = 0; i < m_SpawnModifiers.size();)
    {
        SQuibSpawnModifier& modifier = m_SpawnModifiers[i];
        // A modifier that runs out of time in a step goes in the next one.
        bool remove = modifier.persists == 0;
        if (!remove && modifier.remainingTime > 0.0f)
            modifier.remainingTime -= time.fDeltaTime;
        else
            remove = true;
        if (!remove)
        {
            ++i;
            continue;
        }
        if (m_pGamePointers != nullptr && m_pGamePointers->m_pRoundManager != nullptr)
            m_pGamePointers->m_pRoundManager->RemoveModifier(modifier.id);
        m_SpawnModifiers.erase(m_SpawnModifiers.begin() + static_cast<std::ptrdiff_t>(i));
        modifiersChanged = true;
    }
    if (modifiersChanged)
        SendEvent(std::make_unique<CQuibSpawnModifiersChanged>());

    // Quibs that left in the last step go now.
    EmptyTrash();
    m_Pops.GetChildPool().StartStep();

    // Each quib escapes, moves, pops or is replaced. Those that leave stay in the list, marked,
    // until the pass ends, so the pass never shifts the list beneath itself. The rebuild after the
    // pass measures every cell's reach anew: until then each holds everywhere, and no move widens it.
    m_Grid.HoldReachEverywhere();
    m_NewQuibs.clear();
    m_LeftPlaces.clear();
    // Sized by the list's room rather than its count, so it grows only when the list itself did.
    MakeRoomFourfold(m_LeftPlaces, m_Objects.capacity());
    // Nothing in the pass changes a round: the speed terms are read again only for a quib of
    // other pointers than the last one's.
    const CGameSystemPointers* termsPointers = m_pGamePointers;
    CQuib::SSpeedTerms speedTerms = CQuib::GetSpeedTerms(termsPointers);
    for (size_t i = 0; i < m_Objects.size(); ++i)
    {
        PrefetchStepAhead(m_Objects, i);
        CQuib* quib = m_Objects[i].get();
        if (quib->IsAtPathEnd())
        {
            SendEvent(CQuibEscapedEvent(quib));
            quib->MarkLeaving();
            m_LeftPlaces.push_back(i);
            continue;
        }

        if (quib->m_pGameSystemPointers != termsPointers)
        {
            termsPointers = quib->m_pGameSystemPointers;
            speedTerms = CQuib::GetSpeedTerms(termsPointers);
        }
        quib->Step(time, speedTerms);
        if (quib->IsPopped())
        {
            if (m_pPopManager)
                m_pPopManager->CreatePop(quib->GetXY());
            m_Pops.Pop(quib, m_NewQuibs, m_Trash);
            PlaySound(quib->IsBlimp() ? m_DivuDestroySoundId : m_PopSoundId);
            quib->MarkLeaving();
            m_LeftPlaces.push_back(i);
            continue;
        }
        if (quib->m_PendingUpgradeType != 0 && m_Pops.Upgrade(quib, m_NewQuibs))
        {
            quib->MarkLeaving();
            m_LeftPlaces.push_back(i);
        }
    }
    RemoveLeftPlaces();

    // Children and replacements join after the pass; they first move in the next step.
    MakeRoomFourfold(m_Objects, m_Objects.size() + m_NewQuibs.size());
    std::move(m_NewQuibs.begin(), m_NewQuibs.end(), std::back_inserter(m_Objects));
    m_NewQuibs.clear();

    // Pops and the grid.
    if (m_pPopManager)
        m_pPopManager->Process(time);
    RebuildGrid();
}

void CQuibManager::RemoveLeftPlaces()
{
    if (m_LeftPlaces.empty())
        return;
    // No more quibs leave in a step than the list has room for: the trash follows the list's room.
    MakeRoomFourfold(m_Trash, std::max(m_Trash.size() + m_LeftPlaces.size(), m_Objects.capacity()));
    // The places are in ascending order. Each goes to the trash, and the run of quibs up to the
    // next moves down into the places emptied before it: those are empty already, so a swap hands
    // each quib on without a deletion's test.
    const size_t count = m_Objects.size();
    const size_t lefts = m_LeftPlaces.size();
    size_t kept = m_LeftPlaces.front();
    for (size_t next = 0; next < lefts; ++next)
    {
        const size_t left = m_LeftPlaces[next];
        m_Trash.push_back(std::move(m_Objects[left]));
        const size_t runEnd = next + 1 < lefts ? m_LeftPlaces[next + 1] : count;
        for (size_t i = left + 1; i < runEnd; ++i)
            m_Objects[kept++].swap(m_Objects[i]);
    }
    m_Objects.resize(kept);
    m_LeftPlaces.clear();
}

template <> CQuibManager::SLentLists<CQuib*>& CQuibManager::GetLentLists<CQuib*>()
{
    return m_LentQuibLists;
}

template <> CQuibManager::SLentLists<SStrengthKeyedQuib>& CQuibManager::GetLentLists<SStrengthKeyedQuib>()
{
    return m_LentKeyedLists;
}

template <class T> CQuibManager::CLent<T>::CLent(CQuibManager& manager) : m_Manager(manager)
{
    SLentLists<T>& lent = manager.GetLentLists<T>();
    if (lent.count == lent.lists.size())
        lent.lists.push_back(std::make_unique<std::vector<T>>());
    m_pList = lent.lists[lent.count++].get();
    m_pList->clear();
    // A listing holds at most every quib of the side.
    MakeRoomFourfold(*m_pList, manager.m_Objects.size());
}

template <class T> CQuibManager::CLent<T>::~CLent()
{
    m_pList->clear();
    --m_Manager.GetLentLists<T>().count;
}

template class CQuibManager::CLent<CQuib*>;
template class CQuibManager::CLent<SStrengthKeyedQuib>;

std::unique_ptr<CQuib> CQuibManager::ReleaseQuib(CQuib* quib)
{
    std::unique_ptr<CQuib> released = quib != nullptr ? Remove(quib) : nullptr;
    if (released == nullptr)
        return nullptr;
    quib->LeaveGrid();
    quib->tQuibNotSummonedHook::unlink();
    return released;
}

namespace
{
// Emptying the trash is the first touch of each quib since the step it left in, and of the
// objects it owns, each on the heap of its own: the lines of a quib some places ahead that its
// deletion reads are asked for, and the parts and animation of one nearer, read from the lines
// asked for before. Inlined where they are called: a function that only prefetches is taken for
// one without effects.
constexpr size_t kTrashQuibAhead = 8;
constexpr size_t kTrashOwnedAhead = 4;

[[gnu::always_inline]] inline void PrefetchQuibForDelete(const CQuib* quib)
{
    const char* first = reinterpret_cast<const char*>(quib);
    // The recycled block's start, kept just before the quib, which the delete reads.
    __builtin_prefetch(first - sizeof(void*), 1);
    // The sprite's lines its delete reads: its links to its parent and children, its vertices and
    // the root of its parts (the fourth to sixth lines), then the parts and the animation.
    __builtin_prefetch(first, 1);
    __builtin_prefetch(first + 3 * 64, 1);
    __builtin_prefetch(first + 4 * 64, 1);
    __builtin_prefetch(first + 5 * 64, 1);
    __builtin_prefetch(&quib->GetPartsAsHeld(), 1);
    __builtin_prefetch(reinterpret_cast<const char*>(&quib->GetPartsAsHeld()) + 64, 1);
    // The quib's own fields with destructors or links.
    __builtin_prefetch(&static_cast<const tQuibNotSummonedHook&>(*quib), 1);
    __builtin_prefetch(&quib->m_Watchers, 1);
    __builtin_prefetch(&quib->m_CorrosiveGlueSpritesAtDamageLevels, 1);
    __builtin_prefetch(&quib->m_pInfo, 1);
    __builtin_prefetch(&quib->m_SpritesAtDamageLevels, 1);
    __builtin_prefetch(&quib->GetStatusEffects(), 1);
    __builtin_prefetch(&quib->GetStatusEffects() + 1, 1);
}

[[gnu::always_inline]] inline void PrefetchOwnedForDelete(const CQuib* quib)
{
    // A quib's graphic has one part, rarely more. A quib that owes its parts' copies was never
    // drawn: kept, it is made again without them being touched.
    if (quib->OwesParts())
        return;
    const CCompoundSprite::tParts& parts = quib->GetPartsAsHeld();
    if (!parts.empty())
        PrefetchForWrite(parts.front(), sizeof(CSprite));
    if (const CAnimationSystem* animation = quib->GetAnimationSystem(); animation != nullptr)
        PrefetchForWrite(animation, sizeof(CAnimationSystem));
}
} // namespace

void CQuibManager::EmptyTrash()
{
    if (m_Trash.empty())
        return;
    // The runs noted at the last rebuild may name quibs of the trash.
    m_Grid.ForgetDistanceRuns();
    // Kept for later pops' children or deleted, first to last as clear would delete them; the
    // last few, with nothing left to ask for ahead, apart.
    CQuibChildPool& pool = m_Pops.GetChildPool();
    const size_t count = m_Trash.size();
    const size_t bothAhead = count > kTrashQuibAhead ? count - kTrashQuibAhead : 0;
    size_t i = 0;
    for (; i < bothAhead; ++i)
    {
        PrefetchQuibForDelete(m_Trash[i + kTrashQuibAhead].get());
        PrefetchOwnedForDelete(m_Trash[i + kTrashOwnedAhead].get());
        pool.Keep(std::move(m_Trash[i]));
    }
    for (; i < count; ++i)
        pool.Keep(std::move(m_Trash[i]));
    m_Trash.clear();
}

namespace
{
// Quibs that move off the path by themselves are left out of the distance-band queries.
bool CountsInDistanceBand(const CQuib* quib)
{
    const uint64_t offPath = QSE_MoveToPath | QSE_VacStatus | QSE_MoveOnCurve;
    return !quib->IsBlimp() && (quib->m_StatusEffects & offPath) == 0;
}
} // namespace

std::vector<CQuib*> CQuibManager::GetQuibsBetweenDistancesSecondsAgo(float minimum, float maximum, float seconds) const
{
    std::vector<CQuib*> result;
    for (const std::unique_ptr<CQuib>& owned : m_Objects)
    {
        CQuib* quib = owned.get();
        if (!CountsInDistanceBand(quib))
            continue;
        const float distance = quib->m_Distance - quib->GetQuibSpeed() * seconds;
        if (minimum <= distance && distance < maximum)
            result.push_back(quib);
    }
    return result;
}

bool CQuibManager::HasQuibBetweenDistancesSecondsAgo(float minimum, float maximum, float seconds) const
{
    return std::any_of(m_Objects.begin(), m_Objects.end(),
                       [&](const std::unique_ptr<CQuib>& quib)
                       {
                           if (!CountsInDistanceBand(quib.get()))
                               return false;
                           const float distance = quib->m_Distance - quib->GetQuibSpeed() * seconds;
                           return minimum <= distance && distance < maximum;
                       });
}

void CQuibManager::NullifyTargetIfInvalid(CQuib** target)
{
    if (target == nullptr || *target == nullptr)
        return;
    const CQuib* quib = *target;
    if (quib->IsPopped() || (quib->m_pPath != nullptr && quib->IsAtPathEnd()) || quib->m_PendingUpgradeType != 0)
        *target = nullptr;
}

// --- Drawing ---

void CQuibManager::Draw(uint32_t layerMask)
{
    for (const std::unique_ptr<CQuib>& quib : m_Objects)
    {
        if ((quib->m_DrawLayer & layerMask) != 0)
            quib->Draw();
    }
}

void CQuibManager::DrawPops()
{
    if (m_pPopManager)
        m_pPopManager->Draw();
}

// --- Helpers ---

int CQuibManager::GetCurrentRound() const
{
    if (m_pGamePointers == nullptr || m_pGamePointers->m_pRoundManager == nullptr)
        return 0;
    return m_pGamePointers->m_pRoundManager->GetCurrentRound();
}

void CQuibManager::SendEvent(std::unique_ptr<IEvent> event) const
{
    CEventManager::SendEvent(m_pGamePointers ? m_pGamePointers->m_pEventManager : nullptr, std::move(event));
}

void CQuibManager::TellPopped(CQuibPoppedEvent& event) const
{
    // What is aimed at the quib only changes its own aim, so it may hear first.
    if (event.m_pQuib != nullptr)
        event.m_pQuib->m_Watchers.NotifyPopped(event);
    SendEvent(std::move(event));
}

void CQuibManager::SendEvent(IEvent&& event) const
{
    CEventManager::SendEvent(m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr, event);
}

void CQuibManager::PlaySound(int id) const
{
    if (id >= 0)
        C_GameSFXManager::Instance()->Play(id);
}
