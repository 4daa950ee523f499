#include "Game/Screens/Generic/Menu/PopupLayouts.h"

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UI/FlashingButton.h"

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

CFlashingButton* MakeBackButton(const SBackButton& spec)
{
    SCompoundSprite* layout =
        spec.textures ? spec.textures->LoadCompound(spec.folder, "back_button.json", spec.keepLayout) : nullptr;
    auto* button = new CFlashingButton(spec.input, "Back", CVec2(), layout, true, "TAP");
    if (spec.delegate)
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, spec.delegate});
    button->SetButtonAreaMargin(spec.areaMargin);
    MakeText(spec.font, "BACK", spec.labelPosition, SPRITE_ALIGNMENT_CENTRE, spec.labelAlignY, button);
    return button;
}
} // namespace PopupLayouts
