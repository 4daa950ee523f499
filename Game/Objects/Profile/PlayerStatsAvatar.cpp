#include "Game/Objects/Profile/PlayerStatsAvatar.h"

#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Social/PrivateGameInterface.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerStats.h"

namespace
{
// How far the opening of a still avatar is played: it shows its settled pose at once.
constexpr float c_StillAvatarTime = 1.0f;
} // namespace

namespace NPlayerStats
{
std::string GetAvatarTexture()
{
    return "lobby_screen";
}

std::vector<std::string> GetAvatarSpriteList()
{
    return {"red_avatar.json", "blue_avatar.json"};
}

std::unique_ptr<CCompoundSprite> GetDefaultAvatarSprite(unsigned int index, CTextureManager* textures, bool animate)
{
    const std::vector<std::string> layouts = GetAvatarSpriteList();
    const std::string& layout = index < layouts.size() ? layouts[index] : layouts[0];
    if (!textures)
        return nullptr;
    SCompoundSprite* definition = textures->LoadCompound(c_AvatarLayoutFolder, layout, true);
    auto sprite = std::make_unique<CCompoundSprite>(CVec2(0.0f, 0.0f), definition, nullptr);
    if (!animate && sprite->GetAnimationSystem())
        sprite->GetAnimationSystem()->SetTime(c_StillAvatarTime, false);
    return sprite;
}

std::string GetServiceAvatarID(const SPlayerStats& stats, int serviceType)
{
    std::string id = stats.BRID;
    switch (serviceType)
    {
    case PRIVATE_GAME_FACEBOOK:
        id = stats.FBID;
        break;
    case PRIVATE_GAME_GAME_CENTER:
        id = stats.GCID;
        break;
    case PRIVATE_GAME_GOOGLE_PLAY:
        id = stats.GPID;
        break;
    case PRIVATE_GAME_STEAM:
        id = stats.STID;
        break;
    default:
        break;
    }
    // A service id is the service's tag, ending in "_", then the id proper.
    std::vector<std::string> pieces;
    StringHelper::Split(id, "_", pieces);
    return pieces.size() >= 2 ? pieces[1] : id;
}

std::unique_ptr<CSprite> GetAvatarSprite(const SPlayerStats& stats, const std::shared_ptr<CAssetBag>& bag,
                                         CGameSystemPointers* pointers, bool animate)
{
    // The first signed-in service with a picture of the player.
    if (stats.UseSocialAvatar && pointers && pointers->m_pPrivateGameManager)
    {
        for (const auto& [key, service] : *pointers->m_pPrivateGameManager)
        {
            if (!service || !service->IsLoggedIn())
                continue;
            const std::string id = GetServiceAvatarID(stats, service->GetInterfaceType());
            std::unique_ptr<CSprite> picture(
                service->GetAvatarSprite(id, c_SocialAvatarSize, pointers->m_pFileIO, pointers->m_pTextureManager));
            if (!picture)
                continue;
            const SSpriteInfo* info = picture->GetSpriteInfoStruct();
            if (bag && info && info->pTexture)
                bag->StartUsing(CAssetBag::ASSET_TEXTURE, info->pTexture->m_sName);
            return picture;
        }
    }
    // The game's own avatar.
    std::unique_ptr<CSprite> avatar =
        GetDefaultAvatarSprite(stats.Avatar, pointers ? pointers->m_pTextureManager : nullptr, animate);
    if (bag)
        bag->StartUsing(CAssetBag::ASSET_TEXTURE, GetAvatarTexture());
    return avatar;
}
} // namespace NPlayerStats
