#include "Game/Objects/UserInterface/HealthBar.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/Lightning.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/UserInterface/ScaledBar.h"

namespace
{
const CRGBA kLivesTextColour(137, 233, 12, 255);

const SSpriteInfo* HealthBarFrame(CGameSystemPointers* side, const char* frame)
{
    CTextureManager* textures = side ? side->m_pTextureManager : nullptr;
    return textures ? textures->GetSpriteInfoPtr("in_game_hud", frame) : nullptr;
}
} // namespace

CHealthBar::CHealthBar(CGameSystemPointers* side, float width, SPRITE_ALIGNMENT alignment, float maximumLives)
    : m_pSide(side), m_fMaximumLives(maximumLives), m_fQuadWidth(width)
{
    const bool left = alignment == SPRITE_ALIGNMENT_LEFT;

    // 1. The background; the bar takes its size.
    m_pBackground = new CSprite(CVec2(0.0f, 0.0f), HealthBarFrame(side, "energy_bar_bg"), false);
    m_pBackground->SetParent(this);
    SetWH(m_pBackground->GetSize());
    const float halfWidth = m_pBackground->GetHalfSize().x * m_pBackground->GetScale().x;

    // 2. The fill, anchored at one end of the background, rising from empty.
    m_pFill = new CScaledBar(kFillSpeed);
    m_pFill->m_fTarget = 0.0f;
    m_pFill->SetScaleX(0.0f);
    m_pFill->SetX(left ? -halfWidth : halfWidth);
    m_pFill->SetParent(m_pBackground);

    // 3. The coloured quad grows from the anchored end.
    m_pFillQuad = new CColouredQuad(CVec2(0.0f, 0.0f), CVec2(width, m_pBackground->GetSize().y - 4.0f));
    m_pFillQuad->SetAlignmentXY(alignment, SPRITE_ALIGNMENT_CENTRE);
    m_pFillQuad->SetColour(g_UIGreenText, 4);
    m_pFillQuad->SetParent(m_pFill);

    // 4. The highlight over the fill.
    auto* highlight = new CSprite(CVec2(0.0f, 0.0f), HealthBarFrame(side, "energy_bar_highlight"), false);
    highlight->SetParent(m_pBackground);

    // 5. The number, 7 points inside the anchored end.
    std::shared_ptr<CFont> font =
        side && side->m_pFontManager ? side->m_pFontManager->GetFont("vudadure_22_black_stroke") : nullptr;
    const int lives = side && side->m_pGameProfile ? side->m_pGameProfile->m_Health : 0;
    m_pLivesText = new CTextObject(font, StringHelper::Format("%d", lives));
    m_pLivesText->SetAlignmentXY(alignment, SPRITE_ALIGNMENT_CENTRE);
    m_pLivesText->SetXY(MATHS::roundf(left ? 7.0f - halfWidth : halfWidth - 7.0f), 0.0f);
    m_pLivesText->SetParent(m_pBackground);

    Subscribe(side ? side->m_pEventManager : nullptr);
}

CHealthBar::~CHealthBar()
{
    DeleteChildren();
}

std::string CHealthBar::FormatLives(int lives)
{
    if (lives < 1000)
        return StringHelper::Format("%d", lives);
    return StringHelper::Format("%dk", lives / 1000);
}

float CHealthBar::FillTarget(float lives, float maximumLives)
{
    const float maximum = maximumLives > 0.0f ? maximumLives : 1.0f;
    const float fraction = std::clamp(lives / maximum, 0.0f, 1.0f);
    const bool tablet = CGlobalVariables::Instance()->uiParadigm == UIParadigm_Tablet;
    return fraction * (tablet ? kTabletFillFactor : 1.0f);
}

void CHealthBar::Process(const SGameTime& time)
{
    const int lives = m_pSide && m_pSide->m_pGameProfile ? m_pSide->m_pGameProfile->m_Health : 0;

    // 1. The number.
    const std::string text = FormatLives(lives);
    if (text != m_pLivesText->GetText())
        m_pLivesText->SetText(text);
    m_pLivesText->SetColour(kLivesTextColour, 0);

    // 2. The fill eases up and drops at once.
    m_pFill->m_fTarget = FillTarget(static_cast<float>(lives), m_fMaximumLives);
    m_pFill->Process(time);

    // 3. and 4. The red flash fades back to green.
    m_fFlashTime = std::max(0.0f, m_fFlashTime - time.fDeltaTime);
    const float weight = m_fFlashTime / kFlashSeconds;
    const auto mix = [weight](unsigned char from, unsigned char to)
    { return (static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * weight) / 255.0f; };
    m_pFillQuad->SetColourf(mix(g_UIGreenText.R(), g_UIRedText.R()), mix(g_UIGreenText.G(), g_UIRedText.G()),
                            mix(g_UIGreenText.B(), g_UIRedText.B()), mix(g_UIGreenText.A(), g_UIRedText.A()), 4);
}

void CHealthBar::Flash()
{
    if (m_pSide && m_pSide->m_pGameProfile && m_pSide->m_pGameProfile->m_bGameOver)
        return;
    m_fFlashTime = kFlashSeconds;
}

void CHealthBar::HandleEvent(CQuibEscapedEvent* /*event*/, bool& /*handled*/)
{
    Flash();
}

void CHealthBar::AddLightningEffect()
{
    // 1. The bolt's cell.
    CTextureManager* textures = m_pSide ? m_pSide->m_pTextureManager : nullptr;
    SSpriteInfo* cell = textures ? textures->GetSpriteInfoPtr("in_game_hud", "energy_bar_lightning") : nullptr;

    // 2. The end point, along the fill toward the middle of the screen.
    const CVec2 p = m_pFill->GetXYConcat();
    const bool rightSide = m_pSide && m_pSide->m_pGameProfile && m_pSide->m_pGameProfile->m_PlayerIndex == 1;
    const CVec2 end = rightSide ? CVec2(p.x - m_fQuadWidth, p.y - 1.0f) : CVec2(p.x + m_fQuadWidth, p.y + 1.0f);

    // 3. Two bolts of different grain.
    struct SBolt
    {
        float noise;
        float period;
        unsigned segments;
        float thickness;
    };
    for (const SBolt& settings : {SBolt{0.5f, 0.2f, 30, 5.0f}, SBolt{1.0f, 0.15f, 50, 4.0f}})
    {
        auto* bolt = new CLightning(cell, settings.noise, settings.period, settings.segments, settings.thickness);
        bolt->SetXY(0.0f, 1.0f);
        bolt->SetParent(m_pFill);
        bolt->m_vTarget = end;
        bolt->UpdateBolt();
        bolt->SetAlphaf(0.5f);
    }
}
