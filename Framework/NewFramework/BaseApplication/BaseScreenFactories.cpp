// The screen's object factories, kept apart from the tree code so the tree builds without the
// scene objects.
#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
const std::string kLayoutExtension = ".json";

bool NamesLayout(const std::string& sprite)
{
    return sprite.size() > kLayoutExtension.size() &&
           sprite.compare(sprite.size() - kLayoutExtension.size(), kLayoutExtension.size(), kLayoutExtension) == 0;
}

// Aligns the node and, with a parent, attaches it.
void Place(CBasePositionableObject* node, CBasePositionableObject* parent, SPRITE_ALIGNMENT ax, SPRITE_ALIGNMENT ay)
{
    node->SetAlignmentXY(ax, ay);
    if (parent)
        node->SetParent(parent);
}
} // namespace

void CBaseScreen::SetupSprite(CSprite** out, CBasePositionableObject* parent, CVec2 pos, const std::string& sheet,
                              const std::string& sprite, SPRITE_ALIGNMENT ax, SPRITE_ALIGNMENT ay)
{
    const SSpriteInfo* info = nullptr;
    if (m_pTextureManager)
        info = m_pTextureManager->GetSpriteInfoPtr(sheet, sprite);
    else
        LOG_ERROR("No texture manager for sprite '%s' of '%s'; the sprite is blank.", sprite.c_str(), sheet.c_str());
    *out = new CSprite(pos, info, false);
    Place(*out, parent, ax, ay);
}

void CBaseScreen::CreateSpriteOrCompound(CSprite** out, CBasePositionableObject* parent, CVec2 pos,
                                         const std::string& sheet, const std::string& sprite, SPRITE_ALIGNMENT ax,
                                         SPRITE_ALIGNMENT ay)
{
    if (!NamesLayout(sprite))
    {
        SetupSprite(out, parent, pos, sheet, sprite, ax, ay);
        return;
    }

    std::string folder;
    std::string file;
    StringHelper::SplitPathAndFilename(sprite, folder, file);
    SCompoundSprite* definition = nullptr;
    if (m_pTextureManager)
        definition = m_pTextureManager->LoadCompound(folder + "/", file, true);
    else
        LOG_ERROR("No texture manager for layout '%s'; the compound sprite is empty.", sprite.c_str());
    auto* compound = new CCompoundSprite(pos, definition, nullptr);
    // A layout without timelines has no animation to start.
    if (CAnimationSystem* animation = compound->GetAnimationSystem())
        animation->PlayLooping(false);
    *out = compound;
    Place(*out, parent, ax, ay);
}

void CBaseScreen::SetupButton(const std::string& name, CSpriteButton** out, CBasePositionableObject* parent, CVec2 pos,
                              const std::string& sheet, const std::string& sprite, SPRITE_ALIGNMENT ax,
                              SPRITE_ALIGNMENT ay, bool scaleOnPress)
{
    const SSpriteInfo* info = nullptr;
    if (m_pTextureManager)
        info = m_pTextureManager->GetSpriteInfoPtr(sheet, sprite);
    else
        LOG_ERROR("No texture manager for button '%s'; the button is blank.", name.c_str());
    *out = new CSpriteButton(m_pInput, name, pos, info, scaleOnPress);
    Place(*out, parent, ax, ay);
}

void CBaseScreen::SetupColouredButton(const std::string& name, CColouredButton** out, CBasePositionableObject* parent,
                                      const CVec2& pos, const CVec2& size, const CRGBA& colour, SPRITE_ALIGNMENT ax,
                                      SPRITE_ALIGNMENT ay, bool scaleOnPress)
{
    *out = new CColouredButton(m_pInput, name, pos, size, scaleOnPress);
    (*out)->SetColour(colour, COLOURED_CORNER_ALL);
    Place(*out, parent, ax, ay);
}

void CBaseScreen::SetupTextObject(CTextObject** out, CBasePositionableObject* parent, std::shared_ptr<CFont> font,
                                  CVec2 pos, SPRITE_ALIGNMENT ax, SPRITE_ALIGNMENT ay, const std::string& text,
                                  const CRGBA& colour)
{
    *out = new CTextObject(pos, font, text);
    (*out)->SetAlignmentXY(ax, ay);
    (*out)->SetParent(parent);
    (*out)->SetColour(colour, 0);
}
