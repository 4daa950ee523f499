#include "Game/Factories/QuibFactory.h"

#include <bit>
#include <cstring>
#include <set>

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Utilities/RoomyGrowth.h"
#include "Game/Factories/BaseFactoryImpl.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Managers/QuibChildPool.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Utilities/DefinitionNumbers.h"

template class CBaseFactory<SQuibInfo, CQuib>;

namespace
{
const char* const kQuibSpriteFolder = "Assets/JSON/QuibSprites/";

// The base speed of a file is in its own units: 9/14 of it is the speed (the single-precision
// value 0x3F249249), while an adjustment adds unscaled.
constexpr float kBaseSpeedScale = 9.0f / 14.0f;
constexpr float kHitAddonScale = 0.625f;
constexpr float kRadiusPerScale = 13.0f;

const std::string kQuibTypeNames[] = {"TestQuib", "Red",   "Blue",    "Green",   "Yellow", "Pink", "Black", "White",
                                      "Lead",     "Zebra", "Rainbow", "Ceramic", "DIVU",   "ZUD",  "ZEZU"};
const std::string kStatusEffectNames[] = {"Ice",
                                          "Glue",
                                          "GlueOnTrack",
                                          "Napalm",
                                          "MoveToPath",
                                          "Stun",
                                          "CrippleDIVU",
                                          "ViralFrost",
                                          "IceShards",
                                          "Regen",
                                          "Camo",
                                          "MultiLayerDamage",
                                          "Permafrost",
                                          "Slow",
                                          "Sabotage",
                                          "SignalFlare",
                                          "AbsoluteZero",
                                          "AbsoluteZeroPermafrost",
                                          "Foam",
                                          "QuibSpeedBoost",
                                          "QuibSpeedBoostEffect",
                                          "Freeplay",
                                          "ShredQuib",
                                          "MoveOnCurve",
                                          "DazeEffect",
                                          "VacStatus",
                                          "QuibChipperSuck",
                                          "DamageOverTime",
                                          "Misdirection",
                                          "DiminishingReturns",
                                          "RBEDamage",
                                          "HoldQuib",
                                          "DamageMultiplier",
                                          "DIVUSlow",
                                          "DIVUSpeedBoostEffect",
                                          "DIVUHealthBoostEffect",
                                          "StrongGlueTop",
                                          "StrongGlueBottom",
                                          "Max"};
const std::string kAttributeNames[] = {"Type", "StatusEffect", "StatusImmunity", "DamageImmunity"};
const std::string kDrawLayerNames[] = {"Ground", "OverMidlay", "Air"};

// Sets a reader scale for one key and puts it back on every way out.
class CScopedReaderScale
{
public:
    CScopedReaderScale(JSON_PropertyReader& reader, float base, float adjustment) : m_reader(reader)
    {
        m_reader.m_baseScale = base;
        m_reader.m_adjustmentScale = adjustment;
    }
    ~CScopedReaderScale()
    {
        m_reader.m_baseScale = 1.0f;
        m_reader.m_adjustmentScale = 1.0f;
    }
    CScopedReaderScale(const CScopedReaderScale&) = delete;
    CScopedReaderScale& operator=(const CScopedReaderScale&) = delete;

private:
    JSON_PropertyReader& m_reader;
};

// Element `index` of a [value, level] pair, checked; throws the reader's type error otherwise.
const JSONValue& PairElement(const JSONValue& pair, size_t index, const std::string& key)
{
    if (!pair.is_array() || pair.size() < 2)
    {
        LOG_ERROR("%s: each entry must be an array of two values", key.c_str());
        throw JSON_IncompatibleTypeException(key, "array");
    }
    return pair[index];
}

int PairLevel(const JSONValue& pair, const std::string& key)
{
    const JSONValue& level = PairElement(pair, 1, key);
    if (!level.is_number_integer())
    {
        LOG_ERROR("%s: the damage level must be a whole number", key.c_str());
        throw JSON_IncompatibleTypeException(key, "int");
    }
    return static_cast<int>(level.get<long long>());
}
} // namespace

CQuibFactory::CQuibFactory(std::shared_ptr<tFactoryData> data) : CBaseFactory(std::move(data))
{
    m_Path = "Assets/JSON/QuibDefinitions/";
    LoadCategory(eCategory_QuibType, kQuibTypeNames, std::size(kQuibTypeNames), eIndexingMode_Flag);
    LoadCategory(eCategory_StatusEffect, kStatusEffectNames, std::size(kStatusEffectNames), eIndexingMode_Flag);
    LoadCategory(eCategory_Attribute, kAttributeNames, std::size(kAttributeNames), eIndexingMode_Flag);
    LoadCategory(eCategory_DrawLayer, kDrawLayerNames, std::size(kDrawLayerNames), eIndexingMode_Flag);
}

SQuibInfo* CQuibFactory::GetInfo(std::string name)
{
    return FindInfo(name);
}

inline SQuibInfo* CQuibFactory::LastInfoFor(const std::string& name) const
{
    // The names' equality as std::string's own, without its call.
    if (m_pLastInfo == nullptr || m_LastGeneration != GetFactoryData()->m_Generation.load() ||
        m_LastName.size() != name.size() || std::memcmp(m_LastName.data(), name.data(), name.size()) != 0)
        return nullptr;
    return m_pLastInfo;
}

CQuib* CQuibFactory::Construct(const std::string& name)
{
    SQuibInfo* info = LastInfoFor(name);
    if (info == nullptr)
        info = FindInfo(name);
    return info == nullptr ? nullptr : Instantiate(info);
}

SQuibInfo* CQuibFactory::FindInfo(const std::string& name)
{
    const uint64_t generation = GetFactoryData()->m_Generation.load();
    if (SQuibInfo* last = LastInfoFor(name))
        return last;

    SQuibInfo* info = CBaseFactory::GetInfo(name);
    if (info == nullptr)
        return nullptr;
    if (!info->childrenChecked)
    {
        info->childrenChecked = true;
        if (ChildrenLeadBackTo(name, *info))
        {
            LOG_ERROR("Quib definition %s leads back to itself through its \"ChildQuibs\"; it releases no children",
                      name.c_str());
            info->childQuibNames.clear();
        }
        // Room for the children's records, which the first pop of this type looks up in its step.
        info->childInfos.reserve(info->childQuibNames.size());
    }
    m_LastName = name;
    m_pLastInfo = info;
    m_LastGeneration = generation;
    return info;
}

bool CQuibFactory::ChildrenLeadBackTo(const std::string& name, const SQuibInfo& info)
{
    std::set<std::string> visited;
    std::vector<std::string> pending(info.childQuibNames.begin(), info.childQuibNames.end());
    while (!pending.empty())
    {
        const std::string child = pending.back();
        pending.pop_back();
        if (child == name)
            return true;
        if (!visited.insert(child).second)
            continue;
        // The framework's own lookup: the child is checked when it is itself asked for.
        const SQuibInfo* childInfo = CBaseFactory::GetInfo(child);
        if (childInfo != nullptr)
            pending.insert(pending.end(), childInfo->childQuibNames.begin(), childInfo->childQuibNames.end());
    }
    return false;
}

SQuibInfo* CQuibFactory::Create(const JSONObject& object)
{
    // Defaults, and a prototype that refers to the record.
    auto* info = new SQuibInfo;
    info->prototype = std::make_unique<CQuib>();
    CQuib& prototype = *info->prototype;
    prototype.m_pInfo = info;

    m_Reader.Unload();
    m_Reader.m_pObject = &object;
    try
    {
        // The keys, in order.
        unsigned long long flags = 0;
        m_Reader.Read(flags, "Type", *this, eCategory_QuibType);
        info->type = static_cast<uint32_t>(flags);
        flags = 0;
        m_Reader.Read(flags, "StatusImmunity", *this, eCategory_StatusEffect);
        prototype.m_StatusImmunity = flags;
        flags = 0;
        {
            CWeaponFactory* weapons =
                m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pWeaponFactory : nullptr;
            std::unique_ptr<CWeaponFactory> standIn;
            if (weapons == nullptr)
            {
                standIn = std::make_unique<CWeaponFactory>();
                weapons = standIn.get();
            }
            m_Reader.Read(flags, "DamageImmunity", *weapons, CWeaponFactory::eCategory_DamageType);
            prototype.m_DamageImmunity = static_cast<uint32_t>(flags);
        }
        DefinitionNumbers::ReadUnsigned(m_Reader, info->RBE, "RBE");
        m_Reader.Read(info->initialHealth, "InitialHealth");
        {
            CScopedReaderScale scale(m_Reader, kBaseSpeedScale, 1.0f);
            m_Reader.Read(info->baseSpeed, "BaseSpeed");
        }
        m_Reader.Read(info->speedMultiplier, "SpeedMultiplier");
        m_Reader.ReadIfExists(info->canGoUnderground, "CanGoUnderground");
        m_Reader.ReadIfExists(info->rotateToPathDirection, "RotateToPathDirection");
        m_Reader.Read(info->childQuibNames, "ChildQuibs");
        unsigned long long layer = prototype.m_DrawLayer;
        if (m_Reader.ReadIfExists(layer, "DrawLayer", *this, eCategory_DrawLayer))
            prototype.m_DrawLayer = static_cast<uint32_t>(layer);
        float scale = 1.0f;
        if (m_Reader.ReadIfExists(scale, "Scale"))
            prototype.m_Scale = CVec2(scale, scale);
        if (!m_Reader.ReadIfExists(info->radius, "Radius"))
            info->radius = kRadiusPerScale * scale;
        {
            CScopedReaderScale addonScale(m_Reader, kHitAddonScale, kHitAddonScale);
            m_Reader.ReadIfExists(info->hitAddon, "HitAddon");
        }

        // The graphic.
        ReadSprites(*info);
    }
    catch (const JSON_PropertyException&)
    {
        // The record keeps what was read; a partial definition has no graphic.
        prototype.LoadSprite(nullptr, m_pGameSystemPointers);
    }
    m_Reader.Unload();
    info->prototypeHasPartsToCopy = CCompoundSprite::HasPartsToCopy(prototype);
    return info;
}

SCompoundSprite* CQuibFactory::LoadQuibCompound(const std::string& file)
{
    if (m_pTextureManager == nullptr)
        return nullptr;
    return m_pTextureManager->LoadCompound(kQuibSpriteFolder, file, true);
}

void CQuibFactory::ReadSpriteLevels(const std::string& key, CQuib::tSpriteMap& map)
{
    JSONArray entries;
    if (!m_Reader.ReadIfExists(entries, key))
        return;
    for (const JSONValue& entry : entries)
    {
        const JSONValue& file = PairElement(entry, 0, key);
        const int level = PairLevel(entry, key);
        if (!file.is_string())
        {
            LOG_ERROR("%s: the sprite file must be a text", key.c_str());
            throw JSON_IncompatibleTypeException(key, "string");
        }
        map[level] = LoadQuibCompound(file.get<std::string>());
    }
}

void CQuibFactory::ReadSprites(SQuibInfo& info)
{
    CQuib& prototype = *info.prototype;
    JSONArray levels;
    if (m_Reader.ReadIfExists(levels, "SpriteFilesAtDamageLevels"))
    {
        ReadSpriteLevels("SpriteFilesAtDamageLevels", info.spritesAtDamageLevels);
        ReadSpriteLevels("GlueFilesAtDamageLevels", info.glueSpritesAtDamageLevels);
        ReadSpriteLevels("CorrosiveGlueFilesAtDamageLevels", info.corrosiveGlueSpritesAtDamageLevels);
        SCompoundSprite* highest =
            info.spritesAtDamageLevels.empty() ? nullptr : info.spritesAtDamageLevels.rbegin()->second;
        prototype.LoadSprite(highest, m_pGameSystemPointers);
        return;
    }

    m_Reader.Read(info.spriteFile, "SpriteFile");
    JSONArray times;
    if (m_Reader.ReadIfExists(times, "GraphicsAtDamageLevels"))
    {
        for (const JSONValue& entry : times)
        {
            const JSONValue& time = PairElement(entry, 0, "GraphicsAtDamageLevels");
            const int level = PairLevel(entry, "GraphicsAtDamageLevels");
            if (!time.is_number())
            {
                LOG_ERROR("GraphicsAtDamageLevels: the time must be a number");
                throw JSON_IncompatibleTypeException("GraphicsAtDamageLevels", "float");
            }
            info.graphicTimeAtDamageLevels[level] = time.get<float>();
        }
    }
    prototype.LoadSprite(LoadQuibCompound(info.spriteFile + ".json"), m_pGameSystemPointers);
}

CQuib* CQuibFactory::Instantiate(SQuibInfo* info)
{
    if (info == nullptr)
        return nullptr;
    // The record, the bag, what the prototype holds and the health.
    auto* quib = new CQuib(*info->prototype, info->prototypeHasPartsToCopy, info, m_pGameSystemPointers);
    FinishQuib(quib, info);
    return quib;
}

void CQuibFactory::Reinstantiate(CQuib& quib, SQuibInfo* info)
{
    quib.Reuse(*info->prototype, info->prototypeHasPartsToCopy, info, m_pGameSystemPointers);
    FinishQuib(&quib, info);
}

void CQuibFactory::FinishQuib(CQuib* quib, SQuibInfo* info)
{
    // Graphics by damage level.
    if (!info->spritesAtDamageLevels.empty())
    {
        if (CCompoundSprite* sprite = quib->GetSprite())
            sprite->PlayLoopingRecursive(0.001f);
        quib->m_SpritesAtDamageLevels = info->spritesAtDamageLevels;
        if (!info->glueSpritesAtDamageLevels.empty())
            quib->m_GlueSpritesAtDamageLevels = info->glueSpritesAtDamageLevels;
        if (!info->corrosiveGlueSpritesAtDamageLevels.empty())
            quib->m_CorrosiveGlueSpritesAtDamageLevels = info->corrosiveGlueSpritesAtDamageLevels;
    }

    // The side's rules scale the health of blimps with the round.
    if (m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pGameRules != nullptr)
    {
        const int round = m_pGameSystemPointers->m_pRoundManager != nullptr
                              ? m_pGameSystemPointers->m_pRoundManager->GetCurrentRound()
                              : 0;
        const float modifier = m_pGameSystemPointers->m_pGameRules->GetQuibInitialHealthModifier(info->type, round);
        quib->m_Health = info->initialHealth * modifier;
        quib->m_MaxHealth = quib->m_Health;
    }
    // Its definition and damage levels are its own from here on.
    quib->SettleDamageLook();
}

SQuibInfo* CQuibFactory::GetQuibInfo(uint32_t type)
{
    // A value of more than one bit (or none), or a type without a record, is looked up every time.
    // A single bit is tested by hand: without the population-count instruction in the build's
    // target, std::has_single_bit is a library call, made for every child a pop releases.
    if (type == 0 || (type & (type - 1)) != 0)
        return GetInfo(FlagToString(eCategory_QuibType, type) + ".quib");
    const uint64_t generation = GetFactoryData()->m_Generation.load();
    if (generation != m_InfoByTypeGeneration)
    {
        m_InfoByTypeBit.fill(nullptr);
        m_InfoByTypeGeneration = generation;
    }
    SQuibInfo*& known = m_InfoByTypeBit[static_cast<size_t>(std::countr_zero(type))];
    if (known == nullptr)
        known = GetInfo(FlagToString(eCategory_QuibType, type) + ".quib");
    return known;
}

void CQuibFactory::ConstructChildren(CQuib* quib, std::vector<std::unique_ptr<CQuib>>& children, CQuibChildPool* pool)
{
    if (quib == nullptr || quib->m_pInfo == nullptr)
        return;

    // The record of the quib's type.
    SQuibInfo* info = GetQuibInfo(quib->m_pInfo->type);
    if (info == nullptr)
        return;
    size_t count = info->childQuibNames.size();

    // A small quib in freeplay releases one child at most.
    if (quib->m_pInfo->type <= kLargestSmallType && (quib->m_StatusEffects & kFreeplayStatus) != 0)
        count = std::min<size_t>(count, 1);

    // Each child from the file of exactly that name; a name with no record makes none (and is
    // looked for again each time, as any unknown name is).
    if (count == 0)
        return;
    const std::vector<SQuibInfo*>& childInfos = GetChildInfos(*info);
    MakeRoomFourfold(children, children.size() + count);
    for (size_t i = 0; i < count; ++i)
    {
        CQuib* child = childInfos[i] == nullptr ? Construct(info->childQuibNames[i])
                       : pool != nullptr        ? pool->Make(*this, childInfos[i])
                                                : Instantiate(childInfos[i]);
        if (child != nullptr)
            children.emplace_back(child);
    }
}

const std::vector<SQuibInfo*>& CQuibFactory::GetChildInfos(SQuibInfo& info)
{
    if (info.childInfosFound && info.childInfos.size() == info.childQuibNames.size())
        return info.childInfos;
    info.childInfos.clear();
    for (const std::string& name : info.childQuibNames)
        info.childInfos.push_back(GetInfo(name));
    info.childInfosFound = true;
    return info.childInfos;
}

CQuibFactory* CQuibFactory::Clone(CGameSystemPointers* pointers)
{
    auto* clone = new CQuibFactory(m_pFactoryData);
    clone->CopySettingsFrom(*this);
    if (pointers != nullptr)
        clone->SetGameSystemPointers(pointers);
    return clone;
}
