#pragma once

#include <memory>
#include <string>
#include <vector>

class CAssetBag;
class CCompoundSprite;
class CGameSystemPointers;
class CSprite;
class CTextureManager;
struct SPlayerStats;

namespace NPlayerStats
{
// The folder of the default avatar layouts.
constexpr const char* c_AvatarLayoutFolder = "Assets/JSON/UILayout/Lobby Screen/";
// The side of a social service's avatar picture, in pixels.
constexpr unsigned int c_SocialAvatarSize = 52;

// The sheet the default avatars are drawn from: "lobby_screen".
std::string GetAvatarTexture();
// The default avatar layouts; a record's "Avatar" indexes this list.
std::vector<std::string> GetAvatarSpriteList();
// A default avatar (index 0 for an index outside the list), posed at the end of its opening
// unless it is to animate; null when the layout cannot be had.
std::unique_ptr<CCompoundSprite> GetDefaultAvatarSprite(unsigned int index, CTextureManager* textures, bool animate);
// The player's picture from the first signed-in social service that has one, when the record
// allows it, else the default avatar; the bag keeps the texture it draws from in use.
std::unique_ptr<CSprite> GetAvatarSprite(const SPlayerStats& stats, const std::shared_ptr<CAssetBag>& bag,
                                         CGameSystemPointers* pointers, bool animate);
// The record's id on a service of the type: "FBID" for 2, "GCID" for 1, "GPID" for 4, "STID"
// for 5, else "BRID"; the part after the service's tag when the id has one.
std::string GetServiceAvatarID(const SPlayerStats& stats, int serviceType);
} // namespace NPlayerStats
