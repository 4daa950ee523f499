#include "Game/Screens/Generic/Menu/PopupLayouts.h"

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"

namespace PopupLayouts
{
CCompoundSprite* MakeCompound(CTextureManager* textures, CEventManager* events, const std::string& folder,
                              const std::string& file)
{
    SCompoundSprite* layout = textures ? textures->LoadCompound(folder, file, false) : nullptr;
    return new CCompoundSprite(CVec2(), layout, events);
}

CTextObject* MakeText(const std::shared_ptr<CFont>& font, const std::string& text, CVec2 position,
                      SPRITE_ALIGNMENT alignX, SPRITE_ALIGNMENT alignY, CBasePositionableObject* parent)
{
    auto* object = new CTextObject(position, font, text);
    object->SetAlignmentXY(alignX, alignY);
    if (parent)
        object->SetParent(parent);
    return object;
}
} // namespace PopupLayouts
