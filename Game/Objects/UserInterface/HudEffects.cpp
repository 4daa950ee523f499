#include "Game/Objects/UserInterface/HudEffects.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"

namespace
{
// A compound sprite of a layout file, or null when there is no texture manager or no such file
// (the caller then plays an empty node, so the effect still ends).
CCompoundSprite* LoadCompoundSprite(CTextureManager* textures, const std::string& folder, const std::string& file,
                                    const CVec2& position)
{
    if (!textures)
        return nullptr;
    SCompoundSprite* definition = textures->LoadCompound(folder, file, true);
    if (!definition)
    {
        LOG_ERROR("HUD effect layout not found: %s%s", folder.c_str(), file.c_str());
        return nullptr;
    }
    return new CCompoundSprite(position, definition, nullptr);
}

float AnimationLength(const CCompoundSprite* sprite)
{
    const CAnimationSystem* animation = sprite ? sprite->GetAnimationSystem() : nullptr;
    return animation ? animation->GetLength() : 0.0f;
}

// The card burst shows and plays once it has reached half its size.
void PlayBurstWhenGrown(const NHud::HudEffect& effect, const float& /*deltaTime*/)
{
    auto* burst = dynamic_cast<CCompoundSprite*>(effect.object);
    if (!burst || burst->GetScale().x < 0.5f)
        return;
    CAnimationSystem* animation = burst->GetAnimationSystem();
    if (!animation || animation->GetPlayMode() != CAnimationSystem::PLAY_STOPPED)
        return;
    burst->m_bVisible = true;
    animation->PlayOnce(true);
}

struct SBannerColours
{
    CVec4 first;
    CVec4 second;
};

CVec4 Fractions(int r, int g, int b, int a)
{
    return CVec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

SBannerColours BannerColours(uint64_t category)
{
    switch (category)
    {
    case ePowerCategory_Track:
        return {Fractions(255, 190, 30, 255), Fractions(255, 230, 115, 255)};
    case ePowerCategory_Tower:
        return {Fractions(5, 225, 5, 255), Fractions(150, 255, 55, 255)};
    case ePowerCategory_Quib:
        return {Fractions(230, 0, 0, 255), Fractions(255, 75, 75, 255)};
    case ePowerCategory_Sabotage:
        return {Fractions(40, 200, 255, 255), Fractions(115, 230, 255, 255)};
    case ePowerCategory_Economy:
        return {Fractions(195, 50, 250, 255), Fractions(220, 130, 255, 255)};
    default:
        LOG_ERROR("Unhandled category");
        return {Fractions(255, 255, 255, 255), Fractions(255, 255, 255, 255)};
    }
}

void SetColourMultiplier(CSprite* part, const CVec4& colour)
{
    if (!part)
        return;
    part->m_vColourMultiplier = colour;
    part->UpdateColourMultiplayTable();
}
} // namespace

namespace NHud
{
HudEffect CreateLifeVampireEffect(const CVec2& position, unsigned int lives, CTransitions* transitions,
                                  CTextureManager* textures, CFontManager* fonts)
{
    auto* node = new CBasePositionableObject();
    node->SetXY(position);

    std::shared_ptr<CFont> font = fonts ? fonts->GetFont("vudadure_22_black_stroke") : nullptr;
    auto* text = new CTextObject(CVec2(0.0f, 0.0f), font, StringHelper::Format("-%u", lives));
    text->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    text->RefreshVertices();
    text->SetParent(node);

    // The icon's right edge touches the text's left edge.
    const SSpriteInfo* iconFrame = textures ? textures->GetSpriteInfoPtr("in_game_hud", "lives_icon") : nullptr;
    auto* icon = new CSprite(CVec2(0.0f, 0.0f), iconFrame, false);
    icon->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    icon->SetX(MATHS::roundf(-text->GetHalfSize().x * text->GetScale().x));
    icon->SetParent(node);

    HudEffect effect;
    effect.object = node;
    effect.tween = transitions ? transitions->CreateTransition(0.0f, 1.0f, 1.0f, TRANSITION_QUAD_OUT, 0, true) : -1;
    effect.startPosition = position;
    effect.endPosition = position + CVec2(0.0f, 30.0f);
    return effect;
}

HudEffect CreateSmokeEffect(const CVec2& position, CTransitions* transitions, CTextureManager* textures)
{
    CCompoundSprite* smoke = LoadCompoundSprite(textures, "Assets/JSON/WeaponSprites/", "white_smoke.json", position);
    if (smoke && smoke->GetAnimationSystem())
        smoke->GetAnimationSystem()->PlayOnce(false);

    HudEffect effect;
    effect.object = smoke ? static_cast<CBasePositionableObject*>(smoke) : new CBasePositionableObject();
    effect.object->SetXY(position);
    effect.tween = transitions ? transitions->CreateTransition(0.0f, 1.0f, AnimationLength(smoke) + 0.05f,
                                                               TRANSITION_LINEAR, 0, true)
                               : -1;
    effect.startPosition = position;
    effect.endPosition = position;
    return effect;
}

HudEffect CreateCardPlaceBurst(const CVec2& position, CTransitions* transitions, CTextureManager* textures)
{
    CCompoundSprite* burst =
        LoadCompoundSprite(textures, "Assets/JSON/UILayout/Battle Cards/", "card_place_burst.json", position);
    if (burst)
    {
        burst->SetTime(0.0f);
        burst->m_bVisible = false;
    }

    HudEffect effect;
    effect.object = burst ? static_cast<CBasePositionableObject*>(burst) : new CBasePositionableObject();
    effect.object->SetXY(position);
    if (transitions)
    {
        effect.tween = transitions->CreateTransition(0, true);
        transitions->AddCoreToTransition(effect.tween, 0.0f, 0.0f, 0.1f, TRANSITION_LINEAR);
        transitions->AddCoreToTransition(effect.tween, 1.0f, 1.0f, AnimationLength(burst) + 0.01f, TRANSITION_LINEAR);
    }
    effect.startPosition = position;
    effect.startScale = CVec2(0.0f, 0.0f);
    effect.endPosition = position;
    effect.endScale = CVec2(1.0f, 1.0f);
    effect.callback = burst ? &PlayBurstWhenGrown : nullptr;
    return effect;
}

HudEffect CreateCardMoveEffect(CBattleCardDisplayItem* card, const CVec2& target, CTransitions* transitions)
{
    HudEffect effect;
    if (!card)
    {
        LOG_ERROR("CreateCardMoveEffect - no card");
        return effect;
    }
    const CVec2 from = card->GetXYConcat();
    card->SetParent(nullptr);
    card->SetXY(from);
    card->SetScale(1.0f, 1.0f);
    card->m_bVisible = true;

    effect.object = card;
    effect.tween = transitions ? transitions->CreateTransition(0.0f, 1.0f, 0.15f, TRANSITION_LINEAR, 0, true) : -1;
    effect.startPosition = from;
    effect.endPosition = target;
    effect.endScale = CVec2(0.37f, 0.37f);
    return effect;
}

HudEffect CreatePowerPlayedEffect(const CVec2& position, SPowerInfo* power, CTransitions* /*transitions*/,
                                  CPowerFactory* powers, CFontManager* fonts, CTextureManager* textures)
{
    auto* node = new CBasePositionableObject();
    node->SetXY(position);

    HudEffect effect;
    effect.object = node;
    effect.startPosition = position;
    effect.endPosition = position;

    CCompoundSprite* banner = LoadCompoundSprite(textures, "Assets/JSON/UILayout/In Game Pop Ups/",
                                                 "powers_ingame_banner.json", CVec2(0.0f, 0.0f));
    const SBannerColours colours = BannerColours(power ? power->Category : ePowerCategory_Unknown);
    if (!banner)
        return effect;
    banner->SetParent(node);
    if (banner->GetAnimationSystem())
        banner->GetAnimationSystem()->PlayOnce(false);

    // 1. The placeholder only carries the name.
    CSprite* placeholder = banner->GetSpriteByName("text_placeholder");
    if (placeholder)
        placeholder->SetAlphaf(0.0f, SPRITE_CORNER_ALL);

    // 2. The banner's colours by category.
    SetColourMultiplier(banner->GetSpriteByName("power_banner_01"), colours.first);
    SetColourMultiplier(banner->GetSpriteByName("power_banner_02"), colours.second);

    // 3. The power's name in capitals.
    if (placeholder && power)
    {
        std::string name = powers ? powers->FlagToString(CPowerFactory::eCategory_DisplayName, power->TypeName) : "";
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        std::shared_ptr<CFont> font = fonts ? fonts->GetFont("vudadure_30_yellow_grey_stroke") : nullptr;
        auto* text = new CTextObject(CVec2(0.0f, -6.0f), font, name);
        text->SetWrap(200.0f, true);
        text->SetParent(placeholder);
    }
    return effect;
}
} // namespace NHud
