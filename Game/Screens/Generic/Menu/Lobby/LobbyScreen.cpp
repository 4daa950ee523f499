#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"

#include <algorithm>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Events/Event_ScreenChange.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Events/ShowPlayerStatsOverlay.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerStatsFlags.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyConnection.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyExits.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPurse.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyNetHandler.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "Game/Screens/Screens.h"
#include "Game/Objects/Replays/NewPlayerRecording.h"
#include "Game/Objects/Replays/Replay.h"

CLobbyScreen::CLobbyScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("LobbyScreen", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CLobbyScreen::~CLobbyScreen() = default;

namespace
{
constexpr const char* kLobbyMusic = "musicTowerSelect.mp3";
constexpr const char* kMenuMusic = "musicMain.mp3";
} // namespace

void CLobbyScreen::Init(IScreenData* data)
{
    // 1. The base, and the lobby's fonts, which the bag holds until the screen closes.
    CQuibsBaseScreen::Init(data);
    if (m_pGamePointers && m_pGamePointers->m_pFontManager)
    {
        for (const char* font :
             {"vudadure_22_grey_stroke", "vudadure_22_black_stroke", "vudadure_24", "vudadure_24_black_stroke",
              "vudadure_30_yellow_grey_stroke", "vudadure_30_grey_stroke", "vudadure_36", "vudadure_60_yellow"})
            StartUsingAsset(CAssetBag::ASSET_FONT, font);
    }
    if (m_pGamePointers && m_pGamePointers->m_pTextureManager)
    {
        // Every sheet the lobby's steps draw from (the report button, cards, clan and badge
        // pictures among them), but two our content does not ship: "profile_edges" and "clan_symbol".
        for (const char* sheet : {"lobby_screen", "lobby_rematch", "map_preview_thumbs", "championship_map_edges",
                                  "shared_sheet", "chat_sheet", "in_game_pop_ups", "battle_cards", "shop_towers",
                                  "clans_sheet", "reward_badges", "br_open_badges"})
            StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, NPlayerStats::GetFlagTexture());
    }

    // 2. The lobby is built from its screen data, which it owns from here on.
    std::unique_ptr<SLobbyScreenData> screenData(dynamic_cast<SLobbyScreenData*>(data));
    if (!screenData)
    {
        BR_ASSERT(false, "CLobbyScreen::Init() - screen data NULL or not SLobbyScreenData");
        delete data;
        if (GetParent())
            GetParent()->Unload(this);
        return;
    }

    // 3. The lobby data and the room, copied so nothing the peer sends reaches the room list.
    CGameSystemPointers* pointers = m_pGamePointers;
    m_pLobbyData = std::make_unique<SLobbyData>(*screenData, pointers ? pointers->m_pPowerFactory : nullptr);
    CRoomDataList* rooms = pointers ? pointers->m_pRoomDataList : nullptr;
    const RoomInfo* room =
        rooms && screenData->roomIndex < rooms->GetCount() ? rooms->GetInfo(screenData->roomIndex) : nullptr;
    if (!room)
    {
        LOG_ERROR("CLobbyScreen::Init() - no room at index %u", screenData->roomIndex);
        if (GetParent())
            GetParent()->Unload(this);
        return;
    }
    m_Room = *room;
    // Which private battle this is, for whoever reads the log after a failed join by code.
    if (m_pLobbyData->isPrivate)
        LOG_WARNING("Lobby: private match %s in room %s, as %s", m_pLobbyData->matchData.matchId.c_str(),
                    m_Room.name.c_str(), m_pLobbyData->IsPrivateHost() ? "host" : "guest");
    if (rooms && m_Room.ruleCRC == 0)
        m_Room.ruleCRC = rooms->GetCRCForRoom(m_Room.index, pointers);

    // 4. The rules and the network handler.
    if (!ReloadLobbyRules())
    {
        if (GetParent())
            GetParent()->Unload(this);
        return;
    }
    ILobbyConnection* connection = m_pTestConnection;
    if (!connection)
    {
        m_pConnection = std::make_unique<CMatchQueueConnection>(pointers ? pointers->m_pNetworkQueue : nullptr);
        connection = m_pConnection.get();
    }
    m_pNetHandler = std::make_unique<CLobbyNetHandler>(pointers, m_pLobbyData.get(), &m_Room, m_pLobbyRules.get(),
                                                       connection, m_pLobbyRules->HasLiveOpponent);

    // 5. Four empty panels parked off screen, which the steps fill and bring in.
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    // The lobby covers whatever screen opened it: the menu's title goes, and the lobby's own
    // backdrop lies under the panels.
    if (m_pEventManager)
    {
        m_pEventManager->SendEvent(std::make_unique<CHideTitleEvent>());
        // The menu's currency bar would lie over the lobby's name bars.
        m_pEventManager->SendEvent(std::make_unique<CShowPlayerStatsOverlay>(false, 0, 0));
    }
    CTextureManager* textures = pointers ? pointers->m_pTextureManager : nullptr;
    if (textures && textures->GetSpriteInfoExists("lobby_screen", "lobby_background"))
    {
        auto* backdrop = new CSprite(CVec2(), textures->GetSpriteInfoPtr("lobby_screen", "lobby_background"), false);
        const CVec2 scale = GetBackdropScale(width, height, backdrop->GetW(), backdrop->GetH());
        backdrop->SetScale(scale.x, scale.y);
        backdrop->SetParent(&m_Root);
    }
    auto* top = new CBasePositionableObject();
    auto* bottom = new CBasePositionableObject();
    auto* left = new CBasePositionableObject();
    auto* right = new CBasePositionableObject();
    top->SetXY(0.0f, -height);
    bottom->SetXY(0.0f, height);
    left->SetXY(-width, 0.0f);
    right->SetXY(width, 0.0f);
    for (CBasePositionableObject* panel : {top, bottom, left, right})
        panel->SetParent(&m_Root);
    m_Root.SetXY(width / 2.0f, height / 2.0f);

    // 6. The first step.
    SLobbyModuleData moduleData;
    moduleData.pPointers = pointers;
    moduleData.pLobbyScreen = this;
    moduleData.pLobbyData = m_pLobbyData.get();
    moduleData.pLobbyRules = m_pLobbyRules.get();
    moduleData.pRoom = &m_Room;
    moduleData.pNetHandler = m_pNetHandler.get();
    moduleData.pTopPanel = top;
    moduleData.pBottomPanel = bottom;
    moduleData.pLeftPanel = left;
    moduleData.pRightPanel = right;
    EnterModule(
        CLobbyModule::ConstructModule(CLobbyModule::LOBBY_STATE_NONE, CLobbyModule::LOBBY_STATE_SETUP, &moduleData));

    // 7. The lobby's music, and the room as the player's online state (the room cards count it).
    if (C_GameMusicManager* music = C_GameMusicManager::Instance())
        music->StartNewTrack(kLobbyMusic);
    AnnounceScreen(m_Room.name);
}

void CLobbyScreen::AnnounceScreen(const std::string& screen)
{
    auto change = std::make_unique<CEvent_ScreenChange>();
    change->m_sScreen = screen;
    CEventManager::SendEvent(m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr,
                             std::move(change));
}

CLobbyRules* CLobbyScreen::ReloadLobbyRules()
{
    std::unique_ptr<CLobbyRules> rules(CLobbyRuleFactory::InitialiseLobbyRules(
        m_pGamePointers, m_Room.gameMode, m_Room.index, m_pLobbyData->isPrivate, &m_pLobbyData->tournament,
        CLobbyRuleFactory::SignedInBracketRound(m_pLobbyData->tournament)));
    if (!rules)
    {
        LOG_ERROR("CLobbyScreen: no lobby rules for room %s", m_Room.name.c_str());
        return m_pLobbyRules.get();
    }
    // A reload keeps the object: the network handler and the steps hold it.
    if (m_pLobbyRules)
        *m_pLobbyRules = *rules;
    else
        m_pLobbyRules = std::move(rules);
    return m_pLobbyRules.get();
}

void CLobbyScreen::CloseSubScreens()
{
    UnloadAllExcept(std::vector<std::string>{"RuleSetPopup", "BattleCardDeckScreen"});
}

void CLobbyScreen::EnterModule(CLobbyModule* module)
{
    m_pModule.reset(module);
    if (!m_pModule)
        return;
    m_pLobbyData->SetLobbyState(m_pModule->GetLobbyState());
    m_pModule->Enter();
}

void CLobbyScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    // A lobby closed while a step still runs ends its match for matchmaking.
    if (m_pModule)
        SendFinishedMatch();
    m_pModule.reset();
    m_pNetHandler.reset();
    m_pLobbyData.reset();
    m_pLobbyRules.reset();
    m_pConnection.reset();
    m_Root.DeleteChildren();
}

void CLobbyScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);

    // 1. The scene, then the network.
    m_Root.Process_r(time);
    if (m_pNetHandler)
        m_pNetHandler->Process(time);

    // 2. A pressed button acts once its flash is over, and only on an interactive step.
    if (m_pPendingButton)
    {
        CBaseButton* button = m_pPendingButton;
        m_pPendingButton = nullptr;
        if (m_pModule && m_pModule->GetStatus() == CLobbyModule::STATUS_INTERACTIVE)
            HandleButton(button);
    }

    // Rooms that differ between the peers cannot make one match: back to the rooms.
    if (m_pLobbyData && m_pLobbyData->roomCRCMismatch && m_pModule && !m_bLeaving)
    {
        LOG_ERROR("roomCRCMismatch: the lobby ends");
        m_pModule->PlayerDisconnected(false);
        ShowQuitMessage("ROOM MISMATCH!", "Your opponent is playing other room rules", false);
    }

    // 3. The step, and its successor when it finished.
    if (!m_pModule)
        return;
    m_pModule->Process(time);
    if (m_pModule->GetStatus() != CLobbyModule::STATUS_FINISHED)
        return;
    if (m_pModule->GetNextLobbyState() == CLobbyModule::LOBBY_STATE_NONE)
    {
        if (m_pModule->GetLobbyState() == CLobbyModule::LOBBY_STATE_START_GAME && IsNewPlayerRoom())
            EnterNewPlayerGame();
        else if (m_pModule->GetLobbyState() == CLobbyModule::LOBBY_STATE_START_GAME)
            EnterGame();
        else
            ReturnToMenu();
    }
    EnterModule(m_pModule->ConstructNextModule());
}

void CLobbyScreen::Input(const SGameTime& time)
{
    CQuibsBaseScreen::Input(time);
    if (GetParent() &&
        (GetParent()->GetScreenRecursive("PrivateGameInviteScreen") || GetParent()->GetScreenRecursive("AlertScreen")))
        return;
    if (m_pPendingButton || !m_pModule || m_pModule->GetStatus() != CLobbyModule::STATUS_INTERACTIVE)
        return;
    m_pModule->Input(time);
}

void CLobbyScreen::Draw()
{
    m_Root.Draw(true);
}

bool CLobbyScreen::HandleBackButton()
{
    if (GetParent())
    {
        for (const char* popup : {"PlayerStatsScreen", "RuleSetPopup", "PrivateGameInviteScreen", "PowerSelectPopup",
                                  "BonusXpAdPopupScreen", "PowerInfoPopup"})
        {
            if (GetParent()->GetScreenRecursive(popup))
                return false;
        }
    }
    if (!m_pModule || m_pModule->GetStatus() != CLobbyModule::STATUS_INTERACTIVE)
        return false;
    return m_pModule->HandleBackButton();
}

void CLobbyScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    HandleButton(button);
}

void CLobbyScreen::HandleButton(CBaseButton* button)
{
    if (!button)
        return;
    // 1. The step first.
    if (m_pModule && m_pModule->GetStatus() == CLobbyModule::STATUS_INTERACTIVE)
        m_pModule->HandleButton(button);

    // 2. A confirmed quit.
    const std::string& name = button->GetName();
    if (name == "ConfirmYes_Quit")
    {
        m_bLeaving = true;
        return;
    }

    // 2b. A feature introduction's OK marks it seen.
    if (name.rfind("AlertOk", 0) == 0 && name != "AlertOk_Quit" && name != "AlertOk_DC" && name.size() > 7)
        if (CPlayerProfileV1* profile = Profile(); profile && profile->KnowsAboutFeature(name.substr(7)))
            profile->SeenNewFeature(name.substr(7));

    // 3. The OK of a departure message ends the step, unless a private host waits for a new guest.
    if (name == "AlertOk_Quit" && m_pModule)
    {
        if (m_pModule->IAmPrivateHostAndOpponentDidLeave())
            m_pModule->PlayerDisconnected(true);
        else
            m_pModule->Exit();
    }
}

void CLobbyScreen::ApplicationWillResignActive()
{
    CQuibsBaseScreen::ApplicationWillResignActive();
    if (m_pNetHandler && m_pLobbyData && !m_pLobbyData->IsPrivateHost())
        m_pNetHandler->PerformDisconnect(CLobbyNetHandler::DISCONNECT_NOW, false);
}

bool CLobbyScreen::OpenAlert(const std::string& title, const std::string& text, const std::string& suffix,
                             bool serverLine, float autoPressSeconds)
{
    auto data = std::make_unique<SAlertScreenData>(this, title, text);
    data->buttonNameSuffix = suffix;
    data->autoCloseTime = autoPressSeconds;
    if (serverLine)
        data->footnote = "The server ended the match";
    CQuibsBaseScreen* alert =
        GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (!alert || !m_pScreenManager)
    {
        delete alert;
        return false;
    }
    // The alert reads its data while it loads and keeps none of it.
    LoadWithData(alert, *data, -10.0f, {});
    return true;
}

void CLobbyScreen::ShowQuitMessage(const std::string& title, const std::string& text, bool serverLine)
{
    if (m_bLeaving)
        return;
    m_bLeaving = true;
    ++m_iMessagesShown;
    m_sLastMessageTitle = title;
    LOG_WARNING("Lobby: %s %s", title.c_str(), text.c_str());
    // Without the message box the step ends at once, as the message's OK would end it; with it,
    // the OK presses itself after a while so a player who walked away is not held.
    if (!OpenAlert(title, text, "_Quit", serverLine, kQuitMessageSeconds) && m_pModule)
        m_pModule->Exit();
}

void CLobbyScreen::DisplayDisconnectedMessage(const std::string& title, const std::string& text)
{
    if (m_bLeaving)
        return;
    m_bLeaving = true;
    ++m_iMessagesShown;
    m_sLastMessageTitle = title;
    LOG_WARNING("Lobby: %s %s", title.c_str(), text.c_str());
    if (OpenAlert(title, text, "_DC", true))
        return;
    // Without the message box its OK is pressed at once.
    CBaseButton ok(nullptr, "AlertOk_DC", false);
    if (m_pModule)
        m_pModule->HandleButton(&ok);
}

void CLobbyScreen::ShowQuitConfirm()
{
    ++m_iQuitConfirmsShown;
    auto data = std::make_unique<SConfirmationScreenData>(this, nullptr, "QUIT?", GetQuitConfirmMessage());
    data->buttonNameSuffix = "_Quit";
    CQuibsBaseScreen* confirm =
        GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (!confirm || !m_pScreenManager)
    {
        delete confirm;
        return;
    }
    // The question takes its action and pictures while it loads and keeps no pointer to the rest.
    LoadWithData(confirm, *data, -10.0f, {});
}

std::string CLobbyScreen::GetQuitConfirmMessage() const
{
    static const std::string kPlain = "Are you sure you want to quit the lobby?";
    // While still waiting for the opponent nothing has been charged yet.
    if (!m_pLobbyData || m_pLobbyData->lobbyState < CLobbyModule::LOBBY_STATE_PAY_OUT)
        return kPlain;
    if (m_Room.entryCost != 0)
        return StringHelper::Format("%s This will count as a loss and you will lose the %i Medallions you paid in for "
                                    "this Arena game!",
                                    kPlain.c_str(), static_cast<int>(m_Room.entryCost));
    if (m_pLobbyRules && m_pLobbyRules->CostToQuit != 0)
        return StringHelper::Format("%s This will cost you %i energy and count as a loss in your stats", kPlain.c_str(),
                                    static_cast<int>(m_pLobbyRules->CostToQuit));
    return kPlain;
}

void CLobbyScreen::ShowNotification(const std::string& title, const std::string& text)
{
    m_sLastNotificationTitle = title;
    OpenAlert(title, text, "", false);
}

namespace
{
// The top of the screen tree the lobby is in.
CBaseScreen* LobbyScreenRoot(CBaseScreen* screen)
{
    while (screen->GetParent())
        screen = screen->GetParent();
    return screen;
}
} // namespace

bool CLobbyScreen::IsNewPlayerRoom() const
{
    const CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
    return rooms != nullptr && !rooms->m_sNewPlayerRoom.empty() && m_Room.name == rooms->m_sNewPlayerRoom;
}

void CLobbyScreen::EnterGame(const NewPlayerGameExtras* extras)
{
    RefundEntryEnergy(true);
    m_bGameStarted = true;
    // The bank's purse expires unclaimed stakes back to their players.
    if (m_ePurseState == ePurseState::Staking)
        LOG_WARNING("Lobby: the match starts before the bank answered the entry stake; its result is not reported");
    // The match opens behind the loading screen at the root of the screens; a lobby opened on its
    // own (no parent) has nowhere to open it.
    if (GetParent() && m_pLobbyData)
    {
        std::unique_ptr<SGameScreenPacket> packet =
            CLobbyExits::BuildGamePacket(m_pGamePointers, *m_pLobbyData, m_pLobbyRules.get(), &m_Room);
        // 9. The new player's game plays against its recording until a side falls.
        if (packet != nullptr && extras != nullptr)
            CLobbyExits::ApplyNewPlayerGame(*packet, extras->spectateClients, extras->replay.get());
        CLobbyExits::StartMatch(m_pGamePointers, LobbyScreenRoot(this), std::move(packet));
    }
    else
        LOG_WARNING("Lobby: the match for map %s has no screens to open in",
                    m_pLobbyData ? m_pLobbyData->mapName.c_str() : "");
    if (m_pNetHandler)
        m_pNetHandler->StartGame();
    if (GetParent())
        GetParent()->Unload(this);
}

void CLobbyScreen::EnterNewPlayerGame()
{
    // 1.-2. The recording, read into both players' clients; a damaged one still starts the match.
    const Replays::CNewPlayerRecording::SLoaded recording =
        Replays::CNewPlayerRecording::Load(m_pGamePointers != nullptr ? m_pGamePointers->m_pFileIO : nullptr);
    if (m_pGamePointers == nullptr || !m_pLobbyData)
    {
        EnterGame();
        return;
    }
    // 3.-5. The recording's match and the recorded opponent, in the lobby's data.
    CLobbyExits::PrepareNewPlayerGame(m_pGamePointers, *m_pLobbyData, *recording.replay, (*recording.clients)[1]);

    // 6. The match, with the recorded opponent.
    const NewPlayerGameExtras extras{recording.clients, recording.replay};
    EnterGame(&extras);
}

void CLobbyScreen::ReturnToMenu()
{
    if (GetParent() && m_pLobbyData)
        CLobbyExits::ReturnToMenu(m_pGamePointers, LobbyScreenRoot(this), *m_pLobbyData, m_Room,
                                  m_pLobbyData->postGame);
    SendFinishedMatch();
    // Before the unload, which may delete the screen.
    if (C_GameMusicManager* music = C_GameMusicManager::Instance())
        music->StartNewTrack(kMenuMusic);
    AnnounceScreen("menu");
    if (GetParent())
        GetParent()->Unload(this);
}

void CLobbyScreen::SendFinishedMatch()
{
    if (m_bFinishedMatchSent || !m_pLobbyData)
        return;
    m_bFinishedMatchSent = true;
    // The lobby keeps the match's id and relay; the rest of the record is the room's and map's.
    const SLobbyData& lobby = *m_pLobbyData;
    const CMatchData match(lobby.matchData.matchId, std::string(), std::string(), lobby.LocalPlayerIndex() == 0,
                           lobby.matchData.relayAddress, static_cast<uint32_t>(lobby.matchData.relayPort),
                           std::string(), m_Room.gameMode, static_cast<int32_t>(m_Room.index), lobby.mapName);
    CEventManager::SendEvent(m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr,
                             std::make_unique<MatchmakingEvents::CFinishedMatchEvent>(match, true));
}

CVec2 CLobbyScreen::GetBackdropScale(float width, float height, float cellWidth, float cellHeight)
{
    // Filtering blends the cell's outermost points with the sheet's empty space, so stretched to
    // the screen's size the backdrop's edges turn see-through: those points are left off screen.
    const float innerWidth = std::max(1.0f, cellWidth - 2.0f * kBackdropEdgePoints);
    const float innerHeight = std::max(1.0f, cellHeight - 2.0f * kBackdropEdgePoints);
    return CVec2(width / innerWidth, height / innerHeight);
}

void CLobbyScreen::ShowRazeviFarmerPopup()
{
    ++m_iFarmerPopupsAsked;
    OpenFarmerPopup();
}

namespace
{
const CScreenRegistration kLobbyScreenRegistration("LobbyScreen", MakeScreen<CLobbyScreen>);
} // namespace
