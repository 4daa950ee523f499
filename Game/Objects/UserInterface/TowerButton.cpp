#include "Game/Objects/UserInterface/TowerButton.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GlobalGameValues.h"

namespace
{
const char* const kTileSheet = "lobby_screen";
const char* const kTileLayoutFolder = "Assets/JSON/UILayout/Lobby Screen/";
constexpr float kTileDimmedAlpha = 0.975f;
constexpr float kTileLockedTime = 0.2f;
constexpr float kTilePressedTime = 0.1f;
const uint64_t kTileSaturationParameter = StringHelper::CalculateFNV("saturation", 2166136261ull, 16777619ull);

const SSpriteInfo* TileFrame(CTextureManager* textures, const char* sheet, const std::string& name)
{
    return textures != nullptr && !name.empty() ? textures->GetSpriteInfoPtr(sheet, name) : nullptr;
}
} // namespace

CTowerButton::CTowerButton(CInput* input, const std::string& name, CTextureManager* textures,
                           const std::string& background, const std::string& iconName, bool locked,
                           bool withDeselectMark, bool pressEffect)
    : m_IconName(iconName), m_pTextures(textures), m_bLocked(locked)
{
    // 1. The box: a layout with press looks, or a plain cell.
    if (background.find(".json") != std::string::npos)
    {
        SCompoundSprite* layout =
            textures != nullptr ? textures->LoadCompound(kTileLayoutFolder, background, true) : nullptr;
        auto* button = new CCompoundSpriteButton(input, name, CVec2(), layout, pressEffect);
        for (const eButtonMode mode : {BUTTON_MODE_HELD_INSIDE, BUTTON_MODE_OUTSIDE, BUTTON_MODE_RELEASED_INSIDE})
            button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, mode, this});
        if (locked)
            button->SetTime(kTileLockedTime);
        m_pLayoutButton = button;
        m_pInnerButton = button;
        m_pInnerSprite = button;
    }
    else
    {
        auto* button =
            new CSpriteButton(input, name, CVec2(), TileFrame(textures, kTileSheet, background), pressEffect);
        m_pInnerButton = button;
        m_pInnerSprite = button;
    }
    m_pInnerSprite->SetParent(this);
    SetWH(m_pInnerSprite->GetWH());

    // 2. The icon under its holder, drawn with the saturation shader.
    m_pIconHolder = new CBasePositionableObject();
    m_pIconHolder->SetParent(this);
    m_pIcon = new CSprite(CVec2(), TileFrame(textures, kTileSheet, iconName), false);
    m_pIcon->SetShader(static_cast<unsigned long>(SATURATION_SHADER_ID));
    m_pIcon->SetScale(m_IconScale, m_IconScale);
    m_pIcon->m_bVisible = !iconName.empty();
    m_pIcon->SetParent(m_pIconHolder);

    // 3.
    m_pRestrictedCover = new CSprite(CVec2(), TileFrame(textures, kTileSheet, "white_bg_box_restricted"), false);
    m_pRestrictedCover->m_bVisible = false;
    m_pRestrictedCover->SetParent(m_pIcon);

    // 4. The deselect mark in the top-right corner.
    if (withDeselectMark)
    {
        const CVec2 size = GetWH() * GetScale();
        m_pDeselectMark = new CSprite(CVec2(std::round(size.x * 0.5f - 12.0f), std::round(10.0f - size.y * 0.5f)),
                                      TileFrame(textures, kTileSheet, "tower_deselect_icon"), false);
        m_pDeselectMark->m_bVisible = false;
        m_pDeselectMark->SetParent(this);
    }
}

CTowerButton::~CTowerButton()
{
    // The tile's nodes, innermost first; each leaves its parent as it goes.
    delete m_pRestrictedCover;
    delete m_pIcon;
    delete m_pIconHolder;
    delete m_pDeselectMark;
    delete m_pInnerSprite;
    DeleteChildren();
}

void CTowerButton::RegisterListener(const SButtonListener& listener)
{
    m_pInnerButton->RegisterListener(listener);
}

void CTowerButton::ShowDefaultIcon()
{
    m_pIcon->SetTexture(TileFrame(m_pTextures, kTileSheet, m_IconName), false);
    m_pIcon->SetY(0.0f);
}

void CTowerButton::Change(const unsigned long long& type, STowerInfo* info, bool showDeselectMark)
{
    // 1.
    if (m_bLocked)
        return;
    // 2. Without a definition there is no tower, whatever the type.
    m_pTowerInfo = info;
    m_TowerType = info != nullptr ? type : 0;
    // 3.
    if (m_TowerType != 0)
    {
        m_pIcon->SetTexture(TileFrame(m_pTextures, "shop_towers", info->icon), false);
        m_pIcon->SetY(-3.0f);
        m_pIcon->m_bVisible = true;
    }
    else
    {
        ShowDefaultIcon();
        m_pIcon->m_bVisible = !m_IconName.empty();
    }
    // 4. The pop-in starts from nothing.
    m_PopTimer = 0.0f;
    m_pIcon->SetScale(0.0f, 0.0f);
    // 5.
    if (m_pDeselectMark != nullptr)
        m_pDeselectMark->m_bVisible = m_TowerType != 0 && showDeselectMark;
}

void CTowerButton::SetIconScale(float scale)
{
    m_IconScale = scale;
    if (m_pIcon->GetScale().x != 0.0f)
        m_pIcon->SetScale(scale, scale);
}

void CTowerButton::Process(const SGameTime& time)
{
    CBasePositionableObject::Process(time);
    if (m_PopTimer < 0.0f)
        return;
    // A back-out ease that overshoots the resting scale and settles on it.
    m_PopTimer += time.fDeltaTime;
    const float t = std::clamp(m_PopTimer / kPopSeconds, 0.0f, 1.0f);
    const float f = t - 1.0f;
    const float scale = (2.70158f * f * f * f + 1.70158f * f * f + 1.0f) * m_IconScale;
    m_pIcon->SetScale(scale, scale);
    if (m_PopTimer >= kPopSeconds)
    {
        m_pIcon->SetScale(m_IconScale, m_IconScale);
        m_PopTimer = -1.0f;
    }
}

void CTowerButton::Draw(bool drawChildren)
{
    float* saturation = static_cast<float*>(std::malloc(sizeof(float)));
    if (saturation != nullptr)
    {
        *saturation = m_bDesaturated ? 0.0f : 1.0f;
        CRenderSystem::SetShaderParameter(SATURATION_SHADER_ID, kTileSaturationParameter, saturation, sizeof(float), 0);
    }
    UpdateTransform(false);
    CBasePositionableObject::Draw(drawChildren);
}

void CTowerButton::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button != m_pInnerButton || m_bLocked || m_pLayoutButton == nullptr)
        return;
    m_pLayoutButton->SetTime(cb.eMode == BUTTON_MODE_HELD_INSIDE ? kTilePressedTime : 0.0f);
}

void CTowerButton::Lock()
{
    m_bLocked = true;
    if (!m_IconName.empty())
        ShowDefaultIcon();
    m_pIcon->SetY(0.0f);
    m_TowerType = 0;
    m_pTowerInfo = nullptr;
    if (m_pLayoutButton != nullptr)
        m_pLayoutButton->SetTime(kTileLockedTime);
}

void CTowerButton::Unlock()
{
    m_bLocked = false;
    ShowDefaultIcon();
    if (m_pLayoutButton != nullptr)
    {
        m_pLayoutButton->SetTime(0.0f);
        m_pIconHolder->SetScale(1.0f, 1.0f);
    }
}

void CTowerButton::SetDisabled(bool disabled)
{
    m_bDisabled = disabled;
    const bool opaque = m_pIcon->GetCornerAlpha(SPRITE_CORNER_ALL) > kTileDimmedAlpha;
    const bool crossed = m_pRestrictedCover != nullptr && m_pRestrictedCover->m_bVisible;
    m_pInnerButton->SetDisabled(disabled && opaque && !crossed);
}

void CTowerButton::DimIcon()
{
    m_TargetAlpha = 0.5f;
    SetDisabled(true);
}

void CTowerButton::UndimIcon()
{
    m_TargetAlpha = 1.0f;
    m_bDisabled = false;
    m_pInnerButton->SetDisabled(false);
}

bool CTowerButton::IsDimmed() const
{
    return m_pIcon->GetCornerAlpha(SPRITE_CORNER_ALL) <= kTileDimmedAlpha;
}

void CTowerButton::CrossOut()
{
    m_pRestrictedCover->m_bVisible = true;
    SetDisabled(true);
}

void CTowerButton::UnCrossOut()
{
    m_pRestrictedCover->m_bVisible = false;
    m_bDisabled = false;
    m_pInnerButton->SetDisabled(false);
}

bool CTowerButton::IsCrossedOut() const
{
    return m_pRestrictedCover->m_bVisible;
}

bool CTowerButton::IsCrossVisible() const
{
    return m_pDeselectMark != nullptr && m_pDeselectMark->m_bVisible;
}

// --- Scroller item ---

float CTowerButtonScrollerItem::EdgeFactor(float p, float c, float h)
{
    const float left = c - h + 5.0f;
    const float right = c + h - 5.0f;
    float fade = 0.0f;
    if (p < left)
        fade = std::fabs(p - left) / 15.0f;
    else if (p > right)
        fade = (p - right) / 15.0f;
    return std::max(1.0f - fade, 0.0f);
}

void CTowerButtonScrollerItem::Process(const SGameTime& time)
{
    CBaseScrollerItem::Process(time);
    std::vector<CTowerButton*> tiles;
    FindObjects<CTowerButton>(this, tiles);
    if (!m_bInView)
    {
        // 3. Out of view: hidden and not pressable.
        m_bVisible = false;
        std::vector<CBaseButton*> buttons;
        FindObjects<CBaseButton>(this, buttons);
        for (CBaseButton* button : buttons)
        {
            if (!button->IsDisabled())
                button->SetDisabled(true);
        }
        return;
    }
    // 1.
    m_bVisible = true;
    float k = 1.0f;
    if (m_pScroller != nullptr)
        k = EdgeFactor(GetXYConcat().x, m_pScroller->GetXYConcat().x,
                       m_pScroller->GetW() * 0.5f * m_pScroller->GetScaleConcat().x);
    // 2.
    for (CTowerButton* tile : tiles)
    {
        const float alpha = tile->m_TargetAlpha * k;
        tile->m_pInnerSprite->SetAlphaf(alpha, SPRITE_CORNER_ALL);
        tile->m_pIcon->SetAlphaf(alpha, SPRITE_CORNER_ALL);
        tile->m_pRestrictedCover->SetAlphaf(alpha, SPRITE_CORNER_ALL);
        const bool disable = tile->m_pIcon->GetCornerAlpha(SPRITE_CORNER_ALL) <= kTileDimmedAlpha || tile->m_bDisabled;
        if (tile->m_pInnerButton->IsDisabled() != disable)
            tile->m_pInnerButton->SetDisabled(disable);
    }
}

void CTowerButtonScrollerItem::Draw(bool drawChildren)
{
    UpdateTransform(false);
    if (!m_bInView || m_pScroller == nullptr)
        return;
    const float c = m_pScroller->GetXYConcat().x;
    const float h = m_pScroller->GetW() * 0.5f * m_pScroller->GetScaleConcat().x;
    CRenderSystem::BeginScissor(c - h, 0.0f, m_pScroller->GetW(),
                                static_cast<float>(CGlobalVariables::Instance()->screenHeight.load()));
    CBaseScrollerItem::Draw(drawChildren);
    CRenderSystem::EndScissor();
}
