#include "Game/Screens/Generic/EndGame/EndGameScreen.h"

#include <cmath>
#include <cstdio>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Objects/Chat/CannedChatChoices.h"
#include "Game/Objects/Chat/CannedChatMessageDisplay.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/ScreenButtons.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kFontYellow = "vudadure_30_yellow_grey_stroke";
constexpr const char* kFontGrey = "vudadure_30_grey_stroke";
constexpr const char* kFontLarge = "vudadure_36";
constexpr const char* kPopupSheet = "in_game_pop_ups";

// Every sub-state's tween: start, end and length.
struct STweenShape
{
    float start;
    float end;
    float duration;
};
STweenShape TweenFor(CEndGameScreen::eSubState state)
{
    switch (state)
    {
    case CEndGameScreen::eSub_Darken:
    case CEndGameScreen::eSub_TitleIn:
    case CEndGameScreen::eSub_TitleOut:
        return {1.0f, 0.0f, 0.5f};
    case CEndGameScreen::eSub_Hold:
        return {0.0f, 0.0f, 1.5f};
    case CEndGameScreen::eSub_SlideIn:
        return {1.0f, 0.0f, 0.25f};
    case CEndGameScreen::eSub_Waiting:
        return {0.0f, 1.0f, 10.0f};
    default:
        return {0.0f, 0.0f, 0.0f};
    }
}

// The easing of every re-targeted sub-state tween.
constexpr TRANSITION_TYPE kSubStateEasing = TRANSITION_QUAD_IN;
} // namespace

CEndGameScreen::CEndGameScreen(CGameSystemPointers* pointers) : CRootedScreen("EndGameScreen", pointers)
{
    // Input and the back key stop here, not at the HUD beneath.
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CEndGameScreen::~CEndGameScreen()
{
    m_Root.DeleteChildren();
}

// ---------------------------------------------------------------------------------------------
// Building

void CEndGameScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    if (const auto* record = ReceivedData(data))
        m_Data = *record;

    // 1. The assets.
    for (const char* font : {kFontYellow, kFontGrey, kFontLarge})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {kPopupSheet, "lobby_screen", "chat_sheet"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);

    // 2. The backdrop, clear until it darkens.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float width = static_cast<float>(globals->screenWidth);
    const float height = static_cast<float>(globals->screenHeight);
    const float fullWidth = globals->fullWidth > 0 ? static_cast<float>(globals->fullWidth) : width;
    const float fullHeight = globals->fullHeight > 0 ? static_cast<float>(globals->fullHeight) : height;
    m_pBackdrop = new CColouredQuad(CVec2(width / 2.0f, height / 2.0f), CVec2(fullWidth, fullHeight));
    m_pBackdrop->SetColour(0, 0, 0, 0, COLOURED_CORNER_ALL);
    m_pBackdrop->SetParent(&m_Root);

    // 3. The groups that slide in, off screen.
    m_pCentreGroup = new CBasePositionableObject();
    m_pCentreGroup->SetXY(0.0f, height);
    m_pCentreGroup->SetParent(&m_Root);
    m_pLeftGroup = new CBasePositionableObject();
    m_pLeftGroup->SetXY(-width, 0.0f);
    m_pLeftGroup->SetParent(&m_Root);
    m_pRightGroup = new CBasePositionableObject();
    m_pRightGroup->SetXY(width, 0.0f);
    m_pRightGroup->SetParent(&m_Root);

    // 4.-5. The title and the round-limit note.
    BuildTitle();
    BuildRoundLimitNote();

    // 6. A match that returns to the lobby shows only its title.
    if (!m_Data.returnToLobbyAfterGame)
    {
        // 7.-8. The names and the buttons.
        BuildNames();
        BuildButtons();
        // 9.-10. The chat.
        BuildChat();
        // 12. The rewards.
        BuildRewards();
    }
    // 11. The chat's events.
    CObserver<CCannedChatMessageEvent>::Subscribe(m_pEventManager);
    CObserver<CGameNetworkEvent<eNET_CannedChatMessage>>::Subscribe(m_pEventManager);

    // 13. The tween, paused until the first sub-state.
    m_Tween.ClearCores();
    m_Tween.AddCore(0.0f, 1.0f, TRANSITION_STEP_TIME, 0.2f, TRANSITION_QUAD_IN_OUT);
    m_Tween.keepAfterEnd = true;
}

CBasePositionableObject* CEndGameScreen::AddTitleSprite(CExplodedPoppingObject* group, const std::string& cell,
                                                        CVec2 position)
{
    CSprite* sprite = nullptr;
    SetupSprite(&sprite, group, position, kPopupSheet, cell, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    group->AddItem(sprite);
    return sprite;
}

CBasePositionableObject* CEndGameScreen::AddTitleCompound(CExplodedPoppingObject* group, const std::string& file,
                                                          CVec2 position)
{
    CCompoundSprite* compound =
        PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, PopupLayouts::kInGameFolder, file);
    compound->SetXY(position);
    compound->SetParent(group);
    compound->PlayLoopingRecursive(0.0f);
    group->AddItem(compound);
    return compound;
}

void CEndGameScreen::BuildTitle()
{
    m_pTitle = new CExplodedPoppingObject(m_pGamePointers, CExplodedPoppingObject::POP_RANDOM, 0.25f, POPPED_OUT,
                                          TRANSITION_BACK_OUT, TRANSITION_LINEAR, 0.2f);
    m_pTitle->SetXY(0.0f, 0.0f);
    m_pTitle->SetParent(m_pBackdrop);

    struct SLetter
    {
        const char* cell;
        float x;
        float y;
    };
    if (m_Data.won)
    {
        const SLetter letters[] = {{"victory_text_v", 0, 0},   {"victory_text_i", 33, -2},  {"victory_text_c", 63, 0},
                                   {"victory_text_t", 95, -2}, {"victory_text_o", 129, -2}, {"victory_text_r", 166, 0},
                                   {"victory_text_y", 203, -2}};
        for (const SLetter& letter : letters)
            m_TitleLetters.push_back(AddTitleSprite(m_pTitle, letter.cell, CVec2(letter.x - 100.0f, letter.y)));
        AddTitleSprite(m_pTitle, "victory_avatar_glue", CVec2(-145.0f, -10.0f));
        AddTitleSprite(m_pTitle, "victory_avatar_super", CVec2(155.0f, -10.0f));
        return;
    }
    const SLetter letters[] = {{"defeat_text_d", 0, 0},   {"defeat_text_e", 35, -2},  {"defeat_text_f", 65, 0},
                               {"defeat_text_e", 95, -2}, {"defeat_text_a", 127, -1}, {"defeat_text_t", 162, 0}};
    for (const SLetter& letter : letters)
        m_TitleLetters.push_back(AddTitleSprite(m_pTitle, letter.cell, CVec2(letter.x - 80.0f, letter.y)));
    m_TitleSkulls.push_back(AddTitleCompound(m_pTitle, "defeat_skull.json", CVec2(-125.0f, 5.0f)));
    m_TitleSkulls.push_back(AddTitleCompound(m_pTitle, "defeat_skull.json", CVec2(125.0f, 5.0f)));
}

void CEndGameScreen::BuildRoundLimitNote()
{
    // Only a match decided by lives at the limit, with lives left to show.
    if (!m_Data.roundLimitReached || m_Data.loserLives == 0 || !m_Data.normalEnd)
        return;
    auto* note = new CBasePositionableObject();
    note->SetXY(0.0f, 50.0f);
    note->SetParent(m_pTitle);
    CSprite* icon = nullptr;
    SetupSprite(&icon, note, CVec2(-20.0f, 0.0f), kPopupSheet, "lives_icon", SPRITE_ALIGNMENT_CENTRE,
                SPRITE_ALIGNMENT_CENTRE);
    if (icon != nullptr)
        icon->SetScale(0.4f, 0.4f);
    const std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kFontLarge) : nullptr;
    char lives[16];
    std::snprintf(lives, sizeof(lives), "%u", m_Data.won ? m_Data.winnerLives : m_Data.loserLives);
    PopupLayouts::MakeText(font, lives, CVec2(10.0f, 0.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, note);
    PopupLayouts::MakeText(font, "Round limit reached!", CVec2(0.0f, 20.0f), SPRITE_ALIGNMENT_CENTRE,
                           SPRITE_ALIGNMENT_CENTRE, note);
    m_pTitle->AddItem(note);
}

void CEndGameScreen::BuildNames()
{
    m_pNames = new CExplodedPoppingObject(m_pGamePointers, CExplodedPoppingObject::POP_RANDOM, 0.25f, POPPED_OUT,
                                          TRANSITION_BACK_OUT, TRANSITION_LINEAR, 0.2f);
    m_pNames->SetXY(0.0f, 0.0f);
    m_pNames->SetParent(m_pBackdrop);

    const struct
    {
        const char* cell;
        float x;
        float y;
    } letters[] = {{"victory_text_w", 0, 0},    {"victory_text_i", 40, -2},  {"victory_text_n", 75, 0},
                   {"victory_text_n", 120, -2}, {"victory_text_e", 160, -1}, {"victory_text_r", 200, 0}};
    for (const auto& letter : letters)
        AddTitleSprite(m_pNames, letter.cell, CVec2(letter.x - 96.0f, letter.y - 70.0f));
    AddTitleSprite(m_pNames, "victory_avatar_glue", CVec2(-145.0f, -80.0f));
    AddTitleSprite(m_pNames, "victory_avatar_super", CVec2(155.0f, -80.0f));

    // The winner's banner names the local player after a win, the opponent after a defeat.
    const std::string local = m_pGamePointers != nullptr && m_pGamePointers->m_pPlayerProfile != nullptr
                                  ? m_pGamePointers->m_pPlayerProfile->GetName()
                                  : std::string();
    const std::string& opponent = m_Data.opponent.stats.Name;
    const std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kFontLarge) : nullptr;
    CBasePositionableObject* winner = AddTitleCompound(m_pNames, "banner_name_winner.json", CVec2(0.0f, -35.0f));
    PopupLayouts::MakeText(font, m_Data.won ? local : opponent, CVec2(0.0f, -2.0f), SPRITE_ALIGNMENT_CENTRE,
                           SPRITE_ALIGNMENT_CENTRE, winner);
    CBasePositionableObject* loser = AddTitleCompound(m_pNames, "banner_name_loser.json", CVec2(0.0f, 35.0f));
    PopupLayouts::MakeText(font, m_Data.won ? opponent : local, CVec2(0.0f, 2.0f), SPRITE_ALIGNMENT_CENTRE,
                           SPRITE_ALIGNMENT_CENTRE, loser)
        ->SetScale(0.5f, 0.5f);
    AddTitleCompound(m_pNames, "defeat_skull.json", CVec2(-85.0f, 35.0f));
    AddTitleCompound(m_pNames, "defeat_skull.json", CVec2(85.0f, 35.0f));
}

CFlashingButton* CEndGameScreen::MakeButton(const std::string& name, const std::string& folder,
                                            const std::string& layout, CVec2 position, CBasePositionableObject* parent)
{
    SCompoundSprite* compound =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(folder, layout, false) : nullptr;
    auto* button = new CFlashingButton(m_pInput, name, position, compound, true, "TAP");
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    button->SetParent(parent);
    AddButton(button);
    m_Buttons.push_back(button);
    return button;
}

void CEndGameScreen::BuildButtons()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float width = static_cast<float>(globals->screenWidth);
    const float height = static_cast<float>(globals->screenHeight);
    const std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kFontYellow) : nullptr;

    CFlashingButton* home = MakeButton("Home", PopupLayouts::kInGameFolder, "ingame_home_button.json",
                                       CVec2(width / 2.0f - 169.0f, height - 40.0f), m_pLeftGroup);
    PopupLayouts::MakeText(font, "HOME", CVec2(22.0f, 5.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM, home);

    // A ghost match has no tower shop to go to.
    if (!m_Data.ghostMatch)
    {
        CFlashingButton* upgrades = MakeButton("Upgrades", PopupLayouts::kInGameFolder, "ingame_upgrades_button.json",
                                               CVec2(width / 2.0f + 169.0f, height - 40.0f), m_pRightGroup);
        PopupLayouts::MakeText(font, "UPGRADES", CVec2(-30.0f, 5.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM,
                               upgrades)
            ->SetScale(0.8f, 0.8f);
        const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
        if (profile != nullptr && profile->HasNewItemsToView())
        {
            const CVec2 scale = upgrades->GetScale();
            CSprite* circle = nullptr;
            SetupSprite(&circle, upgrades,
                        CVec2(upgrades->GetW() * 0.5f * scale.x - 10.0f, 5.0f - upgrades->GetH() * 0.5f * scale.y),
                        kPopupSheet, "notification_circle", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
            char count[24];
            std::snprintf(count, sizeof(count), "%lu", static_cast<unsigned long>(profile->GetNewItemsToViewCount()));
            PopupLayouts::MakeText(m_pFontManager != nullptr ? m_pFontManager->GetFont(kFontLarge) : nullptr, count,
                                   CVec2(-3.0f, -1.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, circle);
        }
    }

    // The opponent can be reported after a live match.
    if (m_Data.liveMatch)
    {
        m_pReportButton = MakeButton("Report", PopupLayouts::kLayoutFolder, "report_player_button.json",
                                     CVec2(width / 2.0f, height - 36.0f), m_pCentreGroup);
        PopupLayouts::MakeText(font, "REPORT\nPLAYER?", CVec2(-12.0f, -3.0f), SPRITE_ALIGNMENT_CENTRE,
                               SPRITE_ALIGNMENT_CENTRE, m_pReportButton)
            ->SetScale(0.75f, 0.75f);
    }
}

void CEndGameScreen::BuildRewards()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float width = static_cast<float>(globals->screenWidth);
    const float height = static_cast<float>(globals->screenHeight);
    const std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kFontGrey) : nullptr;
    const auto make = [&](uint32_t amount, CValueDisplay::eValueDisplayType type, CVec2 position)
    {
        auto* display = new CValueDisplay(amount, font, m_pGamePointers, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_LEFT,
                                          type, "", "", false);
        display->SetXY(position);
        display->SetAlpha(0.0f);
        return display;
    };

    // A reward of nothing shows nothing.
    if (m_Data.battlePointsEarned != 0)
    {
        m_pPointsDisplay = make(m_Data.battlePointsEarned, CValueDisplay::VALUE_DISPLAY_POINTS,
                                CVec2(width / 2.0f - 75.0f, height / 2.0f - 125.0f));
        m_pPointsDisplay->SetParent(&m_Root);
    }
    if (m_Data.medallionsEarned != 0)
    {
        m_pMedallionsDisplay = make(m_Data.medallionsEarned, CValueDisplay::VALUE_DISPLAY_MEDALLIONS,
                                    CVec2(width / 2.0f + 75.0f, height / 2.0f - 125.0f));
        m_pMedallionsDisplay->SetParent(&m_Root);
        if (m_Data.medallionsInTitle)
        {
            // It bursts in with the title.
            m_pTitleMedallionsDisplay =
                make(m_Data.medallionsEarned, CValueDisplay::VALUE_DISPLAY_MEDALLIONS, CVec2(0.0f, 40.0f));
            m_pTitleMedallionsDisplay->SetAlpha(1.0f);
            m_pTitleMedallionsDisplay->SetScale(1.5f);
            m_pTitleMedallionsDisplay->SetParent(m_pTitle);
            m_pTitle->AddItem(m_pTitleMedallionsDisplay);
        }
    }
}

void CEndGameScreen::BuildChat()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float width = static_cast<float>(globals->screenWidth);
    const float height = static_cast<float>(globals->screenHeight);
    const bool won = m_Data.won;

    // 9. The winner's bubble stands by the winner's banner.
    const CVec2 winnerSide(width / 2.0f - 10.0f, height / 2.0f - 40.0f);
    const CVec2 loserSide(width / 2.0f + 10.0f, height / 2.0f + 40.0f);
    m_iLocalDisplayIndex = won ? 0 : 1;
    auto* local = new CCannedChatMessageDisplay(m_pGamePointers, won, !won);
    local->SetXY(won ? winnerSide : loserSide);
    local->SetParent(&m_Root);
    auto* opponent = new CCannedChatMessageDisplay(m_pGamePointers, !won, won);
    opponent->SetXY(won ? loserSide : winnerSide);
    opponent->SetParent(&m_Root);
    m_ChatDisplays[static_cast<size_t>(m_iLocalDisplayIndex)] = local;
    m_ChatDisplays[static_cast<size_t>(1 - m_iLocalDisplayIndex)] = opponent;

    // 10. The choices, disabled until the buttons are in.
    m_pChatChoices = new CCannedChatChoices(m_pGamePointers, ECannedChatLocation::Rematch, true, false);
    m_pChatChoices->SetXY(width / 2.0f, height / 2.0f);
    m_pChatChoices->SetParent(&m_Root);
}

CCannedChatMessageDisplay* CEndGameScreen::GetChatDisplay(bool local) const
{
    return m_ChatDisplays[static_cast<size_t>(local ? m_iLocalDisplayIndex : 1 - m_iLocalDisplayIndex)];
}

void CEndGameScreen::HandleEvent(CCannedChatMessageEvent* event, bool& /*handled*/)
{
    if (event == nullptr)
        return;
    if (CCannedChatMessageDisplay* local = GetChatDisplay(true))
        local->ShowMessage(event->m_Pack, event->m_Message);
    SCannedChatMessage payload;
    payload.pack = event->m_Pack;
    payload.message = event->m_Message;
    SendNetworkEvent(payload, m_pGamePointers != nullptr ? m_pGamePointers->m_pNetworkQueue : nullptr);
}

void CEndGameScreen::HandleEvent(CGameNetworkEvent<eNET_CannedChatMessage>* event, bool& /*handled*/)
{
    const auto* payload = event != nullptr ? dynamic_cast<const SCannedChatMessage*>(event->m_pPayload) : nullptr;
    if (payload == nullptr)
        return;
    if (CCannedChatMessageDisplay* opponent = GetChatDisplay(false))
        opponent->ShowMessage(payload->pack, payload->message);
}

void CEndGameScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    CObserver<CCannedChatMessageEvent>::Subscribe(nullptr);
    CObserver<CGameNetworkEvent<eNET_CannedChatMessage>>::Subscribe(nullptr);
    m_pChatChoices = nullptr;
    m_ChatDisplays = {nullptr, nullptr};
    m_pPendingButton = nullptr;
    for (CFlashingButton* button : m_Buttons)
        RemoveButton(button);
    m_Buttons.clear();
    m_pReportButton = nullptr;
    m_pPointsDisplay = m_pMedallionsDisplay = m_pTitleMedallionsDisplay = nullptr;
    m_pTitle = m_pNames = nullptr;
    m_pBackdrop = nullptr;
    m_pCentreGroup = m_pLeftGroup = m_pRightGroup = nullptr;
    m_TitleLetters.clear();
    m_TitleSkulls.clear();
    m_Root.DeleteChildren();
}

// ---------------------------------------------------------------------------------------------
// The sub-states

void CEndGameScreen::Show()
{
    CQuibsBaseScreen::Show();
    ChangeSubState(eSub_Darken);
    // The HUD under the result takes no more input but its quit; it stays so until the match
    // is left, so the count is never lowered again.
    if (auto* hud = dynamic_cast<CGameHudScreen*>(GetParent()))
    {
        hud->ChangeBlockButtonSelectionCount(1);
        hud->m_sAllowedButton = "Quit";
    }
}

void CEndGameScreen::ChangeSubState(eSubState state)
{
    // Re-target the one tween and run it.
    if (state != eSub_Leave)
    {
        const STweenShape shape = TweenFor(state);
        m_Tween.ClearCores();
        m_Tween.AddCore(shape.start, shape.end, TRANSITION_STEP_TIME, shape.duration, kSubStateEasing);
        m_Tween.Reset();
        m_Tween.Process(0.0f);
    }

    // The entry action.
    switch (state)
    {
    case eSub_Leave:
        m_eSubState = state;
        LeaveMatch();
        return;
    case eSub_TitleIn:
        if (m_pTitle != nullptr)
            m_pTitle->PopIn();
        break;
    case eSub_TitleOut:
        if (m_pTitle != nullptr)
            m_pTitle->PopOut();
        break;
    default:
        break;
    }
    m_eSubState = state;
}

void CEndGameScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    const eSubState state = m_eSubState;
    if (state >= eSub_Darken && state <= eSub_SlideIn)
    {
        m_Tween.Process(time.fDeltaTime);
        ProcessTransition(state, m_Tween.value);
        const STransitionCore* core = m_Tween.GetCurrentCore();
        if (core == nullptr || core->state == TRANSITION_STATE_ENDED || core->state == TRANSITION_STATE_JUST_ENDED)
            TransitionFinished(state);
    }
    else if (state == eSub_Waiting)
    {
        m_Tween.Process(time.fDeltaTime);
        ProcessSubState(state, time);
    }
    m_Root.Process_r(time);
}

void CEndGameScreen::ProcessTransition(eSubState state, float value)
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    switch (state)
    {
    case eSub_Darken:
        if (m_pBackdrop != nullptr)
            m_pBackdrop->SetAlphaf((1.0f - value) * 0.5f, COLOURED_CORNER_ALL);
        break;
    case eSub_SlideIn:
        if (m_pLeftGroup != nullptr)
            m_pLeftGroup->SetX(-static_cast<float>(globals->screenWidth) * value);
        if (m_pRightGroup != nullptr)
            m_pRightGroup->SetX(static_cast<float>(globals->screenWidth) * value);
        if (m_pCentreGroup != nullptr)
            m_pCentreGroup->SetY(static_cast<float>(globals->screenHeight) * value);
        if (m_Data.liveMatch && m_pNames != nullptr && m_pNames->GetPoppingState() == POPPED_OUT)
            m_pNames->PopIn();
        if (m_pChatChoices != nullptr)
            m_pChatChoices->SetEnabled(m_Data.liveMatch);
        break;
    default:
        break;
    }
}

void CEndGameScreen::TransitionFinished(eSubState state)
{
    switch (state)
    {
    case eSub_Darken:
        ChangeSubState(eSub_TitleIn);
        break;
    case eSub_TitleIn:
        ChangeSubState(eSub_Hold);
        break;
    case eSub_Hold:
        if (m_Data.returnToLobbyAfterGame)
        {
            m_sLeaveDestination = m_Data.tournament.HasId() || m_Data.returnToTournament ? "Tournament" : "Lobby";
            ChangeSubState(eSub_Leave);
            break;
        }
        ChangeSubState(m_Data.liveMatch ? eSub_TitleOut : eSub_SlideIn);
        break;
    case eSub_TitleOut:
        ChangeSubState(eSub_SlideIn);
        break;
    case eSub_SlideIn:
        if (m_pInput != nullptr)
            m_pInput->ResetInput();
        ChangeSubState(eSub_Waiting);
        break;
    default:
        break;
    }
}

void CEndGameScreen::ProcessSubState(eSubState state, const SGameTime& /*time*/)
{
    if (state != eSub_Waiting)
        return;

    // 1. A pressed button acts once its flash has ended.
    if (m_pPendingButton != nullptr)
    {
        if (CBaseButton* ready = TakeButtonAfterFlash(m_pPendingButton))
            HandleButton(ready);
        return;
    }

    // 2. The rewards rise over the wait and fade in and out, when both are shown.
    if (m_pPointsDisplay == nullptr || m_pMedallionsDisplay == nullptr)
        return;
    const float value = m_Tween.value;
    const float y = static_cast<float>(CGlobalVariables::Instance()->screenHeight) / 2.0f - 125.0f - 20.0f * value;
    float alpha = 1.0f;
    if (value < 0.25f)
        alpha = 4.0f * value;
    else if (value > 0.75f)
        alpha = 4.0f - 4.0f * value;
    for (CValueDisplay* display : {m_pPointsDisplay, m_pMedallionsDisplay})
    {
        display->SetY(y);
        display->SetAlpha(alpha);
    }
}

// ---------------------------------------------------------------------------------------------
// Input and buttons

void CEndGameScreen::Input(const SGameTime& time)
{
    if (m_eSubState != eSub_Waiting || m_pPendingButton != nullptr)
        return;
    // The chat first; while its fan is open the buttons under it take nothing.
    if (m_pChatChoices != nullptr)
    {
        m_pChatChoices->Input(time);
        if (m_pChatChoices->IsOpen())
            return;
    }
    InputAll(time);
}

bool CEndGameScreen::HandleBackButton()
{
    if (m_eSubState != eSub_Waiting)
        return false;
    if (m_pChatChoices != nullptr && m_pChatChoices->Close())
        return true;
    SendButtonAnalytics("Home");
    m_sLeaveDestination = "Home";
    ChangeSubState(eSub_Leave);
    return true;
}

void CEndGameScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    // A flashing button acts when its flash ends.
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
    {
        m_pPendingButton = button;
        return;
    }
    HandleButton(button);
}

CFlashingButton* CEndGameScreen::GetButton(const std::string& name) const
{
    for (CFlashingButton* button : m_Buttons)
    {
        if (button->GetName() == name)
            return button;
    }
    return nullptr;
}

void CEndGameScreen::SendButtonAnalytics(const std::string& button) const
{
    REZodedudadData data("endGameButtonPressed");
    data.AddPair("screen", m_Data.won ? "WinScreen" : "GameOverScreen");
    data.AddPair("button", button);
    REZodedudad::Instance()->SendDataEvent(data, false, AnalyticsEventGroups::Global, 2);
}

void CEndGameScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr)
        return;
    const std::string name = button->GetName();
    SendButtonAnalytics(name);
    if (name == "Home" || name == "Upgrades")
    {
        m_sLeaveDestination = name;
        ChangeSubState(eSub_Leave);
        return;
    }
    if (name == "Report")
    {
        // The question goes over everything; it copies the record while it loads.
        SReportPlayerScreenData report;
        report.delegate = this;
        report.opponent = m_Data.opponent;
        report.matchID = m_Data.matchId;
        report.inGame = true;
        report.localPlayerWon = m_Data.won;
        CBaseScreen* top = FindRootScreen(this, m_pScreenManager);
        if (CQuibsBaseScreen* popup =
                GetScreenForParadigm("ReportPlayerScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
            top->LoadWithData(popup, report, -10.0f, 0);
        return;
    }
    if (name == "ReportPlayer_Confirm" && m_pReportButton != nullptr)
    {
        // One report per match.
        m_pReportButton->SetDisabled(true);
        m_pReportButton->m_bVisible = false;
    }
}

void CEndGameScreen::LeaveMatch()
{
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    auto* match = root->GetScreenRecursive<CGameScreen>("GameScreen");
    if (match == nullptr)
    {
        LOG_ERROR("EndGameScreen: no match to leave for \"%s\"", m_sLeaveDestination.c_str());
        return;
    }
    if (m_sLeaveDestination == "Home")
        match->ReturnToFrontEnd(false, false);
    else if (m_sLeaveDestination == "Upgrades")
        match->ReturnToUpgrades();
    else if (m_sLeaveDestination == "Lobby")
        match->ReturnPlayersToLobby();
    else if (m_sLeaveDestination == "Tournament")
        match->ReturnToFrontEnd(false, m_Data.returnToTournament);
}

namespace
{
const CScreenRegistration kEndGameScreenRegistration("EndGameScreen", MakeScreen<CEndGameScreen>);
} // namespace
