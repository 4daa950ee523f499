#pragma once

#include <string>
#include <vector>

class CBasePositionableObject;
class CPlayerProfileV1;
class CTextureManager;
class JSONArchive;
class jsoncpp_archive;

namespace NGuild
{
// A clan's symbol: the component id of each of its four layers, bottom (the colour) first; an
// empty id leaves a layer unset.
struct SGuildSymbol
{
    static constexpr size_t kLayerCount = 4;

    // The colour scheme a symbol is drawn in: which layout of each component, and which mask.
    struct EColour
    {
        enum Enum : int
        {
            LIGHT = 0,
            DARK = 1,
            SELECT = 2,
            PLAYER_BLUE = 3,
            PLAYER_RED = 4,
        };
    };

    SGuildSymbol() : Layers(kLayerCount) {}

    // A new node drawing the layers and the scheme's mask over them, sized as the mask; the
    // caller owns it.
    CBasePositionableObject* CreateGuildSymbol(CTextureManager* textures, EColour::Enum colour) const;
    static CBasePositionableObject* CreateGuildSymbol(CTextureManager* textures, const std::vector<std::string>& layers,
                                                      EColour::Enum colour);
    // Each layer becomes a component drawn at random from those the player may use; a layer with
    // none keeps its id (and says so).
    void Randomise(const CPlayerProfileV1* profile);

    // The JSON object {"Layers": [...]} in both archives; a missing "Layers" keeps the layers, and
    // either way they are cut or padded to four.
    void Serialize(jsoncpp_archive& archive) const;
    void Deserialize(jsoncpp_archive& archive);
    void Serialize(JSONArchive& archive, float version) const;
    void Deserialize(const JSONArchive& archive, float version);

    std::vector<std::string> Layers;
};
} // namespace NGuild
