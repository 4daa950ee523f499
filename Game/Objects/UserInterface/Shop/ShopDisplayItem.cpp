#include "Game/Objects/UserInterface/Shop/ShopDisplayItem.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Math/Types/Rect.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Factories/ProfileSkinDataList.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Kesh5Game.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/DecalDisplay.h"
#include "Game/Objects/UserInterface/FlipCard.h"
#include "Game/Objects/UserInterface/ShopPriceLabels.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

namespace
{
constexpr const char* kDefaultCountFormat = "owned: %lli";
} // namespace

CShopDisplayItem::CShopDisplayItem(CGameSystemPointers* pointers, const SItemCostData* item)
    : m_pPointers(pointers), m_pItemData(item), m_AssetBag(std::make_shared<CAssetBag>(pointers, "ShopDisplayItem"))
{
}

CShopDisplayItem::~CShopDisplayItem()
{
    DeleteChildren();
    m_pItemData = nullptr;
}

void CShopDisplayItem::RegisterCoreAssets()
{
    if (!m_AssetBag)
        return;
    m_AssetBag->StartUsing(CAssetBag::ASSET_TEXTURE, "shared_sheet");
    for (const char* font :
         {"vudadure_24", "vudadure_20", "vudadure_24_black_stroke", "vudadure_30_yellow_grey_stroke"})
        m_AssetBag->StartUsing(CAssetBag::ASSET_FONT, font);
}

namespace
{
constexpr const char* kShopPath = "Assets/JSON/UILayout/Store/";
constexpr const char* kTowersQuibsPath = "Assets/JSON/UILayout/Towers and Quibs/";
constexpr const char* kDisplayCardTitleFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kCardTextFont = "vudadure_24";
constexpr const char* kCardCountFont = "vudadure_20";

// What the builders of one card share: the bag and the lookups they all make.
struct SCardKit
{
    CGameSystemPointers* pointers = nullptr;

    CTextureManager* Textures() const { return pointers != nullptr ? pointers->m_pTextureManager : nullptr; }
    CPlayerProfileV1* Profile() const { return pointers != nullptr ? pointers->m_pPlayerProfile : nullptr; }
    CInput* Input() const { return pointers != nullptr ? pointers->m_pInput : nullptr; }
    std::shared_ptr<CFont> Font(const char* name) const
    {
        return pointers != nullptr && pointers->m_pFontManager != nullptr ? pointers->m_pFontManager->GetFont(name)
                                                                          : nullptr;
    }
    SSpriteInfo* Frame(const char* sheet, const std::string& name) const
    {
        return Textures() != nullptr ? Textures()->GetSpriteInfoPtr(sheet, name) : nullptr;
    }
    CCompoundSprite* Layout(const char* folder, const std::string& file, CVec2 at = CVec2()) const
    {
        SCompoundSprite* definition =
            Textures() != nullptr && !file.empty() ? Textures()->LoadCompound(folder, file, true) : nullptr;
        return new CCompoundSprite(at, definition, nullptr);
    }
    CTextObject* Text(CBasePositionableObject* parent, CVec2 at, const char* font, const std::string& text,
                      float scale = 1.0f) const
    {
        auto* node = parent->AddChild(std::make_unique<CTextObject>(at, Font(font), text));
        node->SetScale(scale, scale);
        return node;
    }
    // A button of the store's sheet; the medium look on item cards, the large one on the others.
    CSpriteChangeButton* Button(CBasePositionableObject* parent, const std::string& name, bool medium, bool greyed,
                                IButtonDelegate* delegate) const
    {
        const std::string look = medium ? "unlock_button_medium" : "unlock_button_large";
        auto* button = parent->AddChild(std::make_unique<CSpriteChangeButton>(
            Input(), name, CVec2(0.0f, medium ? 85.0f : 75.0f), Frame("lobby_screen", look),
            Frame("lobby_screen", look + "_pressed"), greyed ? Frame("lobby_screen", look + "_greyed") : nullptr, "TAP",
            true));
        button->SetScale(0.9f, 0.9f);
        if (delegate != nullptr)
            button->RegisterListener({.uTouchMask = 15, .uModes = 9, .pDelegate = delegate});
        return button;
    }
    // A side's root with its glow.
    CBasePositionableObject* Side(CCompoundSprite*& glow) const
    {
        auto* root = new CBasePositionableObject();
        glow = Layout(kTowersQuibsPath, "towers_bg_glow_complete.json", CVec2(0.0f, -55.0f));
        root->AddChild(glow);
        return root;
    }
    CCompoundSprite* LoopingIcon(CBasePositionableObject* parent, const char* folder, const std::string& file,
                                 float scale) const
    {
        CCompoundSprite* icon = Layout(folder, file);
        icon->SetScale(scale, scale);
        CAnimationSystem::AnimateLooping_r(icon);
        parent->AddChild(icon);
        return icon;
    }
    // The price of a medallion item as a value, else the store's price text; answers the label.
    CBasePositionableObject* PriceLabel(CBasePositionableObject* parent, const SItemCostData& item, uint64_t medallions,
                                        float textY) const
    {
        if (item.m_CostType == "Medallions")
        {
            auto* value = parent->AddChild(std::make_unique<CValueDisplay>(
                static_cast<long long>(medallions), Font(kDisplayCardTitleFont), pointers, SPRITE_ALIGNMENT_CENTRE,
                SPRITE_ALIGNMENT_LEFT, CValueDisplay::VALUE_DISPLAY_MEDALLIONS_WHITE_TIGHT, "", "", false));
            value->SetXY(0.0f, -10.0f);
            return value;
        }
        CTextObject* text = Text(parent, CVec2(0.0f, textY), kDisplayCardTitleFont,
                                 item.m_CostType == "Ad" ? item.m_Cost : NShop::GetItemCost(item, pointers));
        // A currency sign the font lacks is left out rather than drawn as a stand-in glyph.
        if (item.m_CostType != "Ad")
            text->SetUseFallback(false);
        return text;
    }
    // The two flip animations and the card over the sides, attached to the card.
    CFlipCard* Flip(CShopDisplayItem* card, const std::string& first, const std::string& second,
                    const std::vector<CBasePositionableObject*>& sides) const
    {
        std::vector<CCompoundSprite*> animations = {Layout(kTowersQuibsPath, first), Layout(kTowersQuibsPath, second)};
        auto* flip = new CFlipCard(animations, sides, {{0, {{1, 1}}}, {1, {{1, 0}}}});
        card->AddChild(flip);
        return flip;
    }
};

uint64_t ReadUnsigned(const std::string& text)
{
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    return end != nullptr && *end == '\0' && !text.empty() && text.front() != '-' ? value : 0;
}

bool IsFreeReward(const std::string& productId)
{
    return productId == "FreeEnergy" || productId == "FreeMedallions" || productId == "FreeMedallionsOffer";
}

// What a product grants by default and with the live events' multipliers now.
struct SCardAmounts
{
    uint64_t base = 0;
    uint64_t boosted = 0;

    bool IsBoosted() const { return base < boosted; }
    // The boost as a whole factor; 0 without a default grant.
    uint64_t Ratio() const { return base != 0 ? boosted / base : 0; }

    static const CKesh5Game* Game(CGameSystemPointers* pointers)
    {
        return pointers != nullptr ? dynamic_cast<const CKesh5Game*>(pointers->m_pApp) : nullptr;
    }
    static SCardAmounts Medallions(CGameSystemPointers* pointers, const std::string& storeProductId)
    {
        const CKesh5Game* game = Game(pointers);
        if (game == nullptr)
            return {};
        return {game->GetDefaultMedallionsIncreaseForPurchase(storeProductId),
                game->GetCalculatedMedallionsIncreaseForPurchase(storeProductId)};
    }
    static SCardAmounts Energy(CGameSystemPointers* pointers, const std::string& storeProductId)
    {
        const CKesh5Game* game = Game(pointers);
        if (game == nullptr)
            return {};
        return {game->GetDefaultEnergyIncreaseForPurchase(storeProductId),
                game->GetCalculatedEnergyIncreaseForPurchase(storeProductId)};
    }
};

// Whether the first running store-wide sale event that lists products lists this one.
bool IsInIAPSale(const std::string& productId)
{
    const CSpecialEvents* events = CSpecialEvents::Get();
    if (events == nullptr)
        return false;
    for (const CSpecialEvents::SpecialEvent* event :
         events->FindActiveSpecialEvents(CVornixSpecialEvents::IAP_SALE, BRManager::GetUnsignedTimeMS()))
    {
        if (const auto* sale = dynamic_cast<const CVornixSpecialEvents::IAPSaleEvent*>(event);
            sale != nullptr && sale->productIDs.count(productId) != 0)
            return true;
        // Later events are not looked at.
        if (dynamic_cast<const CVornixSpecialEvents::IAPSaleEvent*>(event) != nullptr)
            return false;
    }
    return false;
}

// The medallion and energy rewards with their sashes, and the advert reward's sash and icon.
void AddRewards(const SCardKit& kit, const SItemCostData& item, CShopDisplayItem* card, CBasePositionableObject* icon,
                CBasePositionableObject* values, const SCardAmounts& medallions, const SCardAmounts& energy)
{
    CGameSystemPointers* pointers = kit.pointers;
    CTextureManager* textures = kit.Textures();
    CFontManager* fonts = pointers != nullptr ? pointers->m_pFontManager : nullptr;
    const CPlayerProfileV1* profile = kit.Profile();
    const bool clubMember = profile != nullptr && profile->HasCurrentClubRoomMembership();
    const bool bonus = medallions.IsBoosted() || energy.IsBoosted();
    auto sash = [&](eMultiplierSashType kind, uint64_t multiplier, bool club)
    {
        CBasePositionableObject* node = CreateMultiplierSash(
            kind, static_cast<int>(std::min<uint64_t>(multiplier, 1'000'000)), club, textures, fonts);
        if (node != nullptr)
        {
            node->SetXY(68.0f, -84.0f);
            values->AddChild(node);
        }
        return node;
    };

    // 9. Medallions: the club's own reward sits on its icon, any other in the group.
    CBasePositionableObject* medallionDisplay = nullptr;
    if (medallions.boosted != 0)
    {
        if (item.m_UnlockType == "ClubUnlock" && (item.m_Tags & StoreTags::BitOf("PACK")) == 0)
        {
            medallionDisplay = NShop::CreateRewardValueDisplay(CValueDisplay::VALUE_DISPLAY_MEDALLIONS_WHITE_TIGHT,
                                                               medallions.boosted, medallions.boosted, pointers, true);
            const float y = (item.m_SaleForOriginalItem.empty() ? 35.0f : 23.0f) - (bonus ? 10.0f : 0.0f);
            medallionDisplay->SetXY(-15.0f, y);
            icon->AddChild(medallionDisplay);
        }
        else
        {
            medallionDisplay = NShop::CreateRewardValueDisplay(CValueDisplay::VALUE_DISPLAY_MEDALLIONS_WHITE_TIGHT,
                                                               medallions.base, medallions.boosted, pointers, false);
            medallionDisplay->SetXY(0.0f, 40.0f);
            values->AddChild(medallionDisplay);
        }
        if (medallions.Ratio() >= 2)
            card->m_pMedallionSash = sash(MULTIPLIER_SASH_MEDALLIONS, medallions.Ratio(), clubMember);
    }
    // 10. An advert's reward: its boost and its icon.
    if (item.m_CostType == "Ad")
    {
        const CKesh5Game* game = SCardAmounts::Game(pointers);
        const int multiplier = game != nullptr ? game->GetAdWatchRewardMultiplier(item.m_ProductID) : 1;
        const bool medallionAd = item.m_ProductID == "FreeMedallions" || item.m_ProductID == "FreeMedallionsOffer";
        if (multiplier >= 2 && (medallionAd || item.m_ProductID == "FreeEnergy"))
            card->m_pMedallionSash = sash(medallionAd ? MULTIPLIER_SASH_MEDALLIONS : MULTIPLIER_SASH_ENERGY,
                                          static_cast<uint64_t>(multiplier), false);
        const char* cell = item.m_ProductID == "FreeMedallions"        ? "watch_video_icon_medallions"
                           : item.m_ProductID == "FreeMedallionsOffer" ? "offer_icon_medallions"
                           : item.m_ProductID == "FreeEnergy"          ? "watch_video_icon_energy"
                                                                       : nullptr;
        if (cell != nullptr)
            values->AddChild(std::make_unique<CSprite>(CVec2(0.0f, 40.0f), kit.Frame("shop_currency", cell), false));
    }
    // 11. Energy, its sash stacked over the medallions' and the two rewards side by side.
    CBasePositionableObject* energyDisplay = nullptr;
    if (energy.boosted != 0)
    {
        energyDisplay = NShop::CreateRewardValueDisplay(CValueDisplay::VALUE_DISPLAY_ENERGY_WHITE, energy.base,
                                                        energy.boosted, pointers, false);
        energyDisplay->SetXY(0.0f, 40.0f);
        values->AddChild(energyDisplay);
        if (energy.Ratio() >= 2)
        {
            CBasePositionableObject* energySash = sash(MULTIPLIER_SASH_ENERGY, energy.Ratio(), clubMember);
            if (card->m_pMedallionSash != nullptr && energySash != nullptr)
                card->m_pMedallionSash->SetXY(68.0f, energySash->GetH() - 5.0f - 84.0f);
            card->m_pEnergySash = energySash;
        }
        if (medallionDisplay != nullptr)
        {
            medallionDisplay->SetX(-40.0f);
            energyDisplay->SetX(40.0f);
        }
    }
    // 12. A boosted reward sits a little lower.
    if (bonus)
    {
        for (CBasePositionableObject* display : {medallionDisplay, energyDisplay})
        {
            if (display != nullptr)
                display->SetY(display->GetY() + 10.0f);
        }
    }
}

// The number of the description that a boost raised, struck out with the new one beside it.
void StrikeOutInDescription(const SCardKit& kit, const SItemCostData& item, CTextObject* description,
                            const SCardAmounts& medallions)
{
    const CPlayerProfileV1* profile = kit.Profile();
    const CPremiumItemsManager* catalogue = kit.pointers != nullptr ? kit.pointers->m_pPremiumItemsManager : nullptr;
    std::string before;
    std::string after;
    if (item.m_UnlockType == "PowerXP_Multiplier" && profile != nullptr && profile->HasBoughtXPMultiplier &&
        catalogue != nullptr && catalogue->m_XpMultAdditionalPurchaseMult > 1.0001f)
    {
        before = StringHelper::Format("%d", item.m_UpgradeableValue);
        after = StringHelper::Format("%d", static_cast<int>(catalogue->m_XpMultAdditionalPurchaseMult *
                                                            static_cast<float>(item.m_UpgradeableValue)));
    }
    else if (item.m_UnlockType == "ClubUnlock" && medallions.IsBoosted())
    {
        before = StringHelper::Format("%llu", static_cast<unsigned long long>(medallions.base));
        after = StringHelper::Format("%llu", static_cast<unsigned long long>(medallions.boosted));
    }
    SRect where;
    if (before.empty() || description->GetText().find(before) == std::string::npos ||
        !description->GetStringRenderPos(before, where))
        return;
    const CVec2 centre(where.x + where.width * 0.5f, where.y + where.height * 0.5f);
    auto* line =
        description->AddChild(std::make_unique<CSprite>(centre, kit.Frame("lobby_screen", "crossed_out"), false));
    if (line->GetW() > 0.0f)
        line->SetScale(where.width / line->GetW(), 1.0f);
    auto* raised = description->AddChild(
        std::make_unique<CTextObject>(centre + CVec2(-1.0f, 11.0f), description->GetFont(), after));
    raised->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
}

// On sale, when the catalogue has the full-price item: the price moves right and the full price,
// struck out, stands left of it on the buy button.
void AddSaleComparison(const SCardKit& kit, const SItemCostData& item, CSpriteChangeButton* buy,
                       CBasePositionableObject* price)
{
    const CPremiumItemsManager* catalogue = kit.pointers != nullptr ? kit.pointers->m_pPremiumItemsManager : nullptr;
    if (item.m_SaleForOriginalItem.empty() || catalogue == nullptr ||
        !catalogue->HasItemCostDataByProductId(item.m_SaleForOriginalItem))
        return;
    const SItemCostData full = catalogue->GetItemCostDataByProductId(item.m_SaleForOriginalItem, true);
    if (full.m_ProductID != item.m_SaleForOriginalItem)
        return;
    price->SetX(30.0f);
    auto* old = buy->AddChild(std::make_unique<CBasePositionableObject>());
    old->SetX(-30.0f);
    SSpriteInfo* cross = kit.Frame("lobby_screen", "crossed_out");
    if (item.m_CostType == "Medallions")
    {
        auto* was = static_cast<CValueDisplay*>(kit.PriceLabel(old, item, ReadUnsigned(full.m_Cost), -15.0f));
        if (cross != nullptr)
            was->AddForegroundSprite(cross, CVec2(0.0f, 0.0f));
        return;
    }
    auto* was = static_cast<CTextObject*>(kit.PriceLabel(old, full, 0, -15.0f));
    old->AddChild(std::make_unique<CSprite>(CVec2(), cross, false));
    was->ScaleToFit(55.0f, 0.0f);
    static_cast<CTextObject*>(price)->ScaleToFit(55.0f, 0.0f);
}

// The banner of a skin sold with medallions: "Includes" and what it grants now; a boost strikes
// out the default grant and hangs the multiplier's sash at the card's corner.
void AddIncludesBanner(const SCardKit& kit, CShopDisplayItem* card, CBasePositionableObject* side,
                       const SCardAmounts& medallions, bool clubMember)
{
    auto* banner = side->AddChild(
        std::make_unique<CSprite>(CVec2(53.0f, -26.0f), kit.Frame("shop_currency", "yellow_banner"), false));
    banner->SetScale(0.8f, 0.8f);
    CTextObject* includes = kit.Text(banner, CVec2(7.0f, -14.0f), kCardTextFont, "Includes");
    includes->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    // The banner stands at the card's right edge: the word keeps to the banner's width right of
    // its middle, where it is placed.
    if (banner->GetW() > 0.0f)
        includes->ScaleToFit((banner->GetW() * 0.5f - 7.0f) * 2.0f - 4.0f, 0.5f);
    auto* value = banner->AddChild(std::make_unique<CValueDisplay>(
        static_cast<long long>(std::min<uint64_t>(medallions.boosted, INT64_MAX)), kit.Font(kCardTextFont),
        kit.pointers, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_LEFT,
        CValueDisplay::VALUE_DISPLAY_MEDALLIONS_WHITE_TIGHT, "", "", false));
    value->SetXY(5.0f, 3.0f);
    if (medallions.Ratio() <= 1)
        return;
    CTextObject* base = kit.Text(banner, CVec2(6.0f, -3.0f), kCardTextFont,
                                 StringHelper::Format("%llu", static_cast<unsigned long long>(medallions.base)), 0.8f);
    auto* cross = base->AddChild(std::make_unique<CSprite>(CVec2(), kit.Frame("lobby_screen", "crossed_out"), false));
    cross->SetScale(0.8f, 0.8f);
    value->SetY(7.0f);
    CFontManager* fonts = kit.pointers != nullptr ? kit.pointers->m_pFontManager : nullptr;
    CBasePositionableObject* sash = CreateMultiplierSash(
        MULTIPLIER_SASH_MEDALLIONS, static_cast<int>(std::min<uint64_t>(medallions.Ratio(), 1'000'000)), clubMember,
        kit.Textures(), fonts);
    if (sash == nullptr)
        return;
    sash->SetXY(68.0f, -84.0f);
    side->AddChild(sash);
    card->m_pMedallionSash = sash;
}

// The front's price with a sale's struck-out full price, the sale banner, the description and
// the limited-time mark.
CTextObject* AddFrontOffer(const SCardKit& kit, const SItemCostData& item, CSpriteChangeButton* buy,
                           CBasePositionableObject* side, const SCardAmounts& medallions, const SCardAmounts& energy)
{
    CGameSystemPointers* pointers = kit.pointers;
    // 17. The price.
    CBasePositionableObject* price = kit.PriceLabel(buy, item, ReadUnsigned(item.m_Cost), -15.0f);
    // 18. On sale: the full price struck out beside it.
    if (item.m_CostType != "Ad")
        AddSaleComparison(kit, item, buy, price);
    // 19. The sale banner.
    if (!item.m_SaleForOriginalItem.empty())
        AttachSaleBanner(side, kit.Font(kCardTextFont), kit.Textures());
    // 20. The description, with a raised number struck out.
    CTextObject* description = nullptr;
    if (!item.m_Description.empty())
    {
        const float base = medallions.boosted == 0 && energy.boosted == 0 ? 40.0f
                           : item.m_Tagline.empty()                       ? 20.0f
                                                                          : 30.0f;
        description = kit.Text(side, CVec2(0.0f, base + std::trunc(item.m_DescriptionOffsetY)), kCardTextFont,
                               item.m_Description, 0.72f);
        description->SetWrap(210.0f, true);
        description->RefreshVertices();
        StrikeOutInDescription(kit, item, description, medallions);
    }
    // 21. The limited-time mark, but not on the offers that carry their own countdown.
    const C_AdHandler* ads = pointers != nullptr ? pointers->m_pAdHandler : nullptr;
    const bool ownCountdown =
        (ads != nullptr && !ads->m_sStarterPackProductId.empty() && item.m_ProductID == ads->m_sStarterPackProductId) ||
        item.m_ProductID == "ClubRoomEntrySale" || item.m_ProductID == "ClubRoomEntryPlusSale";
    if (item.m_IsLimitedEdition && !ownCountdown)
        side->AddChild(CreateLimitedEditionSprite(kit.Textures()));
    return description;
}

// The toggle of a cosmetic's back: its state and hint texts and the tick, stored in the card.
void AddToggle(const SCardKit& kit, CShopDisplayItem* card, CBasePositionableObject* side, CCompoundSprite* glow,
               const std::string& name, bool owned, bool active, IButtonDelegate* delegate)
{
    auto* tick = glow->AddChild(
        std::make_unique<CSprite>(CVec2(55.0f, -30.0f), kit.Frame("lobby_screen", "small_tick_icon"), false));
    tick->m_bVisible = active;
    card->m_pActiveTick = tick;
    CSpriteChangeButton* toggle = kit.Button(side, name, false, false, delegate);
    toggle->SetDisabled(!owned);
    card->m_pToggleButton = toggle;
    card->m_pToggleStateText = kit.Text(toggle, CVec2(0.0f, -14.0f), kDisplayCardTitleFont, "");
    card->m_pToggleHintText =
        kit.Text(toggle, CVec2(0.0f, toggle->GetH() * 0.5f * toggle->GetScale().y - 17.0f), kCardTextFont, "", 0.8f);
    card->SetActive(active);
}
} // namespace

CShopDisplayItem* CShopDisplayItem::BuildFromInfo(const SItemCostData* item, CGameSystemPointers* pointers,
                                                  IButtonDelegate* delegate)
{
    auto* card = new CShopDisplayItem(pointers, item);
    if (item == nullptr)
        return card;
    const SCardKit kit{pointers};
    // 1. A one-time item already bought shows its greyed back.
    const CPlayerProfileV1* profile = kit.Profile();
    const bool greyed =
        item->m_PurchaseLimit == 1 && profile != nullptr && profile->IsFeaturePurchased(item->m_ProductID);
    // 3 to 6. The sides and the card.
    CBasePositionableObject* front = CreateItemSide(pointers, item, card, false);
    CBasePositionableObject* back = CreateItemSide(pointers, item, card, true);
    card->m_pFlipCard = kit.Flip(card, greyed ? "blue_card_back_to_front_greyed.json" : "blue_card_back_to_front.json",
                                 "blue_card_back_to_front_greyed.json", {front, back});
    // 7. Bought already.
    if (greyed)
        card->m_pFlipCard->ForceFlip(1);
    // 8. The buy button reports to the store.
    if (card->m_pBuyButton != nullptr && delegate != nullptr)
        card->m_pBuyButton->RegisterListener({.uTouchMask = 15, .uModes = 9, .pDelegate = delegate});
    return card;
}

namespace
{
// How far a text's drawn glyphs reach above and below its position, in its parent's frame: a
// wrapped block does not sit centred on its position.
constexpr unsigned kGlyphCorners = 6; // two triangles a glyph

std::pair<float, float> DrawnRows(CTextObject* text)
{
    text->RefreshVertices();
    float top = 0.0f;
    float bottom = 0.0f;
    bool any = false;
    for (const CTextObject::SCharRenderInfo& glyph : text->GetGlyphInfos())
    {
        for (unsigned k = 0; glyph.pFirstVertex != nullptr && k < kGlyphCorners; ++k)
        {
            const float y = glyph.pFirstVertex[k].y;
            top = any ? std::min(top, y) : y;
            bottom = any ? std::max(bottom, y) : y;
            any = true;
        }
    }
    return {text->GetY() + top * text->GetScale().y, text->GetY() + bottom * text->GetScale().y};
}

// A title keeps to the card's width and its lines end above the texts under it: a long one
// shrinks, then takes two lines, then shrinks again until it clears them.
void FitTitle(CTextObject* title, std::initializer_list<CTextObject*> below)
{
    constexpr float kRoom = 160.0f;
    constexpr float kGap = 2.0f;
    title->ScaleToFit(kRoom, 0.6f);
    float limit = 0.0f;
    bool any = false;
    for (CTextObject* text : below)
    {
        if (text == nullptr)
            continue;
        const float top = DrawnRows(text).first - kGap;
        limit = any ? std::min(limit, top) : top;
        any = true;
    }
    const float foot = DrawnRows(title).second;
    if (!any || foot <= limit)
        return;
    // Shrunk about its position, so its last line's foot lands on the limit.
    const float reach = (foot - title->GetY()) / title->GetScale().y;
    if (reach <= 0.0f)
        return;
    const float scale = std::max(limit - title->GetY(), 1.0f) / reach;
    title->SetScale(scale, scale);
    title->RefreshVertices();
}
} // namespace

CBasePositionableObject* CShopDisplayItem::CreateItemSide(CGameSystemPointers* pointers, const SItemCostData* item,
                                                          CShopDisplayItem* card, bool back)
{
    const SCardKit kit{pointers};
    const CPremiumItemsManager* catalogue = pointers != nullptr ? pointers->m_pPremiumItemsManager : nullptr;
    const CPlayerProfileV1* profile = kit.Profile();
    // 1. What the product grants, by default and with the live events' multipliers.
    const SCardAmounts medallions = SCardAmounts::Medallions(pointers, item->m_StoreProductID);
    const SCardAmounts energy = SCardAmounts::Energy(pointers, item->m_StoreProductID);
    // 2. Whether it can be bought now, and whether it was.
    const bool available = catalogue != nullptr && (catalogue->IsSKUEnabledPurchaseAvailable(item->m_ProductID) ||
                                                    catalogue->IsItemOnSale(item->m_ProductID));
    const bool purchased =
        item->m_PurchaseLimit == 1 && profile != nullptr && profile->IsFeaturePurchased(item->m_ProfilePurchaseID);
    // 3. What it draws with stays loaded.
    card->RegisterCoreAssets();
    // 4. The side, its glow, and the flare where a purchase is celebrated.
    CCompoundSprite* glow = nullptr;
    CBasePositionableObject* side = kit.Side(glow);
    CCompoundSprite* flare = kit.Layout(kTowersQuibsPath, "purchase_item_flare.json");
    glow->AddChild(flare);
    if ((item->m_PurchaseLimit == 1) == back)
        card->m_pFlare = flare;
    // 5. The icon.
    CCompoundSprite* icon = kit.Layout(kShopPath, item->m_Icon);
    icon->SetTime(0.0001f);
    CAnimationSystem::AnimateLooping_r(icon);
    glow->AddChild(icon);
    // 6 and 7. The count on the front; the remaining wins of an experience multiplier.
    if (!back)
        card->m_pCountText = kit.Text(side, CVec2(0.0f, 111.0f), kCardCountFont, "");
    if (item->m_UnlockType == "PowerXP_Multiplier")
    {
        card->SetCountText("%lli wins remaining");
        card->m_bFadeCount = true;
        if (profile != nullptr && item->m_ProductID.find("X10") != std::string::npos)
            card->SetCount(profile->PowerTrees.GetRemainingWinsForMultipliers(10));
        else if (profile != nullptr && item->m_ProductID.find("X3") != std::string::npos)
            card->SetCount(profile->PowerTrees.GetRemainingWinsForMultipliers(3));
    }
    // 8 to 12. The rewards and their boost sashes, in a group drawn over the rest.
    const bool bonus = medallions.IsBoosted() || energy.IsBoosted();
    auto* values = side->AddChild(std::make_unique<CBasePositionableObject>());
    AddRewards(kit, *item, card, icon, values, medallions, energy);
    // 13 and 14. Title and tag line.
    CTextObject* title = kit.Text(side, CVec2(0.0f, 3.0f), kDisplayCardTitleFont, item->m_Name);
    title->SetSpacing(CVec2(0.0f, 4.0f));
    title->SetScale(0.8f, 0.8f);
    CTextObject* tagline = nullptr;
    if (!item->m_Tagline.empty())
    {
        tagline = kit.Text(side, CVec2(0.0f, 20.0f), kCardTextFont, item->m_Tagline, 0.7f);
        tagline->SetWrap(200.0f, true);
    }
    if (!back)
    {
        card->m_pTitleText = title;
        card->m_pTaglineText = tagline;
    }
    // 15. The buy button: disabled when it cannot be bought, when bought, and on the back.
    CSpriteChangeButton* buy =
        kit.Button(side, "Buy_" + item->m_CostType + "_" + item->m_ProductID, true, true, nullptr);
    buy->SetDisabled((item->m_CheckSKUForEnable && !available) || purchased || back);
    if (back)
    {
        // 16. The back says why it cannot be pressed.
        kit.Text(buy, CVec2(0.0f, -5.0f), kDisplayCardTitleFont,
                 IsFreeReward(item->m_ProductID) ? "NOT AVAILABLE" : "PURCHASED");
    }
    else
    {
        // 17 to 21. The price, the sale, the description and the limited-time mark.
        card->m_pBuyButton = buy;
        card->m_pDescriptionText = AddFrontOffer(kit, *item, buy, side, medallions, energy);
    }
    FitTitle(title, {tagline, back ? nullptr : card->m_pDescriptionText});
    // 22. A boosted reward says so, unless the club card's own reward shows it.
    if (bonus && item->m_UnlockType != "ClubUnlock")
    {
        CTextObject* now = kit.Text(values, CVec2(), kDisplayCardTitleFont, "Now!", 0.75f);
        if (energy.boosted != 0 && medallions.boosted != 0)
            now->SetXY(std::trunc(10.0f - buy->GetHalfSize().x * buy->GetScale().x), 28.0f);
        else
            now->SetXY(-50.0f, 34.0f);
        now->SetAngle(now->GetAngle() - 20.0f);
    }
    // 23. A sale event naming the product puts its banner and badge on the front.
    if (!back && IsInIAPSale(item->m_ProductID))
    {
        for (const auto& [cell, at] :
             {std::pair{"iap_sale_banner", CVec2(0.0f, -90.0f)}, std::pair{"iap_sale_badge", CVec2(-50.0f, 80.0f)}})
        {
            auto* sprite = side->AddChild(std::make_unique<CSprite>(at, kit.Frame("shop_currency", cell), false));
            sprite->SetScale(1.0f / 1.1f, 1.0f / 1.1f);
        }
    }
    // 24. The rewards draw last, over everything else.
    side->RemoveChild(values);
    side->AddChild(values);
    return side;
}

CFlipCard* CShopDisplayItem::CreateSkinCard(CGameSystemPointers* pointers, IButtonDelegate* delegate,
                                            const SItemCostData* item, CShopDisplayItem* card, bool /*preview*/)
{
    if (item == nullptr || card == nullptr || pointers == nullptr)
        return nullptr;
    const SCardKit kit{pointers};
    CPlayerProfileV1* profile = kit.Profile();
    // 1. The tower pictures stay loaded.
    if (card->m_AssetBag)
    {
        for (const char* sheet : {"basic_avatars", "shop_towers"})
            card->m_AssetBag->StartUsing(CAssetBag::ASSET_TEXTURE, sheet);
    }
    // 2. The medallions a skin product grants with it.
    const SCardAmounts medallions = SCardAmounts::Medallions(pointers, item->m_StoreProductID);
    const bool clubMember = profile != nullptr && profile->HasCurrentClubRoomMembership();
    // 3. The skin; without it there is nothing to show.
    const bool projectile = item->m_UnlockType == "ProjectileSkin";
    CProjectileSkinDataList* skins = projectile ? pointers->m_pProjectileSkins : pointers->m_pTowerSkins;
    SProjectileSkinInfo* skin = skins != nullptr && skins->HasInfo(item->m_ProfilePurchaseID)
                                    ? skins->GetInfo(item->m_ProfilePurchaseID, false)
                                    : nullptr;
    if (skin == nullptr || profile == nullptr)
    {
        BR_ASSERT(false, "Missing info");
        return nullptr;
    }
    const SProjectileSkinInfo* required = !skin->requiresSkin.empty() && skins->HasInfo(skin->requiresSkin)
                                              ? skins->GetInfo(skin->requiresSkin, false)
                                              : nullptr;
    // 4 and 5. Ownership, the requirement and the status line.
    bool owned = false;
    bool requirementMet = true;
    bool active = false;
    std::string status;
    const STowerInfo* towerInfo = nullptr;
    if (projectile)
    {
        owned = profile->IsProjectileSkinUnlocked(skin->id);
        requirementMet = required == nullptr || profile->IsProjectileSkinUnlocked(skin->requiresSkin);
        active = profile->ProjectileSkin == skin->id;
        status = required != nullptr ? StringHelper::Format("Requires %s", required->displayName.c_str())
                                     : std::string("Get these projectiles?");
    }
    else
    {
        CTowerFactory* towers = pointers->m_pTowerFactory;
        const uint64_t tower = towers != nullptr && !skin->requiresTower.empty()
                                   ? towers->StringToFlag(CTowerFactory::eCategory_TowerType, skin->requiresTower)
                                   : 0;
        const bool towerLocked = !skin->requiresTower.empty() && tower != 0 && profile->IsTowerLocked(tower);
        owned = profile->IsTowerSkinUnlocked(skin->id);
        requirementMet = !towerLocked && (required == nullptr || profile->IsTowerSkinUnlocked(skin->requiresSkin));
        active = profile->IsTowerSkinActive(skin->id);
        status = required != nullptr ? StringHelper::Format("Requires %s", required->displayName.c_str())
                                     : std::string("Get this tower skin?");
        if (towerLocked)
            status = StringHelper::Format("Requires %s",
                                          towers->FlagToString(CTowerFactory::eCategory_DisplayName, tower).c_str());
        towerInfo = towers != nullptr && tower != 0 ? towers->GetTowerInfo(tower) : nullptr;
    }
    // The tower a tower skin dresses, small in the corner, when the shop's sheet draws it.
    auto addTower = [&](CBasePositionableObject* side)
    {
        SSpriteInfo* cell = towerInfo != nullptr && kit.Textures() != nullptr
                                ? kit.Textures()->FindSpriteInfoPtr("shop_towers", towerInfo->icon)
                                : nullptr;
        if (cell == nullptr)
            return;
        auto* picture = side->AddChild(std::make_unique<CSprite>(CVec2(-58.0f, -82.0f), cell, false));
        picture->SetScale(0.4f, 0.4f);
    };
    // Title and description, the same on both sides.
    auto addTexts = [&](CBasePositionableObject* side)
    {
        CTextObject* title = kit.Text(side, CVec2(), kDisplayCardTitleFont, skin->displayName);
        title->SetSpacing(CVec2(0.0f, 4.0f));
        title->RefreshVertices();
        title->SetScale(0.8f, 0.8f);
        kit.Text(side, CVec2(0.0f, 30.0f), kCardTextFont, skin->displayDescription, 0.72f)->SetWrap(210.0f, true);
    };
    // 6. The front: icon, tower, limited-time mark, texts, the medallions it includes, and the buy
    // button with its price, sale and status.
    CCompoundSprite* glow = nullptr;
    CBasePositionableObject* front = kit.Side(glow);
    kit.LoopingIcon(glow, kShopPath, skin->displayIcon, 0.9f);
    addTower(front);
    if (item->m_IsLimitedEdition)
        front->AddChild(CreateLimitedEditionSprite(kit.Textures()));
    addTexts(front);
    if (medallions.boosted != 0)
        AddIncludesBanner(kit, card, front, medallions, clubMember);
    CSpriteChangeButton* buy = kit.Button(
        front, StringHelper::Format("Buy_%s_%s", skin->type.c_str(), item->m_ProductID.c_str()), false, true, delegate);
    buy->SetDisabled(!requirementMet || owned);
    card->m_pBuyButton = buy;
    AddSaleComparison(kit, *item, buy, kit.PriceLabel(buy, *item, skin->medallionCost, -15.0f));
    card->m_pStatusText =
        kit.Text(buy, CVec2(0.0f, buy->GetH() * 0.5f * buy->GetScale().y - 17.0f), kCardTextFont, status, 0.8f);
    // 7. The back: the flare, the icon, the tower, the texts, the toggle.
    CCompoundSprite* backGlow = nullptr;
    CBasePositionableObject* back = kit.Side(backGlow);
    card->m_pFlare = kit.Layout(kTowersQuibsPath, "purchase_item_flare.json");
    backGlow->AddChild(card->m_pFlare);
    kit.LoopingIcon(backGlow, kShopPath, skin->displayIcon, 0.9f);
    addTower(back);
    addTexts(back);
    AddToggle(kit, card, back, backGlow,
              StringHelper::Format("Toggle_%s_%s", skin->type.c_str(), item->m_ProductID.c_str()), owned, active,
              delegate);
    // 8. Owned skins start on their back.
    CFlipCard* flip = kit.Flip(card, "blue_card_back_to_front.json", "blue_card_back_to_front.json", {front, back});
    flip->ForceFlip(owned ? 1 : 0);
    return flip;
}

CFlipCard* CShopDisplayItem::CreateDecalCard(CGameSystemPointers* pointers, IButtonDelegate* delegate,
                                             const SItemCostData* item, CShopDisplayItem* card, bool /*preview*/)
{
    if (item == nullptr || card == nullptr || pointers == nullptr)
        return nullptr;
    const SCardKit kit{pointers};
    const CPlayerProfileV1* profile = kit.Profile();
    const std::string& decal = item->m_ProfilePurchaseID;
    // 1. What it draws with stays loaded.
    card->RegisterCoreAssets();
    // 2. Owned when unlocked, or bought as a feature.
    const bool owned =
        profile != nullptr && (!profile->IsDecalLocked(decal) || profile->IsFeaturePurchased(item->m_ProductID));
    const bool active = profile != nullptr && profile->QuibDecal == decal;
    // 3. The item's picture; a decal sold without one shows the decal itself.
    auto picture = [&](CCompoundSprite* glow)
    {
        if (!item->m_Icon.empty())
        {
            kit.LoopingIcon(glow, kShopPath, item->m_Icon, 0.9f);
            return;
        }
        if (CBasePositionableObject* display = Decal::CreateDisplay(decal, card->m_AssetBag, kit.Textures()))
            glow->AddChild(display);
    };
    // 4. The front.
    CCompoundSprite* glow = nullptr;
    CBasePositionableObject* front = kit.Side(glow);
    picture(glow);
    if (item->m_IsLimitedEdition)
        front->AddChild(CreateLimitedEditionSprite(kit.Textures()));
    kit.Text(front, CVec2(0.0f, 15.0f), kDisplayCardTitleFont, item->m_Name)->SetSpacing(CVec2(0.0f, 4.0f));
    CSpriteChangeButton* buy =
        kit.Button(front, StringHelper::Format("Buy_%s_%s", item->m_UnlockType.c_str(), item->m_ProductID.c_str()),
                   false, true, delegate);
    buy->SetDisabled(owned);
    card->m_pBuyButton = buy;
    AddSaleComparison(kit, *item, buy, kit.PriceLabel(buy, *item, ReadUnsigned(item->m_Cost), -15.0f));
    card->m_pStatusText = kit.Text(buy, CVec2(0.0f, buy->GetH() * 0.5f * buy->GetScale().y - 17.0f), kCardTextFont,
                                   "Get this decal?", 0.8f);
    // 5. The back.
    CCompoundSprite* backGlow = nullptr;
    CBasePositionableObject* back = kit.Side(backGlow);
    card->m_pFlare = kit.Layout(kTowersQuibsPath, "purchase_item_flare.json");
    backGlow->AddChild(card->m_pFlare);
    picture(backGlow);
    kit.Text(back, CVec2(0.0f, 15.0f), kDisplayCardTitleFont, item->m_Name);
    AddToggle(kit, card, back, backGlow,
              StringHelper::Format("Toggle_%s_%s", item->m_UnlockType.c_str(), item->m_ProductID.c_str()), owned,
              active, delegate);
    // 6. The card.
    CFlipCard* flip = kit.Flip(card, "blue_card_back_to_front.json", "blue_card_back_to_front.json", {front, back});
    flip->ForceFlip(owned ? 1 : 0);
    return flip;
}

CFlipCard* CShopDisplayItem::CreateInventoryCard(CGameSystemPointers* pointers, IButtonDelegate* delegate,
                                                 const SItemCostData* item, CShopDisplayItem* card, bool /*preview*/)
{
    if (item == nullptr || card == nullptr || pointers == nullptr)
        return nullptr;
    const SCardKit kit{pointers};
    // 1. What it draws with stays loaded, the count's font too.
    card->RegisterCoreAssets();
    if (card->m_AssetBag)
        card->m_AssetBag->StartUsing(CAssetBag::ASSET_FONT, "vudadure_22_grey_stroke");
    // 2. The tower and how many the player holds.
    const CPlayerProfileV1* profile = kit.Profile();
    CTowerFactory* towers = pointers->m_pTowerFactory;
    const uint64_t tower =
        towers != nullptr ? towers->StringToFlag(CTowerFactory::eCategory_TowerType, item->m_TowerType) : 0;
    const long long count = profile != nullptr && tower != 0 ? profile->GetInventoryTowerCount(tower) : 0;
    // 3. The one face.
    CCompoundSprite* glow = nullptr;
    CBasePositionableObject* face = kit.Side(glow);
    card->m_pFlare = kit.Layout(kTowersQuibsPath, "purchase_item_flare.json");
    glow->AddChild(card->m_pFlare);
    kit.LoopingIcon(glow, kShopPath, item->m_Icon, 0.9f);
    // 4. The count, in yellow at the corner.
    card->m_pCountText = kit.Text(face, CVec2(60.0f, -19.0f), "vudadure_22_grey_stroke", "");
    card->m_pCountText->SetAlignmentX(SPRITE_ALIGNMENT_RIGHT);
    card->m_pCountText->SetColour(g_UIYellowText, 0);
    card->SetCount(count);
    // 5. Title and description.
    kit.Text(face, CVec2(), kDisplayCardTitleFont, item->m_Name, 0.8f)->SetSpacing(CVec2(0.0f, 4.0f));
    kit.Text(face, CVec2(0.0f, 40.0f), kCardTextFont, item->m_Description, 0.72f)->SetWrap(210.0f, true);
    // 6 and 7. The buy button and its price.
    CSpriteChangeButton* buy =
        kit.Button(face, "Buy_" + item->m_CostType + "_" + item->m_ProductID, true, true, delegate);
    card->m_pBuyButton = buy;
    const uint64_t value =
        item->m_CostInCents > 0 ? static_cast<uint64_t>(item->m_CostInCents) : ReadUnsigned(item->m_Cost);
    kit.PriceLabel(buy, *item, value, -5.0f);
    // 8. Both sides are the face: a flip never changes what the card shows.
    CFlipCard* flip = kit.Flip(card, "blue_card_back_to_front.json", "blue_card_back_to_front.json", {face});
    flip->ForceFlip(0);
    return flip;
}

CFlipCard* CShopDisplayItem::CreateProfileSkinCard(CGameSystemPointers* pointers, IButtonDelegate* delegate,
                                                   const SItemCostData* item, CShopDisplayItem* card, bool /*preview*/)
{
    if (item == nullptr || card == nullptr || pointers == nullptr || pointers->m_pProfileSkins == nullptr)
        return nullptr;
    const SCardKit kit{pointers};
    const CPlayerProfileV1* profile = kit.Profile();
    CProfileSkinDataList* skins = pointers->m_pProfileSkins;
    const SProfileSkinInfo* skin =
        skins->HasInfo(item->m_ProfilePurchaseID) ? skins->GetInfo(item->m_ProfilePurchaseID, false) : nullptr;
    if (skin == nullptr || profile == nullptr)
        return nullptr;
    // 1. Ownership.
    const bool owned = profile->IsProfileSkinUnlocked(item->m_ProfilePurchaseID);
    const bool active = profile->ProfileSkin == item->m_ProfilePurchaseID;
    // 2. Both sides: picture, name and description; no price: profile skins are not sold here.
    auto side = [&](CCompoundSprite*& glow)
    {
        CBasePositionableObject* root = kit.Side(glow);
        kit.LoopingIcon(glow, "Assets/JSON/UILayout/Lobby Screen/Profiles/", skin->DisplayIcon, 0.75f);
        std::string name = skin->DisplayName;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        kit.Text(root, CVec2(), kDisplayCardTitleFont, name)->SetWrap(150.0f, true);
        kit.Text(root, CVec2(0.0f, 25.0f), kDisplayCardTitleFont, skin->DisplayDescription, 0.8f)
            ->SetWrap(150.0f, true);
        return root;
    };
    CCompoundSprite* glow = nullptr;
    CBasePositionableObject* front = side(glow);
    CCompoundSprite* backGlow = nullptr;
    CBasePositionableObject* back = side(backGlow);
    // 4. The back's toggle.
    AddToggle(kit, card, back, backGlow, "Toggle_ProfileSkin_" + skin->ID, owned, active, delegate);
    CFlipCard* flip = kit.Flip(card, "blue_card_back_to_front.json", "blue_card_back_to_front.json", {front, back});
    flip->ForceFlip(owned ? 1 : 0);
    return flip;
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

// --- Decorations ---

namespace
{
// Where the next limited-time mark starts its animation; each mark starts 0.1 s behind the last.
float g_fLimitedEditionStartTime = 0.1f;
} // namespace

CCompoundSprite* CreateLimitedEditionSprite(CTextureManager* textures)
{
    SCompoundSprite* definition = textures != nullptr ? textures->LoadCompound("Assets/JSON/UILayout/Lobby Screen/",
                                                                               "limited_time_only.json", true)
                                                      : nullptr;
    auto* mark = new CCompoundSprite(CVec2(-55.0f, -85.0f), definition, nullptr);
    CAnimationSystem::AnimateLooping_r(mark);
    g_fLimitedEditionStartTime -= 0.1f;
    mark->SetTime(g_fLimitedEditionStartTime);
    return mark;
}

void ResetLimitedEditionStartTime()
{
    g_fLimitedEditionStartTime = 0.1f;
}

CBasePositionableObject* AttachSaleBanner(CBasePositionableObject* parent, const std::shared_ptr<CFont>& font,
                                          CTextureManager* textures)
{
    if (parent == nullptr)
        return nullptr;
    SCompoundSprite* definition =
        textures != nullptr ? textures->LoadCompound("Assets/JSON/UILayout/", "sale_banner_card.json", true) : nullptr;
    auto* banner = parent->AddChild(std::make_unique<CCompoundSprite>(CVec2(0.0f, -15.0f), definition, nullptr));
    banner->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, -2.0f), font, "Special Offer"));
    return banner;
}

CBasePositionableObject* CreateMultiplierSash(eMultiplierSashType kind, int multiplier, bool clubMember,
                                              CTextureManager* textures, CFontManager* fonts)
{
    const bool energy = (kind & MULTIPLIER_SASH_ENERGY) != 0;
    if (!energy && (kind & MULTIPLIER_SASH_MEDALLIONS) == 0)
        return nullptr;
    const std::shared_ptr<CFont> font = fonts != nullptr ? fonts->GetFont("vudadure_24_black_stroke") : nullptr;
    const char* layout = energy       ? "store_boost_energy.json"
                         : clubMember ? "store_boost_club_medallions.json"
                                      : "store_boost_medallions.json";
    SCompoundSprite* definition = textures != nullptr
                                      ? textures->LoadCompound("Assets/JSON/UILayout/Promotional Boosts/", layout, true)
                                      : nullptr;
    auto* sash = new CCompoundSprite(CVec2(), definition, nullptr);
    sash->SetScale(0.8f, 0.8f);
    CAnimationSystem::AnimateLooping_r(sash);
    auto* count = sash->AddChild(
        std::make_unique<CTextObject>(CVec2(12.0f, 2.0f), font, StringHelper::Format("x%d", multiplier)));
    count->SetScale(0.9f, 0.9f);
    if (!energy && clubMember)
    {
        auto* club = sash->AddChild(std::make_unique<CTextObject>(CVec2(1.0f, 10.0f), font, "CLUB\nBONUS!"));
        club->SetScale(0.75f, 0.75f);
        club->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    }
    return sash;
}
