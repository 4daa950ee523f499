#include "Game/Screens/Generic/Menu/Tournaments/TournamentsMenuScreen.h"

#include <algorithm>

#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Utilities/TimeHelper.h"
#include "Game/Events/ShowPlayerStatsOverlay.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/SeasonData.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSelectScreenData.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/TournamentSettings.h"

namespace
{
constexpr const char* kHubFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kHubInfoFont = "vudadure_22_black_stroke";
constexpr const char* kHubFolder = "Assets/JSON/UILayout/Main Menu/";
constexpr float kHubSlideSeconds = 0.2f;
constexpr float kHubLabelRoom = 160.0f;

// The sheet of a hub button's icons: the open's are drawn in its season's theme.
std::string IconSheet(const CGameSystemPointers* pointers, const std::string& id)
{
    const Tournament::CService* service = pointers != nullptr ? pointers->m_pTournamentService : nullptr;
    const TournamentSeason::CTournamentOpenManager* open =
        service != nullptr ? service->GetOpenManager().get() : nullptr;
    if (id == "BROpen" && open != nullptr && open->GetActiveSeason().IsValid())
        return open->GetActiveSeason().GetThemeTexture();
    return "lobby_screen";
}

// The open's line at its scale, shrunk to the label's room so that it stays clear of the icon's
// tab; from its own scale each time, as its text changes every second.
void FitOpenInfoText(CTextObject* text)
{
    if (text == nullptr)
        return;
    text->SetScale(0.9f, 0.9f);
    text->ScaleToFit(kHubLabelRoom, 0.0f);
}

CTournamentsMenuScreen::SButtonDetails HubButton(const char* id, const char* label, const char* icons, float scale)
{
    CTournamentsMenuScreen::SButtonDetails details;
    details.id = id;
    details.label = label;
    details.icons = icons;
    details.iconScale = scale;
    return details;
}
} // namespace

CTournamentsMenuScreen::CTournamentsMenuScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("TournamentsMenuScreen", pointers), m_pRoot(std::make_unique<CBasePositionableObject>())
{
}

CTournamentsMenuScreen::~CTournamentsMenuScreen()
{
    if (m_pTransitions != nullptr)
    {
        for (const auto& [tween, node] : m_ButtonTweens)
            m_pTransitions->DeleteTransition(tween);
    }
    m_pRoot->DeleteChildren();
}

std::vector<CTournamentsMenuScreen::SButtonDetails>
CTournamentsMenuScreen::ListButtons(bool hasOpen, std::pair<int32_t, int32_t> which)
{
    std::vector<SButtonDetails> buttons;
    if (hasOpen)
        buttons.push_back(HubButton("BROpen", "BRANNOCK OPEN", "br_open_icon;br_open_icon_theme", 0.6f));
    const int32_t contexts = which.first;
    const int32_t phase = which.second;
    const bool mine = contexts == 1 || contexts == 3 || (contexts == 2 && phase >= 0 && phase <= 2);
    if (mine)
        buttons.push_back(HubButton("CurrentTournament", "MY TOURNAMENT", "tournament_icon", 0.6f));
    else
    {
        buttons.push_back(HubButton("JoinTournament", "JOIN TOURNAMENT", "join_battle_icon", 1.0f));
        buttons.push_back(HubButton("CreateTournament", "CREATE TOURNAMENT", "tournament_icon", 0.6f));
    }
    buttons.push_back(HubButton("ViewTournaments", "VIEW TOURNAMENTS", "lumo_icon", 1.0f));
    return buttons;
}

int32_t CTournamentsMenuScreen::EntrySlots(const TournamentSeason::COpenData& open,
                                           const Tournament::SOpenData& entries, uint32_t percent)
{
    // The capacity multiplies the stages' sizes; a stage of nobody starts the product again.
    uint64_t capacity = open.stages.empty() ? 0 : 1;
    bool restart = false;
    for (const TournamentSeason::CStageData& stage : open.stages)
    {
        if (restart)
        {
            capacity = 1;
            restart = false;
        }
        if (stage.maxPlayerCount == 0)
        {
            restart = true;
            continue;
        }
        capacity *= stage.maxPlayerCount;
    }
    const float slots =
        static_cast<float>(percent) * 0.01f * static_cast<float>(capacity) - static_cast<float>(entries.players.size());
    return static_cast<int32_t>(slots);
}

void CTournamentsMenuScreen::Init(IScreenData* data)
{
    // 1.-3. Base, assets.
    CQuibsBaseScreen::Init(data);
    StartUsingAsset(CAssetBag::ASSET_FONT, kHubFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, kHubInfoFont);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "shared_sheet");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    Tournament::CService* service = m_pGamePointers != nullptr ? m_pGamePointers->m_pTournamentService : nullptr;

    // 5.-6. Which buttons.
    bool hasOpen = false;
    std::pair<int32_t, int32_t> which{0, 0};
    if (service != nullptr)
    {
        const auto& manager = service->GetOpenManager();
        hasOpen = manager != nullptr && !manager->GetActiveOpen().id.empty();
        if (manager != nullptr && manager->GetActiveSeason().IsValid())
            StartUsingAsset(CAssetBag::ASSET_TEXTURE, manager->GetActiveSeason().GetThemeTexture());
        which = service->GetWhichTournament();
    }
    m_bHasTournament = which.first != 0;
    m_Details = ListButtons(hasOpen, which);

    // 7. The buttons, alternating sides.
    int index = 0;
    for (const SButtonDetails& details : m_Details)
    {
        if (CreateButton(details, index) != nullptr)
            ++index;
    }

    // 9. The back button at the bottom left.
    const float H = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    m_pBackNode = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    PopupLayouts::SBackButton look;
    look.textures = m_pTextureManager;
    look.input = m_pInput;
    look.delegate = this;
    look.font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kHubFont) : nullptr;
    look.areaMargin = {0.0f, 0.0f, 10.0f, 15.0f};
    CFlashingButton* back = PopupLayouts::MakeBackButton(look);
    back->SetXY(back->GetW() * back->GetScale().x / 2.0f + 3.0f, H - back->GetH() * back->GetScale().y / 2.0f - 2.0f);
    m_pBackNode->AddChild(back);
    m_Buttons.push_back(back);

    // 12. Every node off screen before the first frame.
    SGameTime zero;
    Process(zero);
}

CFlashingButton* CTournamentsMenuScreen::CreateButton(const SButtonDetails& details, int index)
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float W = static_cast<float>(globals->screenWidth.load());
    const float H = static_cast<float>(globals->screenHeight.load());
    const bool left = index % 2 == 0;
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kHubFont) : nullptr;

    // 1.-2. The compound; a missing one skips the button.
    SCompoundSprite* layout =
        m_pTextureManager != nullptr
            ? m_pTextureManager->LoadCompound(kHubFolder,
                                              left ? "main_menu_button_left.json" : "main_menu_button_right.json", true)
            : nullptr;
    if (layout == nullptr)
    {
        BR_ASSERT(false,
                  StringHelper::Format("Skipping button %s because its compound could not be found", details.id.c_str())
                      .c_str());
        return nullptr;
    }
    // 3. The button on its own sliding node.
    auto* node = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    node->SetScale(0.9f, 0.9f);
    auto* button =
        node->AddChild(std::make_unique<CFlashingButton>(m_pInput, details.id, CVec2(), layout, true, "TAP"));
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    button->SetButtonAreaMargin({0.0f, 0.0f, 10.0f, 15.0f});
    const float rowHeight = button->GetH() * 0.9f + 3.0f;
    // The column starts under the menu's title, where the main menu's starts, and rises only as
    // far as it must to keep its last row on the screen: centred on the middle, a long column
    // reached up under the title, which covered its first button.
    const float rows = static_cast<float>(m_Details.size());
    float first = std::floor(H / 2.0f) - 5.0f;
    const float overflow = first + (rows - 0.5f) * rowHeight - (H - 5.0f);
    if (overflow > 0.0f)
        first -= overflow;
    const float y = first + static_cast<float>(index) * rowHeight;
    node->SetXY(std::round(W / 2.0f + (left ? -25.0f : 25.0f)), std::round(y));
    m_Buttons.push_back(button);

    // 4. The label, no wider than its room, on the screen's centre line: off the button's own
    // centre, away from its icon's tab.
    CTextObject* label = PopupLayouts::MakeText(font, details.label, CVec2(std::round(W / 2.0f - node->GetX()), -5.0f),
                                                SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM, button);
    if (label != nullptr)
    {
        label->RefreshVertices();
        if (label->GetW() > kHubLabelRoom)
            label->SetScale(kHubLabelRoom / label->GetW(), kHubLabelRoom / label->GetW());
        if (details.id == "BROpen")
        {
            // The title and the status line share the plank: each keeps to its half of it.
            label->SetY(label->GetY() - 3.0f);
            m_pInfoText = button->AddChild(std::make_unique<CTextObject>(
                CVec2(label->GetX(), -7.0f),
                m_pFontManager != nullptr ? m_pFontManager->GetFont(kHubInfoFont) : nullptr, ""));
            m_pInfoText->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
            RefreshOpenInfoText();
            FitOpenInfoText(m_pInfoText);
        }
    }
    // 5. The icons, with the tab's shine over them.
    const CVec2 iconAt = left ? CVec2(-91.5f, -1.0f) : CVec2(89.0f, -1.0f);
    std::vector<std::string> icons;
    StringHelper::Split(details.icons, ";", icons);
    for (const std::string& icon : icons)
    {
        if (icon.empty())
            continue;
        CSprite* sprite = nullptr;
        SetupSprite(&sprite, button, iconAt, IconSheet(m_pGamePointers, details.id), icon, SPRITE_ALIGNMENT_CENTRE,
                    SPRITE_ALIGNMENT_CENTRE);
        if (sprite != nullptr)
            sprite->SetScale(details.iconScale, details.iconScale);
    }
    // The slide: 1 off screen, 0 in place.
    if (m_pTransitions != nullptr)
    {
        const int tween = m_pTransitions->CreateTransition(1.0f, true);
        m_pTransitions->ChangeTransition(tween, 1.0f, 0.0f, kHubSlideSeconds, TRANSITION_QUAD_IN, 0.0f, false);
        m_ButtonTweens.emplace_back(tween, node);
    }
    return button;
}

void CTournamentsMenuScreen::Show()
{
    CQuibsBaseScreen::Show();
    if (m_pTransitions != nullptr)
    {
        for (const auto& [tween, node] : m_ButtonTweens)
            m_pTransitions->ChangeTransition(tween, 1.0f, 0.0f, kHubSlideSeconds, TRANSITION_QUAD_IN, 0.0f, true);
    }
}

void CTournamentsMenuScreen::Process(const SGameTime& time)
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float W = static_cast<float>(globals->screenWidth.load());
    // 1. The tree.
    m_pRoot->Process_r(time);
    // 2. The slides, while opening or closing.
    bool ended = true;
    float last = 0.0f;
    if (m_eState != State_Ready)
    {
        int i = 0;
        for (const auto& [tween, node] : m_ButtonTweens)
        {
            const float v = m_pTransitions != nullptr ? m_pTransitions->GetCurrentValue(tween) : 0.0f;
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            node->SetX((v * W + 25.0f) * side + W / 2.0f);
            ended = ended && (m_pTransitions == nullptr || m_pTransitions->IsEnded(tween));
            last = v;
            ++i;
        }
        if (m_pBackNode != nullptr)
            m_pBackNode->SetX(-W * last);
    }
    // 3. The end of a slide.
    if (m_eState == State_Opening && ended && time.fDeltaTime > 0.0f)
        m_eState = State_Ready;
    else if (m_eState == State_Closing && ended)
    {
        FinishClosing();
        return;
    }
    if (m_eState != State_Ready)
        return;
    // 5. A tournament that has loaded since the hub opened rebuilds it.
    Tournament::CService* service = m_pGamePointers != nullptr ? m_pGamePointers->m_pTournamentService : nullptr;
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (!m_bHasTournament && service != nullptr && profile != nullptr)
    {
        const auto& open = service->GetOpenContext().publicData;
        const auto& regular = service->GetRegularContext().publicData;
        if ((open.IsValid() && open.id == profile->ActiveOpenTournamentID) ||
            (regular.IsValid() && regular.id == profile->ActiveTournamentID))
        {
            CloseToScreen("TournamentsMenuScreen", nullptr);
            return;
        }
    }
    // 6. The open's line, once a second.
    m_fInfoTimer -= time.fDeltaTime;
    if (m_fInfoTimer <= 0.0f)
    {
        m_fInfoTimer = 1.0f;
        RefreshOpenInfoText();
        FitOpenInfoText(m_pInfoText);
    }
    // 7. A pressed button acts once its click has played.
    if (m_pPendingButton != nullptr && !m_pPendingButton->IsFlashing())
    {
        const std::string name = m_pPendingButton->GetName();
        m_pPendingButton = nullptr;
        ActOnButton(name);
    }
}

void CTournamentsMenuScreen::Input(const SGameTime& time)
{
    if (m_eState != State_Ready || m_pPendingButton != nullptr)
        return;
    for (CFlashingButton* button : m_Buttons)
        button->Input(time);
}

void CTournamentsMenuScreen::Draw()
{
    m_pRoot->Draw(true);
}

void CTournamentsMenuScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_pRoot->DeleteChildren();
    m_Buttons.clear();
    m_pBackNode = nullptr;
    m_pInfoText = nullptr;
    m_pPendingButton = nullptr;
}

void CTournamentsMenuScreen::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button == nullptr || cb.eMode != BUTTON_MODE_CLICK)
        return;
    if (auto* flashing = dynamic_cast<CFlashingButton*>(button))
    {
        m_sCloseTarget = flashing->GetName();
        m_pPendingButton = flashing;
        return;
    }
    if (button->GetName() == "Store")
        CloseToScreen("StoreScreen", new SStoreScreenData());
}

bool CTournamentsMenuScreen::HandleBackButton()
{
    if (m_eState != State_Ready || m_pPendingButton != nullptr)
        return false;
    if (auto* menu = dynamic_cast<CMainMenuScreen*>(GetParent()); menu != nullptr && menu->GetPopupsOpen())
        return false;
    CloseToMenu();
    return true;
}

bool CTournamentsMenuScreen::InEarlyOpen() const
{
    Tournament::CService* service = m_pGamePointers != nullptr ? m_pGamePointers->m_pTournamentService : nullptr;
    if (service == nullptr)
        return false;
    const auto [contexts, phase] = service->GetWhichTournament();
    return (contexts == 2 || contexts == 3) && phase <= 3;
}

std::string CTournamentsMenuScreen::OpenStartText() const
{
    Tournament::CService* service = m_pGamePointers != nullptr ? m_pGamePointers->m_pTournamentService : nullptr;
    if (service == nullptr)
        return std::string();
    const auto& context = service->GetOpenContext();
    const uint64_t start =
        context.record.state.startAt != 0 ? context.record.state.startAt : context.publicData.startAt;
    return TimeHelper::CreateDateOrCountDownString(m_pLoc, start, static_cast<uint64_t>(BRManager::GetTimeMS()),
                                                   Tournament::Settings::uBROpenShowCountDownTimeS, "%a %b %d %H:%M %Z",
                                                   false);
}

void CTournamentsMenuScreen::ActOnButton(const std::string& name)
{
    Tournament::CService* service = m_pGamePointers != nullptr ? m_pGamePointers->m_pTournamentService : nullptr;
    if (name == "BROpen")
    {
        if (service != nullptr && service->GetOpenManager() != nullptr &&
            service->GetOpenManager()->GetActiveSeason().IsValid())
            CloseToScreen("TournamentOpenScreen", new STournamentOpenScreenData(service->GetOpenManager(), GetName()));
    }
    else if (name == "CurrentTournament")
    {
        if (service == nullptr)
            return;
        const auto [contexts, phase] = service->GetWhichTournament();
        Tournament::STournamentPublicData summary;
        if (contexts == 1)
            summary = service->GetRegularContext().publicData;
        else if (contexts == 2)
            summary = service->GetOpenContext().publicData;
        else if (contexts == 3)
            summary = phase <= 2 ? service->GetOpenContext().publicData : service->GetRegularContext().publicData;
        else
            BR_ASSERT(false, "No valid tournaments");
        if (!summary.IsValid())
        {
            BR_ASSERT(false, "No valid tournaments");
            return;
        }
        std::shared_ptr<TournamentSeason::CTournamentOpenManager> manager = service->GetOpenManager();
        if (manager == nullptr || manager->GetActiveOpen().id != summary.open.openId)
            manager = std::make_shared<TournamentSeason::CTournamentOpenManager>(m_pGamePointers);
        if (!manager->SetActiveOpen(summary.open.openId))
        {
            BR_ASSERT(false, "Invalid open manager");
            return;
        }
        auto* data = new STournamentScreenData(manager);
        data->returnScreen = GetName();
        data->publicData = summary;
        CloseToScreen("TournamentScreen", data);
    }
    else if (name == "JoinTournament")
    {
        if (InEarlyOpen())
            ShowAlert(m_pLoc != nullptr ? m_pLoc->GetText(308u) : std::string(),
                      StringHelper::Format(m_pLoc != nullptr ? m_pLoc->GetText(309u).c_str() : "%s",
                                           OpenStartText().c_str()));
        else
            CloseToScreen("TournamentSelectScreen", new STournamentSelectScreenData());
    }
    else if (name == "ViewTournaments")
    {
        auto* data = new STournamentSelectScreenData();
        data->viewOnly = true;
        data->returnScreen = GetName();
        CloseToScreen("TournamentSelectScreen", data);
    }
    else if (name == "CreateTournament")
    {
        if (!Tournament::Settings::bCreationEnabled)
            ShowAlert(Tournament::Settings::sCreationDisabledTitle, Tournament::Settings::sCreationDisabledMessage);
        else if (InEarlyOpen())
            ShowAlert(m_pLoc != nullptr ? m_pLoc->GetText(310u) : std::string(),
                      StringHelper::Format(m_pLoc != nullptr ? m_pLoc->GetText(311u).c_str() : "%s",
                                           OpenStartText().c_str()));
        else
        {
            // The tournament screen without an id opens its creation wizard.
            auto* data = new STournamentScreenData(nullptr);
            data->returnScreen = "TournamentsMenuScreen";
            CloseToScreen("TournamentScreen", data);
        }
    }
    else if (name == "Back")
        CloseToMenu();
}

void CTournamentsMenuScreen::ShowAlert(const std::string& title, const std::string& message)
{
    SAlertScreenData alert(nullptr, title, message);
    CBaseScreen* parent = GetParent() != nullptr ? GetParent() : this;
    if (CQuibsBaseScreen* screen =
            GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
        parent->LoadWithData(screen, alert, -10.0f, 0);
}

void CTournamentsMenuScreen::RefreshOpenInfoText()
{
    if (m_pInfoText == nullptr)
        return;
    Tournament::CService* service = m_pGamePointers != nullptr ? m_pGamePointers->m_pTournamentService : nullptr;
    std::shared_ptr<TournamentSeason::CTournamentOpenManager> manager =
        service != nullptr ? service->GetOpenManager() : nullptr;
    // 1. Nothing to say without a season.
    if (manager == nullptr || !manager->GetActiveSeason().IsValid())
        return;
    const auto now = static_cast<uint64_t>(BRManager::GetTimeMS());
    // 3. Slots in the open entry window.
    const TournamentSeason::CStagedEntry current = manager->GetCurrentEntry(now);
    if (current.startTime != 0)
    {
        const int32_t slots = EntrySlots(manager->GetActiveOpen(), manager->GetOpenState(), current.percent);
        if (slots > 0)
        {
            m_pInfoText->SetText(StringHelper::Format("Entry: %d slots available.", slots));
            return;
        }
    }
    // 4. The next entry window.
    const TournamentSeason::CStagedEntry next = manager->GetNextEntry(now);
    if (next.startTime != 0)
    {
        m_pInfoText->SetText("Next entry: " +
                             TimeHelper::CreateDateOrCountDownString(m_pLoc, next.startTime, now,
                                                                     Tournament::Settings::uBROpenShowCountDownTimeS,
                                                                     "%a %b %d %H:%M %Z", true));
        return;
    }
    // 5. The stages.
    m_pInfoText->SetText(StageWalkText(manager->GetActiveOpen(), manager->GetOpenState(),
                                       manager->GetActiveSeason().displayName, now, m_pLoc));
}

std::string CTournamentsMenuScreen::StageWalkText(const TournamentSeason::COpenData& open,
                                                  const Tournament::SOpenData& entries, const std::string& seasonName,
                                                  uint64_t nowMS, CLoc* loc)
{
    static const char* const kStageNames[] = {"QUALIFIERS", "SEMI-FINALS", "FINALS"};
    constexpr int32_t kLastStage = 2;
    const auto count = static_cast<int32_t>(open.stages.size());
    std::string text;
    // From the last stage back to the first; the first stage not yet over decides.
    for (int32_t k = 0; k < count; ++k)
    {
        // 1. The stage, counted from the end.
        const int32_t idx = kLastStage - k;
        if (idx < 0 || idx >= count)
        {
            LOG_ERROR("invaid stage index!: %d", idx);
            continue;
        }
        // 2. A started stage: its name while any of its tournaments runs, else the next stage.
        int32_t target = idx;
        if (open.stages[static_cast<size_t>(idx)].startTime < nowMS)
        {
            if (static_cast<int32_t>(entries.stages.size()) != count)
                return kStageNames[idx];
            const auto& tournaments = entries.stages[static_cast<size_t>(idx)].tournaments;
            if (std::any_of(tournaments.begin(), tournaments.end(),
                            [](const Tournament::SOpenTournamentDetails& t) { return !t.completed; }))
                return kStageNames[idx];
            target = idx + 1;
        }
        // 3. After the last stage, the season.
        if (target > kLastStage || target >= count)
            return seasonName;
        // 4. The stage and its start.
        text = std::string(kStageNames[target]) + ": " +
               TimeHelper::CreateDateOrCountDownString(loc, open.stages[static_cast<size_t>(target)].startTime, nowMS,
                                                       Tournament::Settings::uBROpenShowCountDownTimeS,
                                                       "%b %d %H:%M %Z", true);
        if (target != idx)
            return text;
    }
    return text;
}

void CTournamentsMenuScreen::CloseToMenu()
{
    m_sCloseTarget = "Back";
    m_sPendingScreenName.clear();
    Close();
}

void CTournamentsMenuScreen::Close()
{
    m_eState = State_Closing;
    if (m_pTransitions == nullptr)
        return;
    for (const auto& [tween, node] : m_ButtonTweens)
        m_pTransitions->ChangeTransition(tween, m_pTransitions->GetCurrentValue(tween), 1.0f, kHubSlideSeconds,
                                         TRANSITION_QUAD_IN, 0.0f, true);
}

CFlashingButton* CTournamentsMenuScreen::GetButton(const std::string& id) const
{
    for (CFlashingButton* button : m_Buttons)
    {
        if (button != nullptr && button->GetName() == id)
            return button;
    }
    return nullptr;
}

bool CTournamentsMenuScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    m_sCloseTarget = name;
    m_sPendingScreenName = name;
    m_pPendingScreenData.reset(data);
    Close();
    return true;
}

void CTournamentsMenuScreen::FinishClosing()
{
    m_eState = State_Ready;
    auto* menu = dynamic_cast<CMainMenuScreen*>(GetParent());
    if (menu != nullptr)
    {
        const std::string& target = m_sCloseTarget;
        const bool loads = target == "StoreScreen" || target == "TournamentOpenScreen" ||
                           target == "TournamentScreen" || target == "TournamentSelectScreen" ||
                           target == "TournamentOpenHallOfFameScreen" || target == "TournamentsMenuScreen" ||
                           target == "CreateTournamentScreen";
        if (target == "Back")
        {
            menu->ChangeState(CMainMenuScreen::eMM_ShowMenu);
            CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowPlayerStatsOverlay>(true, 0, 0));
        }
        else if (loads)
        {
            // The create button opens the tournament screen on its wizard.
            const std::string screenName = target == "CreateTournamentScreen" ? "TournamentScreen" : target;
            if (CQuibsBaseScreen* screen =
                    GetScreenForParadigm(screenName, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
                menu->Load(screen, m_pPendingScreenData.get(), -1.0f, 0);
            m_pPendingScreenData.reset();
            if (target != "TournamentsMenuScreen")
                menu->ChangeState(CMainMenuScreen::eMM_LeaveSubMenu);
        }
    }
    if (GetParent() != nullptr)
        GetParent()->Unload(this);
}

namespace
{
const CScreenRegistration kTournamentsMenuScreenRegistration("TournamentsMenuScreen",
                                                             MakeScreen<CTournamentsMenuScreen>);
} // namespace
