#include "Game/Screens/Generic/Menu/MainMenuSideButtons.h"

#include <cstdint>
#include <memory>

#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BRCrossPromo.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Social/BREventsPanelManager.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/SpriteButtonFromTexture.h"
#include "Game/Screens/Generic/Menu/DailySpinPopup.h"
#include "Game/Screens/Generic/Menu/MainMenuPlacing.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/ScreenAnchors.h"

namespace
{
const char* const kDailySpinFolder = "Assets/JSON/UILayout/Daily Spin/";
// The boards button's countdown: its right end on the button and its scale.
constexpr float kLeaderboardsTimeRight = 40.0f;
constexpr float kLeaderboardsTimeScale = 0.8f;

using MainMenuPlacing::HalfExtent;
using MainMenuPlacing::kLabelFont;
using MainMenuPlacing::kSmallFont;
using MainMenuPlacing::PlaceAt;
} // namespace

void CMainMenuSideButtons::Build(CBasePositionableObject* quitLayer, CBasePositionableObject* const* sideLayers)
{
    CFontManager* fonts = m_Context.Systems().m_pFontManager;
    CTextureManager* textures = m_Context.Systems().m_pTextureManager;
    auto font = [fonts](const char* name) { return fonts ? fonts->GetFont(name) : nullptr; };
    auto sprite = [textures](const char* sheet, const char* frame, CVec2 at, CBasePositionableObject* parent)
    {
        auto* made = new CSprite(at, textures ? textures->GetSpriteInfoPtr(sheet, frame) : nullptr, false);
        made->SetParent(parent);
        return made;
    };
    auto text = [](std::shared_ptr<CFont> face, const std::string& line, CVec2 at, CBasePositionableObject* parent)
    {
        auto* made = new CTextObject(at, face, line);
        made->SetParent(parent);
        return made;
    };

    // Quit.
    m_Nodes.pQuit = m_Context.MakeSideButton("Quit", "shared_sheet", "sound_white_bg_box", quitLayer);
    ScreenAnchors::Quit = AnchoredPosition(AnchoredPosition::Left, CVec2(20.0f, 54.0f));
    PlaceAt(m_Nodes.pQuit, ScreenAnchors::Quit);
    sprite("lobby_screen", "quit_icon", CVec2(), m_Nodes.pQuit)->SetScale(0.9f, 0.9f);

    // The weekly boards, with their countdown attached so that it is drawn and freed with them.
    CSpriteChangeButton* boards =
        m_Context.MakeSideButton("Leaderboards", "lobby_screen", "side_button", sideLayers[4]);
    m_Nodes.pLeaderboards = boards;
    CVec2 half = HalfExtent(boards);
    ScreenAnchors::Leaderboards =
        AnchoredPosition(AnchoredPosition::Right | AnchoredPosition::Bottom, CVec2(-2.0f - half.x, -70.0f));
    PlaceAt(boards, ScreenAnchors::Leaderboards);
    // The label has two lines, which fill the button's height: the icon sits beside them at the
    // left instead of above (above, the first line was drawn over it).
    CSprite* weeklyIcon = sprite("lobby_screen", "weekly_icon", CVec2(-33.0f, 0.0f), boards);
    weeklyIcon->SetScale(0.65f, 0.65f);
    CTextObject* weekly = text(font(kLabelFont), "WEEKLY\nBOARDS", CVec2(-23.0f, 2.0f), boards);
    weekly->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
    weekly->SetScale(0.72f, 0.72f);
    // The countdown stands along the button's top edge, inside it: below the button it ran into
    // the store button under it.
    m_Nodes.pLeaderboardsTime = text(font(kSmallFont), "", CVec2(kLeaderboardsTimeRight, -22.0f), boards);
    m_Nodes.pLeaderboardsTime->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
    m_Nodes.pLeaderboardsTime->SetScale(kLeaderboardsTimeScale, kLeaderboardsTimeScale);
    m_Nodes.pLeaderboardsMarker = m_Context.MakeNotificationMarker(boards, CVec2(-1.0f, -1.0f));

    // Clans.
    m_Nodes.pGuilds = m_Context.MakeSideButton("Guilds", "lobby_screen", "side_button", sideLayers[3]);
    half = HalfExtent(m_Nodes.pGuilds);
    ScreenAnchors::Guilds =
        AnchoredPosition(AnchoredPosition::Right | AnchoredPosition::Bottom, CVec2(-2.0f - half.x, -125.0f));
    PlaceAt(m_Nodes.pGuilds, ScreenAnchors::Guilds);
    sprite("lobby_screen", "clans_icon", CVec2(0.0f, 5.0f), m_Nodes.pGuilds)
        ->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    text(font(kLabelFont), "CLANS", CVec2(-25.0f, 7.0f), m_Nodes.pGuilds)->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
    m_Nodes.pGuildsMarker = m_Context.MakeNotificationMarker(m_Nodes.pGuilds, CVec2(-1.0f, -1.0f));

    // News: shown only while a panel may be shown (the menu's UpdateEventPanelButton).
    m_Nodes.pEventsPanel = m_Context.MakeSideButton("EventsPanel", "lobby_screen", "news_button", sideLayers[0]);
    half = HalfExtent(m_Nodes.pEventsPanel);
    ScreenAnchors::News =
        AnchoredPosition(AnchoredPosition::Left | AnchoredPosition::Bottom, CVec2(half.x + 2.0f, -125.0f));
    PlaceAt(m_Nodes.pEventsPanel, ScreenAnchors::News);
    text(font(kLabelFont), "NEWS", CVec2(0.0f, 7.0f), m_Nodes.pEventsPanel);
    m_Nodes.pNewsMarker = m_Context.MakeNotificationMarker(m_Nodes.pEventsPanel, CVec2(0.0f, -15.0f));
    m_Nodes.pEventsPanel->m_bVisible = false;

    BuildCrossPromo(sideLayers[4]);
    BuildDailySpin(sideLayers[2]);

    // The hall of fame.
    m_Nodes.pHallOfFame = m_Context.MakeSideButton("OpenHallOfFame", "lobby_screen", "side_button", sideLayers[5]);
    half = HalfExtent(m_Nodes.pHallOfFame);
    ScreenAnchors::OpenHallOfFame =
        AnchoredPosition(AnchoredPosition::Right | AnchoredPosition::Bottom, CVec2(-2.0f - half.x, -180.0f));
    PlaceAt(m_Nodes.pHallOfFame, ScreenAnchors::OpenHallOfFame);
    // As on the boards button, the two-line label fills the height: the icon stands beside it.
    CSprite* fameIcon = sprite("br_open_badges", "br_open_icon", CVec2(-30.0f, 0.0f), m_Nodes.pHallOfFame);
    fameIcon->SetScale(0.6f, 0.6f);
    CTextObject* fame = text(font(kLabelFont), "HALL OF\nFAME", CVec2(10.0f, 2.0f), m_Nodes.pHallOfFame);
    fame->SetScale(0.72f, 0.72f);
}

void CMainMenuSideButtons::SetLeaderboardsTime(const std::string& text)
{
    CTextObject* time = m_Nodes.pLeaderboardsTime;
    if (time == nullptr || time->GetText() == text)
        return;
    time->SetText(text);
    time->SetScale(kLeaderboardsTimeScale, kLeaderboardsTimeScale);
    const CSpriteChangeButton* boards = m_Nodes.pLeaderboards;
    if (boards == nullptr || boards->GetScale().x <= 0.0f)
        return;
    // The button's width is as drawn, at its scale; the countdown stands in its unscaled units.
    const float half = 0.5f * boards->GetW() / boards->GetScale().x;
    time->ScaleToFit(kLeaderboardsTimeRight + half - 4.0f, 0.0f);
}

void CMainMenuSideButtons::RefreshDailySpin()
{
    const CPlayerProfileV1* profile = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pPlayerProfile : nullptr;
    CCompoundSpriteButton* button = m_Nodes.pDailySpin;
    CTextObject* time = m_Nodes.pDailySpinTime;
    if (!button || !time || !profile)
        return;
    CAnimationSystem* animation = button->GetAnimationSystem();
    const uint32_t mode = animation ? animation->GetPlayMode() : 0;
    const bool playing = mode >= 1 && mode <= 5;
    CTextureManager* textures = m_Context.Systems().m_pTextureManager;
    const auto reload = [textures, button](const char* file)
    {
        if (SCompoundSprite* layout = textures ? textures->LoadCompound(kDailySpinFolder, file, true) : nullptr)
            button->Load(layout, true, true);
        return button->GetAnimationSystem();
    };
    // A spin waiting: the wheel turns and says so; otherwise it counts down to the next one.
    if (profile->HasSpin())
    {
        if (time->GetText() != "SPIN!")
            time->SetText("SPIN!");
        if (!playing)
        {
            reload("vornix_spin_button_ready.json");
            button->PlayLoopingRecursive(0.0f);
        }
    }
    else if (const uint64_t ms = profile->MSToNextSpin(); ms > 0)
    {
        const std::string left = m_Context.Systems().m_pLoc
                                     ? m_Context.Systems().m_pLoc->GetTimeDisplay(static_cast<int64_t>(ms / 1000))
                                     : std::string();
        if (time->GetText() != left)
            time->SetText(left);
        if (playing)
        {
            if (CAnimationSystem* still = reload("vornix_spin_button.json"))
                still->Reset();
        }
    }
    button->m_bVisible = DailySpinPopup::Settings::Enabled;
}

void CMainMenuSideButtons::BuildCrossPromo(CBasePositionableObject* layer)
{
    BRManager* manager = BRManager::GetManager();
    const BRCrossPromo* promos = manager ? manager->GetCrossPromo() : nullptr;
    const BRCrossPromo::SPromotion* promo = promos ? promos->GetPromotionWithTag("small") : nullptr;
    if (!promo || !layer)
        return;
    m_Context.m_Screen.StartUsingAsset(CAssetBag::ASSET_TEXTURE, promo->textureName);
    m_Nodes.pCrossPromo = new CSpriteButtonFromTexture(m_Context.Systems().m_pInput, "CrossPromo", CVec2(),
                                                       promo->textureName, m_Context.Systems().m_pTextureManager, true);
    m_Nodes.pCrossPromo->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, &m_Context.m_Screen});
    m_Nodes.pCrossPromo->SetParent(layer);
    ScreenAnchors::CrossPromo =
        AnchoredPosition(AnchoredPosition::Right, CVec2(-50.0f, MainMenuPlacing::HalfH() - 60.0f));
    PlaceAt(m_Nodes.pCrossPromo, ScreenAnchors::CrossPromo);
    m_sCrossPromoLink = promo->link;
}

void CMainMenuSideButtons::BuildDailySpin(CBasePositionableObject* layer)
{
    CTextureManager* textures = m_Context.Systems().m_pTextureManager;
    SCompoundSprite* layout =
        textures ? textures->LoadCompound(kDailySpinFolder, "vornix_spin_button.json", true) : nullptr;
    if (!layout || !layer)
        return;
    CCompoundSpriteButton* button =
        new CCompoundSpriteButton(m_Context.Systems().m_pInput, "DailySpin", CVec2(), layout, true);
    m_Nodes.pDailySpin = button;
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, &m_Context.m_Screen});
    button->SetParent(layer);
    const CVec2 half = HalfExtent(button);
    ScreenAnchors::DailySpin =
        AnchoredPosition(AnchoredPosition::Right | AnchoredPosition::Bottom, CVec2(-1.0f - half.x, -180.0f));
    PlaceAt(button, ScreenAnchors::DailySpin);
    button->m_bVisible = DailySpinPopup::Settings::Enabled;
    auto* stopwatch = new CSprite(
        CVec2(-23.0f, 1.0f), textures ? textures->GetSpriteInfoPtr("lobby_screen", "lobby_stopwatch") : nullptr, false);
    stopwatch->SetScale(0.5f, 0.5f);
    stopwatch->SetParent(button);
    m_Nodes.pDailySpinTime = new CTextObject(
        CVec2(-13.0f, 5.0f),
        m_Context.Systems().m_pFontManager ? m_Context.Systems().m_pFontManager->GetFont(kSmallFont) : nullptr, "0");
    m_Nodes.pDailySpinTime->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
    m_Nodes.pDailySpinTime->SetParent(button);
}

void CMainMenuSideButtons::UpdateNews()
{
    CSpriteChangeButton* button = m_Nodes.pEventsPanel;
    if (!button)
        return;
    // 1. Live panels whose images are all here.
    const BREventsPanelManager* panels =
        m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pEventsPanelManager : nullptr;
    const CPlayerProfileV1* profile = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pPlayerProfile : nullptr;
    const bool active = BRManager::IsServerTimeAvailable() && panels && panels->HasActivePanels();
    const bool loaded = active && panels->GetAllActivePanelTexturesDownloaded();

    // 2. One of them this player may see: its event asks for no product the player lacks and is
    // not hidden by one the player owns.
    bool qualified = false;
    if (active && loaded)
    {
        const CSpecialEvents* events = CSpecialEvents::Get();
        for (const BREventPanelData& panel : panels->GetActivePanels(20))
        {
            const auto* event = events ? dynamic_cast<const CVornixSpecialEvents::VornixSpecialEvent*>(
                                             events->FindEventByIdTimeIndependent(panel.id))
                                       : nullptr;
            const auto owns = [profile](const std::string& product)
            { return profile && profile->IsFeaturePurchased(product); };
            if (!event || ((event->RequiredProductID.empty() || owns(event->RequiredProductID)) &&
                           (event->RestrictedProductID.empty() || !owns(event->RestrictedProductID))))
            {
                qualified = true;
                break;
            }
        }
    }

    // 3. and 4. The button, and its marker while the news is unseen.
    const bool show = active && loaded && qualified;
    button->m_bVisible = show;
    button->SetDisabled(!show);
    if (CCompoundSprite* marker = m_Nodes.pNewsMarker)
        marker->m_bVisible =
            show && profile && static_cast<uint32_t>(profile->NewsContentHash) != panels->GetPanelChecksum();
}
