#include "Game/Screens/Generic/Menu/Powers/BonusXpAdPopupScreen.h"

#include <cmath>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Events/BonusXpFromAdEvent.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Powers/PowerSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Objects/UserInterface/XPDisplayObject.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kBonusLayouts = "Assets/JSON/UILayout/Lobby Screen/";
constexpr const char* kBonusBodyFont = "vudadure_24";
constexpr const char* kBonusTitleFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kBonusLineFont = "vudadure_30_grey_stroke";
constexpr unsigned kBonusXPDestinations = 2;
constexpr float kBonusLineTop = -22.0f;
constexpr float kBonusLineStep = 17.0f;
const CVec2 kBonusHitAreaPosition(3.0f, -1.0f);
const CVec2 kBonusHitAreaSize(342.0f, 202.0f);

void ReportBonusEarnedXp(const std::string& category, int64_t xp, float multiplier)
{
    REZodedudadData data("earnedPowerXP");
    data.AddPair("category", category);
    data.AddPair("xp", static_cast<long long>(xp));
    data.AddPair("win", 1);
    data.AddPair("reason", "ad_for_bonus_xp");
    // Reported as a whole number, cut toward zero.
    data.AddPair("multiplier", static_cast<int>(multiplier));
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, kBonusXPDestinations);
}
} // namespace

BonusXpAdPopupScreen::BonusXpAdPopupScreen(CGameSystemPointers* pointers)
    : CPopupScreenBase("BonusXpAdPopupScreen", pointers), IAdListener(pointers ? pointers->m_pAdManager : nullptr)
{
    m_fBackdropAlpha = kBackdropAlpha;
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

BonusXpAdPopupScreen::~BonusXpAdPopupScreen()
{
    CObserver<CAdRewardEvent>::Subscribe(nullptr);
    CObserver<CAdWillNotShow>::Subscribe(nullptr);
}

const char* BonusXpAdPopupScreen::CategoryLabel(uint64_t category)
{
    switch (category)
    {
    case ePowerCategory_Track:
        return "Track XP: +";
    case ePowerCategory_Tower:
        return "Tower XP: +";
    case ePowerCategory_Quib:
        return "Quib XP: +";
    case ePowerCategory_Sabotage:
        return "Sabotage XP: +";
    case ePowerCategory_Economy:
        return "Eco XP: +";
    default:
        return "";
    }
}

void BonusXpAdPopupScreen::Init(IScreenData* data)
{
    CPopupScreenBase::Init(data);
    // 1. What the popup draws with.
    for (const char* sheet : {"shared_sheet", "lobby_screen"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    for (const char* font : {kBonusBodyFont, kBonusTitleFont, kBonusLineFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    // 2. Without its offer there is nothing to show.
    const auto* offer = ReceivedData(data);
    if (offer == nullptr)
    {
        LOG_ERROR("Bad screen data");
        // It leaves once its slide-in has started: a close asked for now would be undone by it.
        m_bNoOffer = true;
        return;
    }
    // 3. The offer.
    m_iUniversalXp = offer->universalXp;
    m_fMultiplier = offer->multiplier;
    m_Categories = offer->categories;

    // 4. The panel.
    CTextureManager* textures = m_pTextureManager;
    auto cell = [textures](const char* sheet, const char* frame)
    { return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, frame) : nullptr; };
    auto layout = [textures](const char* file)
    { return textures != nullptr ? textures->LoadCompound(kBonusLayouts, file, true) : nullptr; };
    CBasePositionableObject* root = m_pRoot.get();
    root->AddChild(UIHelpers::CreateBG(CVec2(0.0f, -12.0f), CVec2(320.0f, 160.0f), textures, "shared_sheet", "notes_"));
    root->AddChild(UIHelpers::CreateInset(CVec2(0.0f, -12.0f), CVec2(302.0f, 142.0f), textures, "lobby_screen",
                                          "recess_light_blue"));
    CNineSlice* counter =
        UIHelpers::CreateInset(CVec2(64.0f, 26.0f), CVec2(78.0f, 32.0f), textures, "lobby_screen", "recess_blue");
    counter->SetScale(0.8f, 0.8f);
    root->AddChild(counter);

    auto* close = root->AddChild(
        std::make_unique<CSpriteButton>(m_pInput, "Close", CVec2(), cell("lobby_screen", "small_round_button"), true));
    close->SetScale(1.2f, 1.2f);
    close->SetXY(std::round(-162.0f + close->GetW() * close->GetScale().x * 0.5f), -84.0f);
    close->AddChild(std::make_unique<CSprite>(CVec2(), cell("lobby_screen", "white_close_icon"), false));
    close->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});

    root->AddChild(
        std::make_unique<CTextObject>(CVec2(0.0f, -70.0f), FindFont(kBonusTitleFont), LocalisedText(393, "BONUS XP!")));
    auto* body = root->AddChild(std::make_unique<CTextObject>(
        CVec2(0.0f, -55.0f), FindFont(kBonusBodyFont), LocalisedText(394, "Watch a video to earn bonus power XP:")));
    body->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);

    // 5. One line per category in ascending order, then 6. the universal line below them.
    std::shared_ptr<CFont> lineFont = FindFont(kBonusLineFont);
    float y = kBonusLineTop;
    for (const auto& [category, bonus] : m_Categories)
    {
        const char* label = CategoryLabel(category);
        if (*label == '\0')
            _BRAssert(false, StringHelper::Format("Unhandled power category: %d", static_cast<int>(category)).c_str(),
                      __FILE__, __PRETTY_FUNCTION__, __LINE__);
        CXPDisplayObject* line =
            CXPDisplayObject::Build(bonus.first, 0, 1.0f, CValueDisplay::VALUE_DISPLAY_GROUPED_GREEN,
                                    SPRITE_ALIGNMENT_LEFT, label, lineFont, m_pGamePointers);
        line->SetXY(-95.0f, y);
        line->SetScale(0.8f, 0.8f);
        root->AddChild(line);
        m_Lines.push_back(line);
        y += kBonusLineStep;
    }
    CXPDisplayObject* universal =
        CXPDisplayObject::Build(m_iUniversalXp, 0, 1.0f, CValueDisplay::VALUE_DISPLAY_GROUPED_CYAN,
                                SPRITE_ALIGNMENT_LEFT, "Universal XP: +", lineFont, m_pGamePointers);
    universal->SetXY(-95.0f, y);
    universal->SetScale(0.8f, 0.8f);
    root->AddChild(universal);
    m_Lines.push_back(universal);

    auto* icon =
        root->AddChild(std::make_unique<CCompoundSprite>(CVec2(64.0f, -14.0f), layout("xp_icon_bonus.json"), nullptr));
    if (CAnimationSystem* animation = icon->GetAnimationSystem())
        animation->Play(false);
    CAnimationSystem::AnimateLooping_r(icon);

    // 7. The adverts left: an unset counter shows the configured most.
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    int32_t left = profile ? profile->XpInventory : Powers::Settings::xp_ad_inventory_max;
    if (left == -1)
        left = Powers::Settings::xp_ad_inventory_max;
    m_sAdsLeft = StringHelper::Format("%i Left", left);
    auto* leftText =
        root->AddChild(std::make_unique<CTextObject>(CVec2(64.0f, 26.0f), FindFont(kBonusBodyFont), m_sAdsLeft));
    leftText->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);

    auto* watch = root->AddChild(std::make_unique<CFlashingButton>(m_pInput, "WatchAd", CVec2(105.0f, 67.0f),
                                                                   layout("ad_boost_button.json"), true, "TAP"));
    watch->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
    auto* yes = watch->AddChild(std::make_unique<CTextObject>(CVec2(-26.0f, 0.0f), FindFont(kBonusTitleFont), "YES"));
    yes->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);

    m_pHitArea = root->AddChild(std::make_unique<CBasePositionableObject>());
    m_pHitArea->SetXY(kBonusHitAreaPosition);
    m_pHitArea->SetWH(kBonusHitAreaSize);
}

void BonusXpAdPopupScreen::Uninit()
{
    m_pHitArea = nullptr;
    m_pPendingButton = nullptr;
    m_Lines.clear();
    CPopupScreenBase::Uninit();
}

void BonusXpAdPopupScreen::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_bNoOffer && m_eSubState == SUBSTATE_SHOWN)
        ChangeState(SUBSTATE_HIDING);
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        HandleButton(button->GetName());
    if (m_pRoot)
        m_pRoot->Process_r(time);
}

void BonusXpAdPopupScreen::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN)
        return;
    InputAll(time);
    if (m_pInput == nullptr || m_pHitArea == nullptr || !m_pInput->IsTouch(0, TOUCHSTATE_BEGAN))
        return;
    const STouchInfo* touch = m_pInput->GetTouchInfo(0);
    if (touch == nullptr)
        return;
    // Strictly inside the panel keeps the popup; its border counts as outside.
    m_pRoot->UpdateTransform_r();
    const CVec3 centre = m_pHitArea->GetAbsoluteXYZ();
    const CVec2 scale = m_pHitArea->GetScaleConcat();
    const CVec2 half(m_pHitArea->GetW() * scale.x * 0.5f, m_pHitArea->GetH() * scale.y * 0.5f);
    const CVec2 at = touch->positions[TOUCHTYPE_START];
    const bool inside =
        at.x > centre.x - half.x && at.x < centre.x + half.x && at.y > centre.y - half.y && at.y < centre.y + half.y;
    if (!inside)
        HandleBackButton();
}

bool BonusXpAdPopupScreen::HandleBackButton()
{
    if (m_eSubState != SUBSTATE_SHOWN)
        return false;
    if (CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr)
    {
        profile->XpLastDecline = static_cast<uint64_t>(BRManager::GetTimeMS());
        ++profile->XpDeclinedGames;
    }
    ChangeState(SUBSTATE_HIDING);
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
    return true;
}

void BonusXpAdPopupScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
        m_pPendingButton = button;
    else
        HandleButton(button->GetName());
}

void BonusXpAdPopupScreen::HandleButton(const std::string& name)
{
    if (name == "Close")
        HandleBackButton();
    else if (name == "WatchAd")
        WatchAd();
}

void BonusXpAdPopupScreen::WatchAd()
{
    // 1. Listen for the outcome first: a provider may answer inside the call.
    CObserver<CAdRewardEvent>::Subscribe(m_pEventManager);
    CObserver<CAdWillNotShow>::Subscribe(m_pEventManager);
    // 2. Ask for the advert.
    C_AdHandler* ads = m_pGamePointers ? m_pGamePointers->m_pAdHandler : nullptr;
    const bool asked = ads != nullptr && ads->ShowRewardedAd("bonusxp", "BonusXp_WATCHAD");
    // 3. The offer counts as taken; the popup waits for the outcome.
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (asked && profile != nullptr)
    {
        profile->XpGames = 0;
        profile->XpLastWatch = static_cast<uint64_t>(BRManager::GetTimeMS());
        profile->XpDeclinedGames = 0;
    }
}

void BonusXpAdPopupScreen::HandleEvent(CAdRewardEvent* event, bool& /*handled*/)
{
    if (event == nullptr || event->m_uAmount == 0 || m_bRewarded)
        return;
    m_bRewarded = true;
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr && profile->XpInventory > 0)
        --profile->XpInventory;
    RewardBonusXp();
    if (profile != nullptr)
        profile->Save(m_pFileIO, nullptr);
    if (m_pEventManager != nullptr)
    {
        CBonusXpFromAdEvent granted(m_iUniversalXp, m_fMultiplier, m_Categories);
        m_pEventManager->SendEvent(granted);
    }
}

void BonusXpAdPopupScreen::HandleEvent(CAdWillNotShow* /*event*/, bool& /*handled*/)
{
    ChangeState(SUBSTATE_HIDING);
}

void BonusXpAdPopupScreen::AdEnded(bool /*completed*/, eAdWatchType /*type*/)
{
    ChangeState(SUBSTATE_HIDING);
}

void BonusXpAdPopupScreen::RewardBonusXp()
{
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile == nullptr)
        return;
    // 1.-2. The universal share.
    profile->PowerTrees.AddUniversalPowerXP(m_iUniversalXp);
    ReportBonusEarnedXp("Universal", m_iUniversalXp, m_fMultiplier);
    // 3. Each category in ascending order, with its own multiplier.
    CPowerFactory* powers = m_pGamePointers->m_pPowerFactory;
    for (const auto& [category, bonus] : m_Categories)
    {
        profile->PowerTrees.AddPowerXPForCategory(category, bonus.first);
        const std::string name =
            powers != nullptr ? powers->FlagToString(CPowerFactory::eCategory_Category, category) : std::string();
        ReportBonusEarnedXp(name, bonus.first, bonus.second);
    }
}

std::string BonusXpAdPopupScreen::LocalisedText(uint32_t number, const char* fallback) const
{
    CLoc* loc = m_pGamePointers != nullptr ? m_pGamePointers->m_pLoc : nullptr;
    return LocTextOr(loc, number, fallback);
}

namespace
{
const CScreenRegistration kBonusXpAdPopupScreenRegistration("BonusXpAdPopupScreen", MakeScreen<BonusXpAdPopupScreen>);
} // namespace
