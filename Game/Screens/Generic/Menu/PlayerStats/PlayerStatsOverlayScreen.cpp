#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsOverlayScreen.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Screens/Screens.h"

namespace
{
const char* const kOverlayFont = "vudadure_24_black_stroke";
constexpr float kOverlayBarHeight = 30.0f;
// Slid away, the bar waits this far above its place, clear of the screen's top edge.
constexpr float kOverlayAwayRise = kOverlayBarHeight + 10.0f;
const char* const kCounterLabels[] = {"Medallions", "Energy", "Battle score", "Tokens"};
constexpr float kCounterScale = 0.7f;
const char* const kBuySheet = "shop_currency";
// A buy button stands this far right of its counter's text, measured from the text's edge to the
// button's middle.
constexpr float kBuyButtonGap = 14.0f;
// From the middle of a buy button to the middle of the earn button beside it.
constexpr float kEarnButtonStep = 24.0f;

uint64_t SaturatingAdd(uint64_t total, uint32_t held)
{
    const uint64_t room = std::numeric_limits<uint64_t>::max() - total;
    return held > room ? std::numeric_limits<uint64_t>::max() : total + held;
}
} // namespace

CPlayerStatsOverlayScreen::CPlayerStatsOverlayScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("PlayerStatsOverlayScreen", pointers)
{
}

CPlayerStatsOverlayScreen::~CPlayerStatsOverlayScreen()
{
    m_Root.DeleteChildren();
}

void CPlayerStatsOverlayScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    StartUsingAsset(CAssetBag::ASSET_FONT, kOverlayFont);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, kBuySheet);

    // The totals the profile holds now; the update events keep them current.
    if (const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr)
        ReadProfile(*profile);

    // The bar across the top, a counter in each quarter.
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    m_pBar = new CColouredQuad(CVec2(width * 0.5f, kOverlayBarHeight * 0.5f), CVec2(width, kOverlayBarHeight));
    m_pBar->SetColour(0, 0, 0, 140, COLOURED_CORNER_ALL);
    m_pBar->SetParent(&m_Root);
    std::shared_ptr<CFont> font = m_pFontManager ? m_pFontManager->GetFont(kOverlayFont) : nullptr;
    for (int i = 0; i < COUNTER_COUNT; ++i)
    {
        auto* text = new CTextObject(CounterCentre(i), font, "");
        text->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        text->SetScale(kCounterScale, kCounterScale);
        text->SetParent(&m_Root);
        m_pCounterTexts[i] = text;
    }
    // The buy buttons beside the medallions and the energy, and the earn buttons after them.
    CTextureManager* textures = m_pGamePointers ? m_pGamePointers->m_pTextureManager : nullptr;
    auto frame = [textures](const std::string& name)
    { return textures != nullptr ? textures->GetSpriteInfoPtr(kBuySheet, name) : nullptr; };
    const struct
    {
        CSpriteChangeButton** button;
        const char* name;
        const char* look;
    } buttons[] = {
        {&m_pBuyMedallions, "BuyMedallions", "buy_currency_button"},
        {&m_pBuyEnergy, "BuyEnergy", "buy_currency_button"},
        {&m_pEarnMedallions, "EarnMedallions", "earn_currency_button"},
        {&m_pEarnEnergy, "EarnEnergy", "earn_currency_button"},
    };
    for (const auto& made : buttons)
    {
        auto* button =
            new CSpriteChangeButton(m_pInput, made.name, CVec2(0.0f, kOverlayBarHeight * 0.5f), frame(made.look),
                                    frame(std::string(made.look) + "_pressed"), nullptr, "TAP", true);
        button->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
        button->SetParent(&m_Root);
        *made.button = button;
    }
    RefreshCounters();
    SubscribeAll();
}

void CPlayerStatsOverlayScreen::ReadProfile(const CPlayerProfileV1& profile)
{
    m_uMedallions = profile.Medallions;
    m_uEnergy = profile.m_uEnergy;
    m_uBattleScore = profile.GetPlayerStats(false).Battlescore;
}

void CPlayerStatsOverlayScreen::Uninit()
{
    UnsubscribeAll();
    CQuibsBaseScreen::Uninit();
    m_Root.DeleteChildren();
    m_pBar = nullptr;
    std::fill(std::begin(m_pCounterTexts), std::end(m_pCounterTexts), nullptr);
    m_pBuyMedallions = nullptr;
    m_pBuyEnergy = nullptr;
    m_pEarnMedallions = nullptr;
    m_pEarnEnergy = nullptr;
}

void CPlayerStatsOverlayScreen::SubscribeAll()
{
    if (!m_pEventManager)
        return;
    CObserver<CShowPlayerStatsOverlay>::Subscribe(m_pEventManager);
    CObserver<CMedallionsUpdated>::Subscribe(m_pEventManager);
    CObserver<CEnergyUpdated>::Subscribe(m_pEventManager);
    CObserver<CBattleScoreUpdated>::Subscribe(m_pEventManager);
    CObserver<CShowOverlayBattlescore>::Subscribe(m_pEventManager);
    CObserver<CShowOverlayOpenTokens>::Subscribe(m_pEventManager);
    CObserver<CShowEarnEnergyEvent>::Subscribe(m_pEventManager);
    CObserver<CHideEarnEnergyEvent>::Subscribe(m_pEventManager);
    CObserver<CShowEarnMedallionsEvent>::Subscribe(m_pEventManager);
    CObserver<CHideEarnMedallionsEvent>::Subscribe(m_pEventManager);
    CObserver<CShowBuyInGameCurrencyButtonsEvent>::Subscribe(m_pEventManager);
    CObserver<CHideBuyInGameCurrencyButtonsEvent>::Subscribe(m_pEventManager);
}

void CPlayerStatsOverlayScreen::UnsubscribeAll()
{
    // Each leaves only the manager it joined; a null manager leaves nothing.
    CObserver<CShowPlayerStatsOverlay>::Unsubscribe(CObserver<CShowPlayerStatsOverlay>::GetSubscribedManager());
    CObserver<CMedallionsUpdated>::Unsubscribe(CObserver<CMedallionsUpdated>::GetSubscribedManager());
    CObserver<CEnergyUpdated>::Unsubscribe(CObserver<CEnergyUpdated>::GetSubscribedManager());
    CObserver<CBattleScoreUpdated>::Unsubscribe(CObserver<CBattleScoreUpdated>::GetSubscribedManager());
    CObserver<CShowOverlayBattlescore>::Unsubscribe(CObserver<CShowOverlayBattlescore>::GetSubscribedManager());
    CObserver<CShowOverlayOpenTokens>::Unsubscribe(CObserver<CShowOverlayOpenTokens>::GetSubscribedManager());
    CObserver<CShowEarnEnergyEvent>::Unsubscribe(CObserver<CShowEarnEnergyEvent>::GetSubscribedManager());
    CObserver<CHideEarnEnergyEvent>::Unsubscribe(CObserver<CHideEarnEnergyEvent>::GetSubscribedManager());
    CObserver<CShowEarnMedallionsEvent>::Unsubscribe(CObserver<CShowEarnMedallionsEvent>::GetSubscribedManager());
    CObserver<CHideEarnMedallionsEvent>::Unsubscribe(CObserver<CHideEarnMedallionsEvent>::GetSubscribedManager());
    CObserver<CShowBuyInGameCurrencyButtonsEvent>::Unsubscribe(
        CObserver<CShowBuyInGameCurrencyButtonsEvent>::GetSubscribedManager());
    CObserver<CHideBuyInGameCurrencyButtonsEvent>::Unsubscribe(
        CObserver<CHideBuyInGameCurrencyButtonsEvent>::GetSubscribedManager());
}

void CPlayerStatsOverlayScreen::ChangeState(int32_t state)
{
    if (state != OVERLAY_SHOWN && state != OVERLAY_HIDDEN)
    {
        LOG_ERROR("CPlayerStatsOverlayScreen: no state %d", static_cast<int>(state));
        return;
    }
    m_iState = state;
}

void CPlayerStatsOverlayScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    const float target = m_iState == OVERLAY_SHOWN ? 1.0f : 0.0f;
    const float step = time.fDeltaTime / kSlideTime;
    m_fSlide = m_fSlide < target ? std::min(target, m_fSlide + step) : std::max(target, m_fSlide - step);
    m_Root.SetY(-(1.0f - m_fSlide) * kOverlayAwayRise);
    m_Root.Process_r(time);
}

void CPlayerStatsOverlayScreen::Input(const SGameTime& time)
{
    // Nothing to press while it is away or told to take no input.
    if (!m_bInputEnabled || m_iState != OVERLAY_SHOWN)
        return;
    PlaceBuyButtons();
    if (AreBuyButtonsLive() || IsEarnButtonLive(COUNTER_MEDALLIONS) || IsEarnButtonLive(COUNTER_ENERGY))
        InputAll(time);
}

void CPlayerStatsOverlayScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    for (int counter : {COUNTER_MEDALLIONS, COUNTER_ENERGY})
    {
        if (button == GetEarnButton(counter))
        {
            if (IsEarnButtonLive(counter))
                AskForAdvert(counter);
            return;
        }
    }
    if (!AreBuyButtonsLive())
        return;
    const int counter = button == m_pBuyMedallions ? COUNTER_MEDALLIONS
                        : button == m_pBuyEnergy   ? COUNTER_ENERGY
                                                   : COUNTER_COUNT;
    const char* product = BuyProductFor(counter);
    if (product == nullptr || m_pEventManager == nullptr)
        return;
    // The menu opens the store as its STORE button does, on the product's category; the store's
    // BACK and HOME lead back to the menu.
    m_pEventManager->SendEvent(std::make_unique<CSimulateMenuButtonPressEvent>("Store", product));
}

const char* CPlayerStatsOverlayScreen::BuyProductFor(int counter)
{
    // The cheapest offer of each currency, which every store catalogue of the game holds.
    switch (counter)
    {
    case COUNTER_MEDALLIONS:
        return "HandfulMedallions";
    case COUNTER_ENERGY:
        return "SmallEnergyPotion";
    default:
        return nullptr;
    }
}

void CPlayerStatsOverlayScreen::AskForAdvert(int counter)
{
    const char* reward = EarnRewardFor(counter);
    C_AdHandler* adverts = m_pGamePointers ? m_pGamePointers->m_pAdHandler : nullptr;
    if (reward == nullptr || adverts == nullptr)
        return;
    adverts->ShowRewardedAd(reward, "CurrencyOverlay");
    if (adverts->CanShowAds(reward))
        return;
    // No advert came: the player is told, so the press does not seem lost.
    CBaseScreen* parent = GetParent() ? GetParent() : this;
    if (CBaseScreen* open = parent->GetScreenRecursive("AlertScreen");
        open && open->GetState() != SCREEN_UNLOAD_REQUESTED)
        return;
    if (CQuibsBaseScreen* alert =
            GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
    {
        SAlertScreenData data(nullptr, "NO ADVERT", "No advert is available right now.\nPlease try again later.");
        parent->LoadWithData(alert, data, -10.0f, 0);
    }
}

CSpriteChangeButton* CPlayerStatsOverlayScreen::GetBuyButton(int counter) const
{
    return counter == COUNTER_MEDALLIONS ? m_pBuyMedallions : counter == COUNTER_ENERGY ? m_pBuyEnergy : nullptr;
}

CSpriteChangeButton* CPlayerStatsOverlayScreen::GetEarnButton(int counter) const
{
    return counter == COUNTER_MEDALLIONS ? m_pEarnMedallions : counter == COUNTER_ENERGY ? m_pEarnEnergy : nullptr;
}

const char* CPlayerStatsOverlayScreen::EarnRewardFor(int counter)
{
    return counter == COUNTER_MEDALLIONS ? "medallions" : counter == COUNTER_ENERGY ? "energy" : nullptr;
}

bool CPlayerStatsOverlayScreen::IsMenuIdle() const
{
    const auto* menu = dynamic_cast<const CMainMenuScreen*>(GetParent());
    return menu == nullptr || menu->GetState() == CMainMenuScreen::eMM_Idle;
}

bool CPlayerStatsOverlayScreen::AreBuyButtonsLive() const
{
    return m_bBuyButtonsShown && IsMenuIdle();
}

bool CPlayerStatsOverlayScreen::IsEarnButtonLive(int counter) const
{
    // An advert needs no menu: the screens that show these buttons stand over the menu.
    return counter == COUNTER_MEDALLIONS ? m_bEarnMedallionsShown
           : counter == COUNTER_ENERGY   ? m_bEarnEnergyShown
                                         : false;
}

void CPlayerStatsOverlayScreen::PlaceBuyButtons()
{
    const bool live = AreBuyButtonsLive();
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    for (int counter : {COUNTER_MEDALLIONS, COUNTER_ENERGY})
    {
        CSpriteChangeButton* button = GetBuyButton(counter);
        CSpriteChangeButton* earn = GetEarnButton(counter);
        CTextObject* text = m_pCounterTexts[counter];
        if (button == nullptr || earn == nullptr || text == nullptr)
            continue;
        // The text and the buttons after it are centred together in the counter's quarter.
        const bool earning = IsEarnButtonLive(counter);
        float reach = 0.0f; // from the text's right edge to the last button's right edge
        if (live)
            reach = kBuyButtonGap + button->GetW() * 0.5f;
        if (earning)
            reach = kBuyButtonGap + (live ? kEarnButtonStep : 0.0f) + earn->GetW() * 0.5f;
        text->SetX(width * (0.125f + 0.25f * static_cast<float>(counter)) - reach * 0.5f);
        button->SetX(text->GetX() + text->GetSize().x * text->GetScale().x * 0.5f + kBuyButtonGap);
        button->m_bVisible = live;
        // The earn button follows the buy button, or takes its place when that is away.
        earn->SetX(live ? button->GetX() + kEarnButtonStep : button->GetX());
        earn->m_bVisible = earning;
    }
}

void CPlayerStatsOverlayScreen::Draw()
{
    PlaceBuyButtons();
    if (m_fSlide > 0.0f)
        m_Root.Draw(true);
}

uint64_t CPlayerStatsOverlayScreen::GetShownMedallions() const
{
    return SaturatingAdd(m_uMedallions, m_uHeldMedallions);
}

uint64_t CPlayerStatsOverlayScreen::GetShownEnergy() const
{
    return SaturatingAdd(m_uEnergy, m_uHeldEnergy);
}

CVec2 CPlayerStatsOverlayScreen::CounterCentre(int counter)
{
    // A counter in each quarter of the bar across the top.
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    return CVec2(width * (0.125f + 0.25f * static_cast<float>(counter)), kOverlayBarHeight * 0.5f);
}

const std::string& CPlayerStatsOverlayScreen::GetCounterText(int index) const
{
    static const std::string none;
    return index >= 0 && index < COUNTER_COUNT ? m_sCounterTexts[index] : none;
}

void CPlayerStatsOverlayScreen::RefreshCounters()
{
    const uint64_t values[COUNTER_COUNT] = {GetShownMedallions(), GetShownEnergy(), m_uBattleScore, m_uOpenTokens};
    const bool shown[COUNTER_COUNT] = {true, true, m_bBattleScoreShown, m_bOpenTokensShown};
    for (int i = 0; i < COUNTER_COUNT; ++i)
    {
        m_sCounterTexts[i] = std::string(kCounterLabels[i]) + " " + std::to_string(values[i]);
        if (CTextObject* text = m_pCounterTexts[i])
        {
            text->SetText(m_sCounterTexts[i]);
            text->m_bVisible = shown[i];
        }
    }
}

void CPlayerStatsOverlayScreen::HandleEvent(CShowPlayerStatsOverlay* event, bool& /*handled*/)
{
    m_uHeldMedallions = event->m_uMedallionCounter;
    m_uHeldEnergy = event->m_uEnergyCounter;
    ChangeState(event->m_bShow ? OVERLAY_SHOWN : OVERLAY_HIDDEN);
    RefreshCounters();
}

void CPlayerStatsOverlayScreen::HandleEvent(CMedallionsUpdated* event, bool& /*handled*/)
{
    // A cue to read the profile's figures again; without a profile the event's total stands.
    if (const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr)
        ReadProfile(*profile);
    else
        m_uMedallions = event->m_uTotal;
    RefreshCounters();
}

void CPlayerStatsOverlayScreen::HandleEvent(CEnergyUpdated* event, bool& /*handled*/)
{
    m_uEnergy = event->m_uTotal;
    RefreshCounters();
}

void CPlayerStatsOverlayScreen::HandleEvent(CBattleScoreUpdated* event, bool& /*handled*/)
{
    m_uBattleScore = event->m_uTotal;
    RefreshCounters();
}

void CPlayerStatsOverlayScreen::HandleEvent(CShowOverlayBattlescore* event, bool& /*handled*/)
{
    if (event->m_bShow)
        ShowBattleScore();
    else
        HideBattleScore();
}

void CPlayerStatsOverlayScreen::HandleEvent(CShowOverlayOpenTokens* event, bool& /*handled*/)
{
    m_bOpenTokensShown = event->m_bShow;
    RefreshCounters();
}

void CPlayerStatsOverlayScreen::HandleEvent(CShowEarnEnergyEvent* /*event*/, bool& /*handled*/)
{
    m_bEarnEnergyShown = true;
}

void CPlayerStatsOverlayScreen::HandleEvent(CHideEarnEnergyEvent* /*event*/, bool& /*handled*/)
{
    m_bEarnEnergyShown = false;
}

void CPlayerStatsOverlayScreen::HandleEvent(CShowEarnMedallionsEvent* /*event*/, bool& /*handled*/)
{
    m_bEarnMedallionsShown = true;
}

void CPlayerStatsOverlayScreen::HandleEvent(CHideEarnMedallionsEvent* /*event*/, bool& /*handled*/)
{
    m_bEarnMedallionsShown = false;
}

void CPlayerStatsOverlayScreen::HandleEvent(CShowBuyInGameCurrencyButtonsEvent* /*event*/, bool& /*handled*/)
{
    m_bBuyButtonsShown = true;
}

void CPlayerStatsOverlayScreen::HandleEvent(CHideBuyInGameCurrencyButtonsEvent* /*event*/, bool& /*handled*/)
{
    m_bBuyButtonsShown = false;
}

namespace
{
const CScreenRegistration kPlayerStatsOverlayScreenRegistration("PlayerStatsOverlayScreen",
                                                                MakeScreen<CPlayerStatsOverlayScreen>);
} // namespace
