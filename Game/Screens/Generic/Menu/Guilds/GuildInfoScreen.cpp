#include "Game/Screens/Generic/Menu/Guilds/GuildInfoScreen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Objects/TickerTextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"
#include "Game/Objects/Guilds/Guild.h"
#include "Game/Objects/Guilds/GuildStorage.h"
#include "Game/Objects/Profile/Badges/Badges.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildSymbolCreatorScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/JoinGuildAction.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kHubClansFolder = "Assets/JSON/UILayout/Clans/";
constexpr const char* kHubMainMenuFolder = "Assets/JSON/UILayout/Main Menu/";
constexpr const char* kHubFont = "vudadure_30_black_stroke";
constexpr float kHubTitleBarHeight = 70.0f;
constexpr float kHubTitleBarTop = 43.0f;
constexpr float kHubSideColumnWidth = 105.0f;
constexpr float kHubSideButtonStep = 46.0f;
constexpr uint64_t kHubClanStoreTag = 1024;

bool HubHasBits(int32_t perms, int32_t bits)
{
    return (perms & bits) == bits;
}

std::string HubPermissionText(int32_t level)
{
    return NGuild::EPermissions::GetGuildRankFromPermissions(level) + ":" + std::to_string(level);
}

// The profile's newest join record, when there is one.
const SGuildJoinInfo* HubNewestJoin(const CPlayerProfileV1* profile)
{
    return profile != nullptr && !profile->Guilds.empty() ? &profile->Guilds.front() : nullptr;
}

CExplodedPoppingObject* HubMakeGroup(CGameSystemPointers* pointers, CBasePositionableObject* parent)
{
    auto* group = parent->AddChild(std::make_unique<CExplodedPoppingObject>(
        pointers, CExplodedPoppingObject::POP_RANDOM, 0.2f, POPPED_OUT, static_cast<TRANSITION_TYPE>(6),
        static_cast<TRANSITION_TYPE>(0), 0.2f));
    return group;
}

CColouredButton* HubTransparentButton(CGameSystemPointers* pointers, IButtonDelegate* listener, const std::string& name,
                                      CVec2 position, CVec2 size, CBasePositionableObject* parent)
{
    auto* button = parent->AddChild(
        std::make_unique<CColouredButton>(pointers ? pointers->m_pInput : nullptr, name, position, size, false));
    button->SetColour(CRGBA(255, 255, 255, 0), COLOURED_CORNER_ALL);
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, listener});
    button->SetXY(position);
    return button;
}
// A node wrapped by its popping group moves through its wrapper.
void HubPlaceWrapped(CBasePositionableObject* node, CVec2 position)
{
    CBasePositionableObject* parent = node->GetParent();
    if (parent != nullptr && dynamic_cast<CPoppingObject*>(parent) != nullptr)
        parent->SetXY(position);
    else
        node->SetXY(position);
}
} // namespace

CGuildInfoScreen::CGuildInfoScreen(CGameSystemPointers* pointers) : CGenericInfoScreen("GuildInfoScreen", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = 0.0f;
}

CGuildInfoScreen::~CGuildInfoScreen() = default;

// --- Set-up ---

void CGuildInfoScreen::Init(IScreenData* data)
{
    auto* hubData = ReceivedData(data);
    // 1. The base, the regions, the clan.
    CGenericInfoScreen::Init(data);
    if (hubData == nullptr)
    {
        BR_ASSERT(false, "CGuildInfoScreen - no screen data provided");
        return;
    }
    CalculateScreenPoints();
    sGuildInfo = hubData->sGuildInfo;
    bFromGuildList = hubData->bFromGuildList;

    // 2. The sheets; the round home and back buttons' faces are drawn from the battle cards' sheet.
    for (const char* sheet : {"lobby_screen", "clan_symbol", "clans_sheet", "reward_badges", "battle_cards"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);

    // 3. The element groups.
    for (int32_t bit : {2, 4, 8, 16})
        m_PoppingObjects[bit] = HubMakeGroup(m_pGamePointers, m_pRootNode);

    // 4. The scene.
    BuildHeader();

    // 5. The spinner.
    CreateSpinner("Loading clan...", "lobby_screen", "loading_wheel", "clans_sheet", "how_to");
    CGenericInfoScreen::ShowSpinner(true, false, "Loading...");

    // The title banner lies over everything else.
    m_pRootNode->RemoveChild(m_PoppingObjects[16]);
    m_pRootNode->AddChild(m_PoppingObjects[16]);

    // 6. The clan.
    RequestGuildInfo(true, false);

    // 7. Every event but the join result (subscribed with a join) and the notification.
    CObserver<NGuild::CLeaveGuildResultEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CLocalGuildInfoModifiedEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CLocalGuildSpinnerEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CLocalGuildErrorEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CLocalGuildInfoInvalidatedEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CRemoteGuildSelectedEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CRemoteGuildLoadedEvent>::Subscribe(m_pEventManager);
    CObserver<NGuild::CRemoteGuildClosedEvent>::Subscribe(m_pEventManager);
}

void CGuildInfoScreen::BuildHeader()
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float width = static_cast<float>(display->screenWidth.load());
    const float height = static_cast<float>(display->screenHeight.load());
    CGameSystemPointers* p = m_pGamePointers;
    CExplodedPoppingObject* header = m_PoppingObjects[2];

    // The clip across the visible screen.
    m_pClipNode = m_pRootNode->AddChild(std::make_unique<CScissorObject>(
        CVec2(-(m_fBackgroundWidth - width) / 2.0f, 0.0f), CVec2(m_fBackgroundWidth, height)));

    // The top bar's background, stretched across the visible width.
    CCompoundSprite* bar =
        CardPopupParts::Layout(p, kHubMainMenuFolder, "info_bar_bg.json", m_pRootNode,
                               CVec2(width / 2.0f, display->uiParadigm == UIParadigm_Phone ? 32.0f : 0.0f));
    CTextureManager* textures = p ? p->m_pTextureManager : nullptr;
    const SSpriteInfo* curve = textures ? textures->GetSpriteInfoPtr("shared_sheet", "info_bar_bg_curve") : nullptr;
    CSprite probe(CVec2(), curve, false);
    if (probe.GetW() > 0.0f)
        bar->SetScale(m_fBackgroundWidth / (2.0f * probe.GetW()), 1.0f);

    // The title banner, drawn last.
    m_pTitleBanner = new CBasePositionableObject();
    m_pTitleBanner->SetXY(width / 2.0f, 25.0f);
    m_PoppingObjects[16]->AddChild(m_pTitleBanner);
    m_PoppingObjects[16]->AddItem(m_pTitleBanner);
    m_pBannerLeft = CardPopupParts::Sprite(p, "clans_sheet", "clans_top_banner_end", m_pTitleBanner);
    m_pBannerMid = CardPopupParts::Sprite(p, "clans_sheet", "clans_top_banner_mid", m_pTitleBanner);
    m_pBannerRight = CardPopupParts::Sprite(p, "clans_sheet", "clans_top_banner_end", m_pTitleBanner);
    m_pBannerRight->SetScaleX(-1.0f);
    m_pTitleText = CardPopupParts::Text(p, kHubFont, "", m_pTitleBanner, CVec2(0.0f, -5.0f));

    // The header's anchor at region 0, holding regions 1 to 7.
    const SRect title = m_ScreenPoints[0];
    m_pHeaderAnchor = header->AddChild(std::make_unique<CBasePositionableObject>());
    m_pHeaderAnchor->SetXY(title.x, title.y);
    header->AddItem(m_pHeaderAnchor);
    const auto local = [&](int32_t region)
    {
        const SRect r = m_ScreenPoints[region];
        return CVec2(r.x - title.x + r.width / 2.0f, r.y - title.y + r.height / 2.0f);
    };
    const auto size = [&](int32_t region)
    { return CVec2(m_ScreenPoints[region].width, m_ScreenPoints[region].height); };
    const auto inset = [&](int32_t region)
    {
        CBasePositionableObject* box =
            UIHelpers::CreateInset(local(region), size(region), textures, "lobby_screen", "recess_blue");
        m_pHeaderAnchor->AddChild(box);
        box->SetXY(local(region));
        return box;
    };

    CColouredButton* symbol = HubTransparentButton(p, this, "Symbol", local(1), size(1), m_pHeaderAnchor);
    m_pSymbolButton = symbol;
    m_pSymbolParent = symbol;
    SetSymbol(sGuildInfo);

    CBasePositionableObject* members = inset(3);
    CardPopupParts::Sprite(p, "clans_sheet", "clans_member_icon", members, CVec2(-13.0f, 0.0f));
    m_pMemberCountText = CardPopupParts::Text(p, kHubFont, "", members, CVec2(8.0f, 0.0f));

    CBasePositionableObject* score = inset(4);
    CFontManager* fonts = p ? p->m_pFontManager : nullptr;
    m_pScoreDisplay = score->AddChild(std::make_unique<CValueDisplay>(
        0, fonts ? fonts->GetFont("vudadure_30_grey_stroke") : nullptr, p, SPRITE_ALIGNMENT_CENTRE,
        SPRITE_ALIGNMENT_LEFT, static_cast<CValueDisplay::eValueDisplayType>(11), "", "", false));
    // The display raises this font's digits for a face that draws them low; ours draws them on the
    // line, so the number would ride high in its box: the display goes down by that much and the
    // key stays on the box's middle.
    const float raised = m_pScoreDisplay->GetText()->GetY();
    m_pScoreDisplay->SetY(-raised);
    if (CSprite* key = m_pScoreDisplay->GetIcon())
        key->SetY(key->GetY() + raised);

    m_pLeaderInset = inset(5);
    m_pLeaderIcon = CardPopupParts::Sprite(p, "clans_sheet", "clans_leader_icon", m_pLeaderInset,
                                           CVec2(-size(5).x / 2.0f + 12.0f, 0.0f));
    FitLeaderTicker(size(5).x);

    m_pMottoInset = inset(7);
    m_pMottoText = CardPopupParts::Text(p, kHubFont, "", m_pMottoInset, CVec2(10.0f, 0.0f));
    m_pEditField = m_pMottoText;
    m_pMottoButton = HubTransparentButton(p, this, "Motto_Edit", local(7), size(7), m_pHeaderAnchor);

    // The options button at the top right, in its region at the end of the values' row.
    m_pOptionsAnchor = header->AddChild(std::make_unique<CBasePositionableObject>());
    m_pOptionsAnchor->SetXY(OptionsAnchorPosition());
    header->AddItem(m_pOptionsAnchor);
    auto* options = CardPopupParts::SpriteButton(p, this, "Options", "clans_sheet", "clans_settings_icon",
                                                 m_pOptionsAnchor, CVec2());
    m_pOptionsButton = options;
    m_pOptionsIcon = options;
    PlaceOptionsButton();

    // The content box and the strip inset.
    const SRect content = m_ScreenPoints[10];
    auto* contentAnchor = header->AddChild(std::make_unique<CBasePositionableObject>());
    contentAnchor->SetXY(content.x + content.width / 2.0f, content.y + content.height / 2.0f);
    header->AddItem(contentAnchor);
    CCompoundSprite* box = CardPopupParts::Layout(p, kHubClansFolder, "player_box.json", contentAnchor);
    if (box->GetW() > 0.0f && box->GetH() > 0.0f)
        box->SetScale(content.width / box->GetW(), content.height / box->GetH());
    m_pPlayerBox = contentAnchor;
    m_pPlayerBox->SetWH(CVec2(content.width, content.height));

    const SRect strip = m_ScreenPoints[9];
    m_pStripInset = UIHelpers::CreateInset(CVec2(strip.x + strip.width / 2.0f, strip.y + strip.height / 2.0f),
                                           CVec2(strip.width, strip.height), textures, "lobby_screen", "recess_blue");
    m_PoppingObjects[4]->AddChild(m_pStripInset);
    m_pStripInset->SetXY(strip.x + strip.width / 2.0f, strip.y + strip.height / 2.0f);
    m_PoppingObjects[4]->AddItem(m_pStripInset);

    // The back (or home) button at the bottom left, over the content.
    m_pBackAnchor = header->AddChild(std::make_unique<CBasePositionableObject>());
    m_pBackAnchor->SetXY(30.0f, height - 30.0f);
    header->AddItem(m_pBackAnchor);
    SetBackButtonFace(bFromGuildList);

    // The side buttons' parent.
    m_pSideButtonParent = m_PoppingObjects[8];

    for (const auto& [bit, group] : m_PoppingObjects)
        group->PopIn(0.0f);
}

void CGuildInfoScreen::SetBackButtonFace(bool back)
{
    if (m_pBackAnchor == nullptr)
        return;
    if (m_pBackButton != nullptr)
    {
        CBasePositionableObject* old = m_pBackButton;
        vObjects.erase(std::remove(vObjects.begin(), vObjects.end(), old), vObjects.end());
        m_pBackAnchor->RemoveChild(m_pBackButton);
        m_pBackButton->DeleteChildren();
        delete m_pBackButton;
    }
    m_pBackButton = CardPopupParts::FlashingButton(m_pGamePointers, this, "Back", kHubMainMenuFolder,
                                                   back ? "back_button_round.json" : "home_button_round.json",
                                                   m_pBackAnchor, CVec2());
    vObjects.push_back(m_pBackButton);
}

void CGuildInfoScreen::SetSymbol(const NGuild::SGuildInfo& guild)
{
    if (m_pSymbolParent == nullptr)
        return;
    if (m_pSymbol != nullptr)
    {
        m_pSymbolParent->RemoveChild(m_pSymbol);
        m_pSymbol->DeleteChildren();
        delete m_pSymbol;
    }
    m_pSymbol = guild.sMetadata.Symbol.CreateGuildSymbol(m_pTextureManager, NGuild::SGuildSymbol::EColour::LIGHT);
    if (m_pSymbol == nullptr)
        return;
    m_pSymbol->SetScale(0.9f, 0.9f);
    m_pSymbolParent->AddChild(m_pSymbol);
}

void CGuildInfoScreen::LayOutTitle(const std::string& title)
{
    if (m_pTitleText == nullptr)
        return;
    m_pTitleText->SetText(title);
    FitTitleBanner();
}

void CGuildInfoScreen::FitTitleBanner()
{
    // The title's width is known only once its font has loaded, so this runs every frame too.
    GuildScreenParts::FitBanner(
        {.left = m_pBannerLeft, .mid = m_pBannerMid, .right = m_pBannerRight, .title = m_pTitleText});
}

void CGuildInfoScreen::Uninit()
{
    m_pFetchTask.reset();
    m_pSyncTask.reset();
    CObserver<NGuild::CJoinGuildResultEvent>::Unsubscribe(m_pEventManager);
    CObserver<NGuild::CLeaveGuildResultEvent>::Unsubscribe(m_pEventManager);
    CObserver<NGuild::CLocalGuildInfoModifiedEvent>::Unsubscribe(m_pEventManager);
    CObserver<NGuild::CLocalGuildSpinnerEvent>::Unsubscribe(m_pEventManager);
    CObserver<NGuild::CLocalGuildErrorEvent>::Unsubscribe(m_pEventManager);
    CObserver<NGuild::CLocalGuildInfoInvalidatedEvent>::Unsubscribe(m_pEventManager);
    CObserver<NGuild::CRemoteGuildSelectedEvent>::Unsubscribe(m_pEventManager);
    CObserver<NGuild::CRemoteGuildLoadedEvent>::Unsubscribe(m_pEventManager);
    CObserver<NGuild::CRemoteGuildClosedEvent>::Unsubscribe(m_pEventManager);
    ForgetSideButtons();
    m_PoppingObjects.clear();
    CGenericInfoScreen::Uninit();
}

// --- Layout ---

void CGuildInfoScreen::CalculateScreenPoints()
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float width = static_cast<float>(display->screenWidth.load());
    const float height = static_cast<float>(display->screenHeight.load());
    const float left = 127.0f;
    const float contentWidth = width - left - m_fMargin;
    const float valuesX = left + kHubTitleBarHeight + m_fGap;
    const float valuesWidth = contentWidth - kHubTitleBarHeight - m_fGap;
    const float cell = (valuesWidth - 30.0f - 3.0f * m_fGap) / 3.0f;
    const float stripTop = height - 48.0f;
    const float contentTop = kHubTitleBarTop + kHubTitleBarHeight + 10.0f;

    m_ScreenPoints.clear();
    m_ScreenPoints[0] = {left, kHubTitleBarTop, contentWidth, kHubTitleBarHeight};
    m_ScreenPoints[1] = {left, kHubTitleBarTop, kHubTitleBarHeight, kHubTitleBarHeight};
    m_ScreenPoints[2] = {valuesX, kHubTitleBarTop, valuesWidth, 30.0f};
    m_ScreenPoints[3] = {valuesX, kHubTitleBarTop, cell, 30.0f};
    m_ScreenPoints[4] = {valuesX + cell + m_fGap, kHubTitleBarTop, cell, 30.0f};
    m_ScreenPoints[5] = {valuesX + 2.0f * (cell + m_fGap), kHubTitleBarTop, cell, 30.0f};
    m_ScreenPoints[6] = {valuesX + valuesWidth - 30.0f, kHubTitleBarTop, 30.0f, 30.0f};
    m_ScreenPoints[7] = {valuesX, kHubTitleBarTop + 30.0f + m_fGap, valuesWidth, kHubTitleBarHeight - 30.0f - m_fGap};
    m_ScreenPoints[8] = {m_fMargin, kHubTitleBarTop, kHubSideColumnWidth, 40.0f};
    m_ScreenPoints[9] = {left, stripTop, contentWidth, 30.0f};
    m_ScreenPoints[10] = {left, contentTop, contentWidth, stripTop - 20.0f - contentTop};
    m_iComputed = static_cast<int32_t>(contentWidth);
    mScreenPoints = m_ScreenPoints;
}

CVec2 CGuildInfoScreen::OptionsAnchorPosition() const
{
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    return CVec2(width - 60.0f, m_ScreenPoints.at(0).y + kHubTitleBarHeight / 2.0f);
}

void CGuildInfoScreen::PlaceOptionsButton()
{
    auto* button = dynamic_cast<CBasePositionableObject*>(m_pOptionsButton);
    if (m_pOptionsAnchor == nullptr || button == nullptr)
        return;
    HubPlaceWrapped(m_pOptionsAnchor, OptionsAnchorPosition());
    const SRect region = m_ScreenPoints.at(6);
    button->SetXY(CVec2(region.x + region.width / 2.0f, region.y + region.height / 2.0f) - OptionsAnchorPosition());
}

void CGuildInfoScreen::FitLeaderTicker(float regionWidth)
{
    if (m_pLeaderInset == nullptr)
        return;
    // The ticker's window is fixed when it is made, so a new width takes a new ticker.
    std::string name;
    if (m_pLeaderText != nullptr)
    {
        name = m_pLeaderText->GetText();
        m_pLeaderInset->RemoveChild(m_pLeaderText);
        delete m_pLeaderText;
    }
    CFontManager* fonts = m_pGamePointers ? m_pGamePointers->m_pFontManager : nullptr;
    auto* ticker = new CTickerTextObject(fonts ? fonts->GetFont(kHubFont) : nullptr, name, regionWidth - 25.0f, 30.0f);
    // A name that fits stands still; only a longer one scrolls.
    ticker->m_bStaticWhenFits = true;
    m_pLeaderText = ticker;
    // The window is centred on the ticker: 10 right of the inset's centre it lies between the
    // leader icon and the inset's right edge, where the options button stands beside it.
    m_pLeaderText->SetXY(10.0f, 0.0f);
    m_pLeaderInset->AddChild(m_pLeaderText);
}

void CGuildInfoScreen::RefitHeader()
{
    if (m_pHeaderAnchor == nullptr)
        return;
    const SRect title = m_ScreenPoints[0];
    m_pHeaderAnchor->SetXY(title.x, title.y);
    const auto local = [&](int32_t region)
    {
        const SRect r = m_ScreenPoints[region];
        return CVec2(r.x - title.x + r.width / 2.0f, r.y - title.y + r.height / 2.0f);
    };
    const auto size = [&](int32_t region)
    { return CVec2(m_ScreenPoints[region].width, m_ScreenPoints[region].height); };
    // 1. The leader's inset and ticker over region 5.
    if (m_pLeaderInset != nullptr)
    {
        m_pLeaderInset->SetXY(local(5));
        m_pLeaderInset->SetWH(size(5));
        if (m_pLeaderIcon != nullptr)
            m_pLeaderIcon->SetX(-size(5).x / 2.0f + 12.0f);
        FitLeaderTicker(size(5).x);
    }
    // 2. The motto, its inset and its button over region 7.
    if (m_pMottoInset != nullptr)
    {
        m_pMottoInset->SetXY(local(7));
        m_pMottoInset->SetWH(size(7));
    }
    if (auto* button = dynamic_cast<CBasePositionableObject*>(m_pMottoButton); button != nullptr)
    {
        button->SetXY(local(7));
        button->SetWH(size(7));
    }
    // 3. The options button over region 6.
    PlaceOptionsButton();
}

void CGuildInfoScreen::ResizeResponse()
{
    RefitHeader();
    if (m_pPlayerBox != nullptr)
    {
        const SRect content = m_ScreenPoints[10];
        HubPlaceWrapped(m_pPlayerBox, CVec2(content.x + content.width / 2.0f, content.y + content.height / 2.0f));
        m_pPlayerBox->SetWH(CVec2(content.width, content.height));
    }
    if (m_pStripInset != nullptr)
    {
        const SRect strip = m_ScreenPoints[9];
        HubPlaceWrapped(m_pStripInset, CVec2(strip.x + strip.width / 2.0f, strip.y + strip.height / 2.0f));
        m_pStripInset->SetWH(CVec2(strip.width, strip.height));
    }
    for (CBaseScreen* screen : {m_pCurrentScreen, m_pPendingScreen})
    {
        if (CGenericInfoSubScreen* sub = SubScreenOf(screen))
            sub->ResizeResponse();
    }
}

void CGuildInfoScreen::ShowBaseElements(uint32_t mask, bool hideOthers)
{
    for (const auto& [bit, group] : m_PoppingObjects)
    {
        const bool keptByFlag = !hideOthers && (bit == 2 || bit == 8 || bit == 16);
        const bool show = (mask & static_cast<uint32_t>(bit)) != 0 || keptByFlag;
        const ePoppingState state = group->GetPoppingState();
        if (show && state != POPPED_IN && state != POPPING_IN)
            group->PopIn(0.0f);
        else if (!show && state != POPPED_OUT && state != POPPING_OUT)
            group->PopOut(0.0f);
    }
}

// --- Per frame ---

void CGuildInfoScreen::Process(const SGameTime& time)
{
    // 1. The base; the title banner fitted to its title.
    CGenericInfoScreen::Process(time);
    FitTitleBanner();

    // 2. A refresh asked for waits for the spinner, and for the least time between fetches.
    dSinceLastFetch += time.fDeltaTime;
    if (bRefreshPending && !IsSpinnerShowing() && dSinceLastFetch >= kMinRefreshIntervalSeconds)
        RequestGuildInfo(false, false);

    // 3. The poll timer.
    dPollCountdown -= time.fDeltaTime;
    if (dPollCountdown < 0.0)
    {
        dPollCountdown = static_cast<double>(NGuild::SSettings::uiInfoPollMS) / 1000.0;
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(std::make_unique<NGuild::CLocalGuildInfoInvalidatedEvent>());
    }

    // 4. The repair first, 5. then the fetch.
    if (m_pSyncTask != nullptr && m_pSyncTask->Update())
    {
        std::shared_ptr<NGuild::CSyncLocalGuildState> finished = std::move(m_pSyncTask);
        ProcessPlayerGuildStateResult(*finished);
    }
    if (m_pFetchTask != nullptr && m_pFetchTask->Update())
    {
        m_pFetchTask.reset();
        ProcessGuildInfo();
    }

    // 6. The applications badge.
    if (m_pBadgeText != nullptr && m_pBadgeCircle != nullptr)
    {
        const auto pending =
            std::count_if(sGuildInfo.mMembers.begin(), sGuildInfo.mMembers.end(),
                          [](const auto& entry) { return entry.second.ePermissions == NGuild::EPermissions::PENDING; });
        if (pending > 0)
            m_pBadgeText->SetText(StringHelper::Format("%lu", static_cast<unsigned long>(pending)));
        m_pBadgeCircle->m_bVisible = pending > 0;
    }
}

void CGuildInfoScreen::Draw()
{
    // The banner is the root's last child, so it is drawn last.
    CGenericInfoScreen::Draw();
}

// --- Refresh and repair ---

void CGuildInfoScreen::RequestGuildInfo(bool resetShown, bool force)
{
    // 1. No clan: nothing to fetch.
    if (sGuildInfo.sGuildID.empty())
    {
        if (GetScreenRecursive("AlertScreen") == nullptr)
            ShowErrorPopup("Failed to get Clan data.", NGuild::EError::ERR_GUILD_BAD_PARAMETERS, "_Close");
        return;
    }
    // 2. One fetch at a time; a repair holds back all but a forced one.
    if (m_pFetchTask != nullptr || (m_pSyncTask != nullptr && !force))
        return;
    // 3. The poll starts again.
    bRefreshPending = false;
    dPollCountdown = static_cast<double>(NGuild::SSettings::uiInfoPollMS) / 1000.0;
    // 4. What the header shows now.
    sShownGuildInfo = resetShown ? NGuild::SGuildInfo() : sGuildInfo;
    // 5. The chain.
    dSinceLastFetch = 0.0;
    m_pFetchTask = MakeFetchTask();
    if (m_pFetchTask != nullptr)
        m_pFetchTask->Start();
}

std::shared_ptr<TaskBase> CGuildInfoScreen::MakeFetchTask()
{
    eFetchError = NGuild::EError::ERR_GUILD_NO_ERROR;
    return std::make_shared<NGuild::CFetchDetailedGuildInfoTask>(m_pGamePointers, sGuildInfo.sGuildID, SignedInUserID(),
                                                                 &sGuildInfo, &eFetchError);
}

std::shared_ptr<NGuild::CSyncLocalGuildState> CGuildInfoScreen::MakeSyncTask()
{
    return std::make_shared<NGuild::CSyncLocalGuildState>(m_pGamePointers, SignedInUserID());
}

void CGuildInfoScreen::ProcessGuildInfo()
{
    // 1. A failed fetch redraws nothing.
    if (eFetchError != NGuild::EError::ERR_GUILD_NO_ERROR)
    {
        if (IsSpinnerShowing())
            ShowErrorPopup("Unable to get clan info.", eFetchError, "_Close");
        LOG_ERROR("Error getting guild info for %s: %s", sGuildInfo.sGuildID.c_str(),
                  NGuild::EError::Serialise(eFetchError).c_str());
        return;
    }

    // 2. The profile's view and the service's.
    CPlayerProfileV1* profile = Profile();
    SGuildJoinInfo* newest = profile != nullptr && !profile->Guilds.empty() ? &profile->Guilds.front() : nullptr;
    const bool here = newest != nullptr && newest->id == sGuildInfo.sGuildID && newest->leaveMS == 0;
    const bool P = here && newest->pending;
    const bool J = here && !newest->pending;
    const NGuild::SMemberInfo* me = NGuild::GetMemberInfo(SignedInUserID(), sGuildInfo);
    const int32_t perms = me ? me->ePermissions : 0;
    const bool sp = me != nullptr && (perms & NGuild::EPermissions::PENDING) != 0;
    const bool sm = me != nullptr && (perms & NGuild::EPermissions::MEMBER) != 0;

    // 3. First match wins.
    if (P && sm)
    {
        // The application was accepted.
        newest->pending = sp;
        profile->Save(m_pFileIO, nullptr);
    }
    else if ((P || J) && !sp && !sm)
    {
        // The profile believes in a membership the service does not know.
        FixPlayersGuildState();
        return;
    }
    else if (sp && !P)
    {
        if (newest != nullptr && newest->id == sGuildInfo.sGuildID)
            newest->pending = true;
    }
    else if (J || P || (!sp && !sm))
    {
    }
    else
    {
        // The service lists a member the profile does not know: join again so both agree.
        CGenericInfoScreen::ShowSpinner(true, true, LocText(m_pLoc, 143u));
        JoinGuildAction(sGuildInfo.sGuildID, m_pEventManager, Reachability()).Yes();
        sShownGuildInfo = NGuild::SGuildInfo();
    }

    // 4. Tell the sub-screens, then redraw.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(
            std::make_unique<NGuild::CLocalGuildInfoUpdatedEvent>(&sShownGuildInfo, &sGuildInfo, 0));
    RefreshScreen();
}

void CGuildInfoScreen::FixPlayersGuildState()
{
    const CPlayerProfileV1* profile = Profile();
    if (m_pSyncTask != nullptr || HubNewestJoin(profile) == nullptr)
        return;
    CGenericInfoScreen::ShowSpinner(true, true, "Verifying clan status...");
    sJoinInfoBeforeSync = *HubNewestJoin(profile);
    m_pSyncTask = MakeSyncTask();
    if (m_pSyncTask != nullptr)
        m_pSyncTask->Start();
}

void CGuildInfoScreen::ProcessPlayerGuildStateResult(const NGuild::CSyncLocalGuildState& result)
{
    // 1. The spinner goes.
    CGenericInfoScreen::ShowSpinner(false, true, "Loading...");
    // 2. The player's clan could not be read.
    if (result.m_eStatusError != NGuild::EError::ERR_GUILD_NO_ERROR &&
        result.m_eStatusError != NGuild::EError::ERR_GUILD_INTERNAL_NO_GUILD)
    {
        ShowErrorPopup("There was a problem getting Clan data.", NGuild::EError::ERR_GUILD_BAD_RESPONSE, "_Close");
        return;
    }
    // 3. In no clan: declined or removed.
    if (!result.m_bInGuild)
    {
        if (!sJoinInfoBeforeSync.id.empty() && sJoinInfoBeforeSync.leaveMS == 0)
        {
            if (m_pGamePointers != nullptr && m_pGamePointers->m_pChatSystemManager != nullptr)
                m_pGamePointers->m_pChatSystemManager->Unload();
            if (sJoinInfoBeforeSync.pending)
                ShowNotificationPopup(
                    "APPLICATION DECLINED",
                    StringHelper::Format("Your application to join %s was declined.", sJoinInfoBeforeSync.name.c_str()),
                    "");
            else
                ShowNotificationPopup(
                    "KICKED", StringHelper::Format("You have been removed from %s.", sJoinInfoBeforeSync.name.c_str()),
                    "");
            sShownGuildInfo = NGuild::SGuildInfo();
            if (m_pEventManager != nullptr)
                m_pEventManager->SendEvent(
                    std::make_unique<NGuild::CLocalGuildInfoUpdatedEvent>(&sShownGuildInfo, &sGuildInfo, 0));
            RefreshScreen();
        }
        return;
    }
    // 4. The member list could not be read.
    if (result.m_eMembersError != NGuild::EError::ERR_GUILD_NO_ERROR)
    {
        ShowErrorPopup("There was a problem getting Clan data.", NGuild::EError::ERR_GUILD_BAD_RESPONSE, "_Close");
        return;
    }
    // 5. In a clan.
    const NGuild::SGuildInfo& clan = result.m_Guild;
    if (sJoinInfoBeforeSync.id == clan.sGuildID)
    {
        const auto self = clan.mMembers.find(SignedInUserID());
        const bool stillPending =
            self != clan.mMembers.end() && self->second.ePermissions == NGuild::EPermissions::PENDING;
        if (sJoinInfoBeforeSync.pending && !stillPending)
            ShowNotificationPopup(
                "WELCOME",
                StringHelper::Format("Congratulations! You have been accepted into %s.", clan.sGuildName.c_str()), "");
    }
    else if (!sJoinInfoBeforeSync.id.empty())
    {
        sGuildInfo.sGuildID = clan.sGuildID;
    }
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pChatSystemManager != nullptr)
        m_pGamePointers->m_pChatSystemManager->Reload(clan.sGuildID, SignedInUserID());
    RequestGuildInfo(true, true);
}

void CGuildInfoScreen::RefreshScreen()
{
    // 1. Not over another clan's header.
    if (iViewMode == 1)
        return;

    // 2. Who the player is here.
    const std::string userID = SignedInUserID();
    const NGuild::SMemberInfo* me = NGuild::GetMemberInfo(userID, sGuildInfo);
    const NGuild::SMemberInfo* shownMe = NGuild::GetMemberInfo(userID, sShownGuildInfo);
    const CPlayerProfileV1* profile = Profile();
    const bool isMyClan = profile != nullptr && profile->GetActiveGuildID() == sGuildInfo.sGuildID && me != nullptr;
    const SGuildJoinInfo* newest = HubNewestJoin(profile);
    bool pendingHere =
        newest != nullptr && newest->id == sGuildInfo.sGuildID && newest->pending && newest->leaveMS == 0;
    const int32_t perms = me ? me->ePermissions : 0;

    // The clan chat names senders from the record and drops anyone else: it learns the members
    // (applicants are not in the room) under the user ids the room knows them by.
    if (isMyClan)
        HandMembersToChat();

    // 3. The spinner goes.
    CGenericInfoScreen::ShowSpinner(false, true, "Loading...");

    // 4. The title, when the name changed.
    if (sGuildInfo.sGuildName != sShownGuildInfo.sGuildName)
        LayOutTitle(Censored(sGuildInfo.sGuildName));

    // 5. The symbol editor for co-leaders and the leader.
    if (m_pSymbolButton != nullptr)
        m_pSymbolButton->SetDisabled((perms & NGuild::EPermissions::CO_LEADER_BIT) == 0);

    // 6. The symbol, when its layers changed.
    if (sGuildInfo.sMetadata.Symbol.Layers != sShownGuildInfo.sMetadata.Symbol.Layers)
        SetSymbol(sGuildInfo);

    // 7. The values.
    if (m_pMemberCountText != nullptr)
        m_pMemberCountText->SetText(StringHelper::Format("%d", static_cast<int>(sGuildInfo.uiNumMembers)));
    if (m_pScoreDisplay != nullptr)
        m_pScoreDisplay->SetValue(sGuildInfo.iScore);
    if (m_pLeaderText != nullptr)
    {
        const auto owner = sGuildInfo.mMembers.find(sGuildInfo.sOwnerID);
        m_pLeaderText->SetText(owner != sGuildInfo.mMembers.end() ? Censored(owner->second.sStats.Name)
                                                                  : std::string());
    }
    UpdateEditFieldText(m_pMottoText, sGuildInfo.sMetadata.Tagline);

    // 8. Options for members; the motto for co-leaders and the leader.
    const bool member = (perms & NGuild::EPermissions::MEMBER) != 0;
    if (m_pOptionsButton != nullptr)
    {
        m_pOptionsButton->SetDisabled(!member);
        if (auto* sprite = dynamic_cast<CSprite*>(m_pOptionsIcon); sprite != nullptr && m_pTextureManager != nullptr)
            sprite->SetTexture(m_pTextureManager->GetSpriteInfoPtr(
                                   "clans_sheet", member ? "clans_settings_icon" : "clans_settings_icon_greyed"),
                               true);
    }
    if (m_pMottoButton != nullptr)
        m_pMottoButton->SetDisabled((perms & NGuild::EPermissions::CO_LEADER_BIT) == 0);

    // 9. The side column, when the player's level changed.
    if (me == nullptr || shownMe == nullptr || me->ePermissions != shownMe->ePermissions)
    {
        if (perms == NGuild::EPermissions::PENDING)
            pendingHere = true;
        RebuildSideColumn(perms, isMyClan, pendingHere);
    }

    // 10. The sub-screen.
    auto* current = dynamic_cast<CGuildInfoSubScreen*>(m_pCurrentScreen);
    const bool keep = current != nullptr && HubHasBits(perms, current->GetRequiredPermissions());
    if (!keep && m_pPendingScreen == nullptr)
    {
        CChatSystemManager* chat = m_pGamePointers ? m_pGamePointers->m_pChatSystemManager : nullptr;
        if (member && chat != nullptr && profile != nullptr && profile->ChatEnabled && chat->GetIsAvailable())
            ShowSubScreen("GuildChatScreen");
        else if (member)
            ShowSubScreen("GuildWarChestScreen");
        else
            ShowSubScreen("GuildMembersScreen");
    }

    // 11. What the header shows now.
    sShownGuildInfo = sGuildInfo;
}

void CGuildInfoScreen::HandMembersToChat()
{
    CChatSystemManager* chat = m_pGamePointers ? m_pGamePointers->m_pChatSystemManager : nullptr;
    if (chat == nullptr)
        return;
    std::map<std::string, CChatSystemManager::SMember> members;
    for (const auto& [id, member] : sGuildInfo.mMembers)
    {
        if ((member.ePermissions & NGuild::EPermissions::MEMBER) != 0 && !member.sMemberID.empty())
            members[member.sMemberID] = {member.sStats.Name, member.ePermissions};
    }
    chat->SetClanMembers(members);
}

void CGuildInfoScreen::RebuildSideColumn(int32_t perms, bool isMyClan, bool pendingHere)
{
    // 1. The old column goes.
    CExplodedPoppingObject* group = m_PoppingObjects.count(8) ? m_PoppingObjects[8] : nullptr;
    if (group == nullptr)
        return;
    m_pBadgeText = nullptr;
    m_pBadgeCircle = nullptr;
    m_pStatusText = nullptr;
    for (const auto& [name, button] : m_SideButtons)
        RemoveButton(button);
    group->DeleteItems();
    group->SetPoppingState(POPPED_OUT);
    ForgetSideButtons();

    const SRect top = m_ScreenPoints[8];
    float y = top.y + top.height / 2.0f;
    const float x = top.x + top.width / 2.0f;
    CTextureManager* textures = m_pGamePointers ? m_pGamePointers->m_pTextureManager : nullptr;

    // 3. Status boxes for outsiders and applicants.
    if (pendingHere || !isMyClan)
    {
        CBasePositionableObject* status =
            UIHelpers::CreateInset(CVec2(x, y), CVec2(top.width, top.height), textures, "lobby_screen", "recess_blue");
        status->SetXY(x, y);
        group->AddChild(status);
        m_pStatusText = CardPopupParts::Text(
            m_pGamePointers, kHubFont,
            sGuildInfo.bFull ? "Full" : NGuild::EStatus::GetDisplayString(sGuildInfo.eStatus), status, CVec2());
        group->AddItem(status);
        y += top.height + m_fGap;
        const NBadges::SBadgeWinData& badge = sGuildInfo.sMetadata.MinBadge;
        if (!badge.id.empty() && badge.id != "no_badge")
        {
            CBasePositionableObject* box = UIHelpers::CreateInset(CVec2(x, y), CVec2(top.width, top.height), textures,
                                                                  "lobby_screen", "recess_blue");
            box->SetXY(x, y);
            group->AddChild(box);
            CTextObject* label =
                CardPopupParts::Text(m_pGamePointers, kHubFont, "MINIMUM\nBADGE", box, CVec2(-15.0f, 0.0f));
            label->SetScale(0.7f, 0.7f);
            CFontManager* fonts = m_pGamePointers ? m_pGamePointers->m_pFontManager : nullptr;
            if (CBasePositionableObject* icon = NBadges::GetBadgeDisplayObj(
                    badge, m_pGamePointers, fonts ? fonts->GetFont("vudadure_20_black_stroke") : nullptr, 2, 0, "",
                    false))
            {
                icon->SetXY(31.0f, 0.0f);
                icon->SetScale(1.1f, 1.1f);
                box->AddChild(icon);
            }
            group->AddItem(box);
            y += top.height + m_fGap;
        }
    }

    // 4. The buttons, each 46 points below the one before.
    const auto add = [&](const std::string& name, const std::string& text, const std::string& icon)
    {
        CSpriteChangeButton* button =
            CreateSideButton(name, text, "clans_sheet", icon, "clans_sheet", "clans_side_button", kHubClansFolder,
                             "clans_side_button_highlight.json", CVec2(x, y + 18.0f));
        group->AddItem(button);
        y += kHubSideButtonStep;
        return button;
    };
    const CPlayerProfileV1* profile = Profile();
    if (isMyClan)
    {
        add("GuildShopScreen", "STORE", "clans_shop_icon");
        add("GuildWarChestScreen", "WAR\nCHEST", "clans_chest_icon");
        add("GuildLeaderboardsScreen", "TOP\nCLANS", "clans_top_clans_icon");
        add("GuildMembersScreen", "MEMBERS", "clans_members_icon");
        if (profile != nullptr && profile->ChatEnabled)
            add("GuildChatScreen", "CHAT", "clans_chat_icon");
        if ((perms & NGuild::EPermissions::APPROVE) != 0)
        {
            CSpriteChangeButton* manage = add("GuildManagementScreen", "MANAGE\nCLAN", "clans_requests_icon");
            m_pBadgeCircle = CardPopupParts::Sprite(m_pGamePointers, "lobby_screen", "notification_circle", manage,
                                                    CVec2(manage->GetW() / 2.0f, -manage->GetH() / 2.0f));
            m_pBadgeCircle->SetScale(0.5f, 0.5f);
            m_pBadgeText =
                CardPopupParts::Text(m_pGamePointers, "vudadure_36",
                                     StringHelper::Format("%lu", static_cast<unsigned long>(sGuildInfo.uiNumMembers)),
                                     m_pBadgeCircle, CVec2());
        }
    }
    else
    {
        if (pendingHere)
            add("Pending", "REQUEST\nPENDING", "clans_requests_icon");
        else if (!sGuildInfo.bFull && sGuildInfo.eStatus == NGuild::EStatus::OPEN)
            add("Join", "JOIN\nCLAN", "clans_members_icon");
        else if (!sGuildInfo.bFull && sGuildInfo.eStatus == NGuild::EStatus::FILTERED)
            add("Apply", "APPLY\nTO CLAN", "clans_members_icon");
        if (!bFromGuildList)
            add("GuildList", "CLAN\nLIST", "clans_top_clans_icon");
    }

    // 5. In they pop.
    group->PopIn(0.0f);
}

// --- Buttons ---

void CGuildInfoScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr)
        return;
    const std::string name = button->GetName();
    CGameSystemPointers* p = m_pGamePointers;
    if (name == "Motto_Edit")
    {
        m_pEditField = m_pMottoText;
        OpenKeyboardForField();
    }
    else if (name == "Join" || name == "Apply")
    {
        StartJoin(name == "Apply");
    }
    else if (name == "Pending")
    {
        SConfirmationScreenData data(
            this, nullptr, "DELETE REQUEST",
            StringHelper::Format("You have a pending request to join \"%s\".\n\nWould you like to delete your request?",
                                 Censored(sGuildInfo.sGuildName).c_str()));
        data.buttonNameSuffix = "_CancelPending";
        data.yesText = "DELETE";
        data.noText = "KEEP";
        OpenConfirmation(data);
    }
    else if (name.find("Confirm") != std::string::npos)
    {
        if (name == "ConfirmYes_Join")
            CGenericInfoScreen::ShowSpinner(true, true, "Joining clan...");
        else if (name == "ConfirmYes_Apply")
            CGenericInfoScreen::ShowSpinner(true, true, "Applying to clan...");
        else if (name == "ConfirmYes_CancelPending")
        {
            NGuild::LeaveGuild(m_pEventManager, Reachability(), sGuildInfo.sGuildID, false);
            CGenericInfoScreen::ShowSpinner(true, true, "Canceling request to join the clan...");
        }
    }
    else if (name == "Options")
    {
        std::vector<CBasePositionableObject*> spinner = {m_pDimmingQuad, m_pSpinnerText};
        SGuildInfoSubScreenData data(sGuildInfo, m_pRootNode, m_pPlayerBox, m_pStripInset, spinner, ScreenPointMap());
        CardPopupParts::OpenScreen(p, this, "GuildOptionsScreen", &data, -20);
    }
    else if (name == "Back")
    {
        HandleBackButton();
    }
    else if (name == "Symbol")
    {
        const NGuild::SMemberInfo* me = NGuild::GetMemberInfo(SignedInUserID(), sGuildInfo);
        if (me == nullptr || (me->ePermissions & NGuild::EPermissions::CO_LEADER_BIT) == 0)
            return;
        SGuildSymbolCreatorData data(sGuildInfo, m_pRootNode, m_pPlayerBox, true);
        CardPopupParts::OpenScreen(p, this, "GuildSymbolCreatorScreen", &data, -20);
    }
    else if (name == "GuildShopScreen")
    {
        CBaseScreen* root = this;
        while (root->GetParent() != nullptr)
            root = root->GetParent();
        auto* menu = dynamic_cast<CMainMenuScreen*>(
            root->GetName() == "MainMenuScreen" ? root : root->GetScreenRecursive("MainMenuScreen"));
        if (menu == nullptr)
            return;
        auto store = std::make_unique<SStoreScreenData>();
        store->m_TagFilter[0] = kHubClanStoreTag;
        store->m_TagFilter[1] = 0;
        store->m_TagFilter[2] = 0;
        store->m_sReturnScreen = "GuildInfoScreen";
        menu->GoToShop(std::move(store));
        Close();
    }
    else if (name == "GuildList")
    {
        if (GetParent() != nullptr)
            CardPopupParts::OpenScreen(p, GetParent(), "GuildListScreen", nullptr, -10);
        Close();
    }
    else if (name.find("AlertOk") != std::string::npos)
    {
        if (name == "AlertOk_Close")
            Close();
    }
    else if (name == "GuildChatScreen" && !NGuild::SSettings::bChatEnabled)
    {
        ShowErrorPopup("Sorry! The chat service is currently unavailable.", NGuild::EError::ERR_GUILD_NO_ERROR, "");
    }
    else
    {
        ShowSubScreen(name);
    }
}

bool CGuildInfoScreen::HandleBackButton()
{
    // 1. Not while switching or busy.
    if (m_pPendingScreen != nullptr || IsSpinnerShowing())
        return false;
    // 2. Back from another clan to the clan boards.
    if (iViewMode == 1)
    {
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(std::make_unique<NGuild::CRemoteGuildClosedEvent>());
        ShowSubScreen("GuildLeaderboardsScreen");
        return false;
    }
    // 3. Not while a popup of the sub-screen's list is open below the hub.
    if (auto* current = dynamic_cast<CGuildInfoSubScreen*>(m_pCurrentScreen))
    {
        for (const std::string& blocking : current->GetBackBlockingSubScreens())
        {
            if (GetScreenRecursive(blocking) != nullptr)
                return false;
        }
    }
    if (bFromGuildList && GetParent() != nullptr)
        CardPopupParts::OpenScreen(m_pGamePointers, GetParent(), "GuildListScreen", nullptr, -10);
    Close();
    return true;
}

void CGuildInfoScreen::LoadPendingSubScreen()
{
    if (m_pPendingScreen == nullptr)
        return;
    SGuildInfoSubScreenData data(iViewMode == 1 ? sRemoteGuildInfo : sGuildInfo, m_pRootNode, m_pPlayerBox,
                                 m_pStripInset, vObjects, m_ScreenPoints);
    CBaseScreen* screen = m_pPendingScreen;
    m_pPendingScreen = nullptr;
    Load(screen, &data, -10, 0);
    m_pCurrentScreen = screen;
    if (CGenericInfoSubScreen* sub = SubScreenOf(screen))
        sub->mScreenPoints = m_ScreenPoints;
}

void CGuildInfoScreen::Close()
{
    ChangeState(SUBSTATE_HIDING);
    if (m_pPendingScreen != nullptr)
    {
        delete m_pPendingScreen;
        m_pPendingScreen = nullptr;
    }
}

// --- Joining and leaving ---

void CGuildInfoScreen::StartJoin(bool apply)
{
    CPlayerProfileV1* profile = Profile();
    if (profile == nullptr)
        return;
    // 1 to 3. The checks; the first that fails is the popup.
    const std::string refusal = GuildJoinRefusal(
        *profile, sGuildInfo, static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS())), apply);
    if (!refusal.empty())
    {
        ShowErrorPopup(refusal, NGuild::EError::ERR_GUILD_NO_ERROR, "");
        return;
    }
    // 4. The confirmation, warning of an application it cancels.
    std::string text = StringHelper::Format(apply ? "Are you sure you want to apply to \"%s\"?"
                                                  : "Are you sure you want to join \"%s\"?",
                                            Censored(sGuildInfo.sGuildName).c_str());
    const SGuildJoinInfo* newest = HubNewestJoin(profile);
    if (newest != nullptr && newest->pending && newest->leaveMS == 0)
        text += StringHelper::Format("\n\nThis will CANCEL your current application to \"%s\"",
                                     Censored(newest->name).c_str());
    SConfirmationScreenData data(
        this, std::make_unique<JoinGuildAction>(sGuildInfo.sGuildID, m_pEventManager, Reachability()), "JOIN", text);
    data.buttonNameSuffix = apply ? "_Apply" : "_Join";
    OpenConfirmation(data);
    CObserver<NGuild::CJoinGuildResultEvent>::Subscribe(m_pEventManager);
}

void CGuildInfoScreen::OpenConfirmation(SConfirmationScreenData& data)
{
    CQuibsBaseScreen* screen =
        GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (screen == nullptr)
    {
        data.action.reset();
        return;
    }
    LoadWithData(screen, data, -10, 0);
}

void CGuildInfoScreen::HandleEvent(NGuild::CJoinGuildResultEvent* event, bool& /*handled*/)
{
    // 1. The spinner goes.
    CGenericInfoScreen::ShowSpinner(false, true, "Loading...");
    CPlayerProfileV1* profile = Profile();
    // 2. Joined or applied.
    if (event->bSuccess)
    {
        NGuild::SStorage::uiLastJoinMS = static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS()));
        const int32_t level = event->ePermissions;
        const int64_t medallions = profile ? static_cast<int64_t>(profile->Medallions) : 0;
        CChatSystemManager* chat = m_pGamePointers ? m_pGamePointers->m_pChatSystemManager : nullptr;
        if ((level & NGuild::EPermissions::PENDING) != 0)
        {
            SendMemberChange("UNKNOWN:0", HubPermissionText(level), medallions);
            if (profile != nullptr)
            {
                profile->JoinGuild(sGuildInfo.sGuildID, sGuildInfo.sGuildName, true);
                SaveProfileForUpload();
            }
            if (chat != nullptr)
                chat->Reload(sGuildInfo.sGuildID, SignedInUserID());
            ShowNotificationPopup("PENDING APPLICATION",
                                  StringHelper::Format("You have applied to join \"%s\".\nPlease check back later to "
                                                       "see if you have been accepted.",
                                                       Censored(sGuildInfo.sGuildName).c_str()),
                                  "");
            CGenericInfoScreen::ShowSpinner(true, true, "Refreshing clan...");
            RequestGuildInfo(true, false);
            return;
        }
        if ((level & NGuild::EPermissions::MEMBER) != 0)
        {
            SendMemberChange("UNKNOWN:0", HubPermissionText(level), medallions);
            if (profile != nullptr)
            {
                profile->JoinGuild(sGuildInfo.sGuildID, sGuildInfo.sGuildName, false);
                SaveProfileForUpload();
            }
            if (chat != nullptr)
                chat->Reload(sGuildInfo.sGuildID, SignedInUserID());
            ShowNotificationPopup("WELCOME",
                                  StringHelper::Format("Congratulations! You have been accepted into \"%s\"",
                                                       Censored(sGuildInfo.sGuildName).c_str()),
                                  "");
            if (bFromGuildList)
            {
                bFromGuildList = false;
                SetBackButtonFace(false);
            }
            SendChatMessage(chat, CChatMessage::eCHAT_AnnouncePositive, profile ? profile->GetName() : std::string(),
                            LocText(m_pLoc, 146u), level);
            CGenericInfoScreen::ShowSpinner(true, true, "Refreshing clan...");
            RequestGuildInfo(true, false);
            return;
        }
        const std::string failure = "Failed to join clan: " + NGuild::EError::Serialise(event->eError);
        BR_ASSERT(false, failure.c_str());
    }
    // 3. Refused.
    ShowErrorPopup(StringHelper::Format("Unable to %s clan \"%s\".",
                                        sGuildInfo.eStatus == NGuild::EStatus::OPEN ? "join" : "apply to",
                                        Censored(sGuildInfo.sGuildName).c_str()),
                   event->eError, "");
}

void CGuildInfoScreen::HandleEvent(NGuild::CLeaveGuildResultEvent* event, bool& /*handled*/)
{
    // 1. Was it a withdrawn application?
    CGenericInfoScreen::ShowSpinner(false, true, "Loading...");
    CPlayerProfileV1* profile = Profile();
    const SGuildJoinInfo* newest = HubNewestJoin(profile);
    const bool withdrawn = newest != nullptr && newest->pending;

    // 3. Refused.
    if (!event->bSuccess)
    {
        ShowErrorPopup(withdrawn ? "Unable to cancel pending request." : "Unable to leave clan.", event->eError, "");
        return;
    }

    // 2. Left.
    const NGuild::SMemberInfo* me = NGuild::GetMemberInfo(SignedInUserID(), sGuildInfo);
    const int32_t level = me ? me->ePermissions : static_cast<int32_t>(NGuild::EPermissions::MEMBER);
    // Without a member record the profile's own count stands in.
    const int64_t medallions = me ? static_cast<int64_t>(me->sStats.MedallionsCurrent)
                                  : (profile ? static_cast<int64_t>(profile->Medallions) : 0);
    SendMemberChange(HubPermissionText(level), "UNKNOWN:0", medallions);
    CChatSystemManager* chat = m_pGamePointers ? m_pGamePointers->m_pChatSystemManager : nullptr;
    SendChatMessage(chat, CChatMessage::eCHAT_AnnounceNeutral, profile ? profile->GetName() : std::string(),
                    LocText(m_pLoc, 152u), level);
    if (profile != nullptr)
    {
        profile->LeaveGuild(sGuildInfo.sGuildID, false);
        SaveProfileForUpload();
    }
    if (chat != nullptr)
        chat->Unload();
    const std::string name = Censored(sGuildInfo.sGuildName);
    if (withdrawn)
        ShowNotificationPopup("CANCELED REQUEST",
                              StringHelper::Format("You have canceled your request to join %s", name.c_str()), "");
    else
        ShowNotificationPopup("LEFT CLAN", StringHelper::Format("You have left %s", name.c_str()), "");

    if (sGuildInfo.uiNumMembers > 1)
    {
        CGenericInfoScreen::ShowSpinner(true, true, "Refreshing clan...");
        RequestGuildInfo(false, false);
        return;
    }
    if (GetParent() != nullptr)
        CardPopupParts::OpenScreen(m_pGamePointers, GetParent(), "GuildListScreen", nullptr, -10);
    Close();
}

void CGuildInfoScreen::SendMemberChange(const std::string& oldPermissions, const std::string& newPermissions,
                                        int64_t medallions)
{
    REZodedudadData data("clanMemberChange");
    data.AddPair("clan_id", sGuildInfo.sGuildID);
    data.AddPair("clan_status", NGuild::EStatus::GetDisplayString(sGuildInfo.eStatus));
    data.AddPair("members_count", static_cast<int>(sGuildInfo.uiNumMembers));
    data.AddPair("member_id", SignedInUserID());
    data.AddPair("old_permissions", oldPermissions);
    data.AddPair("new_permissions", newPermissions);
    data.AddPair("medallion_count", static_cast<int>(medallions));
    data.AddPair("kicked", 0);
    data.AddPair("multi", 0);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
}

void CGuildInfoScreen::SaveProfileForUpload()
{
    CPlayerProfileV1* profile = Profile();
    if (profile == nullptr)
        return;
    profile->SetUploadMethod(eUpload_Buffered);
    profile->Save(m_pFileIO, nullptr);
}

// --- Local clan events ---

void CGuildInfoScreen::HandleEvent(NGuild::CLocalGuildInfoModifiedEvent* /*event*/, bool& /*handled*/)
{
    if (iViewMode != 1)
        RefreshScreen();
}

void CGuildInfoScreen::HandleEvent(NGuild::CLocalGuildSpinnerEvent* event, bool& /*handled*/)
{
    CGenericInfoScreen::ShowSpinner(event->bShow, true, event->sText);
}

void CGuildInfoScreen::HandleEvent(NGuild::CLocalGuildErrorEvent* event, bool& /*handled*/)
{
    ShowErrorPopup(event->sMessage, event->eError, event->sButtonSuffix);
}

void CGuildInfoScreen::HandleEvent(NGuild::CLocalGuildNotificationEvent* /*event*/, bool& /*handled*/) {}

void CGuildInfoScreen::HandleEvent(NGuild::CLocalGuildInfoInvalidatedEvent* /*event*/, bool& /*handled*/)
{
    bRefreshPending = true;
}

void CGuildInfoScreen::HandleEvent(NGuild::CRemoteGuildSelectedEvent* /*event*/, bool& /*handled*/)
{
    iViewMode = 1;
    CGenericInfoScreen::ShowSpinner(true, true, "Loading...");
}

void CGuildInfoScreen::SetHeaderButtonsEnabled(bool enabled)
{
    for (const auto& [name, button] : m_SideButtons)
        button->SetDisabled(!enabled);
    for (CBaseButton* button : {m_pSymbolButton, m_pMottoButton, m_pOptionsButton})
    {
        if (button != nullptr)
            button->SetDisabled(!enabled);
    }
    if (auto* sprite = dynamic_cast<CSprite*>(m_pOptionsIcon); sprite != nullptr && m_pTextureManager != nullptr)
        sprite->SetTexture(m_pTextureManager->GetSpriteInfoPtr("clans_sheet", enabled ? "clans_settings_icon"
                                                                                      : "clans_settings_icon_greyed"),
                           true);
}

void CGuildInfoScreen::HandleEvent(NGuild::CRemoteGuildLoadedEvent* event, bool& /*handled*/)
{
    sRemoteGuildInfo = event->sGuildInfo;
    if (sRemoteGuildInfo.eStatus == NGuild::EStatus::DISBANDED)
    {
        ShowErrorPopup(LocText(m_pLoc, 145u), NGuild::EError::ERR_GUILD_BAD_RESPONSE, "");
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(std::make_unique<NGuild::CRemoteGuildClosedEvent>());
        ShowSubScreen("GuildLeaderboardsScreen");
        return;
    }
    SetHeaderButtonsEnabled(false);
    SetSymbol(sRemoteGuildInfo);
    LayOutTitle(Censored(sRemoteGuildInfo.sGuildName));
    if (m_pMemberCountText != nullptr)
        m_pMemberCountText->SetText(StringHelper::Format("%d", static_cast<int>(sRemoteGuildInfo.uiNumMembers)));
    if (m_pScoreDisplay != nullptr)
        m_pScoreDisplay->SetValue(sRemoteGuildInfo.iScore);
    if (m_pLeaderText != nullptr)
    {
        const auto owner = sRemoteGuildInfo.mMembers.find(sRemoteGuildInfo.sOwnerID);
        m_pLeaderText->SetText(owner != sRemoteGuildInfo.mMembers.end() ? Censored(owner->second.sStats.Name)
                                                                        : std::string());
    }
    UpdateEditFieldText(m_pMottoText, sRemoteGuildInfo.sMetadata.Tagline);
    SetBackButtonFace(true);
    CGenericInfoScreen::ShowSpinner(false, true, "Loading...");
}

void CGuildInfoScreen::HandleEvent(NGuild::CRemoteGuildClosedEvent* /*event*/, bool& /*handled*/)
{
    iViewMode = 0;
    SetHeaderButtonsEnabled(true);
    SetSymbol(sGuildInfo);
    LayOutTitle(Censored(sGuildInfo.sGuildName));
    SetBackButtonFace(bFromGuildList);
    // Everything is drawn again, the buttons' states by the player's rights.
    sShownGuildInfo = NGuild::SGuildInfo();
    RefreshScreen();
}

// --- Motto ---

void CGuildInfoScreen::OpenKeyboardForField()
{
    auto* input = new CTextInputScreen();
    STextInputScreenData data(this, m_sLastEnteredText, "Edit Motto...", "Done", 1.0f, 172.0f, -1, 9,
                              TextInputRules::None, 0, false);
    LoadWithData(input, data, -10, 0);
}

void CGuildInfoScreen::UpdateEditFieldText(CTextObject* text, const std::string& value)
{
    m_sLastEnteredText = value;
    if (text == nullptr)
        return;
    const bool blank = std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    text->SetText(blank ? std::string("Clan motto...") : Censored(value));
}

void CGuildInfoScreen::TextInput(const std::string& text)
{
    CFontManager* fonts = m_pGamePointers ? m_pGamePointers->m_pFontManager : nullptr;
    std::shared_ptr<CFont> font = fonts ? fonts->GetFont(kHubFont) : nullptr;
    UpdateEditFieldText(m_pMottoText, FontHelper::GetAllowedTextForFont(text, font, {}));
}

void CGuildInfoScreen::TextInputCancel()
{
    UpdateEditFieldText(m_pMottoText, sGuildInfo.sMetadata.Tagline);
}

void CGuildInfoScreen::TextInputAccept()
{
    CProfanityFilterConfig* config = m_pGamePointers ? m_pGamePointers->m_pProfanityFilterConfig : nullptr;
    if (config != nullptr && CProfanityFilter::Match(*config, m_sLastEnteredText))
    {
        ShowNotificationPopup("Invalid Motto", "This clan motto is not allowed.", "");
        UpdateEditFieldText(m_pMottoText, sGuildInfo.sMetadata.Tagline);
        return;
    }
    sGuildInfo.sMetadata.Tagline = m_sLastEnteredText;
    NGuild::UpdateGuild(m_pEventManager, Reachability(), sGuildInfo);
}

// --- Helpers ---

void CGuildInfoScreen::ShowErrorPopup(const std::string& message, NGuild::EError::Enum error,
                                      const std::string& buttonSuffix)
{
    CGenericInfoScreen::ShowErrorPopup(message + "\n\n" + NGuild::EError::GetHumanReadableMessage(error), buttonSuffix);
}

eREACH_Availability CGuildInfoScreen::Reachability() const
{
    return m_pApp != nullptr ? m_pApp->GetGoogleReachable() : static_cast<eREACH_Availability>(0);
}

CPlayerProfileV1* CGuildInfoScreen::Profile() const
{
    return m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
}

std::string CGuildInfoScreen::Censored(const std::string& text) const
{
    return CProfanityFilter::GetCensored(m_pGamePointers ? m_pGamePointers->m_pProfanityFilterConfig : nullptr, text);
}

namespace
{
const CScreenRegistration kGuildInfoScreenRegistration("GuildInfoScreen", MakeScreen<CGuildInfoScreen>);
} // namespace
