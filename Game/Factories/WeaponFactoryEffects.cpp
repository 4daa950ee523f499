#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Factories/ScaledReads.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Weapons/WeaponTasks/AddChildSprite.h"
#include "Game/Objects/Weapons/WeaponTasks/ChangeTerrainTask.h"
#include "Game/Objects/Weapons/WeaponTasks/EffectTask.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/GoToTargetMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/MoveToTouchMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/ParticleEffectTask.h"
#include "Game/Objects/Weapons/WeaponTasks/ScreenWipeTask.h"
#include "Game/Objects/Weapons/WeaponTasks/TextEffectTask.h"
#include "Game/Objects/Weapons/WeaponTasks/TrapQuibTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

namespace
{
// The task type table's ids of the kinds read here.
constexpr uint32_t kEffectsEffectType = 8;
constexpr uint32_t kEffectsTextEffectType = 9;
constexpr uint32_t kEffectsAddChildSpriteType = 18;
constexpr uint32_t kEffectsChangeTerrainType = 19;
constexpr uint32_t kEffectsTrapQuibType = 32;
constexpr uint32_t kEffectsScreenWipeType = 45;
constexpr uint32_t kEffectsParticleEffectType = 48;

// A colour component from 0 to 1, as a byte: truncated, keeping the low 8 bits.
uint8_t EffectsColourByte(double component)
{
    return static_cast<uint8_t>(static_cast<int>(component * 255.0));
}
} // namespace

tWeaponTaskPtr CWeaponFactory::MakeEffectTask(uint32_t type)
{
    switch (type)
    {
    case kEffectsEffectType:
        return CWeaponTaskPool::Make<CEffectTask>(nullptr, nullptr);
    case kEffectsTextEffectType:
        return CWeaponTaskPool::Make<CTextEffectTask>(nullptr);
    case kEffectsAddChildSpriteType:
        return CWeaponTaskPool::Make<CAddChildSprite>(nullptr);
    case kEffectsChangeTerrainType:
        return CWeaponTaskPool::Make<CChangeTerrainTask>(nullptr);
    case kEffectsTrapQuibType:
        return CWeaponTaskPool::Make<CTrapQuibTask>(nullptr);
    case kEffectsScreenWipeType:
        return CWeaponTaskPool::Make<CScreenWipeTask>(nullptr);
    case kEffectsParticleEffectType:
        return CWeaponTaskPool::Make<CParticleEffectTask>(nullptr);
    default:
        return tWeaponTaskPtr();
    }
}

void CWeaponFactory::ReadEffectTaskKeys(CWeaponTask& task, const JSONObject& object, WeaponTaskHierarchy::SNode* node,
                                        bool reuse, uint32_t operation)
{
    if (auto* effect = dynamic_cast<CEffectTask*>(&task))
    {
        // The effect reads its own keys, with the side's pointers for its sprite and rounds.
        effect->m_pGameSystemPointers = m_pGameSystemPointers;
        effect->ReadJSON(m_Reader, object, node, reuse, operation);
    }
    else if (auto* text = dynamic_cast<CTextEffectTask*>(&task))
    {
        std::string words = text->GetRawText();
        m_Reader.Read(words, "Text");
        std::string font;
        m_Reader.Read(font, "Font");
        std::vector<double> colour{1.0, 1.0, 1.0};
        if (m_Reader.ReadIfExists(colour, "Colour") && colour.size() < 3)
            throw JSON_PropertyException("Colour", "needs three numbers");
        // A patch without a font keeps the text object it has.
        if (!reuse || !font.empty())
        {
            CFontManager* fonts = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pFontManager : nullptr;
            std::shared_ptr<CFont> face = fonts != nullptr ? fonts->GetFont(font) : nullptr;
            text->m_pGameSystemPointers = m_pGameSystemPointers;
            text->Load(
                face, std::string(),
                CRGBA(EffectsColourByte(colour[0]), EffectsColourByte(colour[1]), EffectsColourByte(colour[2]), 255));
        }
        text->UpdateText(words);
    }
    else if (auto* child = dynamic_cast<CAddChildSprite*>(&task))
    {
        std::string name;
        m_Reader.Read(name, "SpriteName");
        if (m_pTextureManager != nullptr)
        {
            SCompoundSprite* layout = m_pTextureManager->LoadCompound("Assets/JSON/TowerSprites/", name, true);
            if (layout == nullptr)
                LOG_ERROR("Child sprite \"%s\" could not be loaded", name.c_str());
            child->Load(layout);
        }
    }
    else if (auto* terrain = dynamic_cast<CChangeTerrainTask*>(&task))
    {
        if (m_Reader.ReadIfExists(terrain->m_Radius, "Radius"))
            terrain->m_bIsArea = false;
        std::vector<double> area;
        if (m_Reader.ReadIfExists(area, "Area"))
        {
            if (area.size() < 2)
                throw JSON_PropertyException("Area", "needs two numbers");
            terrain->m_Area = CVec2(static_cast<float>(area[0]), static_cast<float>(area[1]));
            terrain->m_bIsArea = true;
        }
        unsigned long long mask = terrain->m_Mask;
        m_Reader.Read(mask, "Mask", *this, eCategory_TerrainType);
        terrain->m_Mask = static_cast<uint32_t>(mask);
    }
    else if (auto* trap = dynamic_cast<CTrapQuibTask*>(&task))
        m_Reader.ReadIfExists(trap->m_bRemovesQuib, "RemovesQuib");
    else if (auto* wipe = dynamic_cast<CScreenWipeTask*>(&task))
    {
        int count = 0;
        if (m_Reader.ReadIfExists(count, "Count"))
            wipe->m_Count = static_cast<uint16_t>(count);
        m_Reader.ReadIfExists(wipe->m_Duration, "Duration");
        std::vector<double> range;
        if (m_Reader.ReadIfExists(range, "SpeedMultiplierRange"))
        {
            if (range.size() < 2)
                throw JSON_PropertyException("SpeedMultiplierRange", "needs two numbers");
            wipe->m_SpeedMultiplierRange = {static_cast<float>(range[0]), static_cast<float>(range[1])};
        }
    }
    else if (auto* particles = dynamic_cast<CParticleEffectTask*>(&task))
        m_Reader.ReadIfExists(particles->m_SpriteFile, "SpriteFile");
}

void CWeaponFactory::ReadPointMovement(std::unique_ptr<CWeaponTaskMovement>& movement, uint64_t type)
{
    // Reuse a movement of the same kind, else start a new one; a new one that fails is dropped.
    bool created = false;
    if (!movement || movement->GetMovementType() != type)
    {
        created = true;
        if (type == CWeaponTaskMovement::eMovement_GoToTarget)
            movement = std::make_unique<CGoToTargetMovement>();
        else
            movement = std::make_unique<CMoveToTouchMovement>();
    }
    try
    {
        CScaledReads scaled(m_Reader, kDistanceScale);
        if (auto* point = dynamic_cast<CGoToTargetMovement*>(movement.get()))
        {
            m_Reader.Read(point->m_Speed, "Speed");
            m_Reader.Read(point->m_NextTargetRange, "NextTargetRange");
            m_Reader.Read(point->m_bDestroyWhenNoTarget, "DestroyWhenNoTarget");
        }
        else if (auto* touch = dynamic_cast<CMoveToTouchMovement*>(movement.get()))
            m_Reader.Read(touch->m_Speed, "Speed");
    }
    catch (...)
    {
        if (created)
            movement.reset();
        throw;
    }
}
