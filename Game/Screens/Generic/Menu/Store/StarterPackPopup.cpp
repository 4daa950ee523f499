#include "Game/Screens/Generic/Menu/Store/StarterPackPopup.h"

#include <cinttypes>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/Store/ShopMoneyPurchase.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kStarterPackLayoutFolder = "Assets/JSON/UILayout/";
constexpr const char* kStarterPackBoostFolder = "Assets/JSON/UILayout/Promotional Boosts/";
constexpr const char* kStarterPackLargeFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kStarterPackBadgeFont = "vudadure_24_black_stroke";
constexpr int64_t kStarterPackSecondsPerDay = 86400;
// Without a background (a layout file that does not load) the popup still lays out around a
// background of twice this height.
constexpr float kStarterPackFallbackHeight = 150.0f;
} // namespace

CStarterPackPopup::CStarterPackPopup(CGameSystemPointers* pointers) : CPopupScreenBase("StarterPackPopup", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

std::string CStarterPackPopup::CountdownText(int64_t secondsLeft)
{
    if (secondsLeft < 0)
        return "LAST CHANCE!";
    const int64_t days = secondsLeft / kStarterPackSecondsPerDay;
    const int64_t rest = secondsLeft % kStarterPackSecondsPerDay;
    return StringHelper::Format("Offer Ends: %" PRId64 "d %" PRId64 "h %" PRId64 "m", days, rest / 3600,
                                rest % 3600 / 60);
}

std::string CStarterPackPopup::GetCountdownText() const
{
    return m_pCountdownText != nullptr ? m_pCountdownText->GetText() : std::string();
}

void CStarterPackPopup::Init(IScreenData* data)
{
    // 1. The delegate and the offer. Opened without its data it has nothing to offer: it closes.
    CPopupScreenBase::Init(data);
    const auto* pack = ReceivedData(data);
    if (pack == nullptr)
    {
        LOG_ERROR("StarterPackPopup opened without its screen data");
        ChangeState(SUBSTATE_HIDING);
        return;
    }
    m_bHasData = true;
    m_pButtonDelegate = pack->m_pButtonDelegate;
    m_Offer = SCatalogueOffer::Read(m_pFileIO, m_pStoreInterface, pack->m_ProductID);

    // 2. What it draws with.
    for (const char* font :
         {"vudadure_30_grey_stroke", "vudadure_24", "vudadure_20", "vudadure_20_black_stroke", kStarterPackLargeFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {"shop_currency", "starter_pack_sheet", "lobby_screen"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    auto frame = [textures](const char* sheet, const char* name)
    { return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr; };

    // 3. The background.
    CBasePositionableObject* root = m_pRoot.get();
    SCompoundSprite* layout = textures != nullptr && !pack->m_LayoutFile.empty()
                                  ? textures->LoadCompound(kStarterPackLayoutFolder, pack->m_LayoutFile, true)
                                  : nullptr;
    float backgroundHeight = kStarterPackFallbackHeight;
    float backgroundWidth = 0.0f;
    if (layout != nullptr)
    {
        auto* background = root->AddChild(std::make_unique<CCompoundSprite>(CVec2(), layout, nullptr));
        CAnimationSystem::AnimateLooping_r(background);
        // The title hangs below the background's top and the buttons stand on its lower edge,
        // both measured from its middle: half its height.
        backgroundHeight = background->GetH() * background->GetScale().y * 0.5f;
        backgroundWidth = background->GetW() * background->GetScale().x;
    }

    // 4. "Later" left, "BuyNow" right.
    for (const char* name : {"Later", "BuyNow"})
    {
        auto* button = root->AddChild(std::make_unique<CSpriteChangeButton>(
            m_pInput, name, CVec2(), frame("lobby_screen", "unlock_button_small"),
            frame("lobby_screen", "unlock_button_small_pressed"), nullptr, "TAP", true));
        const float offset = button->GetW() * button->GetScale().x + 20.0f;
        const bool later = std::string(name) == "Later";
        button->SetXY(later ? -offset : offset, backgroundHeight - 25.0f);
        button->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
        auto* label = button->AddChild(std::make_unique<CTextObject>(
            CVec2(0.0f, -7.0f), FindFont(kStarterPackLargeFont), later ? "LATER!" : "BUY NOW!"));
        UIHelpers::FitLabelInButton(label);
    }

    // 5. The title.
    auto* title = root->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 5.0f - backgroundHeight),
                                                               FindFont(kStarterPackLargeFont), pack->m_Title));
    title->SetAlignmentY(SPRITE_ALIGNMENT_TOP);
    title->SetScale(1.2f, 1.2f);

    // 6. The countdown, only for an offer with a time limit.
    if (m_Offer.m_TimeLimit > 0)
    {
        m_pCountdownText = root->AddChild(
            std::make_unique<CTextObject>(CVec2(0.0f, 40.0f - backgroundHeight), FindFont("vudadure_24"),
                                          CountdownText(m_Offer.m_TimeLimit * kStarterPackSecondsPerDay)));
        m_pCountdownText->SetScale(0.9f, 0.9f);
    }

    // 7. The offer's description.
    // Its price written in as the store's labels show it.
    auto* description =
        root->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 53.0f), FindFont(kStarterPackLargeFont),
                                                     m_Offer.DescriptionWithPrice(m_Offer.PriceText(m_pGamePointers))));
    description->SetColour(CRGBA(255, 255, 255, 255), 0);
    // The catalogue's descriptions are sentences: shrunk to one line within the background, they
    // stay inside it and clear of the amounts' text below.
    if (backgroundWidth > 0.0f)
        description->ScaleToFit(backgroundWidth - 20.0f, 0.5f);

    // 8 to 11. The amounts.
    AddAmounts(*pack, backgroundHeight);
    m_sAmountsText = StringHelper::Format(pack->m_DescriptionFormat.c_str(),
                                          static_cast<unsigned long long>(m_Medallions.m_uCalculated),
                                          static_cast<unsigned long long>(m_Energy.m_uCalculated));
    auto* amounts =
        root->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 78.0f), FindFont("vudadure_24"), m_sAmountsText));
    if (backgroundWidth > 0.0f)
        amounts->SetWrap(backgroundWidth, true);
    amounts->SetScale(0.9f, 0.9f);
}

void CStarterPackPopup::Show()
{
    CPopupScreenBase::Show();
    if (!m_bHasData)
        ChangeState(SUBSTATE_HIDING);
}

void CStarterPackPopup::AddAmounts(const SStarterPackPopupData& data, float /*backgroundHeight*/)
{
    // A product the game's table does not sell has no amounts to show; the popup stays closable.
    const SKesh5Product* row = FindProductByName(data.m_ProductID);
    const auto* game = m_pGamePointers != nullptr ? dynamic_cast<const CKesh5Game*>(m_pGamePointers->m_pApp) : nullptr;
    if (row == nullptr)
        LOG_ERROR("StarterPackPopup: %s is not an in-app product", data.m_ProductID.c_str());
    if (row != nullptr && game != nullptr)
    {
        m_Medallions = {game->GetDefaultMedallionsIncreaseForPurchase(row->platformId),
                        game->GetCalculatedMedallionsIncreaseForPurchase(row->platformId)};
        m_Energy = {game->GetDefaultEnergyIncreaseForPurchase(row->platformId),
                    game->GetCalculatedEnergyIncreaseForPurchase(row->platformId)};
    }
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const bool clubMember = profile != nullptr && profile->HasCurrentClubRoomMembership();
    m_sMedallionBadgeLayout.clear();
    m_sEnergyBadgeLayout.clear();
    if (m_Medallions.IsBoosted())
        m_sMedallionBadgeLayout = clubMember ? "store_boost_club_medallions.json" : "store_boost_medallions.json";
    // With both boosted the energy badge moves to the left, out of the medallion badge's way.
    if (m_Energy.IsBoosted())
        m_sEnergyBadgeLayout = m_Medallions.IsBoosted() ? "store_boost_energy_left.json" : "store_boost_energy.json";

    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    CBasePositionableObject* root = m_pRoot.get();
    const float left = -55.0f, right = 85.0f;
    const float medallionX = data.m_IsClubPack ? right : left;
    const float energyX = data.m_IsClubPack ? left : right;
    auto addAmount = [&](const SBoost& boost, float x, const CVec2& offset, CValueDisplay::eValueDisplayType type)
    {
        auto* amount = root->AddChild(std::make_unique<CValueDisplay>(
            static_cast<long long>(boost.m_uCalculated), FindFont("vudadure_30_grey_stroke"), m_pGamePointers,
            SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_LEFT, type, "", "", false));
        amount->SetXY(x + offset.x, 20.0f + offset.y);
        if (!boost.IsBoosted())
            return;
        auto* base = root->AddChild(std::make_unique<CValueDisplay>(
            static_cast<long long>(boost.m_uDefault), FindFont("vudadure_20_black_stroke"), m_pGamePointers,
            SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, CValueDisplay::VALUE_DISPLAY_PLAIN, "", "", false));
        base->SetXY(x + offset.x, 5.0f + offset.y);
        base->AddChild(std::make_unique<CSprite>(
            CVec2(), textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "crossed_out") : nullptr, false));
    };
    auto addBadge =
        [&](const std::string& file, const CVec2& at, const CVec2& multiplierAt, uint64_t multiplier, bool clubLine)
    {
        SCompoundSprite* layout =
            textures != nullptr ? textures->LoadCompound(kStarterPackBoostFolder, file, true) : nullptr;
        auto* badge = root->AddChild(std::make_unique<CCompoundSprite>(at, layout, nullptr));
        CAnimationSystem::AnimateLooping_r(badge);
        if (clubLine)
        {
            auto* club = badge->AddChild(
                std::make_unique<CTextObject>(CVec2(12.0f, -6.0f), FindFont(kStarterPackBadgeFont), "CLUB\nBONUS!"));
            club->SetScale(0.75f, 0.75f);
            club->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
        }
        auto* times = badge->AddChild(std::make_unique<CTextObject>(
            multiplierAt, FindFont(kStarterPackBadgeFont), StringHelper::Format("x%d", static_cast<int>(multiplier))));
        times->SetScale(0.9f, 0.9f);
    };
    addAmount(m_Medallions, medallionX, data.m_MedallionOffset, CValueDisplay::VALUE_DISPLAY_MEDALLIONS);
    if (m_Medallions.IsBoosted())
        addBadge(m_sMedallionBadgeLayout, CVec2(126.0f, -66.0f), CVec2(12.0f, 2.0f), m_Medallions.Multiplier(),
                 clubMember);
    addAmount(m_Energy, energyX, data.m_EnergyOffset, CValueDisplay::VALUE_DISPLAY_ENERGY);
    if (m_Energy.IsBoosted())
    {
        const bool left = m_Medallions.IsBoosted();
        addBadge(m_sEnergyBadgeLayout, CVec2(left ? -126.0f : 126.0f, -65.0f), CVec2(left ? 2.0f : 12.0f, 2.0f),
                 m_Energy.Multiplier(), false);
    }
}

void CStarterPackPopup::Uninit()
{
    m_pCountdownText = nullptr;
    CPopupScreenBase::Uninit();
}

void CStarterPackPopup::Process(const SGameTime& time)
{
    // 1. The slide and the nodes.
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile == nullptr || m_Offer.m_ProductID.empty())
        return;
    // 2. The offer's clock starts the first time the player sees it with server time known.
    if (BRManager::IsServerTimeAvailable())
    {
        const int64_t now = BRManager::GetTimeMS() / 1000;
        int64_t firstSeen = profile->GetTimeLimitItemFirstSeen(m_Offer.m_ProductID);
        if (firstSeen == 0)
        {
            profile->SetTimeLimitItemFirstSeen(m_Offer.m_ProductID, now);
            profile->Save(m_pFileIO, {});
            firstSeen = now;
        }
        // 3. The countdown.
        if (m_pCountdownText != nullptr)
            m_pCountdownText->SetText(
                CountdownText(firstSeen + static_cast<int64_t>(m_Offer.m_TimeLimit) * kStarterPackSecondsPerDay - now));
    }
    // 4. Bought: the purchase fulfilment has recorded it.
    if (m_eSubState == SUBSTATE_SHOWN && profile->IsFeaturePurchased(m_Offer.m_ProductID))
        CloseOffer();
}

void CStarterPackPopup::Input(const SGameTime& time)
{
    if (m_eSubState == SUBSTATE_SHOWN)
        InputAll(time);
}

bool CStarterPackPopup::HandleBackButton()
{
    CloseOffer();
    return true;
}

void CStarterPackPopup::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button == nullptr)
        return;
    // 1. The opener hears of the press first.
    if (m_pButtonDelegate != nullptr)
        m_pButtonDelegate->ButtonPressed(button, cb);
    // 3. "Later" and anything else close the offer.
    if (button->GetName() != "BuyNow")
    {
        CloseOffer();
        return;
    }
    // 2. "BuyNow" only with the store online (otherwise the player is told so); the popup waits for
    // the purchase to be recorded.
    const SKesh5Product* row = FindProductByName(m_Offer.m_ProductID);
    if (row == nullptr)
        return;
    ShopMoneyPurchase::Start(m_pStoreInterface,
                             m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr, row->platformId,
                             GetName());
}

void CStarterPackPopup::CloseOffer()
{
    ChangeState(SUBSTATE_HIDING);
    if (auto* game = m_pGamePointers != nullptr ? dynamic_cast<CKesh5Game*>(m_pGamePointers->m_pApp) : nullptr)
        game->UpdateEventsPanel();
}

namespace
{
const CScreenRegistration kStarterPackPopupRegistration("StarterPackPopup", MakeScreen<CStarterPackPopup>);
} // namespace
