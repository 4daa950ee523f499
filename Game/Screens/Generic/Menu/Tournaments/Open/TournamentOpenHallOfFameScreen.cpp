#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenHallOfFameScreen.h"

#include <memory>
#include <algorithm>
#include <cmath>
#include <utility>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/Http/HttpRequest.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Events/ShowPlayerStatsOverlay.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardRanks.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/HallOfFameListItem.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr float kTweenSeconds = 0.25f;
const CVec2 c_vec2EntryWH(470.0f, 26.0f);
const CVec2 c_vec2EntrySpacingXY(0.0f, 2.0f);

void FetchFromFileHost(const std::string& url, CTournamentOpenHallOfFameScreen::tDone done)
{
    auto shared = std::make_shared<CTournamentOpenHallOfFameScreen::tDone>(std::move(done));
    const bool started = BRFileClient::s_Instance.Download(
        url,
        [shared](bool success, const std::string& folder, const std::string& file, const BRError* error)
        { (*shared)(success, folder, file, error); },
        SHttpTimeoutOptions(), false, false);
    if (!started)
    {
        const BRError error(BRERROR_CLIENT, "The download did not start", "ERR_DOWNLOAD", "", -1);
        (*shared)(false, std::string(), std::string(), &error);
    }
}

int CurrentCluster()
{
    const BRSession* session = BRManager::GetManager()->GetSessionModule();
    return session != nullptr ? static_cast<int>(session->GetServerCluster()) : 3;
}

CTextObject* HeaderText(const std::shared_ptr<CFont>& font, const std::string& text, CVec2 at,
                        CBasePositionableObject* parent)
{
    auto* label = parent->AddChild(std::make_unique<CTextObject>(at, font, text));
    label->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    return label;
}
} // namespace

CTournamentOpenHallOfFameScreen::tDownloader& CTournamentOpenHallOfFameScreen::Downloader()
{
    static tDownloader downloader = FetchFromFileHost;
    return downloader;
}

void CTournamentOpenHallOfFameScreen::ResetDownloader()
{
    Downloader() = FetchFromFileHost;
}

CTournamentOpenHallOfFameScreen::CTournamentOpenHallOfFameScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("TournamentOpenHallOfFameScreen", pointers), m_pRoot(std::make_unique<CBasePositionableObject>())
{
}

CTournamentOpenHallOfFameScreen::~CTournamentOpenHallOfFameScreen()
{
    *m_pAlive = false;
    m_pRoot->DeleteChildren();
}

void CTournamentOpenHallOfFameScreen::Init(IScreenData* data)
{
    // 1. The base; leaderboard answers still out belong to the screen left behind; a reward
    // screen left open goes.
    CQuibsBaseScreen::Init(data);
    NLeaderboard::ClearActiveRequests();
    if (CBaseScreen* parent = GetParent())
    {
        CBaseScreen* root = parent;
        while (root->GetParent() != nullptr)
            root = root->GetParent();
        if (CBaseScreen* reward = root->GetScreenRecursive("LeaderboardRewardScreen"))
        {
            if (reward->GetParent() != nullptr)
                reward->GetParent()->Unload(reward);
        }
    }
    // 2. Screen data (the marker 1 counts as none).
    if (data != nullptr && data != reinterpret_cast<IScreenData*>(1))
    {
        if (const auto* fame = ReceivedData(data))
        {
            m_sReturnScreen = fame->returnScreen;
            m_sMainMenuEntry = fame->mainMenuEntry;
        }
    }
    // 3. The local player's statistics, so the player's own name opens at once.
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pPlayerProfile != nullptr)
    {
        const std::string me = SignedInUserID();
        if (!me.empty())
        {
            SPlayerStats mine = m_pGamePointers->m_pPlayerProfile->GetPlayerStats(true);
            mine.BRID = me;
            m_StatsCache.InsertStatsForId(me, mine);
        }
    }
    if (m_pEventManager != nullptr)
        m_StatsCache.Subscribe(m_pEventManager);
    // 4. Assets.
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "br_open_badges");
    for (const char* font : {"vudadure_30_black_stroke", "vudadure_22_black_stroke", "vudadure_24", "vudadure_44",
                             "vudadure_30_yellow_grey_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    auto font = [this](const char* name)
    { return m_pFontManager != nullptr ? m_pFontManager->GetFont(name) : std::shared_ptr<CFont>(); };
    // 5. Layout around the screen's centre.
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const auto w = static_cast<float>(display->screenWidth);
    const int32_t hi = display->screenHeight;
    const auto h = static_cast<float>(hi);
    m_pRoot->SetXY(w / 2.0f, h / 2.0f);
    // The list.
    m_pListHolder = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pListHolder->SetY(-h);
    const float listTop = 92.0f - static_cast<float>(hi / 2);
    auto* clip = m_pListHolder->AddChild(std::make_unique<CScissorObject>(CVec2(-235.0f, listTop), CVec2(470.0f, h)));
    clip->m_bRelative = true;
    m_pList = clip->AddChild(std::make_unique<CUIList>(this, CVec2(0.0f, listTop), CVec2(470.0f, h - 152.0f)));
    m_pList->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_pList->m_bVertical = true;
    m_pList->m_iMaxColumns = 1;
    m_pList->m_vCellSize = c_vec2EntryWH + c_vec2EntrySpacingXY;
    m_pScroller = std::make_shared<CUIListController_Scroller>(this, false, true);
    m_pScroller->AddListener(this);
    m_pScroller->m_bMomentumEnabled = true;
    m_pScroller->m_bSnapToCells = false;
    m_pScroller->m_fWheelFactor = 2.5f;
    m_pScroller->SetRestrictScrollMode(CUIListController_Scroller::RESTRICT_SCROLL_VIEW, CVec2(0.0f, 0.0f),
                                       CVec2(0.0f, 40.0f));
    m_pList->AddController(m_pScroller);
    // The header.
    m_pHeaderHolder = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pHeaderHolder->SetY(-h);
    auto* header = m_pHeaderHolder->AddChild(std::make_unique<CBasePositionableObject>());
    header->SetY(-h / 2.0f + 40.0f);
    if (m_pTextureManager != nullptr)
    {
        header->AddChild(std::make_unique<CCompoundSprite>(
            CVec2(0.0f, 0.0f),
            m_pTextureManager->LoadCompound("Assets/JSON/UILayout/Leaderboards/", "leaderboard_header.json", true),
            m_pEventManager));
        // The ribbon the title sits on.
        if (SCompoundSprite* ribbon =
                m_pTextureManager->LoadCompound("Assets/JSON/UILayout/Hall of Fame/", "hall_of_fame_header.json", true))
            header->AddChild(std::make_unique<CCompoundSprite>(CVec2(0.0f, 0.0f), ribbon, m_pEventManager));
        header->AddChild(std::make_unique<CSprite>(
            CVec2(-120.0f, -3.0f), m_pTextureManager->GetSpriteInfoPtr("br_open_badges", "br_open_icon"), false));
    }
    HeaderText(font("vudadure_30_yellow_grey_stroke"), "HALL OF FAME", CVec2(0.0f, -3.0f), header);
    struct SHead
    {
        const char* text;
        float x;
    };
    for (const SHead& head : {SHead{"TOURNAMENT", -193.0f}, SHead{"WINNER", -53.0f}, SHead{"RUNNER UP", 92.0f}})
    {
        CTextObject* label = HeaderText(font("vudadure_24"), head.text, CVec2(head.x, 45.0f), header);
        label->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        label->SetScale(0.9f, 0.9f);
        label->SetColour(CRGBA(61, 149, 220, 255), 0);
    }
    // The loading panels.
    m_pLoadingPanel = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pLoadingPanel->m_bVisible = false;
    CTextObject* loading =
        HeaderText(font("vudadure_30_black_stroke"), "Loading leaderboard...", CVec2(0.0f, 0.0f), m_pLoadingPanel);
    loading->SetWrap(0.7f * w, true);
    SSpriteInfo* wheel =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "loading_wheel") : nullptr;
    auto* spinner = m_pLoadingPanel->AddChild(std::make_unique<CSpinner>(wheel));
    spinner->SetY(50.0f);
    m_pProfileLoadingPanel = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pProfileLoadingPanel->m_bVisible = false;
    auto* shade = m_pProfileLoadingPanel->AddChild(
        std::make_unique<CColouredQuad>(CVec2(0.0f, 0.0f), CVec2(h * display->layoutAspectRatio * 2.0f, h)));
    shade->SetColour(CRGBA(0, 0, 0, 155), 4);
    HeaderText(font("vudadure_30_black_stroke"), "Loading...", CVec2(0.0f, 0.0f), m_pProfileLoadingPanel);
    auto* profileSpinner = m_pProfileLoadingPanel->AddChild(std::make_unique<CSpinner>(wheel));
    profileSpinner->SetY(50.0f);
    // Back.
    m_pBackHolder = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pBackHolder->SetX(-w);
    auto* back = m_pBackHolder->AddChild(std::make_unique<CFlashingButton>(
        m_pInput, "Back", CVec2(0.0f, 0.0f),
        m_pTextureManager != nullptr
            ? m_pTextureManager->LoadCompound("Assets/JSON/UILayout/Main Menu/", "back_button.json", true)
            : nullptr,
        true, "TAP"));
    back->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    back->SetXY(std::round(-w / 2.0f + back->GetW() * 0.5f * back->GetScale().x + 5.0f),
                std::round(h / 2.0f - back->GetH() * 0.5f * back->GetScale().y - 2.0f));
    CTextObject* backLabel = HeaderText(font("vudadure_30_yellow_grey_stroke"), "BACK", CVec2(20.0f, 5.0f), back);
    backLabel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    UIHelpers::FitLabelInButton(backLabel);
    // 6. In, and the file.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<CShowPlayerStatsOverlay>(false, 0, 0));
    ChangeSubState(SUB_INTRO);
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(std::make_unique<CHideTitleEvent>());
        CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
        CObserver<CHallOfFameDownloadedEvent>::Subscribe(m_pEventManager);
    }
    DownloadHallOfFameData();
}

void CTournamentOpenHallOfFameScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_fRetryIn = -1.0f;
    NLeaderboard::ClearActiveRequests();
    if (m_sReturnScreen != "ReplaySelectScreen" && m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<CShowPlayerStatsOverlay>(true, 0, 0));
}

bool CTournamentOpenHallOfFameScreen::IsProfileLoading() const
{
    return m_pProfileLoadingPanel != nullptr && m_pProfileLoadingPanel->m_bVisible;
}

// ---------------------------------------------------------------------------------------------
// The file

void CTournamentOpenHallOfFameScreen::DownloadHallOfFameData()
{
    ++m_uDownloads;
    const std::string url = BREndpoints::GetPublicFileBaseUrl(CurrentCluster(), BRCHANNEL_PRIORITY) +
                            CHallOfFameEntryData::FilePath(CurrentCluster());
    CEventManager* events = m_pEventManager;
    std::weak_ptr<bool> alive = m_pAlive;
    Downloader()(url,
                 [events, alive](bool success, const std::string& folder, const std::string& file, const BRError* error)
                 {
                     // A screen that is gone hears nothing.
                     if (alive.expired() || events == nullptr)
                         return;
                     events->QueueEvent(std::make_unique<CHallOfFameDownloadedEvent>(success, folder, file, error));
                 });
}

void CTournamentOpenHallOfFameScreen::HandleEvent(CHallOfFameDownloadedEvent* event)
{
    if (event == nullptr)
        return;
    // 1. A failure with an error: logged, and tried again after a pause that grows.
    if (event->error != nullptr)
    {
        LOG_ERROR("Failed to download hall of fame file '%s': %s\n%s\n%s", event->second.c_str(),
                  event->error->m_sReason.c_str(), event->error->m_sTypeText.c_str(), event->error->m_sFix.c_str());
        if (m_eSubState != SUB_INACTIVE && m_eSubState != SUB_LEAVING && m_eSubState != SUB_LIST_LEAVES)
        {
            m_fRetryIn = m_fRetryDelay;
            m_fRetryDelay = std::min(m_fRetryDelay * 2.0f, kLongestRetrySeconds);
        }
        return;
    }
    // 2. Neither.
    if (!event->success)
        return;
    m_fRetryDelay = kFirstRetrySeconds;
    // 3. The file from the cache.
    CFilePolicy* cache = m_pFileIO != nullptr ? m_pFileIO->GetPolicyByName("Cache") : nullptr;
    std::unique_ptr<IFile> file =
        cache != nullptr ? m_pFileIO->OpenFile(event->first + "/" + event->second, *cache, eFileOpenMode_Read)
                         : nullptr;
    std::string text;
    if (file == nullptr || !file->ReadString(text))
        return;
    m_Entries = CHallOfFameEntryData::Parse(text);
    RefreshList(m_Entries);
}

void CTournamentOpenHallOfFameScreen::RefreshList(const std::vector<CHallOfFameEntryData>& entries)
{
    if (m_pList == nullptr)
        return;
    m_pList->DeleteItems(true);
    for (const CHallOfFameEntryData& entry : entries)
        m_pList->AddItem(std::make_unique<CHallOfFameListItem>(c_vec2EntryWH, entry, m_pGamePointers, this));
}

// ---------------------------------------------------------------------------------------------
// States

void CTournamentOpenHallOfFameScreen::ChangeSubState(eSubState state)
{
    auto tween = [this](float from, float to)
    {
        m_fTweenFrom = from;
        m_fTweenTo = to;
        m_fTween = from;
        m_fTweenTime = 0.0f;
        m_bTweenActive = true;
    };
    switch (state)
    {
    case SUB_INTRO:
    case SUB_REENTER:
        tween(1.0f, 0.0f);
        break;
    case SUB_WAITING:
        m_eReturnSubState = SUB_WAITING;
        if (m_pLoadingPanel != nullptr)
            m_pLoadingPanel->m_bVisible = true;
        break;
    case SUB_LIST_ENTERS:
        tween(1.0f, 0.0f);
        if (m_pLoadingPanel != nullptr)
            m_pLoadingPanel->m_bVisible = false;
        break;
    case SUB_READY:
        m_eReturnSubState = SUB_READY;
        break;
    case SUB_LIST_LEAVES:
    case SUB_LEAVING:
        tween(0.0f, 1.0f);
        break;
    case SUB_TO_STORE:
        if (m_pLoadingPanel != nullptr)
            m_pLoadingPanel->m_bVisible = false;
        tween(0.0f, 1.0f);
        break;
    default:
        break;
    }
    m_eSubState = state;
}

void CTournamentOpenHallOfFameScreen::ProcessTransition(eSubState state, float value)
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const auto w = static_cast<float>(display->screenWidth);
    const auto h = static_cast<float>(display->screenHeight);
    const bool backAndHeader =
        state == SUB_INTRO || state == SUB_LEAVING || state == SUB_REENTER || state == SUB_TO_STORE;
    const bool list =
        state == SUB_LIST_ENTERS || state == SUB_LIST_LEAVES || state == SUB_REENTER || state == SUB_TO_STORE;
    if (backAndHeader)
    {
        m_pBackHolder->SetX(-w * value);
        m_pHeaderHolder->SetY(-h * value);
    }
    if (list)
        m_pListHolder->SetY(-h * value);
}

void CTournamentOpenHallOfFameScreen::TransitionFinished(eSubState state)
{
    switch (state)
    {
    case SUB_INTRO:
        m_eReturnSubState = SUB_WAITING;
        if (m_pLoadingPanel != nullptr)
            m_pLoadingPanel->m_bVisible = true;
        m_eSubState = SUB_WAITING;
        break;
    case SUB_LIST_ENTERS:
        m_eSubState = SUB_READY;
        m_eReturnSubState = SUB_READY;
        break;
    case SUB_LIST_LEAVES:
        ChangeSubState(SUB_LEAVING);
        break;
    case SUB_LEAVING:
    {
        m_eSubState = SUB_INACTIVE;
        m_fRetryIn = -1.0f;
        CBaseScreen* root = this;
        while (root->GetParent() != nullptr)
            root = root->GetParent();
        if (!m_sReturnScreen.empty())
        {
            if (CQuibsBaseScreen* next =
                    GetScreenForParadigm(m_sReturnScreen, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
                root->Load(next, m_pCloseData.get(), -1.0f, 0);
        }
        else if (auto* menu = dynamic_cast<CMainMenuScreen*>(GetParent()))
            menu->ChangeState(m_sMainMenuEntry.empty() ? CMainMenuScreen::eMM_ReturnToMenu
                                                       : CMainMenuScreen::eMM_ReturnToPendingSubMenu);
        if (GetParent() != nullptr)
            GetParent()->Unload(this);
        break;
    }
    case SUB_REENTER:
        ChangeSubState(m_eReturnSubState);
        if (m_pInput != nullptr)
            m_pInput->ResetInput();
        break;
    case SUB_TO_STORE:
        if (m_sTarget == "StoreScreen")
        {
            CBaseScreen* root = this;
            while (root->GetParent() != nullptr)
                root = root->GetParent();
            if (CQuibsBaseScreen* store =
                    GetScreenForParadigm("StoreScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
                root->Load(store, m_pCloseData.get(), -1.0f, 0);
            m_eSubState = SUB_INACTIVE;
            m_sTarget.clear();
        }
        break;
    default:
        break;
    }
}

void CTournamentOpenHallOfFameScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    const float dt = time.fDeltaTime;
    // The back-off of a failed download.
    if (m_fRetryIn >= 0.0f)
    {
        m_fRetryIn -= dt;
        if (m_fRetryIn < 0.0f)
            DownloadHallOfFameData();
    }
    switch (m_eSubState)
    {
    case SUB_INTRO:
    case SUB_LIST_ENTERS:
    case SUB_LIST_LEAVES:
    case SUB_LEAVING:
    case SUB_REENTER:
    case SUB_TO_STORE:
        if (m_bTweenActive)
        {
            m_fTweenTime = std::min(m_fTweenTime + dt, kTweenSeconds);
            const float t = m_fTweenTime / kTweenSeconds;
            m_fTween = m_fTweenFrom + (m_fTweenTo - m_fTweenFrom) * t * t;
            ProcessTransition(m_eSubState, m_fTween);
            if (m_fTweenTime >= kTweenSeconds)
            {
                m_bTweenActive = false;
                TransitionFinished(m_eSubState);
            }
        }
        break;
    case SUB_WAITING:
    case SUB_READY:
        if (m_pDeferredButton != nullptr)
        {
            if (CBaseButton* button = TakeButtonAfterFlash(m_pDeferredButton))
                HandleButton(button);
        }
        if (m_eSubState == SUB_WAITING && !m_bTweenActive)
            ChangeSubState(SUB_LIST_ENTERS);
        break;
    default:
        break;
    }
    m_pRoot->Process_r(time);
    // A profile whose statistics have now arrived.
    if (!m_sWaitingProfile.empty() && m_StatsCache.HasStatsForId(m_sWaitingProfile))
    {
        if (m_pProfileLoadingPanel != nullptr)
            m_pProfileLoadingPanel->m_bVisible = false;
        const std::string id = m_sWaitingProfile;
        m_sWaitingProfile.clear();
        ShowPublicProfileForPlayer(id);
    }
}

void CTournamentOpenHallOfFameScreen::Input(const SGameTime& time)
{
    if ((m_eSubState != SUB_WAITING && m_eSubState != SUB_READY) || m_pDeferredButton != nullptr)
        return;
    InputAll(time);
    if (m_pList != nullptr)
        m_pList->Input(time, true);
}

void CTournamentOpenHallOfFameScreen::Draw()
{
    m_pRoot->Draw(true);
}

// ---------------------------------------------------------------------------------------------
// Buttons and leaving

void CTournamentOpenHallOfFameScreen::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button == nullptr || cb.eMode != BUTTON_MODE_CLICK)
        return;
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
    {
        m_pDeferredButton = button;
        return;
    }
    HandleButton(button);
}

void CTournamentOpenHallOfFameScreen::HandleButton(CBaseButton* button)
{
    const std::string& name = button->GetName();
    if (name == "Back")
        Close();
    else if (name.find("profile_") != std::string::npos && !IsProfileLoading())
    {
        const std::string id = name.size() > 8 ? name.substr(8) : std::string();
        if (!id.empty())
            ShowPublicProfileForPlayer(id);
    }
}

void CTournamentOpenHallOfFameScreen::ShowPublicProfileForPlayer(const std::string& playerId)
{
    const PlayerStatsCache::SResult found = m_StatsCache.GetStatsForId(playerId, m_pGamePointers);
    if (found.status != PlayerStatsCache::STATUS_CACHED)
    {
        if (m_pProfileLoadingPanel != nullptr)
            m_pProfileLoadingPanel->m_bVisible = true;
        m_sWaitingProfile = playerId;
        return;
    }
    // The stats screen owns the record it is opened with.
    auto data = std::make_unique<SPlayerStatsScreenData>();
    data->sStats = found.stats;
    data->sStats.Avatar = SignedInUserID() == playerId ? 1u : 0u;
    data->bShowReplays = true;
    if (CQuibsBaseScreen* stats =
            GetScreenForParadigm("PlayerStatsScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
        Load(stats, data.release(), -10.0f, 0);
}

bool CTournamentOpenHallOfFameScreen::HandleBackButton()
{
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    for (const char* blocking :
         {"BadgeInfoScreen", "SignInPopup", "PlayerStatsScreen", "StoreScreen", "BRLoginInputBlockingScreen"})
    {
        if (root->GetScreen(blocking) != nullptr)
            return false;
    }
    Close();
    return true;
}

void CTournamentOpenHallOfFameScreen::Close()
{
    m_fRetryIn = -1.0f;
    if (m_eSubState == SUB_READY)
        ChangeSubState(SUB_LIST_LEAVES);
    else
        ChangeSubState(SUB_LEAVING);
}

void CTournamentOpenHallOfFameScreen::CloseToMenu()
{
    Close();
    m_sReturnScreen.clear();
}

bool CTournamentOpenHallOfFameScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    if (name == "StoreScreen")
    {
        if (m_eSubState == SUB_INACTIVE)
        {
            auto* badges = dynamic_cast<CMainMenuSubScreen*>(GetScreenRecursive("BadgeInfoScreen"));
            return badges != nullptr && badges->CloseToScreen("StoreScreen", nullptr);
        }
        m_pCloseData.reset(data);
        m_sTarget = "StoreScreen";
        ChangeSubState(SUB_TO_STORE);
        return true;
    }
    if (name == "ReplaySelectScreen")
    {
        m_sTarget.clear();
        m_sReturnScreen = "ReplaySelectScreen";
        m_pCloseData.reset(data);
        m_fRetryIn = -1.0f;
        ChangeSubState(SUB_LIST_LEAVES);
        return false;
    }
    LOG_ERROR("Unhandled target screen: '%s'.", name.c_str());
    return false;
}

bool CTournamentOpenHallOfFameScreen::ReShow()
{
    ChangeSubState(SUB_REENTER);
    return true;
}

void CTournamentOpenHallOfFameScreen::HandleEvent(ScreenResizedEvent* /*event*/) {}

void CTournamentOpenHallOfFameScreen::UIListScrollChanged(CUIList* list, CVec2 /*scroll*/)
{
    if (m_pScroller != nullptr)
        m_pScroller->GetIncrementalScroll(list);
}

namespace
{
const CScreenRegistration kTournamentOpenHallOfFameScreenRegistration("TournamentOpenHallOfFameScreen",
                                                                      MakeScreen<CTournamentOpenHallOfFameScreen>);
} // namespace
