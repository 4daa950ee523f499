#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Factories/TowerFactory.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Matchmaking/LobbyDataBuilder.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyNetHandler.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Objects/UserInterface/PlayerCard.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyDrawing.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"

namespace
{
constexpr int kTickSeconds = 5;                    // the countdown ticks its last five whole seconds
constexpr float kLoadoutFallbackCountdown = 29.9f; // just under 30, so the first whole second shown is 30
constexpr unsigned char kReadyGreyedShade = 110;   // a ready button that cannot be pressed yet
constexpr float kLoadoutLongestCountdown = 60.0f;
constexpr float kLoadoutChatSideX = 50.0f; // the speech displays, from the screen's side
constexpr float kLoadoutChatY = 80.0f;     // and from its top
constexpr float kSkipBarY = 118.0f;        // the skip bar's centre, from the top
constexpr float kSkipWordsWidth = 74.0f;   // from the words' start to the price's round button
constexpr float kSkipValueScale = 0.7f;

void SetMessage(const SLobbyModuleData& data, const std::string& text)
{
    if (data.pMessageText)
        data.pMessageText->SetText(text);
}
} // namespace

// --- Setup ---

void PlaceLobbyPanels(const SLobbyModuleData& data, float value)
{
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    if (data.pTopPanel)
        data.pTopPanel->SetXY(0.0f, -height * value);
    if (data.pBottomPanel)
        data.pBottomPanel->SetXY(0.0f, height * value);
    if (data.pLeftPanel)
        data.pLeftPanel->SetXY(-width * value, 0.0f);
    if (data.pRightPanel)
        data.pRightPanel->SetXY(width * value, 0.0f);
}

std::string CLobbyModule_Setup::GetLobbyTitle(const SLobbyModuleData& data)
{
    static const char* const kModeDisplayNames[] = {"Assault",     "Defense",  "Battle Arena",
                                                    "Card Battle", "Training", "Sandbox"};
    const RoomInfo* room = data.pRoom;
    std::string title;
    CRuleSetDataList* ruleSets = data.pPointers ? data.pPointers->m_pRuleSetDataList : nullptr;
    if (room && ruleSets)
    {
        const SRuleSetInfo* ruleSet = ruleSets->GetInfo(room->ruleSet);
        if (!ruleSet)
            ruleSet = ruleSets->GetInfo("Default");
        if (ruleSet)
            title = ruleSet->LobbyName;
    }
    // A custom room's guest shows the mode until the host's room has told it the rules.
    const bool guestOfCustomRoom = room && room->IsCustomRoom() && data.pLobbyData &&
                                   data.pLobbyData->LocalPlayerIndex() != 0 && !data.pLobbyData->hostDataReceived;
    if (title.empty() || guestOfCustomRoom)
    {
        const int32_t mode = room ? room->gameMode : 0;
        title = mode >= 0 && mode < 6 ? kModeDisplayNames[mode] : "";
    }
    return StringHelper::ToUpper(title);
}

int CLobbyModule_Setup::GetSignalStrength(double pingSeconds)
{
    const double ms = pingSeconds * 1000.0;
    if (ms < kSignalPingStrongMs)
        return 2;
    return ms < kSignalPingMediumMs ? 1 : 0;
}

void CLobbyModule_Setup::Enter()
{
    if (m_iStatus != STATUS_FINISHED)
        return;
    BuildDisplay();
    m_iStatus = STATUS_ENTERING;
    m_Slide = CLobbySlide(1.0f, 0.0f, CLobbySlide::kPanelSeconds);
}

void CLobbyModule_Setup::Process(const SGameTime& time)
{
    if (m_iStatus != STATUS_ENTERING)
        return;
    const bool ended = m_Slide.Advance(time.fDeltaTime);
    PlaceLobbyPanels(m_sData, m_Slide.GetValue());
    if (ended)
    {
        m_Slide.Stop();
        m_iStatus = STATUS_FINISHED;
    }
}

// --- Waiting for the opponent ---

void CLobbyModule_WaitForOpponent::Enter()
{
    if (m_iStatus == STATUS_FINISHED)
        m_iStatus = STATUS_ENTERING;
}

void CLobbyModule_WaitForOpponent::Exit()
{
    if (m_iStatus != STATUS_INTERACTIVE)
        return;
    m_iStatus = STATUS_LEAVING;
    if (m_bPanelIn)
        m_Slide = CLobbySlide(0.0f, 1.0f, CLobbySlide::kPanelSeconds);
    SetMessage(m_sData, "");
}

bool CLobbyModule_WaitForOpponent::IsWaitOver() const
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    const CLobbyRules* rules = m_sData.pLobbyRules;

    // 2. No waiting at all.
    const bool noWait = !rules || !rules->HasLiveOpponent || lobby.postGame ||
                        (lobby.LocalPlayerIndex() == 0 && !rules->WaitOnClientJoin);
    if (noWait)
        return true;

    // 3.-4. A custom room's guest needs the host's room data; then the opponent's lobby.
    const bool hostData = !NeedsHostData() || lobby.hostDataReceived;
    return hostData && (g_bSkipGameConnection || lobby.opponentLobbyLoaded);
}

bool CLobbyModule_WaitForOpponent::NeedsHostData() const
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    return m_sData.pRoom && m_sData.pRoom->IsCustomRoom() && lobby.LocalPlayerIndex() != 0 && !lobby.postGame;
}

void CLobbyModule_WaitForOpponent::TakeOnHostRules()
{
    CLobbyScreen* screen = m_sData.pLobbyScreen;
    SLobbyData& lobby = *m_sData.pLobbyData;
    if (!screen)
        return;

    // 1. The title, now from the host's rule set.
    if (m_sData.pTitleText)
        m_sData.pTitleText->SetText(CLobbyModule_Setup::GetLobbyTitle(m_sData));

    // 2. The rules; the old ones go with the reload, so the step holds the new ones at once.
    if (CLobbyRules* rules = screen->ReloadLobbyRules())
        m_sData.pLobbyRules = rules;

    // 3. The local powers under them.
    CGameSystemPointers* pointers = m_sData.pPointers;
    const SPowerLoadoutResult powers =
        CLobbyDataBuilder::SetupPowerLoadouts(pointers, m_sData.pLobbyRules, &lobby.matchData);
    const int local = lobby.LocalPlayerIndex();
    lobby.players[static_cast<size_t>(local)].powers = powers.powers;
    lobby.powerLoadoutOverridden[static_cast<size_t>(local)] = powers.changed;
    lobby.SetPlayerPowerLoadout(local, powers.powers, pointers ? pointers->m_pPowerFactory : nullptr);

    // 4. What the player now plays by.
    screen->ShowRuleSetPopup();
}

void CLobbyModule_WaitForOpponent::ReportDisconnect(const char* reason)
{
    if (m_bReported)
        return;
    m_bReported = true;
    REZodedudadData data("lobbyDisconnect");
    data.AddPair("avg_latency", static_cast<long long>(GetPlayerPing()));
    data.AddPair("disconnect_reason", reason);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
}

void CLobbyModule_WaitForOpponent::Process(const SGameTime& time)
{
    if (m_iStatus == STATUS_ENTERING)
    {
        m_iStatus = STATUS_INTERACTIVE;
        return;
    }
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const bool sliding = m_Slide.IsActive();
    if (sliding)
    {
        const bool ended = m_Slide.Advance(time.fDeltaTime);
        if (m_sData.pWaitPanel)
            m_sData.pWaitPanel->SetXY(-width * m_Slide.GetValue(), 0.0f);
        if (ended)
            m_Slide.Stop();
    }
    if (m_iStatus == STATUS_LEAVING)
    {
        if (!sliding)
            m_iStatus = STATUS_FINISHED;
        return;
    }
    if (m_iStatus != STATUS_INTERACTIVE)
        return;

    SLobbyData& lobby = *m_sData.pLobbyData;
    CLobbyScreen* screen = m_sData.pLobbyScreen;
    if (!sliding)
    {
        // 1. The entry is charged once the opponent's lobby has loaded; the opponent's card shows
        // who came, and a private host's code shows only while no guest is there, done or not.
        CheckOpponentLobbyLoaded();
        if (m_iStatus != STATUS_INTERACTIVE)
            return;
        ShowInviteCodeDisplay(ShouldShowInviteCode());

        // 4. Done waiting.
        if (IsWaitOver())
        {
            if (NeedsHostData())
                TakeOnHostRules();
            Exit();
            return;
        }

        // 5. Why the opponent will not come: gone, never came in time, our own connection, or a
        // declined invitation.
        m_fWaited += time.fDeltaTime;
        const bool gone = lobby.hadOpponent && !lobby.opponentPresent && !g_bSkipGameConnection;
        const bool late = m_fWaited >= kWaitSeconds && !lobby.isPrivate;
        if (gone || late)
        {
            if (screen && !screen->IsLeaving())
            {
                if (late && !gone)
                    LOG_WARNING("The opponent's lobby did not load within %.0f s", static_cast<double>(kWaitSeconds));
                PlayerDisconnected(false);
                screen->DisplayDisconnectedMessage("OPPONENT FAILED TO CONNECT!", "Your opponent failed to connect");
            }
            ReportDisconnect("OpponentDisconnected");
        }
        else if (!lobby.connectionExpected && !g_bSkipGameConnection)
        {
            if (screen)
                screen->DisplayDisconnectedMessage("DISCONNECTED", "Your connection to the game has been lost. Please "
                                                                   "ensure you have a strong internet connection.");
            ReportDisconnect("DisconnectedFromRelay");
        }
        else if (lobby.inviteDeclined && !lobby.opponentPresent && !g_bSkipGameConnection)
        {
            if (screen)
                screen->ShowNotification("OPPONENT DECLINED", "Your opponent declined the match invite.");
            lobby.inviteDeclined = false;
        }

        // 6. The opponent's name as it stands.
        CTextObject* name = m_sData.pNameTexts[lobby.opponentIndex];
        if (name && name->GetText() != lobby.players[lobby.opponentIndex].stats.Name)
            LobbyDrawing::SetBarName(*name, lobby.players[lobby.opponentIndex].stats.Name);
    }

    // After five seconds the waiting message slides in.
    m_fPanelTimer -= time.fDeltaTime;
    if (m_fPanelTimer <= 0.0f && !m_bPanelIn && m_iStatus == STATUS_INTERACTIVE)
    {
        m_bPanelIn = true;
        if (!m_sData.pWaitPanel && m_sData.pLeftPanel)
        {
            m_sData.pWaitPanel = new CBasePositionableObject();
            m_sData.pWaitPanel->SetXY(-width, 0.0f);
            m_sData.pWaitPanel->SetParent(m_sData.pLeftPanel);
        }
        m_Slide = CLobbySlide(1.0f, 0.0f, CLobbySlide::kPanelSeconds);
        SetMessage(m_sData, "Waiting for opponent to connect...");
    }
}

void CLobbyModule_WaitForOpponent::HandleButton(CBaseButton* button)
{
    if (!button)
        return;
    const std::string& name = button->GetName();
    if (HandleInviteButton(name))
        return;
    if (name == "Quit" && m_sData.pLobbyScreen)
        m_sData.pLobbyScreen->ShowQuitConfirm();
    else if (name == "ConfirmYes_Quit")
        Quit();
    else if (name == "AlertOk_DC")
    {
        m_eNextLobbyState = LOBBY_STATE_LEAVE;
        Exit();
    }
}

bool CLobbyModule_WaitForOpponent::HandleBackButton()
{
    // The first five seconds the back key does nothing; then it asks first.
    if (m_fPanelTimer > 0.0f)
        return false;
    if (m_sData.pLobbyScreen)
        m_sData.pLobbyScreen->ShowQuitConfirm();
    return true;
}

// --- Paying in ---

void CLobbyModule_PayIn::Enter()
{
    const RoomInfo* room = m_sData.pRoom;
    if (m_iStatus != STATUS_FINISHED || !room || room->payout == 0)
        return;
    const SLobbyData& lobby = *m_sData.pLobbyData;
    if (room->entryCost != 0)
    {
        const CPlayerProfileV1* profile = m_sData.pPointers ? m_sData.pPointers->m_pPlayerProfile : nullptr;
        REZodedudadData data("championshipEntry");
        data.AddPair("bracket", static_cast<long long>(room->index));
        data.AddPair("roomName", room->name);
        data.AddPair("roomType", room->roomTypes.empty() ? std::string() : *room->roomTypes.begin());
        data.AddPair("ruleSet", room->ruleSet);
        data.AddPair("eventID", room->limitedTime ? room->eventId : std::string("none"));
        data.AddPair("cost", static_cast<long long>(room->entryCost));
        data.AddPair("medallions", static_cast<int>(profile ? profile->Medallions : 0));
        data.AddPair("watchedAd", lobby.watchedAd ? 1 : 0);
        data.AddPair("usedEntryTicket", lobby.usedEntryTicket ? 1 : 0);
        REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);

        // Both fees fly into the cup while each player's count runs down to what is left.
        for (CPlayerCard* card : m_sData.pPlayerCards)
            if (card)
                card->HideReadyState();
        EnsurePrizeCup(m_sData);
        if (m_sData.pPayDisplay)
        {
            CTextureManager* textures = m_sData.pPointers ? m_sData.pPointers->m_pTextureManager : nullptr;
            if (textures)
                m_sData.pPayDisplay->Load(
                    textures->LoadCompound(LobbyDrawing::kChampionshipFolder, "lobby_medallions_cup.json", true), true,
                    true);
            if (CAnimationSystem* animation = m_sData.pPayDisplay->GetAnimationSystem())
            {
                animation->SetTime(0.0f, true);
                animation->PlayTill(animation->GetLength() - 0.0001f);
            }
        }
        C_GameSFXManager::PlayFromEnum(SFX_CUP_MEDALLIONS);
        for (int side = 0; side < 2; ++side)
        {
            CValueDisplay* display = m_sData.pCardMedallionDisplays[static_cast<size_t>(side)];
            if (!display)
                continue;
            const long long now =
                side == lobby.LocalPlayerIndex()
                    ? static_cast<long long>(profile ? profile->Medallions : 0)
                    : static_cast<long long>(lobby.players[static_cast<size_t>(side)].stats.MedallionsCurrent);
            display->m_bVisible = true;
            display->SetTargetValue(now, true, 0.8f * (kCupSeconds - 0.0001f), 0.0f);
        }
    }
    if (m_sData.pMapPopper)
        m_sData.pMapPopper->PopOut();
    if (m_sData.pPayPopper)
        m_sData.pPayPopper->PopIn();
    m_fPhaseTime = 0.0f;
    m_iStatus = STATUS_ENTERING;
}

void CLobbyModule_PayIn::Exit()
{
    if (m_iStatus != STATUS_INTERACTIVE)
        return;
    m_iStatus = STATUS_LEAVING;
    m_Slide = CLobbySlide(0.0f, 1.0f, kSlideSeconds);
}

void CLobbyModule_PayIn::Process(const SGameTime& time)
{
    m_fPhaseTime += time.fDeltaTime;
    switch (m_iStatus)
    {
    case STATUS_ENTERING:
        // The cup pops in.
        if (m_fPhaseTime >= kPopSeconds)
        {
            m_fPhaseTime = 0.0f;
            m_iStatus = STATUS_INTERACTIVE;
        }
        break;
    case STATUS_INTERACTIVE:
        // The cup fills while both counters run down.
        if (m_fPhaseTime >= kCupSeconds)
            Exit();
        break;
    case STATUS_LEAVING:
    {
        // The cup slides down out of its clip, and the map preview comes back.
        const bool ended = m_Slide.Advance(time.fDeltaTime);
        if (m_sData.pPayDisplay)
            m_sData.pPayDisplay->SetY(50.0f * m_Slide.GetValue());
        if (ended)
        {
            m_Slide.Stop();
            if (m_sData.pPayPopper)
                m_sData.pPayPopper->PopOut();
            if (m_sData.pMapPopper)
                m_sData.pMapPopper->PopIn();
            m_iStatus = STATUS_FINISHED;
        }
        break;
    }
    default:
        break;
    }
}

// --- The loadout ---

CLobbyModule_Loadout::~CLobbyModule_Loadout()
{
    for (CFlashingButton* button : {m_pQuitButton, m_pBackButton})
    {
        if (!button)
            continue;
        CBasePositionableObject* holder = button->GetParent();
        holder->DeleteChildren();
        delete holder;
    }
    if (m_pSkipButton)
    {
        m_pSkipButton->DeleteChildren(); // its words and price
        delete m_pSkipButton;
    }
}

namespace
{
// A text of the localisation files, or the fallback where they have none.
std::string LoadoutLocText(CGameSystemPointers* pointers, uint32_t number, const char* fallback)
{
    return LocTextOr(pointers ? pointers->m_pLoc : nullptr, number, fallback);
}

// Where the rules changed the player's powers, as the message names it.
std::string PowerPlaceName(const RoomInfo* room)
{
    if (room && room->IsCustomRoom())
        return "this Custom Club";
    const std::string mode = room ? ToShortDisplayString(static_cast<eGameModes>(room->gameMode)) : std::string();
    if (mode.empty())
        return "this game mode";
    if (mode == "Card")
        return "Card Vornix";
    if (mode == "Arena")
        return "this Arena";
    return mode;
}
} // namespace

void CLobbyModule_Loadout::Enter()
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    SLobbyData& players = *m_sData.pLobbyData;
    // An opponent who is not live waits for nobody; the first frame shows it on the card.
    if (rules && !rules->HasLiveOpponent)
        players.SetPlayerReady(players.opponentIndex, true);
    m_fTimeLeft = rules ? static_cast<float>(std::max(0, rules->Countdown)) : 30.0f;
    // The corner buttons slide in from beyond the screen's edges before the step takes input.
    m_iStatus = STATUS_ENTERING;
    m_EntrySlide = CLobbySlide(1.0f, 0.0f, CLobbySlide::kPanelSeconds);
    if (m_sData.pCountdownText)
    {
        m_sData.pCountdownText->m_bVisible = true;
        if (m_fTimeLeft > 0.0f)
            m_sData.pCountdownText->SetText("");
    }
    // The seconds stand alone on the plate.
    if (m_sData.pSpinner)
        m_sData.pSpinner->m_bVisible = false;
    if (!m_pQuitButton)
        m_pQuitButton = CLobbyModule_Map::AddCornerButton(m_sData, "Quit", "QUIT", "quit_button_active.json", true);
    BuildBackButton();
    BuildChat();
    // The players speak once the step has arrived.
    if (m_pChat)
        m_pChat->SetDisplaysEnabled(false);
    PlaceCornerGroups(m_EntrySlide.GetValue());
    if (rules && m_sData.pRoom && m_sData.pLobbyData)
        m_iSelectableMaps =
            static_cast<int>(CLobbyRuleFactory::InitialiseMapData(m_sData.pPointers, *rules, m_sData.pRoom->index,
                                                                  m_sData.pLobbyData->isPrivate)
                                 .first.size());
    BuildSkipButton();
    // Shown while a skip is left; pressable only for a whole one.
    if (m_pSkipButton)
    {
        const int left = GetSkipsRemaining();
        m_pSkipButton->m_bVisible = left > 0;
        m_pSkipButton->SetDisabled(left < 1);
    }
    if (m_sData.pPointers)
        CObserver<PowerLoadoutChanged>::Subscribe(m_sData.pPointers->m_pEventManager);

    // The player hears when the rules changed the powers chosen for this match. The text names
    // the place once; it comes from data, so it is filled in, never used as a format.
    const SLobbyData& lobby = *m_sData.pLobbyData;
    if (rules && !rules->DisablePowers && m_sData.pLobbyScreen &&
        lobby.powerLoadoutOverridden[static_cast<size_t>(lobby.LocalPlayerIndex())])
    {
        std::string text =
            LoadoutLocText(m_sData.pPointers, 390, "Some of your powers are not allowed in %s and have been replaced.");
        if (const size_t at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, PowerPlaceName(m_sData.pRoom));
        m_sData.pLobbyScreen->DisplayBannedPowerMessage(LoadoutLocText(m_sData.pPointers, 389, "POWERS CHANGED"), text);
    }
}

void CLobbyModule_Loadout::BuildSkipButton()
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    CGameSystemPointers* pointers = m_sData.pPointers;
    CTextureManager* textures = pointers ? pointers->m_pTextureManager : nullptr;
    if (m_pSkipButton || !rules || !rules->CanSkipMap || GetSkipsRemaining() == 0 || !textures || !m_sData.pTopPanel ||
        !m_sData.pLobbyScreen)
        return;
    SSpriteInfo* bar = textures->GetSpriteInfoPtr(LobbyDrawing::kSheet, "transparent_blue_bar");
    // Under the map's name: over the thumbnail's lower edge, where a framed map leaves room for
    // it, our name stands.
    m_pSkipButton = new CSpriteChangeButton(pointers->m_pInput, "SkipMap",
                                            LobbyDrawing::FromTopLeft(LobbyDrawing::ScreenWidth() / 2.0f, kSkipBarY),
                                            bar, "TAP", true);
    m_pSkipButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, m_sData.pLobbyScreen});
    m_pSkipButton->SetParent(m_sData.pTopPanel);
    m_pSkipButton->SetInvisibleAndDisabled();
    // Our font runs wider than the bar left room for: the words shrink to end before the price.
    CTextObject* words = LobbyDrawing::AddText(m_sData, m_pSkipButton, LobbyDrawing::kNameFont, "Skip Map?",
                                               CVec2(-50.0f, 0.0f), SPRITE_ALIGNMENT_LEFT);
    if (words)
        words->ScaleToFit(kSkipWordsWidth, 0.5f);
    // The price of a skip in energy, or, when skips are free, how many are left.
    const bool priced = rules->CostToSkipMap != 0;
    m_pSkipValue = new CValueDisplay(
        priced ? rules->CostToSkipMap : GetSkipsRemaining(), LobbyDrawing::Font(m_sData, LobbyDrawing::kValueFont),
        pointers, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE,
        priced ? CValueDisplay::VALUE_DISPLAY_ENERGY : CValueDisplay::VALUE_DISPLAY_MULTIPLIER, "", "", true);
    m_pSkipValue->AddBackgroundSprite(textures->GetSpriteInfoPtr(LobbyDrawing::kSheet, "small_round_button"), CVec2());
    m_pSkipValue->SetXY(40.0f, 0.0f);
    m_pSkipValue->SetScale(kSkipValueScale); // the price and its icon inside the round button
    m_pSkipValue->SetParent(m_pSkipButton);
}

void CLobbyModule_Loadout::BuildBackButton()
{
    if (m_pBackButton || !IsHostWhoMayGoBack())
        return;
    m_pBackButton = CLobbyModule_Map::AddCornerButton(m_sData, "Back", "BACK", "back_button.json", true,
                                                      CLobbyModule_Map::kMainMenuLayoutFolder);
    if (m_pBackButton && m_pQuitButton)
        m_pQuitButton->SetInvisibleAndDisabled();
}

bool CLobbyModule_Loadout::IsHostWhoMayGoBack() const
{
    // Going back renegotiates the map with a guest: a lobby without a live opponent (training)
    // has nobody to choose with, and its back key asks as in every other lobby.
    const CLobbyRules* rules = m_sData.pLobbyRules;
    const SLobbyData& lobby = *m_sData.pLobbyData;
    return rules && rules->CanChooseMap && rules->HasLiveOpponent && lobby.LocalPlayerIndex() == 0 &&
           !lobby.GetPlayerReady(0);
}

void CLobbyModule_Loadout::BuildChat()
{
    SLobbyData& lobby = *m_sData.pLobbyData;
    lobby.ClearPendingPlayerCannedChatMessages(); // said before this step, not to show now
    if (m_pChat)
        return;
    // Each player speaks from the top corner on that player's side; the phrases open mid-screen.
    const float width = LobbyDrawing::ScreenWidth();
    const float height = LobbyDrawing::ScreenHeight();
    m_pChat = std::make_unique<CLobbyChat>(
        m_sData.pPointers, m_sData.pTopPanel, ECannedChatLocation::Lobby,
        CLobbyChat::SPlacement{.player0 = LobbyDrawing::FromTopLeft(kLoadoutChatSideX, kLoadoutChatY),
                               .player1 = LobbyDrawing::FromTopLeft(width - kLoadoutChatSideX, kLoadoutChatY),
                               .choices = LobbyDrawing::FromTopLeft(width / 2.0f, height / 2.0f - 5.0f)});
    m_pChat->SetDisplaysEnabled(true);
}

bool CLobbyModule_Loadout::IsChatOpen() const
{
    return m_pChat && m_pChat->GetChoices() && m_pChat->GetChoices()->IsOpen();
}

void CLobbyModule_Loadout::Input(const SGameTime& time)
{
    if (m_iStatus == STATUS_INTERACTIVE && m_pChat)
        m_pChat->Input(time);
}

void CLobbyModule_Loadout::ReturnToMap()
{
    ResetAndRefund();
    m_eNextLobbyState = LOBBY_STATE_MAP;
    Exit();
}

void CLobbyModule_Loadout::HideSkipButton()
{
    if (m_pSkipButton)
        m_pSkipButton->SetInvisibleAndDisabled();
}

int CLobbyModule_Loadout::GetSkipsRemaining() const
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    const int unseen = m_iSelectableMaps - static_cast<int>(lobby.mapsUsed.size());
    const int allowed = m_sData.pLobbyRules ? m_sData.pLobbyRules->MaxMapSkips : 0;
    return std::min(unseen, allowed - lobby.GetPlayerMapSkipsUsed(lobby.LocalPlayerIndex()));
}

void CLobbyModule_Loadout::SkipMapRequested(bool local)
{
    SLobbyData& lobby = *m_sData.pLobbyData;
    lobby.mapSkipRequested = false; // taken up here
    const int player = local ? lobby.LocalPlayerIndex() : lobby.opponentIndex;
    lobby.AddPlayerMapSkips(player);
    if (player >= 0 && player < 2 && m_sData.pPlayerCards[static_cast<size_t>(player)])
        m_sData.pPlayerCards[static_cast<size_t>(player)]->ShowSkip(true);
    HideSkipButton();
    const CLobbyRules* rules = m_sData.pLobbyRules;
    if (local && rules)
    {
        CLobbyScreen* screen = m_sData.pLobbyScreen;
        if (screen)
        {
            screen->SpendEnergy(rules->CostToSkipMap, "Skip Map", false);
            if (m_sData.pEnergyDisplay)
                m_sData.pEnergyDisplay->SetValue(screen->GetCurrentEnergy());
        }
        if (m_sData.pNetHandler)
            m_sData.pNetHandler->SendNetEvent(eNET_SkipMap);
        if (m_pSkipValue)
            m_pSkipValue->SetValue(rules->CostToSkipMap != 0 ? rules->CostToSkipMap : GetSkipsRemaining());
        const uint64_t bonus = static_cast<uint64_t>(lobby.GetPlayerTower(lobby.LocalPlayerIndex(), 3));
        CTowerFactory* towers = m_sData.pPointers ? m_sData.pPointers->m_pTowerFactory : nullptr;
        REZodedudadData data("skipMap");
        data.AddPair("map", lobby.mapName);
        data.AddPair("energy_cost", static_cast<long long>(rules->CostToSkipMap));
        data.AddPair("use_count", static_cast<long long>(lobby.GetPlayerMapSkipsUsed(lobby.LocalPlayerIndex())));
        data.AddPair("lottery_rolls", static_cast<long long>(lobby.lotteryRolls));
        data.AddPair("lottery_tower", bonus != 0 && towers
                                          ? towers->FlagToString(CTowerFactory::eCategory_TowerType, bonus)
                                          : std::string("NONE"));
        REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
    }
    ReturnToMap();
}

void CLobbyModule_Loadout::ResetAndRefund()
{
    SLobbyData& lobby = *m_sData.pLobbyData;
    lobby.towersRandomised = false;
    if (m_sData.pLobbyScreen)
    {
        m_sData.pLobbyScreen->RefundEnergy("Map Skip");
        if (m_sData.pEnergyDisplay)
            m_sData.pEnergyDisplay->SetValue(m_sData.pLobbyScreen->GetCurrentEnergy());
    }
    SetReady(0, false);
    SetReady(1, false);
}

void CLobbyModule_Loadout::SetLoadoutPower(int slot, uint64_t power, bool store, bool send)
{
    if (slot < 0 || slot >= SLobbyData::kPowerSlots)
        return;
    SLobbyData& lobby = *m_sData.pLobbyData;
    if (store)
        lobby.SetPlayerPower(lobby.LocalPlayerIndex(), slot, power);
    if (send && m_sData.pNetHandler)
    {
        SOpponentSelectedPower selected;
        selected.slot = static_cast<uint32_t>(slot);
        selected.powerType = power;
        m_sData.pNetHandler->SendNetEvent(eNET_OpponentSelectedPower, &selected);
    }
    SetLoadoutPowerDisplay(slot, power);
}

bool CLobbyModule_Loadout::IsPowerChoiceAllowed(uint64_t held, uint64_t wanted) const
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    if (!rules || held == wanted)
        return true;
    CPowerFactory* powers = m_sData.pPointers ? m_sData.pPointers->m_pPowerFactory : nullptr;
    // Powers drawn alike for both players, and the rules' forced ones, stay where they are.
    const std::vector<uint64_t> forced = rules->GetForcedPowerTypes(powers);
    if (held != 0 && (rules->ForceRandomisePowersSame || std::find(forced.begin(), forced.end(), held) != forced.end()))
    {
        LOG_ERROR("CLobbyModule_Loadout: forced power %llu cannot be replaced", static_cast<unsigned long long>(held));
        return false;
    }
    const std::vector<uint64_t> banned = rules->GetBannedPowerTypes(powers);
    if (std::find(banned.begin(), banned.end(), wanted) != banned.end())
    {
        LOG_ERROR("CLobbyModule_Loadout: power %llu is banned here", static_cast<unsigned long long>(wanted));
        return false;
    }
    return true;
}

void CLobbyModule_Loadout::HandleEvent(PowerLoadoutChanged* event)
{
    if (!event)
        return;
    SLobbyData& lobby = *m_sData.pLobbyData;
    const std::array<uint64_t, SLobbyData::kPowerSlots> before = lobby.GetPlayerPowerLoadout(lobby.LocalPlayerIndex());
    CGameSystemPointers* pointers = m_sData.pPointers;
    for (int slot = 0; slot < SLobbyData::kPowerSlots; ++slot)
    {
        const size_t index = static_cast<size_t>(slot);
        const uint64_t wanted = index < event->m_Powers.size() ? event->m_Powers[index] : 0;
        SetLoadoutPower(slot, IsPowerChoiceAllowed(before[index], wanted) ? wanted : before[index], true, true);
    }

    // The profile remembers the choice for the next lobby.
    CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    CPowerFactory* powers = pointers ? pointers->m_pPowerFactory : nullptr;
    if (!profile || !powers)
        return;
    bool changed = false;
    for (int slot = 0; slot < SLobbyData::kPowerSlots; ++slot)
    {
        const uint64_t power = lobby.GetPlayerPower(lobby.LocalPlayerIndex(), slot);
        if (power == before[static_cast<size_t>(slot)] || power == 0)
            continue;
        const SPowerInfo* info = powers->GetPowerInfo(power);
        if (!info)
        {
            LOG_ERROR("CLobbyModule_Loadout: power %llu has no definition", static_cast<unsigned long long>(power));
            continue;
        }
        profile->PowerTrees.SetPowerCategoryForSlot(info->Category, static_cast<uint32_t>(slot));
        profile->PowerTrees.SetPowerSelectedForCategory(info->Category, power);
        changed = true;
    }
    if (changed && profile->CanSave)
        profile->Save(pointers->m_pFileIO, nullptr);
}

void CLobbyModule_Loadout::SetReady(int player, bool ready)
{
    if (player < 0 || player > 1)
        return;
    SLobbyData& lobby = *m_sData.pLobbyData;
    const CLobbyRules* rules = m_sData.pLobbyRules;

    // 1. An opponent who is not live is always ready.
    const bool live = rules == nullptr || rules->HasLiveOpponent;
    if (player == lobby.opponentIndex && !ready)
        ready = !live;

    // 2. Handled in this step, and kept in the lobby data.
    m_ReadyHandled[static_cast<size_t>(player)] = true;
    lobby.SetPlayerReady(player, ready);

    // 3. The local player's readiness goes to the opponent; ready, the map stands: no skip, and
    // the host's Back gives way to Quit.
    if (player == lobby.LocalPlayerIndex())
    {
        if (m_sData.pNetHandler)
            m_sData.pNetHandler->SendNetEvent(eNET_OpponentReadyStatus);
        if (ready)
        {
            HideSkipButton();
            if (m_pBackButton)
            {
                m_pBackButton->SetInvisibleAndDisabled();
                if (m_pQuitButton)
                    m_pQuitButton->SetVisibleAndEnabled();
            }
        }
    }

    // 4.-5. Heard, and shown on the player's card.
    if (ready)
        C_GameSFXManager::PlayFromEnum(SFX_PLAYER_READY);
    if (CPlayerCard* card = m_sData.pPlayerCards[static_cast<size_t>(player)])
        card->SetReady(ready);
    RefreshReadyButton();

    // 6. Both ready: on to the match.
    if (lobby.GetPlayerReady(0) && lobby.GetPlayerReady(1) && m_iStatus == STATUS_INTERACTIVE)
        Exit();
}

void CLobbyModule_Loadout::RefreshReadyButton()
{
    CFlashingButton* button = GetReadyButton();
    if (button == nullptr)
        return;
    const SLobbyData& lobby = *m_sData.pLobbyData;
    const bool ready = lobby.GetPlayerReady(lobby.LocalPlayerIndex());
    const bool pressable = !ready && CanReadyUp();
    if (button->IsDisabled() == pressable)
        button->SetDisabled(!pressable);
    // We have one face for the button: a ready player's stands lit, one that cannot ready yet greys.
    const unsigned char shade = ready || pressable ? 255 : kReadyGreyedShade;
    button->SetColour(shade, shade, shade, SPRITE_CORNER_ALL);
}

void CLobbyModule_Loadout::ForceReady()
{
    C_GameSFXManager::PlayFromEnum(SFX_TIMED_OUT);
    SetReady(m_sData.pLobbyData->LocalPlayerIndex(), true);
}

void CLobbyModule_Loadout::Exit()
{
    if (m_iStatus != STATUS_INTERACTIVE)
        return;
    if (m_sData.pLobbyScreen != nullptr)
        m_sData.pLobbyScreen->CloseSubScreens();
    m_iStatus = STATUS_LEAVING;
    m_ExitSlide = CLobbySlide(0.0f, 1.0f, CLobbySlide::kPanelSeconds);
    if (m_pChat)
    {
        m_pChat->SetChoicesEnabled(false);
        m_pChat->SetDisplaysEnabled(false);
    }
    // Without a countdown the players face each other: "VS" stands where the seconds would; with
    // one, the spinner waits there for the match.
    const CLobbyRules* rules = m_sData.pLobbyRules;
    const bool versus = rules && rules->Countdown < 1;
    if (m_sData.pCountdownText)
    {
        if (versus)
            m_sData.pCountdownText->SetText("VS");
        m_sData.pCountdownText->m_bVisible = versus;
    }
    if (m_sData.pSpinner)
        m_sData.pSpinner->m_bVisible = !versus;
}

void CLobbyModule_Loadout::PlaceCornerGroups(float value)
{
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    for (CFlashingButton* button : {m_pQuitButton, m_pBackButton})
        if (button && button->GetParent())
            button->GetParent()->SetX(-width * value);
    // The ready button of the corner holder; a step's own panel carries its ready button itself.
    if (CFlashingButton* ready = GetReadyButton();
        ready && ready->GetParent() && ready->GetParent()->GetParent() == m_sData.pRightPanel)
        ready->GetParent()->SetX(width * value);
}

void CLobbyModule_Loadout::ProcessEntrySlide(float deltaTime)
{
    const bool ended = m_EntrySlide.Advance(deltaTime);
    PlaceCornerGroups(m_EntrySlide.GetValue());
    if (!ended)
        return;
    m_EntrySlide.Stop();
    m_iStatus = STATUS_INTERACTIVE;
    if (m_pChat)
        m_pChat->SetDisplaysEnabled(true);
    // A match without game traffic has no opponent to wait for.
    if (g_bSkipGameConnection)
        SetReady(m_sData.pLobbyData->opponentIndex, true);
}

void CLobbyModule_Loadout::ProcessExitSlide(float deltaTime)
{
    const bool ended = m_ExitSlide.Advance(deltaTime);
    const float value = m_ExitSlide.GetValue();
    PlaceCornerGroups(value);
    PlaceSlidingParts(value);
    if (ended)
    {
        m_ExitSlide.Stop();
        m_iStatus = STATUS_FINISHED;
    }
}

void CLobbyModule_Loadout::Process(const SGameTime& time)
{
    HandleNetworkLeaveConditions();
    if (m_iStatus == STATUS_ENTERING)
    {
        ProcessEntrySlide(time.fDeltaTime);
        return;
    }
    if (m_iStatus == STATUS_LEAVING)
        ProcessExitSlide(time.fDeltaTime);
    if (m_iStatus != STATUS_INTERACTIVE)
        return;
    SLobbyData& lobby = *m_sData.pLobbyData;
    const CLobbyRules* rules = m_sData.pLobbyRules;

    if (m_sData.pLobbyScreen && m_sData.pLobbyScreen->IsLeaving())
        return;
    // What either player said since the last frame.
    if (m_pChat)
        m_pChat->ShowPending(lobby);
    // The opponent's skip sends both players back to the map.
    if (rules && rules->CanSkipMap && lobby.mapSkipRequested)
    {
        SkipMapRequested(false);
        return;
    }
    // The host went back to the map choice: the guest follows.
    if (rules && rules->CanChooseMap && lobby.hostOptionsPending)
    {
        if (lobby.mapSkipRequested)
            SkipMapRequested(false);
        else
            ReturnToMap();
        return;
    }

    // Readiness that arrived (the opponent's, from the network) reaches the step, one player a frame.
    for (int player = 0; player < 2; ++player)
    {
        if (!m_ReadyHandled[static_cast<size_t>(player)] && lobby.GetPlayerReady(player))
        {
            SetReady(player, true);
            return;
        }
    }

    // The opponent's card as it stands; the code while a private host's guest is not there.
    CheckOpponentLobbyLoaded();
    if (m_iStatus != STATUS_INTERACTIVE)
        return;
    ShowInviteCodeDisplay(ShouldShowInviteCode());
    RefreshReadyButton();
    // Someone to talk to: a live opponent who is here (or any, without a connection).
    if (m_pChat)
        m_pChat->SetChoicesEnabled(rules && rules->HasLiveOpponent && (lobby.opponentPresent || g_bSkipGameConnection));

    if (!rules || rules->UseTimer)
        ProcessCountdown(time.fDeltaTime);
}

bool CLobbyModule_Loadout::ProcessCountdown(float deltaTime)
{
    const float before = m_fTimeLeft;
    // A public lobby always counts down, whatever its rules say; a private or training one may wait.
    if (before <= 0.0f)
    {
        const bool training = m_sData.pRoom && m_sData.pRoom->gameMode == GM_Training;
        if (!m_sData.pLobbyData->isPrivate && !training)
            m_fTimeLeft = kLoadoutFallbackCountdown;
        return true;
    }

    // Time is up: the player goes ready and the step leaves, ready opponent or not.
    float left = before - deltaTime;
    if (left <= 0.0f)
    {
        m_fTimeLeft = 0.0f;
        TickDown(before, left);
        if (m_sData.pCountdownText)
            m_sData.pCountdownText->SetText("0");
        ForceReady();
        if (m_iStatus == STATUS_INTERACTIVE)
            Exit(); // ready opponent or not
        return false;
    }
    // Longer than a lobby may last: cut short and the player readied.
    if (left > kLoadoutLongestCountdown)
    {
        left = kLoadoutFallbackCountdown;
        ForceReady();
    }
    TickDown(before, left);
    m_fTimeLeft = left;
    if (m_sData.pCountdownText)
        m_sData.pCountdownText->SetText(std::to_string(static_cast<int>(std::ceil(left))));
    // Too late to skip in the last five seconds.
    if (left <= static_cast<float>(kTickSeconds))
        HideSkipButton();
    return true;
}

void CLobbyModule_Loadout::TickDown(float before, float after)
{
    // One tick as each of the last five whole seconds is passed.
    const int whole = static_cast<int>(before);
    if (whole >= 1 && whole <= kTickSeconds && after < static_cast<float>(whole))
    {
        m_Ticks.push_back(whole);
        C_GameSFXManager::PlayFromEnum(SFX_TICK);
    }
}

void CLobbyModule_Loadout::HandleButton(CBaseButton* button)
{
    if (!button || m_iStatus != STATUS_INTERACTIVE)
        return;
    const std::string& name = button->GetName();
    if (HandleInviteButton(name) || HandleCardButton(name))
        return;
    // A press the step does not allow yet (a loadout still to fill) is ignored: only the
    // countdown makes a player ready without it.
    if (name == "Ready" && CanReadyUp())
        SetReady(m_sData.pLobbyData->LocalPlayerIndex(), true);
    else if (name == "SkipMap")
    {
        const CLobbyRules* rules = m_sData.pLobbyRules;
        if (!rules || !m_sData.pLobbyScreen)
            return;
        if (m_sData.pLobbyScreen->GetCurrentEnergy() < rules->CostToSkipMap)
            m_sData.pLobbyScreen->DisplayNotEnoughEnergyMessage("NOT ENOUGH ENERGY!",
                                                                "You do not have enough energy to skip the map");
        else
            SkipMapRequested(true);
    }
    else if (name == "Quit" || name == "Back")
        HandleBackButton();
    else if (name == "ConfirmYes_Quit")
        Quit();
}

bool CLobbyModule_Loadout::CanReadyUp() const
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    const SLobbyData& lobby = *m_sData.pLobbyData;
    // Without a connection (the switch for matches without game traffic) the opponent counts as there.
    return g_bSkipGameConnection || !rules || !rules->HasLiveOpponent ||
           (lobby.connectionExpected && lobby.opponentPresent);
}

bool CLobbyModule_Loadout::HandleBackButton()
{
    if (m_pChat && m_pChat->Close())
        return true;
    // The host who chose the map and is not yet ready goes back to the choice; the guest is told.
    SLobbyData& lobby = *m_sData.pLobbyData;
    if (IsHostWhoMayGoBack())
    {
        ResetAndRefund();
        lobby.hostOptionsPending = true;
        if (m_sData.pNetHandler)
            m_sData.pNetHandler->SendNetEvent(eNET_HostCancelledOptions);
        m_eNextLobbyState = LOBBY_STATE_MAP;
        Exit();
        return true;
    }
    if (m_sData.pLobbyScreen)
        m_sData.pLobbyScreen->ShowQuitConfirm();
    return true;
}

// --- Backing out ---

void CLobbyModule_BackOut::Exit()
{
    m_iStatus = STATUS_LEAVING;
    m_Slide = CLobbySlide(0.0f, 1.0f, CLobbySlide::kPanelSeconds);
}

void CLobbyModule_BackOut::Process(const SGameTime& time)
{
    if (m_iStatus != STATUS_LEAVING)
        return;
    m_Slide.Advance(time.fDeltaTime);
    PlaceLobbyPanels(m_sData, m_Slide.GetValue());
    // A disconnect still under way finishes before the lobby leaves.
    const bool disconnecting = m_sData.pNetHandler && m_sData.pNetHandler->IsDisconnecting();
    if (m_Slide.HasEnded() && !disconnecting)
    {
        m_Slide.Stop();
        m_iStatus = STATUS_FINISHED;
    }
}
