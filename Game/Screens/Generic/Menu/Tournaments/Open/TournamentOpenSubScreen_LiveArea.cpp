#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenSubScreen_LiveArea.h"

#include <utility>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentTexts.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/TournamentSettings.h"

CTournamentOpenSubScreen_LiveArea::CTournamentOpenSubScreen_LiveArea(CGameSystemPointers* pointers)
    : CTournamentOpenSubScreen_Base(TournamentOpen::kLivePage, pointers, false), m_dPageStart(CCore::getCurrentTime())
{
}

CTournamentOpenSubScreen_LiveArea::~CTournamentOpenSubScreen_LiveArea()
{
    DropQualifierLists();
    m_pRoot->DeleteChildren();
}

void CTournamentOpenSubScreen_LiveArea::DropQualifierLists()
{
    // A detached list owns its buttons the way a parent would.
    for (std::unique_ptr<CBasePositionableObject>& list : m_QualifierLists)
    {
        if (list)
            list->DeleteChildren();
    }
    m_QualifierLists.clear();
}

void CTournamentOpenSubScreen_LiveArea::Init(IScreenData* data)
{
    // 1. and 2. The base, the sequencer's end events, the assets.
    CTournamentOpenSubScreen_Base::Init(data);
    if (m_pEventManager != nullptr)
        CObserver<CTransitionHelperEvent_TransitionEnded>::Subscribe(m_pEventManager);
    for (const char* font :
         {"vudadure_30_yellow_grey_stroke", "vudadure_24", "vudadure_30_black_stroke", "vudadure_22_black_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "shared_sheet");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    auto font = [this](const char* name)
    { return m_pFontManager != nullptr ? m_pFontManager->GetFont(name) : std::shared_ptr<CFont>(); };
    // 3. The panel and its background.
    CNineSlice* background = AddThemedPanel();
    // 4. The two pieces along the lower edge, meeting in the middle.
    const float hw = 235.0f;
    const float hh = 128.0f;
    const std::string layouts = ThemeLayoutFolder();
    if (m_pTextureManager != nullptr)
    {
        for (int side = 0; side < 2; ++side)
        {
            const char* file = side == 0 ? "br_open_panel_bg_01.json" : "br_open_panel_bg_02.json";
            auto* piece = background->AddChild(std::make_unique<CCompoundSprite>(
                CVec2(side == 0 ? 5.0f - hw : hw - 5.0f, hh - 5.0f),
                m_pTextureManager->LoadCompound(layouts, file, true), m_pEventManager));
            piece->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
            const float pieceW = piece->GetW();
            const float scale = pieceW > 0.0f ? (470.0f - 10.0f + 2.0f) / 2.0f / pieceW : 1.0f;
            piece->SetScale(side == 0 ? scale : -scale, 1.0f);
        }
    }
    // 5. The title: the open's icon with its theme, the name above it and the season below.
    const std::string sheet = ThemeSheet();
    SSpriteInfo* iconFrame =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, "br_open_icon") : nullptr;
    auto* icon = m_pPanel->AddChild(std::make_unique<CSprite>(CVec2(0.0f, 43.0f - hh), iconFrame, false));
    SSpriteInfo* themeFrame =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, "br_open_icon_theme") : nullptr;
    icon->AddChild(std::make_unique<CSprite>(CVec2(0.0f, 0.0f), themeFrame, false));
    const float ih = icon->GetH() * 0.5f * icon->GetScale().y;
    auto* name = icon->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, -3.0f - ih),
                                                              font("vudadure_30_yellow_grey_stroke"), "BRANNOCK OPEN"));
    name->SetScale(0.6f, 0.6f);
    name->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    auto* season = icon->AddChild(
        std::make_unique<CTextObject>(CVec2(0.0f, ih), font("vudadure_22_black_stroke"),
                                      m_pManager ? m_pManager->GetActiveSeason().displayName : std::string()));
    season->SetScale(0.75f, 0.75f);
    season->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    // 6. The next-game line at the bottom of the screen.
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const int32_t W = display->screenWidth;
    const int32_t H = display->screenHeight;
    m_pNextGameText = m_pRoot->AddChild(std::make_unique<CTextObject>(
        CVec2(static_cast<float>(W / 2), static_cast<float>(H - 20)), font("vudadure_24"), ""));
    m_pNextGameText->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    m_pNextGameText->m_bVisible = false;
    // 7. The panel enters from the right and leaves to the left.
    AddPanelSlides();
    // 8. Waiting for the open's state.
    AwaitOpenState();
}

void CTournamentOpenSubScreen_LiveArea::ForgetNodes()
{
    // Collapsed groups' lists have no parent: they go here.
    DropQualifierLists();
    m_pLineLayer = nullptr;
    m_pButtonLayer = nullptr;
    m_ClipRegions = {};
    m_AttachedList = {};
    m_Qualifiers.clear();
    m_Groups.clear();
    m_SemiFinals.clear();
    m_Final = {};
    m_pNextGameText = nullptr;
    m_pFinalTime = nullptr;
    m_SemiTimes = {};
    m_QualifierTimes = {};
    m_QualifierLabels = {};
    m_PathLines = {};
}

void CTournamentOpenSubScreen_LiveArea::ProcessPage(ePageState /*before*/, bool showing)
{
    FinishCollapses();
    if (showing)
    {
        UpdateVisualisation();
        m_pSequencer->Start(m_iShowGroup, 1.0f, false);
    }
    if (m_ePageState == PAGE_READY)
    {
        StepPathLines();
        RefreshStageStateText();
    }
}

void CTournamentOpenSubScreen_LiveArea::Input(const SGameTime& time)
{
    if (m_ePageState == PAGE_READY)
        InputAll(time);
}

void CTournamentOpenSubScreen_LiveArea::OpenDataUpdated()
{
    if (m_pManager)
        m_PlayerStageIndex = m_pManager->GetPlayerTournamentIndexHistory(SignedInUserID());
    UpdateVisualisation();
}

void CTournamentOpenSubScreen_LiveArea::UpdateVisualisation()
{
    // 1. The map, built once.
    CTournamentOpenSubScreen_Base::UpdateVisualisation();
    // 2. Its refresh.
    RefreshStageMap();
    // 3. GO to the player's current tournament of the open.
    if (m_pOwner == nullptr || !m_pManager)
        return;
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const auto [stage, index] =
        m_pManager->GetTournamentPosition(profile != nullptr ? profile->ActiveOpenTournamentID : std::string());
    if (stage >= 0 && index >= 0)
    {
        m_pOwner->SetForwardButton("Assets/JSON/UILayout/", "ok_button_right.json", "GO", "");
        m_pOwner->ShowForwardButton(false, false);
        if (m_pNextGameText != nullptr)
            m_pNextGameText->m_bVisible = true;
        RefreshStageStateText();
    }
    else
    {
        m_pOwner->HideForwardButton(false, false);
        if (m_pNextGameText != nullptr)
            m_pNextGameText->m_bVisible = false;
    }
}

void CTournamentOpenSubScreen_LiveArea::RefreshStageStateText()
{
    Tournament::CService* service = m_pGamePointers != nullptr ? m_pGamePointers->m_pTournamentService : nullptr;
    if (m_pNextGameText == nullptr || service == nullptr || service->GetOpenManager() == nullptr ||
        !service->GetOpenManager()->GetActiveSeason().IsValid())
        return;
    const std::shared_ptr<TournamentSeason::CTournamentOpenManager>& manager = service->GetOpenManager();
    const uint64_t now = static_cast<uint64_t>(BRManager::GetTimeMS());
    // The player's match in the open tournament the service follows.
    TournamentOpen::SNextMatch match;
    const Tournament::STournamentData& record = service->GetOpenContext().record;
    if (record.IsValid())
    {
        const std::string me = SignedInUserID();
        match.live = record.IsLivePlayerInTournament(me);
        const Tournament::SBracketPosition position = record.bracket.GetCurrentMatchupPositionForPlayer(me);
        if (const Tournament::SMatchupData* matchup = record.bracket.GetMatchupAtPosition(position))
        {
            if (position.map >= 0 && static_cast<size_t>(position.map) < matchup->maps.size())
            {
                const Tournament::SMatchupMapData& map = matchup->maps[static_cast<size_t>(position.map)];
                match.hasMatchup = true;
                match.mapState = static_cast<int32_t>(map.state);
                match.startAt = map.startAt;
                match.matchWindow = record.rules.matchWindow;
            }
        }
    }
    const TournamentOpen::SNextGameLine line =
        TournamentOpen::NextGameLine(m_pLoc, match, manager->GetActiveOpen().stages, manager->GetOpenState(),
                                     m_PlayerStageIndex, now, Tournament::Settings::uBROpenShowCountDownTimeS);
    m_pNextGameText->SetText(line.text);
    m_pNextGameText->RefreshVertices();
    // A joinable match: straight in when it became joinable a while after the page came up, else
    // a prompt; once per page either way.
    const TournamentOpen::EPendingMatchAction action =
        TournamentOpen::PendingMatchAction(line.joinable, m_bPendingPromptDone, CCore::getCurrentTime() - m_dPageStart);
    if (action == TournamentOpen::EPendingMatchAction::None)
        return;
    m_bPendingPromptDone = true;
    if (action == TournamentOpen::EPendingMatchAction::Open)
        HandleNext();
    else
        ShowPendingPrompt();
}

void CTournamentOpenSubScreen_LiveArea::ShowPendingPrompt()
{
    SConfirmationScreenData data(this, nullptr, Tournament::ScreenText(m_pLoc, 235),
                                 Tournament::ScreenText(m_pLoc, 236));
    data.yesText = "GO";
    data.noText = "NOT YET";
    data.buttonNameSuffix = "_PendingTournamentMatch";
    if (m_pTextureManager != nullptr)
        data.sprites.push_back(new CSprite(
            CVec2(0.0f, 0.0f), m_pTextureManager->GetSpriteInfoPtr("main_menu", "private_battle_icon"), false));
    CQuibsBaseScreen* popup =
        GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    CBaseScreen* manager = m_pGamePointers != nullptr ? m_pGamePointers->m_pScreenManager : nullptr;
    if (popup != nullptr)
        (manager != nullptr ? manager : static_cast<CBaseScreen*>(this))->LoadWithData(popup, data, -10.0f, 0);
}

void CTournamentOpenSubScreen_LiveArea::HandleButton(CBaseButton* button)
{
    const std::string& name = button->GetName();
    if (name.rfind("group_", 0) == 0)
    {
        const int group = std::atoi(name.c_str() + 6);
        if (group >= 0)
            ToggleGroup(static_cast<uint32_t>(group));
    }
    else if (name.rfind("qualifier_", 0) == 0)
        ClickQualifier(name);
    else if (name.rfind("semi_", 0) == 0)
    {
        const int index = std::atoi(name.c_str() + 5);
        if (index >= 0)
            GoToTournament(1, static_cast<uint32_t>(index));
    }
    else if (name.rfind("final", 0) == 0)
        GoToTournament(2, 0);
    else if (name == "ConfirmYes_PendingTournamentMatch")
        HandleNext();
}

void CTournamentOpenSubScreen_LiveArea::GoToTournament(uint32_t stageIndex, uint32_t tournamentIndex)
{
    if (!m_pManager || m_pOwner == nullptr)
        return;
    const Tournament::SOpenData state = m_pManager->GetOpenState();
    if (!BR_ASSERT(stageIndex < state.stages.size(), "Invalid stage index %u"))
        return;
    const auto& tournaments = state.stages[stageIndex].tournaments;
    if (!BR_ASSERT(tournamentIndex < tournaments.size(), "Invalid tournament index %u"))
        return;
    auto* data = new STournamentScreenData(m_pOwner->GetManager());
    data->publicData.id = tournaments[tournamentIndex].id;
    data->returnScreen = m_pOwner->GetName();
    m_pOwner->CloseToScreen("TournamentScreen", data);
}

void CTournamentOpenSubScreen_LiveArea::HandleNext()
{
    if (!m_pManager)
        return;
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const auto [stage, index] =
        m_pManager->GetTournamentPosition(profile != nullptr ? profile->ActiveOpenTournamentID : std::string());
    if (stage >= 0 && index >= 0)
        GoToTournament(static_cast<uint32_t>(stage), static_cast<uint32_t>(index));
}

namespace
{
const CScreenRegistration kTournamentOpenSubScreen_LiveAreaRegistration("TournamentOpenSubScreen_LiveArea",
                                                                        MakeScreen<CTournamentOpenSubScreen_LiveArea>);
} // namespace
