#include "Game/Screens/Generic/Menu/GettingIntoGame/TowerListItem.h"

#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GlobalGameValues.h"

CTowerListItem::CTowerListItem(const CVec2& size, uint64_t towerFlag, const std::string& towerName, SSpriteInfo* icon,
                               SSpriteInfo* overlay, CInput* input, IButtonDelegate* delegate)
    : CUIListItem(size), m_uTowerFlag(towerFlag)
{
    m_pButton = AddChild(std::make_unique<CSpriteButton>(input, StringHelper::Format("Tower_%s", towerName.c_str()),
                                                         CVec2(0.0f, 0.0f), icon, false));
    m_pButton->SetScale(0.55f, 0.55f);
    m_pButton->SetShader(SATURATION_SHADER_ID);
    if (delegate != nullptr)
        m_pButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, delegate});
    m_pOverlay = AddChild(std::make_unique<CSprite>(CVec2(0.0f, 0.0f), overlay, false));
    m_pOverlay->SetScale(0.6f, 0.6f);
    m_pOverlay->m_bVisible = false;
}

CTowerListItem::~CTowerListItem() = default;

void CTowerListItem::SetRestricted(bool restricted)
{
    m_bRestricted = restricted;
    m_pOverlay->m_bVisible = restricted;
}

void CTowerListItem::Draw(bool drawChildren)
{
    const float saturation = m_bRestricted || m_bDisabled ? 0.0f : 1.0f;
    CRenderSystem::SetShaderFloats(SATURATION_SHADER_ID, "saturation", &saturation, 1);
    CUIListItem::Draw(drawChildren);
}
