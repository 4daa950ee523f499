#pragma once

#include <memory>
#include <string>

class CAssetBag;
class CBasePositionableObject;
class CTextureManager;

namespace Decal
{
// A new preview of the decal (the caller owns it): three example quibs side by side, each wearing
// it, in a container scaled 0.75. Plain decal art is drawn as black marks, colour art in its own
// colours. The decal's sheet is loaded on first use and kept in the asset bag. Null (with an
// assertion) when the decal has no cell to show.
CBasePositionableObject* CreateDisplay(const std::string& decalName, const std::shared_ptr<CAssetBag>& assetBag,
                                       CTextureManager* textureManager);
} // namespace Decal
