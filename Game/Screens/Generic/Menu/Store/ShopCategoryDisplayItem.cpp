#include "Game/Screens/Generic/Menu/Store/ShopCategoryDisplayItem.h"

#include <memory>

#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/ShopPriceLabels.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

namespace
{
constexpr const char* kStoreFolder = "Assets/JSON/UILayout/Store/";
constexpr const char* kBoostFolder = "Assets/JSON/UILayout/Promotional Boosts/";
constexpr const char* kLargeFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kSmallFont = "vudadure_24";
constexpr const char* kBadgeFont = "vudadure_24_black_stroke";
constexpr float kTileNameMargin = 5.0f; // each side of a tile's name

const char* const kClubPerks[] = {"New Maps!", "Past cards: 50% head start", "Special and CRAZY game modes",
                                  "Create your own tournaments!", "x2 medallions from store & spin"};

std::shared_ptr<CFont> Font(CFontManager* fonts, const char* name)
{
    return fonts != nullptr ? fonts->GetFont(name) : nullptr;
}

SCompoundSprite* Layout(CTextureManager* textures, const char* folder, const std::string& file)
{
    return textures != nullptr ? textures->LoadCompound(folder, file, true) : nullptr;
}

CTextObject* AddText(CBasePositionableObject* parent, CVec2 at, const std::shared_ptr<CFont>& font,
                     const std::string& text, float scale)
{
    auto* node = parent->AddChild(std::make_unique<CTextObject>(at, font, text));
    node->SetScale(scale, scale);
    return node;
}

// A layout added under the parent, looping with its children when asked.
CCompoundSprite* AddLayout(CBasePositionableObject* parent, CTextureManager* textures, const char* folder,
                           const std::string& file, CVec2 at, bool loop)
{
    auto* sprite = parent->AddChild(std::make_unique<CCompoundSprite>(at, Layout(textures, folder, file), nullptr));
    if (loop)
        CAnimationSystem::AnimateLooping_r(sprite);
    return sprite;
}

void DeleteNode(CBasePositionableObject*& node)
{
    if (node == nullptr)
        return;
    node->DeleteChildren();
    delete node;
    node = nullptr;
}

template <typename T> void DeleteSash(T*& sash)
{
    CBasePositionableObject* node = sash;
    DeleteNode(node);
    sash = nullptr;
}
} // namespace

CShopCategoryDisplayItem::CShopCategoryDisplayItem(CVec2 size) : CUIListItem(size) {}

CShopCategoryDisplayItem::~CShopCategoryDisplayItem()
{
    DeleteChildren();
    m_pCategory = nullptr;
}

CShopCategoryDisplayItem* CShopCategoryDisplayItem::MakeRow(const std::string& layout, const std::string& buttonName,
                                                            IButtonDelegate* delegate, CGameSystemPointers* pointers)
{
    CTextureManager* textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    CInput* input = pointers != nullptr ? pointers->m_pInput : nullptr;
    auto button = std::make_unique<CCompoundSpriteButton>(input, buttonName, CVec2(),
                                                          Layout(textures, kStoreFolder, layout), false);
    button->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = delegate});
    auto* row = new CShopCategoryDisplayItem(button->GetSize());
    row->m_pCardButton = row->AddChild(std::move(button));
    return row;
}

CShopCategoryDisplayItem* CShopCategoryDisplayItem::Create(SStoreCategory* category, IButtonDelegate* delegate,
                                                           CGameSystemPointers* pointers)
{
    if (category == nullptr)
        return nullptr;
    // 1. Font and card layout.
    CFontManager* fonts = pointers != nullptr ? pointers->m_pFontManager : nullptr;
    CTextureManager* textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    const std::shared_ptr<CFont> font = Font(fonts, kLargeFont);
    // 2 and 3. The button, named with the category id, and the row around it.
    CShopCategoryDisplayItem* row = MakeRow("store_card.json", category->m_CategoryId, delegate, pointers);
    row->m_pCategory = category;
    // 4. The name, shrunk to the card's width less a margin when it is longer.
    CTextObject* name = AddText(row->m_pCardButton, CVec2(0.0f, 30.0f), font, category->m_DisplayName, 0.9f);
    if (const float room = row->m_pCardButton->GetSize().x - 2.0f * kTileNameMargin; room > 0.0f)
        name->ScaleToFit(room, 0.0f);
    // 5. The icon, still unless the category animates.
    CCompoundSprite* icon = AddLayout(row->m_pCardButton, textures, kStoreFolder, category->m_IconFile,
                                      CVec2(0.0f, -8.0f), category->m_bAnimated);
    icon->SetScale(category->m_fIconScale, category->m_fIconScale);
    return row;
}

CShopCategoryDisplayItem* CShopCategoryDisplayItem::CreateClubEntry(const std::string& productId,
                                                                    IButtonDelegate* delegate,
                                                                    CGameSystemPointers* pointers)
{
    const CPremiumItemsManager* catalogue = pointers != nullptr ? pointers->m_pPremiumItemsManager : nullptr;
    CTextureManager* textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    CFontManager* fonts = pointers != nullptr ? pointers->m_pFontManager : nullptr;

    // 1. The offer.
    SItemCostData item =
        catalogue != nullptr ? catalogue->GetItemCostDataByProductId(productId, true) : SItemCostData();
    // 2. A sale event naming the offer's replacement puts the sale item on the card, and so on.
    if (const CSpecialEvents* events = CSpecialEvents::Get(); events != nullptr && catalogue != nullptr)
    {
        const auto now = static_cast<uint64_t>(std::max<int64_t>(BRManager::GetTimeMS(), 0));
        for (const CSpecialEvents::SpecialEvent* event :
             events->FindActiveSpecialEvents(CVornixSpecialEvents::STOREITEM_IAP_SALE, now))
        {
            const auto* sale = dynamic_cast<const CVornixSpecialEvents::StoreItemIAPSaleEvent*>(event);
            // An item without a replacement is never swapped for an event with an empty id.
            if (sale != nullptr && !item.m_OverridenByItem.empty() && sale->storeID == item.m_OverridenByItem)
                item = catalogue->GetItemCostDataByProductId(sale->storeID, true);
        }
    }

    // 3. Fonts and membership.
    const std::shared_ptr<CFont> large = Font(fonts, kLargeFont);
    const std::shared_ptr<CFont> small = Font(fonts, kSmallFont);
    const CPlayerProfileV1* profile = pointers != nullptr ? pointers->m_pPlayerProfile : nullptr;
    const bool member = profile != nullptr && profile->HasCurrentClubRoomMembership();

    // 4. The button: nothing to buy for a member.
    CShopCategoryDisplayItem* row =
        MakeRow("store_card_button.json", member ? std::string() : "Buy_" + item.m_ProductID, delegate, pointers);
    CCompoundSpriteButton* card = row->m_pCardButton;

    // 5. A member sees the perks.
    if (member)
    {
        card->SetDisabled(true);
        AddLayout(card, textures, kStoreFolder, "membership_card.json", CVec2(), false);
        // Our card is narrower than the title and the perk lines in our fonts: the title is centred
        // and shrunk to the card, the stars stand inside its left edge and each line is shrunk to
        // what is left of the card beside its star.
        const float half = 0.5f * card->GetSize().x;
        CTextObject* title = AddText(card, CVec2(0.0f, -34.0f), large, "CLUB MEMBER", 0.85f);
        title->ScaleToFit(2.0f * (half - kTileNameMargin), 0.0f);
        const SSpriteInfo* starCell =
            textures != nullptr ? textures->GetSpriteInfoPtr("rule_icons", "rules_star") : nullptr;
        for (size_t k = 0; k < std::size(kClubPerks); ++k)
        {
            const float y = -8.0f + 11.0f * static_cast<float>(k);
            auto* star = card->AddChild(std::make_unique<CSprite>(CVec2(), starCell, false));
            star->SetScale(0.25f, 0.25f);
            const float left = kTileNameMargin - half;
            star->SetXY(star->GetWH().x * 0.5f + left, y);
            const float x = star->GetWH().x * 1.1f + left;
            CTextObject* line = AddText(card, CVec2(x, y), small, kClubPerks[k], 0.55f);
            line->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
            line->ScaleToFit(half - kTileNameMargin - x, 0.0f);
        }
        const SSpriteInfo* approved =
            textures != nullptr ? textures->GetSpriteInfoPtr("shop_currency", "club_membership_approved") : nullptr;
        card->AddChild(std::make_unique<CSprite>(CVec2(57.0f, -10.0f), approved, false));
        return row;
    }

    // 6. Anyone else sees the offer.
    AddText(card, CVec2(0.0f, 8.0f), large, item.m_Name, 0.65f);
    AddText(card, CVec2(0.0f, 21.0f), small, item.m_Description, 0.6f);
    AddLayout(card, textures, kStoreFolder, "club_access_icon.json", CVec2(0.0f, -25.0f), true);
    const auto* game = pointers != nullptr ? dynamic_cast<const CKesh5Game*>(pointers->m_pApp) : nullptr;
    const uint64_t grant = game != nullptr ? game->GetDefaultMedallionsIncreaseForPurchase(item.m_StoreProductID) : 0;
    const uint64_t boosted =
        game != nullptr ? game->GetCalculatedMedallionsIncreaseForPurchase(item.m_StoreProductID) : 0;
    if (grant != 0 || boosted != 0)
    {
        CBasePositionableObject* reward = NShop::CreateRewardValueDisplay(
            CValueDisplay::VALUE_DISPLAY_MEDALLIONS_WHITE_TIGHT, grant, boosted, pointers, false);
        reward->SetScale(0.75f, 0.75f);
        card->AddChild(reward);
        if (boosted > grant)
        {
            const uint64_t multiplier = grant != 0 ? boosted / grant : 0;
            row->AttachMultiplierSash(SASH_MEDALLIONS, textures, fonts, static_cast<int32_t>(multiplier), false);
        }
    }
    CTextObject* price = AddText(card, CVec2(0.0f, 30.0f), large, NShop::GetItemCost(item, pointers), 0.9f);
    if (!item.m_SaleForOriginalItem.empty())
    {
        if (catalogue != nullptr && catalogue->HasItemCostDataByProductId(item.m_SaleForOriginalItem))
        {
            const SItemCostData full = catalogue->GetItemCostDataByProductId(item.m_SaleForOriginalItem, true);
            if (full.m_ProductID == item.m_SaleForOriginalItem)
            {
                price->SetX(30.0f);
                CTextObject* was = AddText(card, CVec2(-30.0f, 30.0f), large, NShop::GetItemCost(full, pointers), 0.9f);
                const SSpriteInfo* cross =
                    textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "crossed_out") : nullptr;
                was->AddChild(std::make_unique<CSprite>(CVec2(0.0f, 5.0f), cross, false));
            }
        }
        row->AttachSaleSash(textures);
    }
    return row;
}

void CShopCategoryDisplayItem::AttachSaleSash(CTextureManager* textures)
{
    if (m_pCardButton == nullptr)
        return;
    // 1. One banner at most.
    DeleteSash(m_pSaleSash);
    // 2. The banner under the card.
    const SSpriteInfo* cell =
        textures != nullptr ? textures->GetSpriteInfoPtr("shop_currency", "sale_banner") : nullptr;
    m_pSaleSash = m_pCardButton->AddChild(std::make_unique<CSprite>(CVec2(), cell, false));
    // 3. Its top-left corner 1 point inside the card's.
    const CVec2 sash = m_pSaleSash->GetHalfSize();
    const CVec2 sashScale = m_pSaleSash->GetScale();
    const CVec2 card = m_pCardButton->GetHalfSize();
    const CVec2 cardScale = m_pCardButton->GetScale();
    m_pSaleSash->SetXY(sash.x * sashScale.x - card.x * cardScale.x + 1.0f,
                       sash.y * sashScale.y - card.y * cardScale.y + 1.0f);
}

CCompoundSprite* CShopCategoryDisplayItem::MakeBadge(CTextureManager* textures, const std::string& layout, int depth)
{
    auto* badge = m_pCardButton->AddChild(
        std::make_unique<CCompoundSprite>(CVec2(), Layout(textures, kBoostFolder, layout), nullptr));
    badge->SetScale(0.8f, 0.8f);
    const CVec2 half = badge->GetHalfSize();
    const CVec2 card = m_pCardButton->GetHalfSize();
    const CVec2 cardScale = m_pCardButton->GetScale();
    const float x = card.x * cardScale.x - half.x * 0.8f + 4.0f;
    const float y =
        half.y * 0.8f + 1.0f - card.y * cardScale.y + (badge->GetSize().y - 5.0f) * static_cast<float>(depth);
    badge->SetXY(x, y);
    CAnimationSystem::AnimateLooping_r(badge);
    return badge;
}

void CShopCategoryDisplayItem::AttachMultiplierSash(uint32_t flags, CTextureManager* textures, CFontManager* fonts,
                                                    int32_t multiplier, bool club)
{
    if (m_pCardButton == nullptr)
        return;
    // 1. The font, and how far down the stack already reaches.
    const std::shared_ptr<CFont> font = Font(fonts, kBadgeFont);
    const bool adReward = (flags & SASH_AD_REWARDS) != 0;
    const int energyDepth = m_pEnergySash != nullptr ? 1 : 0;
    const int depth = (m_pMedallionSash != nullptr ? 1 : 0) + energyDepth;

    // 2. The energy badge, once per row.
    if ((flags & SASH_ENERGY) != 0 && m_pEnergySash == nullptr)
    {
        CCompoundSprite* badge = MakeBadge(textures, "store_boost_energy.json", depth);
        AddText(badge, CVec2(12.0f, 2.0f), font, StringHelper::Format("x%d", multiplier), 0.9f);
        if (adReward)
        {
            DeleteSash(m_pAdRewardSash);
            m_pAdRewardSash = badge;
        }
        else
            m_pEnergySash = badge;
    }

    // 3. The medallion badge; a member's shows the club's double.
    if ((flags & SASH_MEDALLIONS) != 0)
    {
        // A medallion badge replacing the medallion slot's takes its place rather than going below it.
        const int medallionDepth = adReward ? depth : energyDepth;
        CCompoundSprite* badge = MakeBadge(
            textures, club ? "store_boost_club_medallions.json" : "store_boost_medallions.json", medallionDepth);
        const int32_t shown = club ? multiplier * 2 : multiplier;
        AddText(badge, CVec2(12.0f, 2.0f), font, StringHelper::Format("x%d", shown), 0.9f);
        if (club)
        {
            CTextObject* bonus = AddText(badge, CVec2(1.0f, 10.0f), font, "CLUB\nBONUS!", 0.75f);
            bonus->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        }
        if (adReward)
        {
            DeleteSash(m_pAdRewardSash);
            m_pAdRewardSash = badge;
        }
        else
        {
            DeleteSash(m_pMedallionSash);
            m_pMedallionSash = badge;
        }
    }
}
