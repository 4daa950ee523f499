#include "Game/Objects/UserInterface/TowerShopUpgradeItem.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"

namespace
{
// Where a node's left edge lies, as a share of its width, under its horizontal alignment.
float AlignmentFactor(SPRITE_ALIGNMENT alignment)
{
    switch (alignment)
    {
    case SPRITE_ALIGNMENT_LEFT:
        return 0.0f;
    case SPRITE_ALIGNMENT_RIGHT:
        return 1.0f;
    default:
        return 0.5f;
    }
}
} // namespace

CTowerShopUpgradeItem::CTowerShopUpgradeItem(const uint32_t& tier, CFlipCard* card, CTowerShopItem* towerItem)
    : m_pCard(card), m_Tier(tier), m_pTowerItem(towerItem)
{
}

CTowerShopUpgradeItem::~CTowerShopUpgradeItem() = default;

void CTowerShopUpgradeItem::Process(const SGameTime& /*time*/) {}

void CTowerShopUpgradeItem::Draw(bool drawChildren)
{
    UpdateTransform(false);
    if (!m_bInView)
        return;
    CBasePositionableObject* parent = GetParent();
    if (parent == nullptr)
    {
        CBaseScrollerItem::Draw(drawChildren);
        return;
    }
    const float width = parent->GetW();
    const float left = parent->GetXYConcat().x - width * AlignmentFactor(parent->GetAlignmentX());
    CRenderSystem::BeginScissor(left, 0.0f, width,
                                static_cast<float>(CGlobalVariables::Instance()->screenHeight.load()));
    CBaseScrollerItem::Draw(drawChildren);
    CRenderSystem::EndScissor();
}
