#include "Game/Objects/UI/Shop/ShopDisplayItem.h"

#include <algorithm>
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
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/ProfileSkinDataList.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/GlobalGameValues.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UI/FlipCard.h"
#include "Game/Objects/UI/ShopPriceLabels.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"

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

namespace
{
constexpr const char* kShopPath = "Assets/JSON/UILayout/Store/";
constexpr const char* kTowersQuibsPath = "Assets/JSON/UILayout/Towers and Quibs/";
constexpr const char* kCardTitleFont = "vudadure_30_yellow_grey_stroke";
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
        auto* node = new CTextObject(at, Font(font), text);
        node->SetScale(scale, scale);
        parent->AddChild(node);
        return node;
    }
    // A button of the store's sheet; the medium look on item cards, the large one on the others.
    CSpriteChangeButton* Button(CBasePositionableObject* parent, const std::string& name, bool medium, bool greyed,
                                IButtonDelegate* delegate) const
    {
        const std::string look = medium ? "unlock_button_medium" : "unlock_button_large";
        auto* button = new CSpriteChangeButton(Input(), name, CVec2(0.0f, medium ? 85.0f : 75.0f),
                                               Frame("lobby_screen", look), Frame("lobby_screen", look + "_pressed"),
                                               greyed ? Frame("lobby_screen", look + "_greyed") : nullptr, "TAP", true);
        button->SetScale(0.9f, 0.9f);
        if (delegate != nullptr)
            button->RegisterListener({.uTouchMask = 15, .uModes = 9, .pDelegate = delegate});
        parent->AddChild(button);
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
    // The price of a medallion item as a value, else the store's price text.
    void PriceLabel(CSpriteChangeButton* button, const SItemCostData& item, uint64_t medallions, float textY) const
    {
        if (item.m_CostType == "Medallions")
        {
            auto* value = new CValueDisplay(static_cast<long long>(medallions), Font(kCardTitleFont), pointers,
                                            SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_LEFT,
                                            CValueDisplay::VALUE_DISPLAY_MEDALLIONS_WHITE_TIGHT, "", "", false);
            value->SetXY(0.0f, -10.0f);
            button->AddChild(value);
        }
        else
            Text(button, CVec2(0.0f, textY), kCardTitleFont,
                 item.m_CostType == "Ad" ? item.m_Cost : NShop::GetItemCost(item, pointers));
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

// The toggle of a cosmetic's back: its state and hint texts and the tick, stored in the card.
void AddToggle(const SCardKit& kit, CShopDisplayItem* card, CBasePositionableObject* side, CCompoundSprite* glow,
               const std::string& name, bool owned, bool active, IButtonDelegate* delegate)
{
    auto* tick = new CSprite(CVec2(55.0f, -30.0f), kit.Frame("lobby_screen", "small_tick_icon"), false);
    tick->m_bVisible = active;
    glow->AddChild(tick);
    card->m_pActiveTick = tick;
    CSpriteChangeButton* toggle = kit.Button(side, name, false, false, delegate);
    toggle->SetDisabled(!owned);
    card->m_pToggleButton = toggle;
    card->m_pToggleStateText = kit.Text(toggle, CVec2(0.0f, -14.0f), kCardTitleFont, "");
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

CBasePositionableObject* CShopDisplayItem::CreateItemSide(CGameSystemPointers* pointers, const SItemCostData* item,
                                                          CShopDisplayItem* card, bool back)
{
    const SCardKit kit{pointers};
    const CPremiumItemsManager* catalogue = pointers != nullptr ? pointers->m_pPremiumItemsManager : nullptr;
    const CPlayerProfileV1* profile = kit.Profile();
    // 2. Whether it can be bought now, and whether it was.
    const bool available = catalogue != nullptr && (catalogue->IsSKUEnabledPurchaseAvailable(item->m_ProductID) ||
                                                    catalogue->IsItemOnSale(item->m_ProductID));
    const bool purchased =
        item->m_PurchaseLimit == 1 && profile != nullptr && profile->IsFeaturePurchased(item->m_ProfilePurchaseID);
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
    {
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
    }
    // 13 and 14. Title and tag line.
    CTextObject* title = kit.Text(side, CVec2(0.0f, 3.0f), kCardTitleFont, item->m_Name, 0.8f);
    title->SetSpacing(CVec2(0.0f, 4.0f));
    title->SetWrap(200.0f, true);
    if (!item->m_Tagline.empty())
        kit.Text(side, CVec2(0.0f, 20.0f), kCardTextFont, item->m_Tagline, 0.7f)->SetWrap(200.0f, true);
    // 15. The buy button: disabled when it cannot be bought, when bought, and on the back.
    CSpriteChangeButton* buy =
        kit.Button(side, "Buy_" + item->m_CostType + "_" + item->m_ProductID, true, true, nullptr);
    buy->SetDisabled((item->m_CheckSKUForEnable && !available) || purchased || back);
    if (back)
    {
        // 16. The back says why it cannot be pressed.
        kit.Text(buy, CVec2(0.0f, -5.0f), kCardTitleFont,
                 IsFreeReward(item->m_ProductID) ? "NOT AVAILABLE" : "PURCHASED");
        return side;
    }
    // 17. The price.
    card->m_pBuyButton = buy;
    kit.PriceLabel(buy, *item, ReadUnsigned(item->m_Cost), -15.0f);
    // 20. The description.
    if (!item->m_Description.empty())
    {
        const float base = item->m_Tagline.empty() ? 20.0f : 30.0f;
        CTextObject* description = kit.Text(side, CVec2(0.0f, base + std::trunc(item->m_DescriptionOffsetY)),
                                            kCardTextFont, item->m_Description, 0.72f);
        description->SetWrap(210.0f, true);
    }
    // 21. The limited-time mark.
    if (item->m_IsLimitedEdition && item->m_ProductID != "ClubRoomEntrySale" &&
        item->m_ProductID != "ClubRoomEntryPlusSale")
        side->AddChild(
            kit.Layout("Assets/JSON/UILayout/Lobby Screen/", "limited_time_only.json", CVec2(-55.0f, -85.0f)));
    return side;
}

CFlipCard* CShopDisplayItem::CreateSkinCard(CGameSystemPointers* pointers, IButtonDelegate* delegate,
                                            const SItemCostData* item, CShopDisplayItem* card, bool /*preview*/)
{
    if (item == nullptr || card == nullptr || pointers == nullptr)
        return nullptr;
    const SCardKit kit{pointers};
    CPlayerProfileV1* profile = kit.Profile();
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
    }
    // 6. The front: icon, title, description, buy button with its price and status.
    CCompoundSprite* glow = nullptr;
    CBasePositionableObject* front = kit.Side(glow);
    kit.LoopingIcon(glow, kShopPath, skin->displayIcon, 0.9f);
    kit.Text(front, CVec2(), kCardTitleFont, skin->displayName, 0.8f)->SetSpacing(CVec2(0.0f, 4.0f));
    kit.Text(front, CVec2(0.0f, 30.0f), kCardTextFont, skin->displayDescription, 0.72f)->SetWrap(210.0f, true);
    CSpriteChangeButton* buy = kit.Button(
        front, StringHelper::Format("Buy_%s_%s", skin->type.c_str(), item->m_ProductID.c_str()), false, true, delegate);
    buy->SetDisabled(!requirementMet || owned);
    card->m_pBuyButton = buy;
    kit.PriceLabel(buy, *item, skin->medallionCost, -15.0f);
    card->m_pStatusText =
        kit.Text(buy, CVec2(0.0f, buy->GetH() * 0.5f * buy->GetScale().y - 17.0f), kCardTextFont, status, 0.8f);
    // 7. The back: the flare, the icon, the toggle.
    CCompoundSprite* backGlow = nullptr;
    CBasePositionableObject* back = kit.Side(backGlow);
    card->m_pFlare = kit.Layout(kTowersQuibsPath, "purchase_item_flare.json");
    backGlow->AddChild(card->m_pFlare);
    kit.LoopingIcon(backGlow, kShopPath, skin->displayIcon, 0.9f);
    kit.Text(back, CVec2(), kCardTitleFont, skin->displayName, 0.8f);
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
    // 2. Owned when unlocked, or bought as a feature.
    const bool owned =
        profile != nullptr && (!profile->IsDecalLocked(decal) || profile->IsFeaturePurchased(item->m_ProductID));
    const bool active = profile != nullptr && profile->QuibDecal == decal;
    auto picture = [&](CCompoundSprite* glow) { kit.LoopingIcon(glow, kShopPath, item->m_Icon, 0.9f); };
    // 4. The front.
    CCompoundSprite* glow = nullptr;
    CBasePositionableObject* front = kit.Side(glow);
    picture(glow);
    kit.Text(front, CVec2(0.0f, 15.0f), kCardTitleFont, item->m_Name)->SetSpacing(CVec2(0.0f, 4.0f));
    CSpriteChangeButton* buy =
        kit.Button(front, StringHelper::Format("Buy_%s_%s", item->m_UnlockType.c_str(), item->m_ProductID.c_str()),
                   false, true, delegate);
    buy->SetDisabled(owned);
    card->m_pBuyButton = buy;
    kit.PriceLabel(buy, *item, ReadUnsigned(item->m_Cost), -15.0f);
    card->m_pStatusText = kit.Text(buy, CVec2(0.0f, buy->GetH() * 0.5f * buy->GetScale().y - 17.0f), kCardTextFont,
                                   "Get this decal?", 0.8f);
    // 5. The back.
    CCompoundSprite* backGlow = nullptr;
    CBasePositionableObject* back = kit.Side(backGlow);
    card->m_pFlare = kit.Layout(kTowersQuibsPath, "purchase_item_flare.json");
    backGlow->AddChild(card->m_pFlare);
    picture(backGlow);
    kit.Text(back, CVec2(0.0f, 15.0f), kCardTitleFont, item->m_Name);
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
    kit.Text(face, CVec2(), kCardTitleFont, item->m_Name, 0.8f)->SetSpacing(CVec2(0.0f, 4.0f));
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
        kit.Text(root, CVec2(), kCardTitleFont, name)->SetWrap(150.0f, true);
        kit.Text(root, CVec2(0.0f, 25.0f), kCardTitleFont, skin->DisplayDescription, 0.8f)->SetWrap(150.0f, true);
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
