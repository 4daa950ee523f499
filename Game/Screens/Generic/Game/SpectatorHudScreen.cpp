#include "Game/Screens/Generic/Game/SpectatorHudScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorLikeMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorUnlikeMessage.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Data/BankData.h"
#include "Game/Events/ChangeSimulationSpeedEvent.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/UserInterface/HudCountdown.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Replays/ReplayClanMessageData.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Replays/SpectateClient.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Objects/UserInterface/CashDisplay.h"
#include "Game/Objects/UserInterface/HealthBar.h"
#include "Game/Objects/UserInterface/HudEffectDisplay.h"
#include "Game/Objects/UserInterface/HudEffects.h"
#include "Game/Objects/UserInterface/HudSprites.h"
#include "Game/Objects/UserInterface/LiveStatsDisplay.h"
#include "Game/Objects/UserInterface/QuibSpawnQueue.h"
#include "Game/Objects/UserInterface/RoundStartDisplay.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Chat/CannedChatScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Screens/Generic/Game/SpectatorCardLoadoutScreen.h"
#include "Game/Screens/Generic/Menu/SharePopup.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySession.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentGamePendingOpener.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/ReplaySettings.h"
#include "Game/Settings/TournamentSession.h"
#include "Game/Screens/WideLayout.h"

CSpectatorHudScreen::CSpectatorHudScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("SpectatorHudScreen", pointers), m_pRoot(std::make_unique<CBasePositionableObject>())
{
}

CSpectatorHudScreen::~CSpectatorHudScreen()
{
    if (m_pSequencer != nullptr)
        m_pSequencer->ClearAll();
    m_pRoot->DeleteChildren();
}

// --- Set-up ---

void CSpectatorHudScreen::Init(IScreenData* data)
{
    // 1. The record, and whether the match is live.
    CQuibsBaseScreen::Init(data);
    // The tween table comes with the engine's pointers, which a screen has only once it is loaded.
    m_pSequencer =
        std::make_unique<CTransitionHelper>(m_pTransitions, "SpectatorHudScreenTransitions", m_pEventManager);
    const auto* hud = ReceivedData(data);
    if (hud == nullptr)
    {
        LOG_ERROR("SpectatorHudScreen opened without its record; it shows nothing");
        return;
    }
    m_pGameScreen = hud->gameScreen;
    m_pPacket = hud->packet;
    m_SidePointers = hud->sidePointers;
    m_SideGames = hud->sideGames;
    const SGameScreenPacket* packet = m_pPacket;
    m_bLive = packet != nullptr && packet->spectateClients != nullptr &&
              (*packet->spectateClients)[0].GetSpectateMode() == Replays::CSpectateClient::eSpectateMode_Live;

    // 2. Assets.
    for (const char* sheet : {kHudSheet, "rule_icons", "in_game_pop_ups"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    for (const char* font : {kNameFont, "vudadure_44", "vudadure_24_black_stroke", kMessageFont, kBigFont, kSpeedFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    if (packet != nullptr && packet->gameMode == GM_CardBattle)
    {
        for (const char* sheet : {"card_vornix_quibs", "battle_cards", "power_cards"})
            StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    }

    // 3.-4. The room's HUD art and the maps' bounds.
    ReadRoom();
    ComputeMapBounds();
    const float centreX = GetCentreX();

    // 5. Each player's HUD; a match without an opponent shows only the first.
    CreateHudForPlayer(0, centreX);
    if (GetSideGame(1) != nullptr)
        CreateHudForPlayer(1, centreX);

    // 6.-8. The fades, the countdown and the three layers.
    BuildMapFades();
    m_pCountdownText = MakeText(kBigFont, "", CVec2(0.0f, kMapHalfHeight), SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());
    m_pCountdownText->m_bVisible = false;
    for (CBasePositionableObject** layer : {&m_pCatchingUpLayer, &m_pOutcomeLayer, &m_pFramingLayer})
    {
        *layer = new CBasePositionableObject();
        (*layer)->SetParent(m_pRoot.get());
    }

    // 9.-10. The framing; on a wide phone the send queues go over it.
    BuildMapFraming(kMapHalfHeight);
    if (CGlobalVariables::Instance()->uiParadigm == UIParadigm_Phone && IsWideLayout())
    {
        for (QuibSpawnQueue* queue : m_pSendQueue)
        {
            if (queue == nullptr)
                continue;
            queue->SetParent(nullptr);
            queue->SetParent(m_pRoot.get());
        }
    }

    // 11.-12. The button column.
    BuildButtonColumn();

    // 13. The round banner.
    const float bannerY = RoundPoint((m_MapBounds.minY + m_MapBounds.maxY) * 0.4f);
    m_pRoundBanner = new CRoundStartDisplay(GetSidePointers(0));
    if (const CGame* first = GetSideGame(0);
        first != nullptr && first->GetGameRules() != nullptr && first->GetGameRules()->GetInfo().SuddenDeathRound > 0)
        m_pRoundBanner->SetRoundLimit(first->GetGameRules()->GetInfo().SuddenDeathRound);
    m_pRoundBanner->SetXY(RoundPoint(centreX), bannerY);
    m_pRoundBanner->SetParent(m_pRoot.get());

    // 14. The round text's blink: on, off, on, off, on.
    if (m_pTransitions != nullptr)
    {
        m_RoundBlink = m_pTransitions->CreateTransition(-1, true);
        const float values[] = {1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
        for (float value : values)
            m_pTransitions->AddCoreToTransition(m_RoundBlink, value, value, TRANSITION_STEP_TIME, 0.1f,
                                                TRANSITION_LINEAR);
        m_pTransitions->Pause(m_RoundBlink);
    }

    // 15.-16. The centre panel and the rules icon on it.
    BuildCenterPanel();
    BuildRulesIcon();

    // 17.-18. The effect layer and the sudden-death text.
    m_pEffectDisplay = new NHud::HudEffectDisplay(m_pTransitions, m_pEventManager);
    m_pEffectDisplay->SetParent(m_pRoot.get());
    m_pSuddenDeathText =
        MakeText(kBigFont, "", CVec2(RoundPoint(centreX), bannerY), SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());
    m_pSuddenDeathText->SetAlpha(0.0f);

    // 19.-22. Listening (private-match invitations too), then the loadout and canned-chat screens.
    Subscribe();
    // A watched match is never the watcher's own, so any notice opens the bar.
    m_pPendingOpener = std::make_unique<CTournamentGamePendingOpener>(m_pGamePointers, std::string());
    ListenForInvites(m_pGamePointers);
    m_pChildParent = this;
    if (CGlobalVariables::Instance()->uiParadigm == UIParadigm_Phone && GetParent() != nullptr)
        m_pChildParent = GetParent();
    LoadChildScreens();
}

void CSpectatorHudScreen::ReadRoom()
{
    m_RoomImageIndex = -1;
    m_bCustomHud = false;
    const CGame* first = GetSideGame(0);
    const CGameRules* rules = first != nullptr ? first->GetGameRules() : nullptr;
    if (rules == nullptr || !rules->GetInfo().UseCustomInGameHUD || m_pPacket == nullptr)
        return;
    CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
    const RoomInfo* room = rooms != nullptr ? rooms->GetRoomByName(m_pPacket->roomName) : nullptr;
    if (room == nullptr)
        return;
    m_RoomImageIndex =
        m_pPacket->tournament.open.IsValid() ? m_pPacket->tournament.open.hudImageIndex : room->imageIndex;
    m_bCustomHud = true;
    const std::string sheet = NHud::FormatSpriteNameWithImageIndex("championship_hud", m_RoomImageIndex);
    if (m_pTextureManager == nullptr || !m_pTextureManager->GetTextureAvailable(sheet))
    {
        BR_ASSERT(false, "Can't find in game texture for room's image index, using default!");
        m_RoomImageIndex = -1;
        m_bCustomHud = false;
        return;
    }
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
}

void CSpectatorHudScreen::ComputeMapBounds()
{
    m_MapBounds = NHud::CombinedMapBounds(
        GetSideGame(0), GetSideGame(1),
        RectStruct{0.0f, static_cast<float>(CGlobalVariables::Instance()->screenWidth), 0.0f, 2.0f * kMapHalfHeight});
}

void CSpectatorHudScreen::CreateHudForPlayer(unsigned int side, float centreX)
{
    if (side > 1)
        return;
    CGameSystemPointers* pointers = GetSidePointers(static_cast<int>(side));
    CGame* game = GetSideGame(static_cast<int>(side));
    if (pointers == nullptr || game == nullptr)
        return;

    // 1. The side's container.
    auto* container = new CBasePositionableObject();
    container->SetParent(m_pRoot.get());
    m_pSideContainer[side] = container;

    // 2. The lives bar, its outer end at the map's outer edge.
    const SPRITE_ALIGNMENT align = side == 0 ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT;
    const CGameRules* rules = game->GetGameRules();
    const float lives = rules != nullptr ? static_cast<float>(rules->GetInfo().StartingHealth) : 0.0f;
    auto* bar = new CHealthBar(pointers, centreX - m_MapBounds.minX - 40.0f, align, lives);
    // The bar is drawn about its middle.
    const float halfBar = bar->GetW() * bar->GetScale().x * 0.5f;
    bar->SetXY(side == 0 ? m_MapBounds.minX + halfBar : m_MapBounds.maxX - halfBar, bar->GetH() * bar->GetScale().y);
    bar->SetParent(container);
    bar->AddLightningEffect();
    m_pHealthBar[side] = bar;

    // 3. The player's name, inside the outer edge and clear of the lives number.
    const std::string name = m_pPacket != nullptr ? m_pPacket->players[side].stats.Name : std::string();
    m_pNameText[side] = MakeText(kNameFont, name, CVec2(), align, bar);
    PlaceName(static_cast<int>(side));

    // 4. Cash, without income.
    StartUsingAsset(CAssetBag::ASSET_FONT, "vudadure_24_black_stroke");
    auto* cash = new CCashDisplay(pointers, m_pEventManager, align, false);
    cash->SetXY(RoundPoint(side == 0 ? m_MapBounds.minX + 33.0f : m_MapBounds.maxX - 33.0f), 28.0f);
    cash->SetParent(container);
    m_pCashDisplay[side] = cash;

    // 5. A live match shows its views on the left and its likes on the right.
    if (m_bLive)
    {
        StartUsingAsset(CAssetBag::ASSET_FONT, CLiveStatsDisplay::STATS_FONT);
        auto* stats =
            new CLiveStatsDisplay(pointers, m_pEventManager, side == 0 ? SPRITE_ALIGNMENT_RIGHT : SPRITE_ALIGNMENT_LEFT,
                                  side == 0 ? CLiveStatsDisplay::kViews : CLiveStatsDisplay::kLikes);
        stats->SetXY(side == 0 ? centreX - 50.0f : centreX + 50.0f, 28.0f);
        stats->SetParent(m_pRoot.get());
    }

    // 6. What this side has sent: the other side's queue.
    CGame* other = GetSideGame(1 - static_cast<int>(side));
    CGameSystemPointers* otherPointers = GetSidePointers(1 - static_cast<int>(side));
    if (other == nullptr || otherPointers == nullptr)
        return;
    float inset = 30.0f;
    if (CGlobalVariables::Instance()->uiParadigm == UIParadigm_Phone && IsWideLayout())
        inset = -25.0f;
    auto* queue = new QuibSpawnQueue(*otherPointers, *other);
    queue->SetXY(RoundPoint(side == 0 ? m_MapBounds.minX + inset : m_MapBounds.maxX - inset), 90.0f);
    queue->SetParent(m_pRoot.get());
    m_pSendQueue[side] = queue;
}

void CSpectatorHudScreen::BuildMapFades()
{
    const float centreX = GetCentreX();
    const float half = centreX - m_MapBounds.minX;
    for (int side = 0; side < 2; ++side)
    {
        auto* quad = new CColouredQuad(
            CVec2(), CVec2((m_MapBounds.maxX - m_MapBounds.minX) * 0.5f, m_MapBounds.maxY - m_MapBounds.minY));
        quad->SetColour(0, 0, 0, 0, COLOURED_CORNER_ALL);
        quad->SetXY(side == 0 ? m_MapBounds.minX + half * 0.5f : m_MapBounds.maxX - half * 0.5f, kMapHalfHeight);
        quad->SetParent(m_pRoot.get());
        m_pMapFade[side] = quad;
        m_MapFadeGroup[side] = NewGroupId();
    }
}

CCompoundSpriteButton* CSpectatorHudScreen::AddColumnButton(const std::string& name, const std::string& file,
                                                            float offset, float scale, bool disabled)
{
    SCompoundSprite* layout =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, file, false) : nullptr;
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight);
    auto* button = new CCompoundSpriteButton(m_pInput, name, CVec2(0.0f, height - offset), layout, true);
    button->SetScale(scale, scale);
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    button->SetParent(m_pButtonColumn);
    if (disabled)
        button->SetDisabled(true);
    m_ColumnButtons.push_back(button);
    return button;
}

void CSpectatorHudScreen::BuildButtonColumn()
{
    m_pButtonColumn = new CBasePositionableObject();
    m_pButtonColumn->SetXY(RoundPoint(GetCentreX()), 0.0f);
    m_pButtonColumn->SetParent(m_pRoot.get());

    AddColumnButton("Quit", "home_button.json", 174.0f, 0.72f, false);
    m_pLikeButton = AddColumnButton("Like", "like_button.json", 140.0f, 0.72f, false);
    AddColumnButton("Restart", m_bLive ? "restart_button_greyed.json" : "restart_button.json", 106.0f, 0.72f, m_bLive);
    m_pSpeedButton = AddColumnButton(
        "SpeedToggle", m_bLive ? "fast_forward_button_greyed.json" : "fast_forward_button.json", 72.0f, 0.72f, m_bLive);
    m_pSpeedButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_HELD_INSIDE, this});
    m_pPlayPauseButton = AddColumnButton(
        "PlayPause", m_bLive ? "play_pause_button_greyed.json" : "play_pause_button.json", 30.0f, 0.85f, m_bLive);
    // Sharing depends on the server's switches and the player's clan, so the button may be absent.
    if (CSharePopup::GetIsAnySharingOptionAvailable(m_pGamePointers))
    {
        m_pShareButton = AddColumnButton("ShareReplay", "share_button_ios.json", 208.0f, 0.5625f, false);
        CObserver<COpenClanChatEvent>::Subscribe(m_pEventManager);
    }

    m_pSpeedDisplay = new CValueDisplay(1, FindFont(kSpeedFont), m_pGamePointers, SPRITE_ALIGNMENT_CENTRE,
                                        SPRITE_ALIGNMENT_CENTRE, CValueDisplay::VALUE_DISPLAY_PLAIN, "", "", false);
    m_pSpeedDisplay->SetXY(0.0f, 15.0f);
    m_pSpeedDisplay->SetParent(m_pSpeedButton);

    // The like as the profile has it.
    const CPlayerProfileV1* player = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    m_bLikeCommitted = player != nullptr && m_pPacket != nullptr && player->IsReplayLiked(m_pPacket->matchData.matchId);
    m_bLikeWanted = m_bLikeCommitted;
    if (m_bLikeCommitted && m_pLikeButton->GetAnimationSystem() != nullptr)
        m_pLikeButton->GetAnimationSystem()->PlayTill(0.1f);
}

void CSpectatorHudScreen::BuildRulesIcon()
{
    if (m_pHeader == nullptr || m_pPacket == nullptr || m_pTextureManager == nullptr)
        return;
    const SMatchMetadata& metadata = m_pPacket->matchMetadata;
    std::string icon = metadata.rulesIcon;
    if (icon.empty() && !metadata.rules.empty())
        icon = "rulesIcon_" + metadata.rules.back();
    if (icon.empty())
        return;
    SSpriteInfo* info = m_pTextureManager->GetSpriteInfoPtr("rule_icons", icon);
    if (info == nullptr)
        return;
    auto* sprite = new CSprite(CVec2(0.0f, 60.0f), info, false);
    sprite->SetScale(0.5f, 0.5f);
    sprite->SetParent(m_pHeader);
}

void CSpectatorHudScreen::Subscribe()
{
    CGameSystemPointers* first = GetSidePointers(0);
    CObserver<CRoundStartedEvent>::Subscribe(first != nullptr ? first->m_pEventManager : nullptr);
    CEventManager* events = m_pEventManager;
    CObserver<CAddLifeVampireEffect>::Subscribe(events);
    CObserver<CStopSpectatingEvent>::Subscribe(events);
    CObserver<CMoveToMainMenuEvent>::Subscribe(events);
    CObserver<COpenMenuPopupEvent>::Subscribe(events);
    CObserver<CPlayerDisconnectedEvent>::Subscribe(events);
    CObserver<CPlayerReconnectedEvent>::Subscribe(events);
    CObserver<CSpectatorCatchingUpEvent>::Subscribe(events);
    CObserver<CSpectatorCaughtUpEvent>::Subscribe(events);
    CObserver<CShowCountdownEvent>::Subscribe(events);
    CObserver<CWatchMatchEvent>::Subscribe(events);
    CObserver<CSuddenDeathEvent>::Subscribe(events);
    CObserver<CPowerDisplayEvent>::Subscribe(events);
}

void CSpectatorHudScreen::LoadChildScreens()
{
    // The loadouts of both players; the screens are looked up by name, so a build without them
    // shows the match without.
    const bool cards = m_pPacket != nullptr && m_pPacket->gameMode == GM_CardBattle;
    SSpectatorCardLoadoutData loadout;
    loadout.packet = m_pPacket;
    loadout.sidePointers = m_SidePointers;
    loadout.sideGames = m_SideGames;
    LoadOver(cards ? "SpectatorCardLoadoutScreen" : "SpectatorTowerLoadoutScreen", &loadout, -1.0f, m_pChildParent);

    // Canned chat, its bubbles 30 points inside the maps' outer edges at the bars' height.
    SCannedChatScreenData chat;
    chat.localIndex = -1;
    chat.choicesPosition = CVec2(RoundPoint(GetCentreX()),
                                 RoundPoint(static_cast<float>(CGlobalVariables::Instance()->screenHeight) * 0.5f));
    chat.location = ECannedChatLocation::Game;
    for (int side = 0; side < 2; ++side)
    {
        const CHealthBar* bar = m_pHealthBar[side];
        if (bar != nullptr)
        {
            const float inward = bar->GetW() * bar->GetScale().x - 30.0f;
            chat.displayPositions[static_cast<size_t>(side)] = bar->GetXY() + CVec2(side == 0 ? -inward : inward, 0.0f);
        }
        const CGameSystemPointers* pointers = GetSidePointers(side);
        chat.eventManagers[static_cast<size_t>(side)] = pointers != nullptr ? pointers->m_pEventManager : nullptr;
    }
    LoadOver("CannedChatScreen", &chat, -5.0f, this);
}

CBaseScreen* CSpectatorHudScreen::LoadOver(const std::string& name, IScreenData* data, float depth, CBaseScreen* parent)
{
    CQuibsBaseScreen* screen = GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (screen == nullptr)
        return nullptr;
    (parent != nullptr ? parent : this)->Load(screen, data, depth, {});
    return screen;
}

// --- Layout pieces ---

void CSpectatorHudScreen::BuildHeader(const SHeaderLayout& layout)
{
    StartUsingAsset(CAssetBag::ASSET_FONT, kNameFont);
    SCompoundSprite* art =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, layout.file, false) : nullptr;
    auto* header = new CCompoundSprite(CVec2(static_cast<float>(CGlobalVariables::Instance()->screenWidth / 2), 0.0f),
                                       art, nullptr);
    header->SetParent(m_pRoot.get());
    m_pHeader = header;

    // A text has its size once it is laid out; the placements below measure it.
    m_pRoundText =
        MakeText(kNameFont, StringHelper::Format(m_sRoundFormat.c_str(), 1), CVec2(), SPRITE_ALIGNMENT_CENTRE, header);
    m_fRoundTextY = layout.roundY;
    PlaceRoundText();
    m_pRoundText->SetColour(g_TokenTextOrange, 0);

    m_pClockText = MakeText(kNameFont, "01:14", CVec2(-13.0f, layout.clockY), SPRITE_ALIGNMENT_RIGHT, header);
    m_pClockText->SetColour(g_GameHudBlue, 0);
    SSpriteInfo* hourglass =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kHudSheet, "hourglass_icon") : nullptr;
    m_pHourglass = new CSprite(CVec2(), hourglass, false);
    m_pHourglass->SetScale(layout.hourglassScale, layout.hourglassScale);
    m_pHourglass->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    m_pHourglass->SetParent(m_pClockText);
    PlaceHourglass();

    m_pDurationText = MakeText(kNameFont, "[01:14]", CVec2(0.0f, layout.durationY), SPRITE_ALIGNMENT_CENTRE, header);

    // An open tournament's lozenge: its name and stage above, the three texts lower.
    const Tournament::STournamentOpenInfo& open =
        m_pPacket != nullptr ? m_pPacket->tournament.open : Tournament::STournamentOpenInfo();
    if (m_pPacket == nullptr || !open.IsValid() || m_pTextureManager == nullptr)
        return;
    const SSpriteInfo* lozenge = NHud::GetOpenLozenge(m_pTextureManager, m_RoomImageIndex, true);
    if (lozenge == nullptr)
        return;
    (new CSprite(CVec2(0.0f, 11.0f), const_cast<SSpriteInfo*>(lozenge), false))->SetParent(header);
    static const char* const kStages[] = {"QUALIFIER", "SEMI FINAL", "FINAL"};
    const std::string stage = open.stage >= 0 && open.stage < 3 ? kStages[open.stage] : "";
    CTextObject* name = MakeText(kNameFont, StringHelper::ToUpper(open.openDisplayName), CVec2(0.0f, 6.5f),
                                 SPRITE_ALIGNMENT_CENTRE, header);
    name->SetScale(0.8f, 0.75f);
    CTextObject* stageText = MakeText(kNameFont, stage, CVec2(0.0f, 15.5f), SPRITE_ALIGNMENT_CENTRE, header);
    stageText->SetScale(0.8f, 0.75f);
    m_fRoundTextY += layout.roundDrop.x;
    PlaceRoundText();
    m_pClockText->SetY(m_pClockText->GetY() + layout.roundDrop.y);
    m_pDurationText->SetY(m_pDurationText->GetY() + layout.durationDrop);
}

void CSpectatorHudScreen::PlaceRoundText()
{
    if (m_pRoundText == nullptr)
        return;
    m_pRoundText->RefreshVertices();
    m_pRoundText->SetY(m_pRoundText->GetH() + m_fRoundTextY);
    m_fPlacedRoundHeight = m_pRoundText->GetH();
}

void CSpectatorHudScreen::PlaceHeaderAndNames()
{
    // Fonts still loading when the screen was built measure nothing until they come.
    if (m_pRoundText != nullptr)
    {
        m_pRoundText->RefreshVertices();
        if (m_pRoundText->GetH() != m_fPlacedRoundHeight)
            PlaceRoundText();
    }
    if (m_pClockText != nullptr)
    {
        m_pClockText->RefreshVertices();
        if (m_pClockText->GetW() != m_fPlacedClockWidth)
            PlaceHourglass();
    }
    PlaceName(0);
    PlaceName(1);
}

void CSpectatorHudScreen::PlaceHourglass()
{
    if (m_pClockText == nullptr || m_pHourglass == nullptr)
        return;
    // Our text's origin is the end it is aligned to (its right end), so the icon stands a point
    // left of the text's whole width, which changes with the digits shown.
    m_pClockText->RefreshVertices();
    m_pHourglass->SetXY(-1.0f - m_pClockText->GetW(), 0.0f);
    m_fPlacedClockWidth = m_pClockText->GetW();
}

void CSpectatorHudScreen::PlaceName(int side)
{
    CHealthBar* bar = GetHealthBar(side);
    CTextObject* name = GetNameText(side);
    if (bar == nullptr || name == nullptr || bar->GetLivesText() == nullptr)
        return;
    // The name starts 30 points inside the map's outer edge, or past the lives number where that
    // reaches further, and is scaled down to end inside the bar.
    CTextObject* lives = bar->GetLivesText();
    lives->RefreshVertices();
    name->RefreshVertices();
    // Placed already for these sizes (a font still loading measures 0 until it has come).
    SPlacedName& placed = m_PlacedName[static_cast<size_t>(side)];
    if (placed.done && placed.livesWidth == lives->GetW() && placed.nameWidth == name->GetW())
        return;
    const float barWidth = bar->GetW() * bar->GetScale().x;
    const float livesEnd = kLivesInset + lives->GetW();
    const float start = std::max(kNameInset, livesEnd + kNameGap);
    const float room = barWidth - start - kNameGap;
    name->SetScale(1.0f, 1.0f);
    name->RefreshVertices();
    if (name->GetW() > room && room > 0.0f)
    {
        const float fit = room / name->GetW();
        name->SetScale(fit, fit);
    }
    // The bar's origin is its middle.
    const float outerEnd = -barWidth * 0.5f;
    name->SetXY(side == 0 ? outerEnd + start : -outerEnd - start, 0.0f);
    name->RefreshVertices();
    placed = {true, lives->GetW(), name->GetW()};
}

float CSpectatorHudScreen::RoomOutsideMaps() const
{
    return std::floor(static_cast<float>(CGlobalVariables::Instance()->screenWidth) + m_MapBounds.minX -
                      m_MapBounds.maxX);
}

// --- Leaving ---

void CSpectatorHudScreen::Uninit()
{
    if (m_fLikeCooldown > 0.0f)
        ProcessLikeState();
    CQuibsBaseScreen::Uninit();
    ListenForInvites(nullptr);
    m_pPendingOpener.reset();
    if (m_pSequencer != nullptr)
        m_pSequencer->ClearAll();
    m_pRoot->DeleteChildren();
    if (m_pTransitions != nullptr && m_RoundBlink >= 0)
        m_pTransitions->DeleteTransition(m_RoundBlink);
    m_RoundBlink = -1;
    m_ColumnButtons.clear();
    m_pLikeButton = m_pPlayPauseButton = m_pSpeedButton = nullptr;
    m_pSpeedDisplay = nullptr;
    m_pHeader = m_pButtonColumn = m_pCatchingUpLayer = m_pOutcomeLayer = m_pFramingLayer = nullptr;
    m_pRoundText = m_pClockText = m_pDurationText = m_pCountdownText = m_pSuddenDeathText = nullptr;
    m_pHourglass = nullptr;
    m_pRoundBanner = nullptr;
    m_pEffectDisplay = nullptr;
    m_pSideContainer = {};
    m_pHealthBar = {};
    m_pNameText = {};
    m_pCashDisplay = {};
    m_pSendQueue = {};
    m_pMapFade = {};
    m_pOutcome = {};
    m_pFollowButton = {};
    m_pFollowLabel = {};
    m_pDisconnectMessage = {};
    m_pCatchingUp = {};
}

void CSpectatorHudScreen::Quit()
{
    // 1. Invitations received while watching take the player to the menu; a player who came from
    // an open tournament goes back to it.
    if (!m_ReceivedInvites.empty())
        m_sNextScreen = "MainMenuScreen";
    else if (Tournament::Session::ReturnToBROpenTournament)
        m_sNextScreen = "TournamentScreen";

    // 2. The child screens go.
    for (const char* name : {"CannedChatScreen", "SpectatorTowerLoadoutScreen", "SpectatorCardLoadoutScreen"})
        UnloadChild(name);

    // 3. The in-game screen leaves the match.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(
            std::make_unique<CStopSpectatingEvent>(CStopSpectatingEvent::eEnd_SpectatorLeft, m_sNextScreen));
}

void CSpectatorHudScreen::UnloadChild(const std::string& name)
{
    for (CBaseScreen* parent : {m_pChildParent, static_cast<CBaseScreen*>(this)})
    {
        if (parent == nullptr)
            continue;
        if (CBaseScreen* child = parent->GetScreen(name))
        {
            parent->Unload(child);
            return;
        }
    }
}

Replays::CReplayClanMessageData CSpectatorHudScreen::BuildShareRecord() const
{
    Replays::CReplayClanMessageData record;
    if (m_pPacket == nullptr)
        return record;
    const SGameScreenPacket& packet = *m_pPacket;
    const SMatchMetadata& metadata = packet.matchMetadata;
    record.m_matchId = packet.matchData.matchId;
    record.m_state = m_bLive ? "live" : "finished";
    record.m_map = packet.mapName;
    record.m_rulesIcon = metadata.rulesIcon;
    record.m_gameMode = !metadata.modeName.empty()      ? metadata.modeName
                        : !packet.gameModeNames.empty() ? packet.gameModeNames.back()
                                                        : std::string();
    record.m_tournamentId = !metadata.tournamentId.empty() ? metadata.tournamentId : packet.tournament.id;
    record.m_nameP1 = packet.players[0].stats.Name;
    record.m_nameP2 = packet.players[1].stats.Name;
    record.m_loadoutP1 = packet.players[0].towers;
    record.m_loadoutP2 = packet.players[1].towers;
    record.m_handP1 = packet.players[0].cards;
    record.m_handP2 = packet.players[1].cards;
    return record;
}

void CSpectatorHudScreen::ShowSharePopup()
{
    if (!CSharePopup::GetIsAnySharingOptionAvailable(m_pGamePointers))
        return;
    CSharePopupData data;
    data.title = "Share Replay";
    data.inMatch = true;
    data.replay = BuildShareRecord();
    LoadOver("SharePopup", &data, -10.0f, this);
}

void CSpectatorHudScreen::ShowQuitConfirmation()
{
    SConfirmationScreenData data(this, nullptr, "QUIT?", "Are you sure you want to quit?");
    data.buttonNameSuffix = "_Quit";
    data.noButtonFile = "ingame_cancel_button.json";
    data.look = CONFIRMATION_LOOK_IN_GAME;
    LoadOver("ConfirmationScreen", &data, -5.0f, this);
}

// --- Per frame ---

void CSpectatorHudScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    // 1. The nodes, the tweens and the round blink.
    m_pRoot->Process_r(time);
    if (m_pSequencer != nullptr)
        m_pSequencer->Process(time);
    if (m_pTransitions != nullptr && m_pRoundText != nullptr && m_RoundBlink >= 0 &&
        !m_pTransitions->IsPaused(m_RoundBlink))
        m_pRoundText->SetAlpha(m_pTransitions->GetCurrentValue(m_RoundBlink));
    // 2. Clock and duration; the header's texts and the names placed for what they now measure.
    ProcessClock();
    PlaceHeaderAndNames();
    // 3. Invitations, while the screen is not on its way out.
    ProcessInvites();
    // 4. Likes.
    ProcessLikes(time);
    // 5. The speed button's hold.
    m_fSpeedHoldTime = m_bSpeedHeld ? m_fSpeedHoldTime + time.fDeltaTime : 0.0f;
    m_bSpeedHeld = false;
    // 6. The resume countdown.
    ProcessCountdown();
    ProcessSuddenDeath();
}

void CSpectatorHudScreen::ProcessClock()
{
    const CGame* first = GetSideGame(0);
    const CGameProfile* profile = first != nullptr ? first->GetGameProfile() : nullptr;
    if (profile == nullptr || profile->m_bGameOver)
        return;
    const int seconds = static_cast<int>(profile->m_TimePlayed);
    const std::string clock = StringHelper::Format("%02d:%02d", seconds / 60, seconds % 60);
    if (m_pClockText != nullptr && m_pClockText->GetText() != clock)
        m_pClockText->SetText(clock);
    if (m_bLive)
    {
        if (m_pDurationText != nullptr)
            m_pDurationText->SetText("[LIVE]");
        return;
    }
    if (m_bNearEnd || m_pPacket == nullptr)
        return;
    const unsigned long long durationMS = m_pPacket->matchMetadata.durationMS;
    const unsigned long long total = durationMS / 1000ULL;
    if (m_pDurationText != nullptr)
        m_pDurationText->SetText(StringHelper::Format("[%02llu:%02llu]", total / 60ULL, total % 60ULL));
    // Near the end the replay slows to normal and only the two slowest speeds stay. The end is the
    // recording's last record: the relay records past the match clock's end.
    if (RecordingEnd(static_cast<double>(total)) - profile->m_TimePlayed < kNearEndSeconds)
    {
        m_bNearEnd = true;
        m_SpeedStep = 0;
        m_SpeedStepLimit = 2;
        ShowSpeed();
        SendSpeed(1.0f);
        if (m_pSpeedButton != nullptr && m_pSpeedButton->GetAnimationSystem() != nullptr)
            m_pSpeedButton->GetAnimationSystem()->Reset();
    }
}

void CSpectatorHudScreen::ProcessInvites()
{
    if (!m_sNextScreen.empty())
        return;
    CheckForInvites(GetName());
    // One invitation at a time, and none over a question the spectator is answering.
    CBaseScreen* root = m_pGamePointers != nullptr ? m_pGamePointers->m_pScreenManager : nullptr;
    if (root == nullptr)
        root = this;
    if (root->GetScreenRecursive("ConfirmationScreen") != nullptr ||
        root->GetScreenRecursive("PrivateGameInviteReceivedScreen") != nullptr)
        return;
    ReadyForInvites();
}

double CSpectatorHudScreen::RecordingEnd(double metadataSeconds) const
{
    if (m_pPacket == nullptr || m_pPacket->spectateClients == nullptr)
        return metadataSeconds;
    double end = 0.0;
    for (const Replays::CSpectateClient& client : *m_pPacket->spectateClients)
        end = std::max(end, static_cast<double>(client.GetMostRecentMessageTime()));
    // A recording with nothing after its players were ready says nothing of its length.
    return end > 0.0 ? end : metadataSeconds;
}

void CSpectatorHudScreen::ProcessLikes(const SGameTime& time)
{
    if (m_fLikeCooldown <= 0.0f)
    {
        m_fLikeCooldown = 0.0f;
        if (m_bLikeWanted != m_bLikeCommitted)
        {
            ProcessLikeState();
            m_fLikeCooldown = Replays::Settings::fLikeCooldown;
        }
        return;
    }
    m_fLikeCooldown -= time.fDeltaTime;
}

void CSpectatorHudScreen::ProcessCountdown()
{
    NHud::ShowCountdown(m_pCountdownText, m_pCountdown);
}

void CSpectatorHudScreen::ProcessSuddenDeath() {}

void CSpectatorHudScreen::Input(const SGameTime& time)
{
    // Only the HUD's own buttons: a spectator never acts on the match.
    CQuibsBaseScreen::Input(time);
    InputAll(time);
}

void CSpectatorHudScreen::Draw()
{
    CQuibsBaseScreen::Draw();
    m_pRoot->Draw(true);
}

// --- Buttons ---

void CSpectatorHudScreen::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    if (name == "Quit")
    {
        if (!m_bPaused && !m_bLive)
        {
            m_bResumeAfterQuitDialog = true;
            Pause();
        }
        ShowQuitConfirmation();
    }
    else if (name == "ConfirmYes_Quit")
        Quit();
    else if (name == "ConfirmNo_Quit")
    {
        if (m_bResumeAfterQuitDialog)
        {
            m_bResumeAfterQuitDialog = false;
            Play();
        }
        m_sNextScreen.clear();
    }
    else if (name == "SpeedToggle")
        StepSpeed(static_cast<int>(cb.eMode));
    else if (name == "PlayPause")
    {
        if (m_bPaused)
            Play();
        else
            Pause();
        if (m_pPlayPauseButton != nullptr && m_pPlayPauseButton->GetAnimationSystem() != nullptr)
        {
            if (m_bPaused)
                m_pPlayPauseButton->GetAnimationSystem()->PlayTill(0.10416667f);
            else
                m_pPlayPauseButton->GetAnimationSystem()->Reset();
        }
    }
    else if (name == "Restart")
        Restart();
    else if (name == "ShareReplay")
        ShowSharePopup();
    else if (name == "Like")
    {
        m_bLikeWanted = !m_bLikeWanted;
        if (m_pLikeButton != nullptr && m_pLikeButton->GetAnimationSystem() != nullptr)
        {
            if (m_bLikeWanted)
                m_pLikeButton->GetAnimationSystem()->PlayTill(0.1f);
            else
                m_pLikeButton->GetAnimationSystem()->Reset();
        }
    }
    else if (name.find("Follow_") != std::string::npos)
        ToggleFollowing(name.size() > 7 ? name.substr(7) : std::string());
    else if (name == "ConfirmYes_WatchMatch")
    {
        CObserver<CWatchMatchEvent>::Subscribe(nullptr);
        m_WatchRequest.Accept(m_pEventManager);
        Quit();
    }
    else if (name == "ConfirmNo_WatchMatch")
    {
        m_WatchRequest.Decline();
    }
}

void CSpectatorHudScreen::StepSpeed(int kind)
{
    // Holding the button a second goes back to normal speed; the click ending that hold is dropped.
    const bool held = kind == kCallbackHeld;
    m_bSpeedHeld = held;
    if (m_fSpeedHoldTime >= kHoldToReset)
    {
        m_SpeedStep = 0;
        m_fSpeedHoldTime = 0.0f;
        m_bSkipNextClick = held;
    }
    else
    {
        if (held || kind != kCallbackClick)
            return;
        if (m_bSkipNextClick)
        {
            m_bSkipNextClick = false;
            return;
        }
        // Shift reaches the fastest step, except near the end where only two steps are left.
        const bool shift = m_pInput != nullptr && m_pInput->IsKey(SPECIAL_KEY_SHIFT, KEYSTATE_HELD);
        const int limit = shift && !m_bNearEnd ? 5 : m_SpeedStepLimit;
        m_SpeedStep = m_SpeedStep + 1 >= limit ? 0 : m_SpeedStep + 1;
    }
    ShowSpeed();
    if (!m_bPaused)
        SendSpeed(GetSpeed());
    if (m_pSpeedButton != nullptr && m_pSpeedButton->GetAnimationSystem() != nullptr)
    {
        if (m_SpeedStep != 0)
            m_pSpeedButton->GetAnimationSystem()->PlayTill(0.1f);
        else
            m_pSpeedButton->GetAnimationSystem()->Reset();
    }
}

void CSpectatorHudScreen::ShowSpeed()
{
    if (m_pSpeedDisplay != nullptr)
        m_pSpeedDisplay->SetValue(static_cast<long long>(GetSpeed()));
}

void CSpectatorHudScreen::SendSpeed(float speed)
{
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<CChangeSimulationSpeedEvent>(speed));
}

void CSpectatorHudScreen::Play()
{
    m_bPaused = false;
    SendSpeed(GetSpeed());
}

void CSpectatorHudScreen::Pause()
{
    m_bPaused = true;
    SendSpeed(0.0f);
}

void CSpectatorHudScreen::Restart()
{
    if (m_bLive || m_pPacket == nullptr)
        return;
    // The packet goes with the in-game screen, so what the new match needs is copied first.
    const std::string matchId = m_pPacket->matchData.matchId;
    const Replays::tSharedSpectateClients clients = m_pPacket->spectateClients;
    const SMatchMetadata metadata = m_pPacket->matchMetadata;
    Quit();
    SendAnalytics("LMORestartMatch", 0, false);
    if (clients == nullptr)
        return;
    for (Replays::CSpectateClient& client : *clients)
        client.ResetGame();
    CGameScreen::EnterSpectateGame(matchId, clients, metadata, nullptr, m_pGamePointers);
}

void CSpectatorHudScreen::SendAnalytics(const std::string& event, int value, bool withValue)
{
    const CGame* first = GetSideGame(0);
    const CGameProfile* profile = first != nullptr ? first->GetGameProfile() : nullptr;
    REZodedudadData data(event);
    data.AddPair("start_game_timestamp", profile != nullptr ? profile->m_GameStartTime : std::string());
    data.AddPair("matchID", m_pPacket != nullptr ? m_pPacket->matchData.matchId : std::string());
    data.AddPair("gameTime", profile != nullptr ? static_cast<long long>(profile->m_TimePlayed) : 0LL);
    data.AddPair("currentRound", profile != nullptr ? profile->m_CurrentRound : 0);
    if (withValue)
        data.AddPair("value", value);
    data.AddPair("type", m_bLive ? "live" : "replay");
    data.AddPair("sessionMatches", static_cast<unsigned long long>(Replays::Session::uMatchesViewed));
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
}

// --- Likes and following ---

void CSpectatorHudScreen::ProcessLikeState()
{
    if (m_bLikeWanted == m_bLikeCommitted || m_pPacket == nullptr)
        return;
    m_bLikeCommitted = m_bLikeWanted;
    const std::string& matchId = m_pPacket->matchData.matchId;
    const int delta = m_bLikeCommitted ? 1 : -1;
    CPlayerProfileV1* player = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    CMatchmakingManager* matchmaking = m_pGamePointers != nullptr ? m_pGamePointers->m_pMatchmakingManager : nullptr;
    if (player != nullptr)
    {
        if (m_bLikeCommitted)
            player->LikedReplayMatchIDs.push_back(matchId);
        else
            player->RemoveLikedReplayMatchID(matchId);
    }
    if (matchmaking != nullptr)
    {
        if (m_bLikeCommitted)
            matchmaking->LikeMatch(matchId);
        else
            matchmaking->UnlikeMatch(matchId);
    }
    // The relay counts the like once it is connected.
    CLegacyNetworkQueue* queue = m_pGamePointers != nullptr ? m_pGamePointers->m_pNetworkQueue : nullptr;
    if (queue != nullptr && queue->GetHasConnected())
    {
        if (m_bLikeCommitted)
            queue->Send(LegacyNet::CSpectatorLikeMessage());
        else
            queue->Send(LegacyNet::CSpectatorUnlikeMessage());
    }
    if (CBankData* bank = m_pGamePointers != nullptr ? m_pGamePointers->m_pBankData : nullptr)
    {
        for (const SPlayerPacket& watched : m_pPacket->players)
        {
            if (!watched.stats.BRID.empty())
                bank->AddValue(watched.stats.BRID, "replay_stats", "likes", delta, true);
        }
    }
    const Tournament::STournamentData& tournament = m_pPacket->tournament;
    if (m_bLikeCommitted ? !tournament.id.empty() : tournament.IsValid())
        Tournament::ModifyTournamentLikes(tournament.id, delta);
    SendAnalytics("LMOLike", delta, true);
}

void CSpectatorHudScreen::ToggleFollowing(const std::string& playerId)
{
    CPlayerProfileV1* player = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (player == nullptr || playerId.empty())
        return;
    const bool following = !player->GetIsFollowing(playerId);
    if (following)
        player->AddFollowing(playerId);
    else
        player->RemoveFollowing(playerId);
    REZodedudadData data("LMOFollowPlayer");
    data.AddPair("playerID", playerId);
    data.AddPair("source", "ingame");
    data.AddPair("value", following ? 1 : -1);
    data.AddPair("totalFollowing", static_cast<unsigned long long>(player->Following.size()));
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
    if (m_pGamePointers->m_pFileIO != nullptr)
        player->Save(m_pGamePointers->m_pFileIO, nullptr);
    RefreshFollowingState();
}

void CSpectatorHudScreen::RefreshFollowingState()
{
    RefreshFollowingState(0);
    RefreshFollowingState(1);
}

void CSpectatorHudScreen::RefreshFollowingState(int side)
{
    CSpriteChangeButton* button = GetFollowButton(side);
    CTextObject* label = GetFollowLabel(side);
    if (button == nullptr || label == nullptr || m_pPacket == nullptr)
        return;
    const CPlayerProfileV1* player = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const bool following = player != nullptr && player->GetIsFollowing(m_pPacket->players[side].stats.BRID);
    if (m_pTextureManager != nullptr)
        button->SetNormalSpriteInfo(
            m_pTextureManager->GetSpriteInfoPtr(kHudSheet, following ? "rect_button_selected" : "rect_button"));
    const CLoc* loc = m_pGamePointers != nullptr ? m_pGamePointers->m_pLoc : nullptr;
    const uint32_t text = following ? 188u : 352u;
    label->SetText(loc != nullptr ? loc->GetText(text) : std::string(following ? "FOLLOWING" : "FOLLOW"));
    // A long label shrinks to the button.
    label->SetScale(1.0f, 1.0f);
    const float room = button->GetW() - 6.0f;
    const float width = label->GetW();
    if (following && width > room && width > 0.0f)
        label->SetScale(room / width, room / width);
}

// --- Events ---

void CSpectatorHudScreen::HandleEvent(CRoundStartedEvent* /*event*/, bool& /*handled*/)
{
    const CGame* first = GetSideGame(0);
    const CGameProfile* profile = first != nullptr ? first->GetGameProfile() : nullptr;
    if (m_pRoundText != nullptr && profile != nullptr)
        m_pRoundText->SetText(StringHelper::Format(m_sRoundFormat.c_str(), profile->m_CurrentRound));
    if (m_pTransitions == nullptr || m_RoundBlink < 0)
        return;
    m_pTransitions->Reset(m_RoundBlink);
    m_pTransitions->Resume(m_RoundBlink);
    if (m_pRoundText != nullptr)
        m_pRoundText->SetAlpha(m_pTransitions->GetCurrentValue(m_RoundBlink));
}

void CSpectatorHudScreen::HandleEvent(CSuddenDeathEvent* event)
{
    if (m_pSuddenDeathText == nullptr || m_pSequencer == nullptr)
        return;
    const std::string& text = event->m_Text;
    const size_t shown = m_pSuddenDeathText->GetText().size();
    if (text.size() > 1 && shown < 2)
        m_pSuddenDeathText->SetFont(FindFont(kMessageFont));
    else if (text.size() == 1 && shown > 1)
        m_pSuddenDeathText->SetFont(FindFont(kBigFont));
    m_pSuddenDeathText->SetText(text);
    if (m_SuddenDeathGroup >= 0)
        m_pSequencer->ClearGroup(m_SuddenDeathGroup);
    m_pSuddenDeathText->SetAlpha(0.0f);
    // In quickly while shrinking from 8 to 2, then out while growing to 3.
    m_SuddenDeathGroup = NewGroupId();
    m_pSequencer->AddTextAlphaIn(m_SuddenDeathGroup, m_pSuddenDeathText, 0.25f, 0.0f, TRANSITION_QUAD_IN, true);
    m_pSequencer->AddPositionableScale(m_SuddenDeathGroup, m_pSuddenDeathText, 0.25f, 0.0f, CVec2(8.0f, 8.0f),
                                       CVec2(2.0f, 2.0f), TRANSITION_QUAD_IN, true);
    m_pSequencer->AddTextAlphaOut(m_SuddenDeathGroup, m_pSuddenDeathText, 0.15f, 1.0f, TRANSITION_LINEAR, false);
    m_pSequencer->AddPositionableScale(m_SuddenDeathGroup, m_pSuddenDeathText, 0.15f, 1.0f, CVec2(2.0f, 2.0f),
                                       CVec2(3.0f, 3.0f), TRANSITION_LINEAR, false);
    m_pSequencer->StartAndDelete(m_SuddenDeathGroup, 1.0f, false);
}

void CSpectatorHudScreen::HandleEvent(CShowCountdownEvent* event, bool& /*handled*/)
{
    m_pCountdown = event->m_pCountdown;
    ProcessCountdown();
}

void CSpectatorHudScreen::HandleEvent(CPowerDisplayEvent* event, bool& /*handled*/)
{
    CGameSystemPointers* first = GetSidePointers(0);
    CPowerFactory* factory = first != nullptr ? first->m_pPowerFactory : nullptr;
    SPowerInfo* power = factory != nullptr ? factory->GetPowerInfo(event->m_PowerType) : nullptr;
    if (power == nullptr || m_pEffectDisplay == nullptr)
        return;
    const float width = m_MapBounds.maxX - m_MapBounds.minX;
    const float x = m_MapBounds.minX + width * (event->m_FiringSide == 0 ? 0.25f : 0.75f);
    const float middle = (m_MapBounds.minY + m_MapBounds.maxY) * 0.5f;
    const float y = event->m_FiringSide == event->m_TargetSide ? middle - 25.0f : middle + 25.0f;
    m_pEffectDisplay->AddEffect(
        NHud::CreatePowerPlayedEffect(CVec2(x, y), power, m_pTransitions, factory, m_pFontManager, m_pTextureManager));
}

void CSpectatorHudScreen::HandleEvent(CAddLifeVampireEffect* event)
{
    const CHealthBar* bar = GetHealthBar(event->m_DamagedSide);
    if (bar == nullptr || m_pEffectDisplay == nullptr)
        return;
    const CVec2 offset = event->m_DamagedSide == 0 ? CVec2(13.0f, 10.0f) : CVec2(-7.0f, 10.0f);
    m_pEffectDisplay->AddEffect(NHud::CreateLifeVampireEffect(bar->GetXYConcat() + offset,
                                                              static_cast<unsigned>(std::max(0, event->m_Amount)),
                                                              m_pTransitions, m_pTextureManager, m_pFontManager));
}

void CSpectatorHudScreen::HandleEvent(CMoveToMainMenuEvent* event, bool& /*handled*/)
{
    m_sNextScreen = event->m_Destination.empty() ? "MainMenuScreen" : event->m_Destination;
    Quit();
}

void CSpectatorHudScreen::HandleEvent(COpenMenuPopupEvent* event, bool& /*handled*/)
{
    // Only whether any invitation came matters.
    if (event->sScreenName == "PrivateGameInviteReceivedScreen")
        m_ReceivedInvites.push_back(event->sScreenName);
}

void CSpectatorHudScreen::HandleEvent(COpenClanChatEvent* /*event*/, bool& /*handled*/)
{
    CObserver<COpenClanChatEvent>::Subscribe(nullptr);
    if (m_pEventManager != nullptr)
        m_pEventManager->QueueEvent(std::make_unique<COpenClanChatEvent>());
    m_sNextScreen = "MainMenuScreen";
    Quit();
}

void CSpectatorHudScreen::HandleEvent(CWatchMatchEvent* event, bool& handled)
{
    handled = true;
    m_WatchRequest.Replace(*this, *event);
    SConfirmationScreenData data(this, nullptr, "QUIT?", "Quit to watch new replay?");
    data.buttonNameSuffix = "_WatchMatch";
    data.look = CONFIRMATION_LOOK_IN_GAME;
    m_WatchRequest.Asking(LoadOver("ConfirmationScreen", &data, -5.0f, this));
}

// --- Invitations ---

bool CSpectatorHudScreen::ShouldHandlePrivateMatchInvite()
{
    CBaseScreen* root = m_pGamePointers != nullptr ? m_pGamePointers->m_pScreenManager : nullptr;
    if (!m_ReceivedInvites.empty() || (root != nullptr && root->GetScreenRecursive("ConfirmationScreen") != nullptr))
        return false;
    return root == nullptr || root->GetScreenRecursive("PrivateGameInviteReceivedScreen") == nullptr;
}

void CSpectatorHudScreen::HandlePrivateMatchAccepted(const CPrivateMatchInvite& /*invite*/,
                                                     const CMatchmakingBlueprint& /*blueprint*/,
                                                     const RoomInfo& /*room*/)
{
    BR_ASSERT(false, "Tried to accept a private match invite while in spectate");
}

void CSpectatorHudScreen::HandlePrivateMatchAcceptedError(const CPrivateMatchInvite& /*invite*/, eInviteError /*error*/)
{
    BR_ASSERT(false, "Tried to accept a private match invite while in spectate, and got an error as well");
}

void CSpectatorHudScreen::HandlePrivateMatchJoined(const std::string& /*matchID*/,
                                                   const CMatchmakingBlueprint& /*blueprint*/)
{
    BR_ASSERT(false, "Tried to join a private match while in spectate");
}

// --- Helpers ---

int CSpectatorHudScreen::NewGroupId()
{
    if (m_pSequencer == nullptr || m_pSequencer->m_iGroupCounter < 0)
        return 10000;
    return m_pSequencer->m_iGroupCounter++;
}

bool CSpectatorHudScreen::IsWideLayout() const
{
    return IsWidePhone();
}

std::shared_ptr<CFont> CSpectatorHudScreen::FindFont(const char* name) const
{
    return m_pFontManager != nullptr ? m_pFontManager->GetFont(name) : nullptr;
}

CTextObject* CSpectatorHudScreen::MakeText(const char* font, const std::string& text, CVec2 position, int alignX,
                                           CBasePositionableObject* parent) const
{
    return PopupLayouts::MakeText(FindFont(font), text, position, static_cast<SPRITE_ALIGNMENT>(alignX),
                                  SPRITE_ALIGNMENT_CENTRE, parent);
}

CCompoundSpriteButton* CSpectatorHudScreen::GetColumnButton(const std::string& name) const
{
    for (CCompoundSpriteButton* button : m_ColumnButtons)
    {
        if (button->GetName() == name)
            return button;
    }
    return nullptr;
}
