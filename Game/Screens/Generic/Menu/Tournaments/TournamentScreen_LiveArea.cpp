#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_LiveArea.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Particles/FadeWithGrav.h"
#include "Framework/NewFramework/Graphics/Particles/Particle.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleSampler_Line.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleSampler_RectangleOutline.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Transitions/Shake.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Objects/UserInterface/AnchoredObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Tournament/PlayerResultColumn.h"
#include "Game/Objects/UserInterface/Tournament/TournamentBracketPlayer.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentTexts.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/TournamentSession.h"

namespace
{
constexpr const char* kF30 = "vudadure_30_yellow_grey_stroke";
constexpr const char* kF24 = "vudadure_24";
constexpr const char* kF24B = "vudadure_24_black_stroke";
constexpr float kPanelWidth = 470.0f;
constexpr float kPanelHeight = 234.0f;
// The position table has four rows; a bracket of more rounds is drawn by its last four.
constexpr int kMostRounds = 4;
constexpr TRANSITION_TYPE kElasticInOut = TRANSITION_ELASTIC_IN_OUT;
constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr const char* kConfettiLayouts = "Assets/JSON/UILayout/";
// The emitters get at most this much of a long frame, which also bounds their catch-up bursts.
constexpr float kLongestParticleStep = 0.1f;

// The settings the two confetti showers share.
void SetConfettiCommon(PARTICLES::CParticleEmitter& emitter)
{
    emitter.m_bFixedDirection = true;
    emitter.m_fDragBase = 0.12f;
    emitter.m_fDragBaseSpread = 0.05f;
    emitter.m_fDragWeightX = 1.0f;
    emitter.m_fDragWeightY = 0.1f;
    emitter.m_fAccelerationY = 300.0f;
    emitter.m_fAccelerationYSpread = 25.0f;
    emitter.m_fAngle = 0.0f;
    emitter.m_fAngleSpread = 180.0f;
    emitter.m_vPositionSpread = CVec2(2.0f, 2.0f);
    emitter.m_fAnimationSpeed = 1.25f;
    emitter.m_fAnimationSpeedSpread = 0.75f;
    emitter.m_fAnimationStart = 0.5f;
    emitter.m_fAnimationStartSpread = 0.5f;
    emitter.m_bCatchUp = true;
    emitter.m_bEmitting = false;
    emitter.m_fEmissionDuration = 0.0f;
}

CTextObject* AddText(CBasePositionableObject* parent, const std::shared_ptr<CFont>& font, const std::string& text,
                     CVec2 at, float scale, SPRITE_ALIGNMENT ay = SPRITE_ALIGNMENT_CENTRE)
{
    auto* object = parent->AddChild(std::make_unique<CTextObject>(at, font, text));
    object->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, ay);
    object->SetScale(scale, scale);
    object->RefreshVertices();
    return object;
}
} // namespace

CTournamentScreen_LiveArea::CTournamentScreen_LiveArea(CGameSystemPointers* pointers)
    : CTournamentSubScreen("TournamentScreen_LiveArea", pointers), m_pRoot(std::make_unique<CBasePositionableObject>()),
      m_pFadeModifier(std::make_unique<PARTICLES::CFadeWithGrav>(0.0f, 0.0f)),
      m_pTransitions(std::make_unique<CTransitions>())
{
    m_pTransitionHelper = std::make_unique<CTransitionHelper>(
        m_pTransitions.get(), "TournamentScreen_LiveArea", pointers != nullptr ? pointers->m_pEventManager : nullptr);
    int& counter = m_pTransitionHelper->m_iGroupCounter;
    m_iShowGroup = counter >= 0 ? ++counter : 10000;
    m_iHideGroup = counter >= 0 ? ++counter : 10000;
}

CTournamentScreen_LiveArea::~CTournamentScreen_LiveArea()
{
    m_ParticleEmitters.clear();
    m_EmitterAnchors.clear();
    m_pTransitionHelper.reset();
    m_pTransitions.reset();
    m_pRoot->DeleteChildren();
}

std::string CTournamentScreen_LiveArea::Text(uint32_t number) const
{
    return Tournament::ScreenText(m_pLoc, number);
}

Tournament::CService* CTournamentScreen_LiveArea::Service() const
{
    return m_pGamePointers != nullptr ? m_pGamePointers->m_pTournamentService : nullptr;
}

uint64_t CTournamentScreen_LiveArea::Now() const
{
    return static_cast<uint64_t>(BRManager::GetTimeMS());
}

// ---------------------------------------------------------------------------------------------
// Building

void CTournamentScreen_LiveArea::Init(IScreenData* data)
{
    // 1. The page base; without the container's record the page builds nothing.
    CTournamentSubScreen::Init(data);
    if (!HasRecord())
        return;
    // 2. Assets.
    for (const char* font : {kF30, kF24, kF24B, "vudadure_30_black_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {"shared_sheet", "lobby_screen", "map_preview_thumbs", "rule_icons"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    // 3. The mode's own sheets.
    if (m_pTournament->rules.gameMode == GM_CardBattle)
    {
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, "battle_cards");
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, "card_deck_image");
    }
    else
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, "shop_towers");
    // 5. The panel, off screen until it slides in.
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float W = static_cast<float>(display->screenWidth);
    m_fPanelY = static_cast<float>(display->screenHeight - 56) * 0.5f + 10.0f;
    m_pBracketPanel = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pBracketPanel->SetXY(-2.0f * W, m_fPanelY);
    m_pBracketPanel->SetWH(CVec2(kPanelWidth, kPanelHeight));
    m_pPanelBackground = CreateBackgroundNineSlice(m_pTextureManager);
    m_pPanelBackground->SetWH(CVec2(kPanelWidth, kPanelHeight));
    m_pBracketPanel->AddChild(m_pPanelBackground);
    // 7. The header.
    BuildHeader();
    // 8. The bracket's node.
    m_pBracketContent = m_pPanelBackground->AddChild(std::make_unique<CBasePositionableObject>());
    m_pBracketContent->SetXY(0.0f, 12.0f);
    // 9. The record first drawn: as the player last saw it.
    if (m_pContainer->m_bFromLumo)
    {
        const Tournament::STournamentData& recent = Tournament::Session::RecentLMOTournamentData;
        m_FirstRecord = recent.id == m_pTournament->id && recent.IsValid() ? recent : *m_pTournament;
        Tournament::Session::RecentLMOTournamentData = m_FirstRecord;
    }
    else if (Tournament::CService* service = Service())
        m_FirstRecord = service->GetTournamentHistoricData(*m_pTournament);
    else
        m_FirstRecord = *m_pTournament;
    // 10. The bracket and its titles.
    CreateBracketObjects(&m_FirstRecord);
    BuildRoundTitles();
    // 11. The winner's plaque, its sparkle, the confetti and the shake.
    BuildWinnerPlaque();
    BuildConfetti();
    m_pShake = std::make_unique<CShake>(CVec3(30.0f, 30.0f, 30.0f), 10.0f, 0.5f,
                                        static_cast<unsigned int>(BRManager::GetTimeMS() / 1000));
    // 12. The forward button, as Init decides it.
    const std::string me = CTournamentScreen::LocalUserId();
    if (m_pContainer->m_bFromLumo)
        m_pContainer->HideForwardButton(true, true);
    else
    {
        const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
        const Tournament::STournamentData& record = *m_pTournament;
        const bool creator = !me.empty() && record.creator == me;
        const bool related = record.IsLivePlayerInTournament(me) ||
                             (profile != nullptr && (record.id == profile->ActiveTournamentID ||
                                                     record.id == profile->ActiveOpenTournamentID));
        if (creator || related)
        {
            if (record.state.completed)
            {
                m_pContainer->SetForwardButton("Assets/JSON/UILayout/", "ok_button_right.json", "DONE");
                m_pContainer->ShowForwardButton(false, false);
                if (!record.open.IsValid() || record.open.nextTournament.empty())
                    m_pContainer->HideBackButton(false, false, 0.0f);
            }
            else if (record.bracket.HasMatchInProgress(me))
                m_pContainer->HideForwardButton(true, true);
            else
            {
                m_pContainer->SetForwardButton("Assets/JSON/UILayout/Lobby Screen/", "leave_button.json",
                                               record.open.openId.empty() ? "QUIT" : "FORFEIT");
                m_pContainer->ShowForwardButton(false, true);
            }
        }
        else
            m_pContainer->HideForwardButton(true, true);
    }
    // 13. The rules button under the panel.
    m_pRulesAnchor = m_pRoot->AddChild(
        std::make_unique<CAnchoredObject>(AnchoredPosition::Bottom | AnchoredPosition::CentreX, CVec2(0.0f, -27.0f)));
    auto cell = [this](const char* frame)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", frame) : nullptr; };
    m_pRulesButton = m_pRulesAnchor->AddChild(
        std::make_unique<CSpriteChangeButton>(m_pInput, "show_rules", CVec2(0.0f, 100.0f), cell("unlock_button_lobby"),
                                              cell("unlock_button_lobby_pressed"), nullptr, "TAP", true));
    m_pRulesButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    CTextObject* rulesCaption =
        AddText(m_pRulesButton, m_pFontManager != nullptr ? m_pFontManager->GetFont(kF30) : nullptr, "VIEW RULES",
                CVec2(0.0f, -4.0f), 1.0f);
    // Our stroke font runs wider than the button was drawn for: the caption is set to fit it.
    rulesCaption->ScaleToFit(m_pRulesButton->GetW() - 12.0f, 0.5f);
    // 14. The slots from the first record.
    UpdateBracketObjects(&m_FirstRecord, true);
    UpdateVisualisation(&m_FirstRecord, true);
    // 15. The events.
    if (m_pEventManager != nullptr)
    {
        CObserver<Tournament::JoinTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::LeaveTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::UpdateTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::StartTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::ModifyTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<CPlayerStatsReceivedEvent>::Subscribe(m_pEventManager);
        CObserver<CTransitionHelperEvent_TransitionEnded>::Subscribe(m_pEventManager);
    }
    // 16. What changed since the player last looked.
    CheckForChanges();
    m_bSkipNextChangeCheck = true;
    // 17. The slides.
    m_pTransitionHelper->AddPositionChange(m_iShowGroup, m_pBracketPanel, 0.5f, 0.3f, CVec2(2.0f * W, m_fPanelY),
                                           CVec2(W * 0.5f, m_fPanelY), kElasticInOut, false);
    m_pTransitionHelper->AddPositionChange(m_iShowGroup, m_pRulesButton, 0.2f, 0.3f, CVec2(0.0f, 100.0f),
                                           CVec2(0.0f, 0.0f), kElasticInOut, false);
    m_pTransitionHelper->AddPositionChange(m_iHideGroup, m_pBracketPanel, 0.5f, 0.3f, CVec2(W * 0.5f, m_fPanelY),
                                           CVec2(-2.0f * W, m_fPanelY), kElasticInOut, false);
    m_pTransitionHelper->AddPositionChange(m_iHideGroup, m_pRulesButton, 0.2f, 0.3f, CVec2(0.0f, 0.0f),
                                           CVec2(0.0f, 100.0f), kElasticInOut, false);
    // The particles fade as the page slides out.
    m_pTransitionHelper->AddFloatValueChange(m_iHideGroup, &m_fFade, 1.0f, 0.0f, 0.5f, 0.0f, TRANSITION_LINEAR);
}

void CTournamentScreen_LiveArea::BuildHeader()
{
    const bool open = !m_sThemeSheet.empty();
    auto cell = [this](const std::string& sheet, const char* frame)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, frame) : nullptr; };
    const float top = -kPanelHeight * 0.5f + (open ? 42.0f : 40.0f);
    auto* icon = m_pPanelBackground->AddChild(std::make_unique<CSprite>(
        CVec2(0.0f, top), cell(open ? m_sThemeSheet : "lobby_screen", open ? "br_open_icon" : "tournament_icon"),
        false));
    if (!open)
        return;
    icon->AddChild(std::make_unique<CSprite>(CVec2(0.0f, 0.0f), cell(m_sThemeSheet, "br_open_icon_theme"), false));
    std::shared_ptr<CFont> f30 = m_pFontManager != nullptr ? m_pFontManager->GetFont(kF30) : nullptr;
    std::shared_ptr<CFont> f24b = m_pFontManager != nullptr ? m_pFontManager->GetFont(kF24B) : nullptr;
    const float half = icon->GetH() * 0.5f;
    AddText(icon, f30, "BRANNOCK OPEN", CVec2(0.0f, -half - 3.0f), 0.6f, SPRITE_ALIGNMENT_BOTTOM);
    // The group and stage lines from the record's open position.
    const Tournament::STournamentOpenInfo& info = m_pTournament->open;
    std::string stageLine =
        m_pLoc != nullptr ? m_pLoc->GetText(StringHelper::Format("LOC_BROPEN_STAGE_%d", info.stage)) : std::string();
    if (stageLine.empty())
        stageLine = StringHelper::Format("Stage %d", info.stage + 1);
    std::string groupLine;
    int32_t index = info.index;
    if (info.stage == 0)
    {
        if (info.groupSize <= 0)
            groupLine = "Group X";
        else
        {
            groupLine = StringHelper::Format("Group %d", index / info.groupSize + 1);
            index %= info.groupSize;
        }
        stageLine += StringHelper::Format(" %d", index + 1);
    }
    else if (info.stage == 1)
        stageLine += StringHelper::Format(" %d", index + 1);
    AddText(icon, f24b, StringHelper::Format("%s\n%s", groupLine.c_str(), stageLine.c_str()), CVec2(0.0f, half - 1.0f),
            0.7f, SPRITE_ALIGNMENT_TOP);
}

std::array<std::vector<CTournamentScreen_LiveArea::SBracketPosition>, 4>
CTournamentScreen_LiveArea::GetBracketPositions() const
{
    const float W = m_pBracketPanel != nullptr ? m_pBracketPanel->GetW() : kPanelWidth;
    const float H = m_pBracketPanel != nullptr ? m_pBracketPanel->GetH() : kPanelHeight;
    // 1. The column and row pitches.
    const float dx = (W - 62.0f) / 6.0f;
    const float dy = (H - 74.0f) / 3.0f;
    // 2. Row by row, each later matchup level with the two that feed it.
    std::array<std::vector<SBracketPosition>, 4> rows;
    for (int r = 0; r < 4; ++r)
    {
        const int count = 8 >> r;
        const int half = count / 2;
        for (int k = 0; k < count; ++k)
        {
            SBracketPosition p;
            p.x = (k < half ? -1.0f : 1.0f) * static_cast<float>(3 - r) * dx;
            if (r == 0)
            {
                p.y = (static_cast<float>(k % half) - 1.5f) * dy;
                p.halfGap = 10.0f;
            }
            else
            {
                const float a = rows[static_cast<size_t>(r - 1)][static_cast<size_t>(2 * k)].y;
                const float b = rows[static_cast<size_t>(r - 1)][static_cast<size_t>(2 * k + 1)].y;
                p.y = (a + b) * 0.5f;
                p.halfGap = r < 3 ? (b - a) * 0.5f : 10.0f;
            }
            rows[static_cast<size_t>(r)].push_back(p);
        }
    }
    return rows;
}

void CTournamentScreen_LiveArea::CreateBracketObjects(const Tournament::STournamentData* record)
{
    // 1. Anew.
    m_pBracketContent->DeleteChildren();
    m_Matchups.clear();
    m_RoundTitles.clear();
    if (record == nullptr)
        return;
    const size_t rounds = record->bracket.rounds.size();
    if (rounds == 0)
        return;
    if (rounds > static_cast<size_t>(kMostRounds))
    {
        LOG_ERROR("A bracket of %d rounds does not fit the page; none is drawn", static_cast<int>(rounds));
        return;
    }
    // 2. Fonts, places, the player.
    std::shared_ptr<CFont> f24b = m_pFontManager != nullptr ? m_pFontManager->GetFont(kF24B) : nullptr;
    std::shared_ptr<CFont> f24 = m_pFontManager != nullptr ? m_pFontManager->GetFont(kF24) : nullptr;
    const auto positions = GetBracketPositions();
    const std::string me = CTournamentScreen::LocalUserId();
    m_Matchups.resize(rounds);
    // 3. The theme.
    CTournamentBracketPlayer::STheme theme;
    if (!m_sThemeSheet.empty())
    {
        theme.spriteSheet = m_sThemeSheet;
        theme.insetSprite = "small_recess";
        if (m_pOpenManager)
        {
            const TournamentSeason::CSeasonData& season = m_pOpenManager->GetActiveSeason();
            theme.idleLineColour = season.bracketsLineColour;
            theme.closedLineColour = season.bracketsLineColour;
            theme.playerLineColour = season.bracketsWinnerLineColour;
            theme.localColour = season.bracketsLocalWinnerLineColour;
            theme.seriesLineColour = season.bestOfLineColour;
            theme.seriesShadowColour = season.bestOfShadowColour;
        }
    }
    // 4. Fewer rounds use the inner rows, spread wider, in wider slots.
    const int n = static_cast<int>(rounds);
    const float scale = 2.0f - static_cast<float>(n) / 4.0f;
    // 5. One widget per matchup, each joined to the slot it feeds.
    for (int e = 0; e < n; ++e)
    {
        const std::vector<SBracketPosition>& row = positions[static_cast<size_t>(4 - n + e)];
        const std::vector<Tournament::SMatchupData>& matchups = record->bracket.rounds[static_cast<size_t>(e)].matchups;
        const size_t count = std::min(matchups.size(), row.size());
        if (matchups.size() > row.size())
            LOG_ERROR("Round %d has %d matchups; %d are drawn", e, static_cast<int>(matchups.size()),
                      static_cast<int>(row.size()));
        for (size_t j = 0; j < count; ++j)
        {
            const SBracketPosition& p = row[j];
            auto* widget = m_pBracketContent->AddChild(std::make_unique<CPlayerMatchup>());
            widget->SetXY(p.x * scale, p.y);
            const int winsNeeded = static_cast<int>(matchups[j].maps.size()) / 2 + 1;
            for (int i = 0; i < 2; ++i)
            {
                const std::string& id = matchups[j].players[static_cast<size_t>(i)];
                auto* slot = widget->AddChild(std::make_unique<CTournamentBracketPlayer>(
                    m_pGamePointers, this, this, f24b, f24, id, !me.empty() && id == me, e, static_cast<int>(j), i,
                    winsNeeded, theme));
                // The slots widen as the rounds spread, so the names have room where the page does.
                slot->SetW(slot->GetWH().x * scale);
                slot->SetXY(0.0f, i == 0 ? -p.halfGap : p.halfGap);
                widget->players[static_cast<size_t>(i)] = slot;
            }
            m_Matchups[static_cast<size_t>(e)].push_back(widget);
            if (e == 0)
                continue;
            const std::vector<CPlayerMatchup*>& previous = m_Matchups[static_cast<size_t>(e - 1)];
            for (size_t feeder = 2 * j; feeder <= 2 * j + 1 && feeder < previous.size(); ++feeder)
            {
                for (CTournamentBracketPlayer* slot : previous[feeder]->players)
                    slot->SetNextBracketPlayer(widget->players[feeder - 2 * j]);
            }
        }
    }
    // 6. The pips away from the next round.
    for (const std::vector<CPlayerMatchup*>& round : m_Matchups)
    {
        for (CPlayerMatchup* widget : round)
        {
            widget->players[0]->UpdateSeriesDisplayPosition();
            widget->players[1]->UpdateSeriesDisplayPosition();
        }
    }
}

std::vector<CTournamentScreen_LiveArea::SRoundTitle> CTournamentScreen_LiveArea::RoundTitles(int rounds, bool open)
{
    static const SRoundTitle kRegular[] = {
        {"ROUND 1", 0.55f}, {"QUARTER\nFINAL", 0.55f}, {"SEMI\nFINAL", 0.65f}, {"FINAL", 0.7f}};
    static const SRoundTitle kOpen[] = {{"ROUND 1", 0.55f}, {"ROUND 2", 0.55f}, {"ROUND 3", 0.65f}, {"ROUND 4", 0.7f}};
    std::vector<SRoundTitle> titles;
    if (rounds < 1 || rounds > kMostRounds)
        return titles;
    // Regular titles count back from the final, open ones forward from the first round.
    for (int e = 0; e < rounds; ++e)
        titles.push_back(open ? kOpen[e] : kRegular[kMostRounds - rounds + e]);
    return titles;
}

void CTournamentScreen_LiveArea::BuildRoundTitles()
{
    const int n = static_cast<int>(m_Matchups.size());
    const std::vector<SRoundTitle> titles = RoundTitles(n, !m_sThemeSheet.empty());
    if (titles.empty())
        return;
    std::shared_ptr<CFont> f30 = m_pFontManager != nullptr ? m_pFontManager->GetFont(kF30) : nullptr;
    const auto positions = GetBracketPositions();
    const float scale = 2.0f - static_cast<float>(n) / 4.0f;
    for (int e = 0; e < n; ++e)
    {
        const SRoundTitle& title = titles[static_cast<size_t>(e)];
        const std::vector<SBracketPosition>& row = positions[static_cast<size_t>(4 - n + e)];
        // The final gets one title; every other round one over each half.
        const bool final = e == n - 1;
        for (size_t index : {size_t{0}, row.size() / 2})
        {
            const SBracketPosition& p = row[index];
            m_RoundTitles.push_back(AddText(m_pBracketContent, f30, title.text,
                                            CVec2(p.x * scale, p.y - p.halfGap - 26.0f), title.scale,
                                            SPRITE_ALIGNMENT_BOTTOM));
            if (final)
                break;
        }
    }
}

void CTournamentScreen_LiveArea::BuildWinnerPlaque()
{
    SSpriteInfo* plaque =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "winner_plaque") : nullptr;
    // 1. The plaque, 120 above the panel's bottom edge, hidden.
    m_pWinnerPlaque = m_pPanelBackground->AddChild(
        std::make_unique<CSprite>(CVec2(0.0f, kPanelHeight * 0.5f - 20.0f - 100.0f), plaque, false));
    m_pWinnerPlaque->m_bVisible = false;
    m_pWinnerPlaque->SetAlphaf(0.0f, SPRITE_CORNER_ALL);
    std::shared_ptr<CFont> f30 = m_pFontManager != nullptr ? m_pFontManager->GetFont(kF30) : nullptr;
    std::shared_ptr<CFont> f24b = m_pFontManager != nullptr ? m_pFontManager->GetFont(kF24B) : nullptr;
    // 2. "WINNER" over it, hidden.
    m_pWinnerLabel = AddText(m_pWinnerPlaque, f30, "WINNER", CVec2(0.0f, -m_pWinnerPlaque->GetH() * 0.5f - 4.0f), 0.6f,
                             SPRITE_ALIGNMENT_BOTTOM);
    m_pWinnerLabel->m_bVisible = false;
    // 3. The name, written by UpdateVisualisation.
    m_pWinnerName = AddText(m_pWinnerPlaque, f24b, "", CVec2(0.0f, 0.0f), 1.0f);
    // 4. The reveal: the plaque pops up large.
    m_iPlaqueRevealGroup = ++m_pTransitionHelper->m_iGroupCounter;
    m_pTransitionHelper->AddPositionableSetVisible(m_iPlaqueRevealGroup, m_pWinnerPlaque, 0.0f);
    m_pTransitionHelper->AddSpriteAlphaIn(m_iPlaqueRevealGroup, m_pWinnerPlaque, 0.25f, 0.0f, false, TRANSITION_LINEAR,
                                          false);
    m_pTransitionHelper->AddTextAlphaIn(m_iPlaqueRevealGroup, m_pWinnerName, 0.25f, 0.0f, TRANSITION_QUAD_IN, false);
    m_pTransitionHelper->AddPositionableScale(m_iPlaqueRevealGroup, m_pWinnerPlaque, 0.25f, 0.0f, CVec2(1.0f, 1.0f),
                                              CVec2(2.0f, 2.0f), TRANSITION_QUAD_IN, false);
    // 5. The settle, started when the reveal ends: 5 s later the plaque drops 100 to its place.
    m_iPlaqueSettleGroup = ++m_pTransitionHelper->m_iGroupCounter;
    const CVec2 at = m_pWinnerPlaque->GetXY();
    m_pTransitionHelper->AddPositionChange(m_iPlaqueSettleGroup, m_pWinnerPlaque, 0.5f, 5.0f, at,
                                           CVec2(at.x, at.y + 100.0f), TRANSITION_BACK_IN, false);
    m_pTransitionHelper->AddPositionableScale(m_iPlaqueSettleGroup, m_pWinnerPlaque, 0.5f, 5.0f, CVec2(2.0f, 2.0f),
                                              CVec2(1.0f, 1.0f), TRANSITION_BACK_IN, false);
    // 6. The label, started when the settle ends.
    m_iWinnerLabelGroup = ++m_pTransitionHelper->m_iGroupCounter;
    m_pTransitionHelper->AddPositionableSetVisible(m_iWinnerLabelGroup, m_pWinnerLabel, 0.5f);
    m_pTransitionHelper->AddTextAlphaIn(m_iWinnerLabelGroup, m_pWinnerLabel, 0.25f, 0.5f, TRANSITION_LINEAR, false);
    // 7. The sparkle that runs round the settled plaque.
    std::shared_ptr<CBasePositionableObject> sparkleAnchor = AddEmitterAnchor(m_pWinnerPlaque);
    m_pPlaqueSparkle = AddParticleEmitter(sparkleAnchor, CVec2(0.0f, 0.0f), nullptr);
    m_pPlaqueSparkle->m_uParticlesPerBurst = 6;
    m_pPlaqueSparkle->m_fEmissionInterval = 0.016f;
    m_pPlaqueSparkle->m_bFixedDirection = false;
    m_pPlaqueSparkle->m_fDirectionSpread = 10.0f * kDegrees;
    m_pPlaqueSparkle->m_vPositionSpread = CVec2(2.0f, 2.0f);
    m_pPlaqueSparkle->m_fScale = 1.5f;
    m_pPlaqueSparkle->m_fScaleSpread = 0.25f;
    m_pPlaqueSparkle->m_fLifetime = 0.5f;
    m_pPlaqueSparkle->m_fLifetimeSpread = 0.1f;
    m_pPlaqueSparkle->m_fSpeed = 45.0f;
    m_pPlaqueSparkle->m_fSpeedSpread = 5.0f;
    m_pPlaqueSparkle->m_fAngle = 0.0f;
    m_pPlaqueSparkle->m_fAngleSpread = 180.0f;
    m_pPlaqueSparkle->m_bCatchUp = true;
    m_pPlaqueSparkle->m_modifiers.push_back(m_pFadeModifier.get());
    m_pPlaqueOutline = std::make_unique<PARTICLES::CParticleSampler_RectangleOutline>(
        CVec2(m_pWinnerPlaque->GetW(), m_pWinnerPlaque->GetH()));
    m_pPlaqueSparkle->m_pSampler = m_pPlaqueOutline.get();
    m_pPlaqueSparkle->m_bEmitting = false;
    m_pPlaqueSparkle->m_fEmissionDuration = 0.0f;
}

std::shared_ptr<CBasePositionableObject> CTournamentScreen_LiveArea::AddEmitterAnchor(CBasePositionableObject* follow)
{
    std::shared_ptr<CBasePositionableObject> anchor = MakeEmitterAnchor();
    m_EmitterAnchors.emplace_back(anchor, follow);
    return anchor;
}

PARTICLES::CParticleEmitter* CTournamentScreen_LiveArea::GetParticleEmitter(size_t index) const
{
    return index < m_ParticleEmitters.size() ? m_ParticleEmitters[index].emitter.get() : nullptr;
}

PARTICLES::CParticleEmitter* CTournamentScreen_LiveArea::AddParticleEmitter(std::weak_ptr<CBasePositionableObject> node,
                                                                            const CVec2& offset,
                                                                            SCompoundSprite* compound)
{
    SSpriteInfo* sparkle = compound == nullptr && m_pTextureManager != nullptr
                               ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "sparkle_shared")
                               : nullptr;
    SLiveParticleEmitter entry;
    entry.node = std::move(node);
    entry.offset = offset;
    entry.emitter = std::make_unique<PARTICLES::CParticleEmitter>(CVec2(0.0f, 0.0f), sparkle, compound);
    PARTICLES::CParticleEmitter* emitter = entry.emitter.get();
    m_ParticleEmitters.push_back(std::move(entry));
    return emitter;
}

void CTournamentScreen_LiveArea::BuildConfetti()
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float width =
        std::max(static_cast<float>(display->defaultScreenHeight) * display->layoutAspectRatio,
                 static_cast<float>(display->fullWidth > 0 ? display->fullWidth : display->screenWidth));
    auto layout = [this](const char* file)
    { return m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kConfettiLayouts, file, true) : nullptr; };
    SCompoundSprite* silver = layout("confetti_silver.json");
    SCompoundSprite* gold = layout("confetti_gold.json");
    // 8. The rain from the top: silver then gold, along a line as wide as the widest screen.
    auto* top = m_pRoot->AddChild(std::make_unique<CAnchoredObject>(13, CVec2(0.0f, -10.0f)));
    std::shared_ptr<CBasePositionableObject> topAnchor = AddEmitterAnchor(top);
    m_pTopLine =
        std::make_unique<PARTICLES::CParticleSampler_Line>(CVec2(-width * 0.5f, 0.0f), CVec2(width * 0.5f, 0.0f));
    for (SCompoundSprite* look : {silver, gold})
    {
        PARTICLES::CParticleEmitter* emitter = AddParticleEmitter(topAnchor, CVec2(0.0f, 0.0f), look);
        SetConfettiCommon(*emitter);
        emitter->m_uParticlesPerBurst = 1;
        emitter->m_fEmissionInterval = 0.032f;
        emitter->m_fDirection = 90.0f * kDegrees;
        emitter->m_fDirectionSpread = 45.0f * kDegrees;
        emitter->m_fLifetime = 2.0f;
        emitter->m_fLifetimeSpread = 0.2f;
        emitter->m_fSpeed = 50.0f;
        emitter->m_fSpeedSpread = 10.0f;
        emitter->m_fScale = 1.5f;
        emitter->m_fScaleSpread = 0.25f;
        emitter->m_modifiers.push_back(m_pFadeModifier.get());
        emitter->m_pSampler = m_pTopLine.get();
        m_TopConfetti.push_back(emitter);
    }
    // 9. The bursts from the sides: four a side just off the edge, up and inwards.
    for (int k = 0; k < 8; ++k)
    {
        const bool right = (k & 2) != 0;
        auto* side = m_pRoot->AddChild(std::make_unique<CAnchoredObject>(
            right ? 11 : 7, CVec2(right ? 20.0f : -20.0f, 150.0f - 25.0f * static_cast<float>(k / 2))));
        PARTICLES::CParticleEmitter* emitter =
            AddParticleEmitter(AddEmitterAnchor(side), CVec2(0.0f, 0.0f), k % 2 == 0 ? silver : gold);
        SetConfettiCommon(*emitter);
        emitter->m_uParticlesPerBurst = 10;
        emitter->m_fEmissionInterval = 0.016f;
        emitter->m_fDirection = (right ? -150.0f : -30.0f) * kDegrees;
        emitter->m_fDirectionSpread = 10.0f * kDegrees;
        emitter->m_fLifetime = 3.5f;
        emitter->m_fSpeed = 800.0f;
        emitter->m_fSpeedSpread = 300.0f;
        emitter->m_fSpin = 0.0f;
        emitter->m_fSpinSpread = 180.0f;
        emitter->m_fScale = 1.5f;
        emitter->m_fScaleSpread = 0.2f;
        m_SideConfetti.push_back(emitter);
    }
}

void CTournamentScreen_LiveArea::ProcessParticles(float dt)
{
    const double step = static_cast<double>(std::min(dt, kLongestParticleStep));
    const CVec3 root = m_pRoot->GetAbsoluteXYZ();
    for (auto& [anchor, follow] : m_EmitterAnchors)
        PlaceEmitterAnchor(*anchor, *follow);
    for (SLiveParticleEmitter& entry : m_ParticleEmitters)
    {
        std::shared_ptr<CBasePositionableObject> node = entry.node.lock();
        if (!node)
            continue; // its slot is gone; the entry stays, idle
        const CVec3 at = node->GetAbsoluteXYZ();
        entry.emitter->m_vPosition = CVec2(at.x - root.x + entry.offset.x, at.y - root.y + entry.offset.y);
        entry.emitter->Process(step);
        if (m_fFade == 1.0f)
            continue;
        for (const std::unique_ptr<PARTICLES::CParticle>& particle : entry.emitter->GetParticles())
        {
            particle->SetAlphaf(m_fFade, SPRITE_CORNER_ALL);
            if (CCompoundSprite* body = particle->GetBody())
                body->SetAlphaf(m_fFade, SPRITE_CORNER_ALL);
        }
    }
}

void CTournamentScreen_LiveArea::HandleEvent(CTransitionHelperEvent_TransitionEnded* event)
{
    if (event == nullptr || event->m_pTransitionHelper != m_pTransitionHelper.get())
        return;
    if (event->m_iGroup == m_iPlaqueRevealGroup)
    {
        // Side pairs one after another an eighth of a second apart; the rain after two seconds.
        for (size_t k = 0; k < m_SideConfetti.size(); ++k)
        {
            m_SideConfetti[k]->m_bEmitting = true;
            m_SideConfetti[k]->m_fEmissionDuration = 0.12f;
            m_SideConfetti[k]->m_fStartDelay = static_cast<float>(k / 2) * 0.125f;
        }
        for (PARTICLES::CParticleEmitter* emitter : m_TopConfetti)
        {
            emitter->m_bEmitting = true;
            emitter->m_fEmissionDuration = 0.0f;
            emitter->m_fStartDelay = 2.0f;
        }
        SetShake(0.5f);
        m_pTransitionHelper->Start(m_iPlaqueSettleGroup, 1.0f, false);
    }
    else if (event->m_iGroup == m_iPlaqueSettleGroup)
    {
        if (m_pPlaqueSparkle != nullptr)
        {
            m_pPlaqueSparkle->m_colour = CRGBA(255, 190, 0, 255);
            m_pPlaqueSparkle->m_bEmitting = true;
            m_pPlaqueSparkle->m_fEmissionDuration = 0.125f;
        }
        SetShake(0.5f);
        m_pTransitionHelper->Start(m_iWinnerLabelGroup, 1.0f, false);
    }
}

void CTournamentScreen_LiveArea::SetShake(float intensity)
{
    if (m_pShake != nullptr)
        m_pShake->m_fIntensity = std::clamp(std::max(m_pShake->m_fIntensity, intensity), 0.0f, 1.0f);
}

float CTournamentScreen_LiveArea::GetShake() const
{
    return m_pShake != nullptr ? m_pShake->m_fIntensity : 0.0f;
}

void CTournamentScreen_LiveArea::ShowWinnerPlaque(bool immediate)
{
    if (m_pWinnerPlaque == nullptr)
        return;
    if (!immediate)
    {
        m_pTransitionHelper->Start(m_iPlaqueRevealGroup, 1.0f, false);
        return;
    }
    // Straight to the settled plaque: no sparkle, no confetti, no label.
    m_pWinnerPlaque->SetAlphaf(1.0f, SPRITE_CORNER_ALL);
    m_pWinnerPlaque->m_bVisible = true;
    m_pWinnerPlaque->SetScale(1.0f, 1.0f);
    m_pWinnerPlaque->SetY(kPanelHeight * 0.5f - 20.0f);
}

// ---------------------------------------------------------------------------------------------
// Updates

void CTournamentScreen_LiveArea::UpdateBracketObjects(const Tournament::STournamentData* record, bool immediate)
{
    // 1. Nothing to update.
    if (m_Matchups.empty())
    {
        LOG_ERROR("Tring to update bracket with no matchups");
        return;
    }
    // 2. A result still travelling to the final: the next refresh brings the rest.
    CPlayerMatchup* final = m_Matchups.back().empty() ? nullptr : m_Matchups.back().back();
    if (final != nullptr && (final->players[0]->GetIsAnimating_r() || final->players[1]->GetIsAnimating_r()))
        return;
    // 3. Every slot from its matchup; only the widgets there are.
    const std::map<std::string, SPlayerStats>& stats = m_pContainer->GetPlayerStats();
    const size_t rounds = std::min(record->bracket.rounds.size(), m_Matchups.size());
    for (size_t e = 0; e < rounds; ++e)
    {
        const std::vector<Tournament::SMatchupData>& matchups = record->bracket.rounds[e].matchups;
        const size_t count = std::min(matchups.size(), m_Matchups[e].size());
        for (size_t a = 0; a < count; ++a)
        {
            const Tournament::SMatchupData& matchup = matchups[a];
            for (size_t i = 0; i < 2; ++i)
            {
                CTournamentBracketPlayer* slot = m_Matchups[e][a]->players[i];
                slot->SetStateFromMatch(matchup, immediate);
                slot->GetResultColumn()->UpdatePips(matchup.GetMatchupResults());
                const auto found = stats.find(matchup.players[i]);
                if (found != stats.end())
                    slot->SetPlayerStats(found->second);
            }
        }
    }
}

void CTournamentScreen_LiveArea::UpdateButtons()
{
    CTournamentScreen& container = *m_pContainer;
    if (container.m_bFromLumo)
    {
        container.HideForwardButton(true, false);
        return;
    }
    const Tournament::STournamentData& record = container.GetTournament();
    const std::string me = CTournamentScreen::LocalUserId();
    const bool creator = !me.empty() && record.creator == me;
    const bool live = record.IsLivePlayerInTournament(me);
    const bool open = record.open.IsValid();
    const bool lastStage = open && record.open.nextTournament.empty();
    const bool decided = !record.GetTournamentWinner().empty() || record.state.completed;
    const bool underWay = record.bracket.HasMatchInProgress(me);
    bool eliminated = false;
    if (live)
    {
        const std::vector<Tournament::SBracketPosition> positions = record.bracket.GetMatchupPositionsForPlayer(me);
        const Tournament::SMatchupData* latest =
            positions.empty() ? nullptr : record.bracket.GetMatchupAtPosition(positions.front());
        if (latest != nullptr)
        {
            const auto overall = latest->GetMatchupResults().GetOverallResult();
            const Tournament::EResult::Enum mine = positions.front().side == 1 ? overall.second : overall.first;
            eliminated = mine == Tournament::EResult::TR_LOSS || mine == Tournament::EResult::TR_FORFEIT;
        }
    }
    auto done = [&container]
    {
        container.SetForwardButton("Assets/JSON/UILayout/", "ok_button_right.json", "DONE");
        container.ShowForwardButton(false, false);
        container.HideBackButton(false, false, 0.0f);
    };
    auto leave = [&container](const char* caption, bool showBack)
    {
        container.SetForwardButton("Assets/JSON/UILayout/Lobby Screen/", "leave_button.json", caption);
        container.ShowForwardButton(false, false);
        if (showBack)
            container.ShowBackButton(false, false);
    };
    if (lastStage)
    {
        if (eliminated || decided)
            done();
        else
            leave("FORFEIT", true);
    }
    else if (open)
    {
        if (eliminated)
            done();
        else if (decided)
        {
            container.HideForwardButton(false, false);
            container.ShowBackButton(false, false);
        }
        else
            leave("FORFEIT", true);
    }
    else if (decided)
    {
        if (creator || live)
            done();
        else
        {
            container.HideForwardButton(false, false);
            container.ShowBackButton(false, false);
        }
    }
    else if ((creator || live) && !underWay)
        leave("QUIT", false);
    else
        container.HideForwardButton(false, false);
}

void CTournamentScreen_LiveArea::UpdateVisualisation(const Tournament::STournamentData* record, bool immediate)
{
    // 1. Nothing from an unusable record.
    if (!HasRecord() || record == nullptr || !record->IsValid())
        return;
    // 2. The container's buttons, from its own record.
    UpdateButtons();
    // 3. The slots and the winner's name.
    if (record->bracket.rounds.empty())
        return;
    UpdateBracketObjects(record, immediate);
    const std::vector<Tournament::SMatchupData>& last = record->bracket.rounds.back().matchups;
    if (last.empty() || m_pWinnerName == nullptr)
        return;
    const auto overall = last.back().GetMatchupResults().GetOverallResult();
    std::string winner;
    for (size_t side = 0; side < 2; ++side)
    {
        const Tournament::EResult::Enum result = side == 0 ? overall.first : overall.second;
        if (result == Tournament::EResult::TR_WIN || result == Tournament::EResult::TR_BYE)
            winner = last.back().players[side];
    }
    const auto stats = m_pContainer->GetPlayerStats().find(winner);
    if (winner.empty() || stats == m_pContainer->GetPlayerStats().end())
        return;
    // The name whole on the plaque where it fits, smaller where not, cut with "..." only below
    // half its size. The plaque's own width: it may be mid-reveal at twice its size when the name
    // arrives.
    const float room = (m_pWinnerPlaque != nullptr ? m_pWinnerPlaque->GetSize().x : 0.0f) - 10.0f;
    UIHelpers::FitTextToRoom(m_pWinnerName, stats->second.Name, room, 1.0f, 0.5f);
}

// ---------------------------------------------------------------------------------------------
// Showing, hiding, frames

void CTournamentScreen_LiveArea::Show()
{
    CQuibsBaseScreen::Show();
    if (!HasRecord())
        return;
    // 1. The slide in.
    m_pTransitionHelper->Start(m_iShowGroup, 1.0f, false);
    // 2. The back button.
    const Tournament::STournamentData& record = *m_pTournament;
    const std::string me = CTournamentScreen::LocalUserId();
    const bool creator = !me.empty() && record.creator == me;
    const bool live = record.IsLivePlayerInTournament(me);
    const bool finished =
        record.state.completed && (record.open.IsValid() ? !record.open.nextTournament.empty() : (creator || live));
    if (m_pContainer->GetBackCountdown() > 0.0f || finished)
    {
        if (m_pContainer->m_bFromLumo)
            m_pContainer->ShowBackButton(false, false);
    }
    else
        m_pContainer->ShowBackButton(false, false);
    // 3. The tagline, then the bracket.
    m_pContainer->SetTaglineText("");
    m_pContainer->SetTaglineIcon(nullptr);
    UpdateVisualisation(m_pTournament, true);
}

void CTournamentScreen_LiveArea::HideSubScreen(bool /*forward*/)
{
    m_iState = 1;
    m_pTransitionHelper->Start(m_iHideGroup, 1.0f, false);
}

bool CTournamentScreen_LiveArea::SubScreenHidden()
{
    return m_iState == 1 && !m_pTransitionHelper->GetGroupIsActive(m_iHideGroup);
}

void CTournamentScreen_LiveArea::Process(const SGameTime& time)
{
    // 1. The base, the nodes and the tweens.
    CQuibsBaseScreen::Process(time);
    m_pRoot->Process_r(time);
    m_pTransitions->ProcessTransitions(time.fDeltaTime);
    m_pTransitionHelper->Process(time);
    if (!HasRecord())
        return;
    // 2. The emitters follow their nodes.
    ProcessParticles(time.fDeltaTime);
    // 3. By state.
    if (m_iState == 0 && !m_pTransitionHelper->GetGroupIsActive(m_iShowGroup))
    {
        if (m_pInput != nullptr)
            m_pInput->ResetInput();
        m_iState = m_iStateAfterShow;
        m_bRefreshPending = true;
        if (Tournament::CService* service = Service())
        {
            if (Tournament::CService::STournamentContext* context = service->GetTournamentContext(m_pTournament->id))
                context->refresh = true;
        }
    }
    else if (m_iState == 1 && !m_pTransitionHelper->GetGroupIsActive(m_iHideGroup))
    {
        if (m_pInput != nullptr)
            m_pInput->ResetInput();
    }
    else if (m_iState == 2)
    {
        // (a) A pending refresh.
        if (m_bRefreshPending)
        {
            m_bRefreshPending = false;
            UpdateVisualisation(m_pTournament, false);
        }
        // (b) The panel shakes while a burst's intensity lasts.
        if (m_pShake != nullptr && m_pPanelBackground != nullptr)
        {
            m_pShake->Process(time);
            const CVec3& offset = m_pShake->GetOffset();
            m_pPanelBackground->SetXY(offset.x, offset.y);
            m_pPanelBackground->SetAngle(m_pShake->GetAngle());
        }
        // (c) The player's ready match goes to the lobby.
        if (Tournament::CService* service = Service())
        {
            Tournament::CService::STournamentContext& tracked =
                m_pTournament->open.IsValid() ? service->GetOpenContext() : service->GetRegularContext();
            if (tracked.record.IsValid())
            {
                if (tracked.pending.handOffStep == Tournament::CService::HANDOFF_IN_GAME &&
                    tracked.lobbyData != nullptr)
                {
                    tracked.pending.handOffStep = Tournament::CService::HANDOFF_LOBBY_OPEN;
                    LoadLobbyScreen(*tracked.lobbyData);
                    return;
                }
                UpdateTagline();
            }
        }
    }
    // 4. A press waiting for its flash.
    if (m_pDeferredButton != nullptr)
    {
        if (CBaseButton* button = TakeButtonAfterFlash(m_pDeferredButton))
            HandleButton(button);
    }
}

std::pair<std::string, bool> CTournamentScreen_LiveArea::TaglineFor(const Tournament::STournamentData& record,
                                                                    uint64_t now) const
{
    const std::string me = CTournamentScreen::LocalUserId();
    // 1. The player's current map.
    const Tournament::SBracketPosition position = record.bracket.GetCurrentMatchupPositionForPlayer(me);
    const Tournament::SMatchupData* matchup = record.bracket.GetMatchupAtPosition(position);
    const Tournament::SMatchupMapData* map =
        matchup != nullptr && position.map >= 0 && static_cast<size_t>(position.map) < matchup->maps.size()
            ? &matchup->maps[static_cast<size_t>(position.map)]
            : nullptr;
    if (map == nullptr)
        return {"", false};
    const int state = static_cast<int>(map->state);
    const bool live = record.IsLivePlayerInTournament(me);
    auto duration = [this](uint64_t milliseconds)
    {
        const int seconds = static_cast<int>(std::min<uint64_t>(milliseconds / 1000, 0x7fffffff));
        return m_pLoc != nullptr ? m_pLoc->GetDurationDisplayFull(seconds, true, 100) : std::string();
    };
    // 2. Waiting for the match or for the opponent.
    if (live && (state == 0 || state == 1))
    {
        const uint64_t start = map->startAt;
        const uint64_t window = record.rules.matchWindow;
        if (now < start)
            return {StringHelper::Format(Text(299).c_str(), duration(start - now).c_str()), true};
        if (now < start + window)
        {
            const uint64_t elapsed = now - start;
            return {Text(elapsed <= 15000 ? 301 : elapsed <= 30000 ? 302 : 303), true};
        }
        if (matchup->players[0].empty() || matchup->players[1].empty())
            return {Text(304), true};
        const uint64_t graceEnd = start + window + record.rules.matchGrace;
        const int side = position.side == 1 ? 1 : 0;
        if (now < graceEnd && map->present[static_cast<size_t>(side)])
            return {StringHelper::Format(Text(305).c_str(), duration(graceEnd - now).c_str()), true};
        return {Text(306), true};
    }
    // 3. Played out.
    if (state == 3)
        return {Text(306), false};
    if (state == 4)
        return {Text(307), false};
    return {"", false};
}

void CTournamentScreen_LiveArea::UpdateTagline()
{
    const auto [text, stopwatch] = TaglineFor(*m_pTournament, Now());
    if (stopwatch && m_pStopwatchIcon == nullptr && m_pTextureManager != nullptr)
        m_pStopwatchIcon = m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "lobby_stopwatch");
    m_pContainer->SetTaglineText(text);
    m_pContainer->SetTaglineIcon(stopwatch ? m_pStopwatchIcon : nullptr);
}

void CTournamentScreen_LiveArea::Input(const SGameTime& time)
{
    InputAll(time);
}

void CTournamentScreen_LiveArea::Draw()
{
    m_pRoot->Draw(true);
    // Over the bracket and the plaque.
    for (const SLiveParticleEmitter& entry : m_ParticleEmitters)
    {
        if (IsFollowed(entry))
            entry.emitter->Draw();
    }
}

void CTournamentScreen_LiveArea::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_pTransitionHelper->ClearAll();
    m_ParticleEmitters.clear();
    m_EmitterAnchors.clear();
    m_pPlaqueSparkle = nullptr;
    m_TopConfetti.clear();
    m_SideConfetti.clear();
    m_pShake.reset();
    m_pRoot->DeleteChildren();
    m_pBracketPanel = nullptr;
    m_pPanelBackground = nullptr;
    m_pBracketContent = nullptr;
    m_Matchups.clear();
    m_RoundTitles.clear();
    m_pWinnerPlaque = nullptr;
    m_pWinnerLabel = nullptr;
    m_pWinnerName = nullptr;
    m_pRulesAnchor = nullptr;
    m_pRulesButton = nullptr;
    m_pDeferredButton = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Events

void CTournamentScreen_LiveArea::HandleEvent(Tournament::JoinTournamentResultEvent* /*event*/)
{
    m_bRefreshPending = true;
}

void CTournamentScreen_LiveArea::HandleEvent(Tournament::LeaveTournamentResultEvent* /*event*/)
{
    m_bRefreshPending = true;
}

void CTournamentScreen_LiveArea::HandleEvent(Tournament::StartTournamentResultEvent* /*event*/)
{
    m_bRefreshPending = true;
}

void CTournamentScreen_LiveArea::HandleEvent(Tournament::ModifyTournamentResultEvent* /*event*/)
{
    m_bRefreshPending = true;
}

void CTournamentScreen_LiveArea::HandleEvent(CPlayerStatsReceivedEvent* /*event*/)
{
    m_bRefreshPending = true;
}

void CTournamentScreen_LiveArea::HandleEvent(Tournament::UpdateTournamentResultEvent* event)
{
    // 1. A failed read changes nothing.
    if (!HasRecord() || !event->success)
        return;
    const Tournament::STournamentData& record = event->tournament;
    // 2. Another tournament: the container reads its own again.
    if (record.id != m_pContainer->GetPublicData().id)
    {
        m_pContainer->TriggerUpdate();
        return;
    }
    // 3. Kept for the replay browser's way back.
    if (m_pContainer->m_bFromLumo)
        Tournament::Session::RecentLMOTournamentData = record;
    // 4. Redraw.
    m_bRefreshPending = true;
    // 5. Cancelled, or what changed.
    if (record.state.completed && static_cast<int32_t>(record.players.size()) < record.rules.minPlayers)
    {
        CBaseScreen* parent = GetParent();
        if (parent != nullptr && parent->GetScreenRecursive("AlertScreen") == nullptr)
            OpenAlert(239, 240, this, "_Cancelled");
    }
    else if (!m_bSkipNextChangeCheck)
        CheckForChanges();
    else if (!m_pContainer->m_bFromLumo)
        m_bSkipNextChangeCheck = false;
    // 6. When the player last looked.
    if (CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr)
    {
        if (m_pTournament->id == profile->ActiveTournamentID)
            profile->TournamentLastViewedTimestamp = event->time;
        else if (m_pTournament->id == profile->ActiveOpenTournamentID)
            profile->OpenTournamentLastViewedTimestamp = event->time;
    }
}

void CTournamentScreen_LiveArea::OpenAlert(uint32_t title, uint32_t message, IButtonDelegate* delegate,
                                           const std::string& suffix)
{
    CBaseScreen* parent = GetParent();
    if (parent == nullptr)
        return;
    CQuibsBaseScreen* alert =
        GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (alert == nullptr)
        return;
    SAlertScreenData data(delegate, Text(title), Text(message));
    data.buttonNameSuffix = suffix;
    parent->LoadWithData(alert, data, -10.0f, 0);
}

namespace
{
const CScreenRegistration kTournamentScreen_LiveAreaRegistration("TournamentScreen_LiveArea",
                                                                 MakeScreen<CTournamentScreen_LiveArea>);
} // namespace
