#include "Game/Objects/Guilds/GuildSymbol.h"

#include <cstdint>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Serialization/JSONArchive.h"
#include "Framework/NewFramework/Serialization/jsoncpp/jsoncpp_archive.h"
#include "Game/Factories/GuildSymbolComponentDataList.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"

namespace NGuild
{
namespace
{
const char* const kSymbolFolder = "Assets/JSON/UILayout/Clan Symbol/";

const char* SymbolMaskFor(SGuildSymbol::EColour::Enum colour)
{
    switch (colour)
    {
    case SGuildSymbol::EColour::DARK:
        return "clan_symbol_mask.json";
    case SGuildSymbol::EColour::PLAYER_BLUE:
        return "clan_symbol_mask_player_blue.json";
    case SGuildSymbol::EColour::PLAYER_RED:
        return "clan_symbol_mask_player_red.json";
    default:
        return "clan_symbol_mask_light_background.json";
    }
}

CCompoundSprite* SymbolPart(CTextureManager* textures, const std::string& layout)
{
    SCompoundSprite* definition = textures ? textures->LoadCompound(kSymbolFolder, layout, true) : nullptr;
    return definition ? new CCompoundSprite(CVec2(0.0f, 0.0f), definition, nullptr) : nullptr;
}
} // namespace

CBasePositionableObject* SGuildSymbol::CreateGuildSymbol(CTextureManager* textures, EColour::Enum colour) const
{
    return CreateGuildSymbol(textures, Layers, colour);
}

CBasePositionableObject* SGuildSymbol::CreateGuildSymbol(CTextureManager* textures,
                                                         const std::vector<std::string>& layers, EColour::Enum colour)
{
    // 1. The root.
    auto* root = new CBasePositionableObject();
    // 2. Each set layer whose component has a layout for the scheme.
    const int scheme = colour >= 0 && colour < 5 ? colour : EColour::LIGHT;
    for (size_t i = 0; i < kLayerCount && i < layers.size(); ++i)
    {
        CGuildSymbolComponentDataList* list = SSettings::pSymbolDataList[i].get();
        if (layers[i].empty() || !list)
            continue;
        const SGuildSymbolComponentInfo* component = list->GetInfo(layers[i], true);
        if (!component || component->aSpriteNames[scheme].empty())
            continue;
        if (CCompoundSprite* part = SymbolPart(textures, component->aSpriteNames[scheme]))
            part->SetParent(root);
    }
    // 3. The mask over them; 4. its size is the symbol's.
    if (CCompoundSprite* mask = SymbolPart(textures, SymbolMaskFor(colour)))
    {
        mask->SetParent(root);
        root->SetWH(CVec2(mask->GetW(), mask->GetH()));
    }
    return root;
}

void SGuildSymbol::Randomise(const CPlayerProfileV1* profile)
{
    Layers.resize(kLayerCount);
    for (size_t i = 0; i < kLayerCount; ++i)
    {
        // 1. The pieces the player may use, in list order.
        std::vector<const SGuildSymbolComponentInfo*> candidates;
        if (CGuildSymbolComponentDataList* list = SSettings::pSymbolDataList[i].get())
        {
            for (unsigned int index = 0; index < list->GetCount(); ++index)
            {
                const SGuildSymbolComponentInfo* component = list->GetInfo(index);
                if (component && component->IsAvailableTo(profile))
                    candidates.push_back(component);
            }
        }
        // 2. None: the layer stays as it is.
        if (candidates.empty())
        {
            BR_ASSERT(false, "No unlocked symbol pieces for layer");
            continue;
        }
        // 3. One drawn at random; 4. its id.
        const auto draw = static_cast<int64_t>(CGlobalRandom::Rand());
        Layers[i] = candidates[static_cast<uint64_t>(draw) % candidates.size()]->sID;
    }
}

void SGuildSymbol::Serialize(jsoncpp_archive& archive) const
{
    archive << iArchiveRef("Layers", Layers);
}

void SGuildSymbol::Deserialize(jsoncpp_archive& archive)
{
    archive >> oArchiveRef("Layers", Layers);
    Layers.resize(kLayerCount);
}

void SGuildSymbol::Serialize(JSONArchive& archive, float /*version*/) const
{
    archive << iArchiveRef("Layers", Layers);
}

void SGuildSymbol::Deserialize(const JSONArchive& archive, float /*version*/)
{
    archive >> oArchiveRef("Layers", Layers);
    Layers.resize(kLayerCount);
}
} // namespace NGuild
