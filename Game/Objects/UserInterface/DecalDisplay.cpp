#include "Game/Objects/UserInterface/DecalDisplay.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"

namespace
{
constexpr char kExamplesSheet[] = "shop_decals";

CVec2 Rounded(float x, float y)
{
    return CVec2(std::round(x), std::round(y));
}
} // namespace

namespace Decal
{
CBasePositionableObject* CreateDisplay(const std::string& decalName, const std::shared_ptr<CAssetBag>& assetBag,
                                       CTextureManager* textureManager)
{
    if (textureManager == nullptr)
        return nullptr;
    const std::string texture = "Decals/" + decalName;
    // The sheet is read before the bag counts it: the bag refuses a texture nobody described yet.
    if (!textureManager->GetTextureAvailable(texture))
        textureManager->LoadTextureXMLFile("Assets/Textures/" +
                                               CTexture::TextureSizeToString(CTextureManager::GetTextureSize()) + "/" +
                                               texture + ".xml",
                                           false);
    if (assetBag)
        assetBag->StartUsing(CAssetBag::ASSET_TEXTURE, texture);

    // Colour art is named so in every cell of its sheet; the first cell tells. The table has no
    // order of its own, so "first" is the first name in byte order, the same on every run.
    const CTextureManager::tMapStringSpriteInfo cells = textureManager->GetSpritesInTexture(texture);
    const auto first =
        std::min_element(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const bool colour = first != cells.end() && first->first.find("colour") != std::string::npos;
    const std::string cell = decalName + "_divu" + (colour ? "_colour" : "");
    const auto found = cells.find(cell);
    if (found == cells.end() || found->second == nullptr)
    {
        BR_ASSERT(false, "Missing decal sprite info");
        return nullptr;
    }
    if (assetBag)
        assetBag->StartUsing(CAssetBag::ASSET_TEXTURE, kExamplesSheet);

    auto* container = new CBasePositionableObject();
    container->SetScale(0.75f, 0.75f);
    const struct
    {
        const char* example;
        CVec2 position;
        float decalScale;
    } examples[] = {{"decal_example_green", Rounded(-40.0f, 0.0f), 0.8f},
                    {"decal_example_yellow", Rounded(40.0f, 0.0f), 0.8f},
                    {"decal_example_blue", Rounded(0.0f, -5.0f), 1.0f}};
    for (const auto& entry : examples)
    {
        auto* example =
            new CSprite(entry.position, textureManager->GetSpriteInfoPtr(kExamplesSheet, entry.example), false);
        example->SetParent(container);
        auto* mark = new CSprite(Rounded(0.0f, -2.0f), found->second, false);
        mark->SetParent(example);
        mark->m_bVisible = true;
        mark->SetScale(entry.decalScale, entry.decalScale);
        if (!colour)
            mark->SetColour(CRGBA(0, 0, 0, 255), SPRITE_CORNER_ALL);
    }
    return container;
}
} // namespace Decal
