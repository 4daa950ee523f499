#include "Game/Objects/UserInterface/PopupLayouts.h"

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"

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

CFlashingButton* MakeBackButton(const SBackButton& look)
{
    SCompoundSprite* layout =
        look.textures ? look.textures->LoadCompound(look.folder, "back_button.json", look.keepLayout) : nullptr;
    auto* button = new CFlashingButton(look.input, "Back", CVec2(), layout, true, "TAP");
    if (look.delegate)
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, look.delegate});
    button->SetButtonAreaMargin(look.areaMargin);
    UIHelpers::FitLabelInButton(
        MakeText(look.font, "BACK", look.labelPosition, SPRITE_ALIGNMENT_CENTRE, look.labelAlignY, button));
    return button;
}
} // namespace PopupLayouts
