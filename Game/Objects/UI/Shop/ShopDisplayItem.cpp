#include "Game/Objects/UI/Shop/ShopDisplayItem.h"

#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/GameSystemPointers.h"
#include "Game/GlobalGameValues.h"

namespace
{
constexpr const char* kDefaultCountFormat = "owned: %lli";
}

CShopDisplayItem::CShopDisplayItem(CGameSystemPointers* pointers, const SItemCostData* item)
    : m_pPointers(pointers), m_pItemData(item), m_AssetBag(std::make_shared<CAssetBag>(pointers, "ShopDisplayItem"))
{
}

CShopDisplayItem::~CShopDisplayItem()
{
    DeleteChildren();
    m_pItemData = nullptr;
}

CShopDisplayItem* CShopDisplayItem::BuildFromInfo(const SItemCostData* item, CGameSystemPointers* pointers,
                                                  IButtonDelegate* /*delegate*/)
{
    return new CShopDisplayItem(pointers, item);
}

CFlipCard* CShopDisplayItem::CreateSkinCard(CGameSystemPointers* /*pointers*/, IButtonDelegate* /*delegate*/,
                                            const SItemCostData* /*item*/, CShopDisplayItem* /*card*/, bool /*preview*/)
{
    return nullptr;
}

CFlipCard* CShopDisplayItem::CreateDecalCard(CGameSystemPointers* /*pointers*/, IButtonDelegate* /*delegate*/,
                                             const SItemCostData* /*item*/, CShopDisplayItem* /*card*/,
                                             bool /*preview*/)
{
    return nullptr;
}

CFlipCard* CShopDisplayItem::CreateInventoryCard(CGameSystemPointers* /*pointers*/, IButtonDelegate* /*delegate*/,
                                                 const SItemCostData* /*item*/, CShopDisplayItem* /*card*/,
                                                 bool /*preview*/)
{
    return nullptr;
}

CFlipCard* CShopDisplayItem::CreateProfileSkinCard(CGameSystemPointers* /*pointers*/, IButtonDelegate* /*delegate*/,
                                                   const SItemCostData* /*item*/, CShopDisplayItem* /*card*/,
                                                   bool /*preview*/)
{
    return nullptr;
}

void CShopDisplayItem::SetActive(bool active)
{
    if (m_pToggleStateText != nullptr)
    {
        m_pToggleStateText->SetText(active ? "ON" : "OFF");
        m_pToggleStateText->SetColour(active ? g_UIGreenText : g_UIRedText, 0);
    }
    if (m_pToggleHintText != nullptr)
        m_pToggleHintText->SetText(active ? "Tap to deactivate" : "Tap to activate");
    if (m_pActiveTick != nullptr)
        m_pActiveTick->m_bVisible = active;
}

void CShopDisplayItem::SetPurchased(bool purchased)
{
    if (m_pBuyButton != nullptr)
        m_pBuyButton->SetDisabled(purchased);
    if (m_pToggleButton != nullptr)
        m_pToggleButton->SetDisabled(!purchased);
}

void CShopDisplayItem::SetCount(long long count)
{
    if (m_pCountText == nullptr)
        return;
    if (m_CountFormat.empty())
        m_CountFormat = kDefaultCountFormat;
    m_pCountText->SetText(StringHelper::Format(m_CountFormat, count));
}

void CShopDisplayItem::SetCountText(const std::string& format)
{
    m_CountFormat = format.empty() ? kDefaultCountFormat : format;
}

void CShopDisplayItem::PlayFlare()
{
    if (m_pFlare == nullptr || m_pFlare->GetAnimationSystem() == nullptr)
        return;
    m_pFlare->m_bVisible = true;
    m_pFlare->SetTime(0.0f);
    m_pFlare->GetAnimationSystem()->PlayOnce(true);
}

void CShopDisplayItem::Draw(bool drawChildren)
{
    if (!m_bInView)
        return;
    UpdateTransform(false);
    CBaseScrollerItem::Draw(drawChildren);
}
