#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_StagingArea.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Math/Collision/AABoundingBox2D.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/UserInterface/AnchoredObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TourPlayerListItem.h"
#include "Game/Settings/TournamentSettings.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kStagingF30 = "vudadure_30_yellow_grey_stroke";
constexpr const char* kStagingF30B = "vudadure_30_black_stroke";
constexpr const char* kStagingF24B = "vudadure_24_black_stroke";
constexpr const char* kStagingLayouts = "Assets/JSON/UILayout/";
constexpr TRANSITION_TYPE kStagingElasticInOut = static_cast<TRANSITION_TYPE>(15);
constexpr float kStagingPanelWidth = 470.0f;
// The roster's two columns of 100.
constexpr float kStagingPlayerListWidth = 200.0f;
constexpr float kStagingPanelHeight = 234.0f;
constexpr float kStagingThumbPitch = 64.0f;
constexpr int kStagingPlayerSlots = 16;
// The code's line under "Code:" and the code's indent in its row.
constexpr float kStagingCodeLineY = 13.0f;
constexpr float kStagingCodeIndent = 5.0f;

CTextObject* MakeStagingText(const std::shared_ptr<CFont>& font, const std::string& text, CVec2 at, SPRITE_ALIGNMENT ax,
                             SPRITE_ALIGNMENT ay, CBasePositionableObject* parent)
{
    auto* object = parent->AddChild(std::make_unique<CTextObject>(at, font, text));
    object->SetAlignmentXY(ax, ay);
    return object;
}
} // namespace

CTournamentScreen_StagingArea::CTournamentScreen_StagingArea(CGameSystemPointers* pointers)
    : CTournamentSubScreen("TournamentScreen_StagingArea", pointers),
      m_pRoot(std::make_unique<CBasePositionableObject>()), m_pTransitions(std::make_unique<CTransitions>())
{
    m_pTransitionHelper =
        std::make_unique<CTransitionHelper>(m_pTransitions.get(), "TournamentScreen_StagingArea",
                                            pointers != nullptr ? pointers->m_pEventManager : nullptr);
    int& counter = m_pTransitionHelper->m_iGroupCounter;
    if (counter >= 0)
    {
        m_iShowGroup = ++counter;
        m_iHideGroup = ++counter;
    }
}

CTournamentScreen_StagingArea::~CTournamentScreen_StagingArea()
{
    m_pTransitionHelper.reset();
    m_pTransitions.reset();
    m_pRoot->DeleteChildren();
    m_pRoot.reset();
}

// ---------------------------------------------------------------------------------------------
// Building

void CTournamentScreen_StagingArea::Init(IScreenData* data)
{
    // 1. The base reads the container's record; without it there is nothing to build.
    CTournamentSubScreen::Init(data);
    if (!HasRecord())
        return;
    const Tournament::STournamentData& record = *m_pTournament;
    // 2. and 3. Fonts and sheets.
    for (const char* font : {kStagingF30, "vudadure_24", kStagingF30B, kStagingF24B})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {"shared_sheet", "lobby_screen", "map_preview_thumbs", "shop_towers", "rule_icons"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    if (record.rules.gameMode == GM_CardBattle)
    {
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, "battle_cards");
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, "card_deck_image");
    }
    // 4. The result events, after the container's.
    if (m_pEventManager != nullptr)
    {
        CObserver<Tournament::JoinTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::LeaveTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::UpdateTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::StartTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::ModifyTournamentResultEvent>::Subscribe(m_pEventManager);
        CObserver<CPlayerStatsReceivedEvent>::Subscribe(m_pEventManager);
    }
    // 5. The countdown's icon.
    m_pStopwatch =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "lobby_stopwatch") : nullptr;
    // 6. The panel and its background.
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const int W = static_cast<int>(display->screenWidth);
    const int H = static_cast<int>(display->screenHeight);
    const float y0 = static_cast<float>(H - 56) * 0.5f + 10.0f;
    m_pPanel = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pPanel->SetXY(-2.0f * static_cast<float>(W), y0);
    m_pPanel->SetWH(CVec2(kStagingPanelWidth, kStagingPanelHeight));
    CNineSlice* background = CreateBackgroundNineSlice(m_pTextureManager);
    background->SetWH(CVec2(kStagingPanelWidth, kStagingPanelHeight));
    m_pPanel->AddChild(background);
    // 7. The two decorations in the bottom corners.
    const bool themed = !m_sThemeSheet.empty();
    const std::string folder = themed ? m_sThemeLayoutFolder + "UI/" : std::string(kStagingLayouts);
    const float insetX = themed ? 5.0f : 6.0f;
    const float insetY = themed ? 5.0f : 4.0f;
    const float halfW = background->GetW() * 0.5f;
    const float halfH = background->GetH() * 0.5f;
    for (int side = 0; side < 2; ++side)
    {
        const char* file =
            themed ? (side == 0 ? "br_open_panel_bg_01.json" : "br_open_panel_bg_02.json") : "quibs_silhouette_bg.json";
        SCompoundSprite* layout =
            m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(folder, file, true) : nullptr;
        auto* decoration = background->AddChild(std::make_unique<CCompoundSprite>(CVec2(0.0f, 0.0f), layout, nullptr));
        decoration->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        decoration->SetXY(side == 0 ? insetX - halfW : halfW - insetX, halfH - insetY);
        if (themed)
        {
            const float width = decoration->GetWH().x;
            const float scale = width > 0.0f ? (background->GetW() - 2.0f * insetX + 2.0f) * 0.5f / width : 1.0f;
            decoration->SetScaleX(scale);
        }
        else if (side == 1)
            decoration->SetScaleX(-1.0f);
    }
    // 8. The rules, 9. the players.
    BuildRulesSummary(m_pPanel);
    BuildPlayerArea(m_pPanel);
    // 10. and 11. The make-public and ready buttons, at the bottom centre.
    auto* anchor = m_pRoot->AddChild(std::make_unique<CAnchoredObject>(14, CVec2(0.0f, -27.0f)));
    auto makeButton = [this, anchor](const char* name, const char* caption)
    {
        auto cell = [this](const char* frame)
        { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", frame) : nullptr; };
        auto* button = anchor->AddChild(
            std::make_unique<CSpriteChangeButton>(m_pInput, name, CVec2(0.0f, 0.0f), cell("unlock_button_lobby"),
                                                  cell("unlock_button_lobby_pressed"), nullptr, "TAP", true));
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        CTextObject* label =
            MakeStagingText(m_pFontManager != nullptr ? m_pFontManager->GetFont(kStagingF30) : nullptr, caption,
                            CVec2(0.0f, -4.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, button);
        UIHelpers::FitLabelInButton(label);
        return button;
    };
    m_pMakePublicButton = makeButton("make_public", "MAKE PUBLIC");
    m_pReadyButton = makeButton("set_ready", "READY!");
    // 12. The display from the record.
    UpdateVisualisation();
    // 13. An open's stages have no code to share.
    if (record.open.seasonId.empty())
        ShowTournamentID();
    // 14. The slides.
    const float halfScreen = static_cast<float>(W / 2);
    m_pTransitionHelper->AddPositionChange(m_iShowGroup, m_pPanel, 0.2f, 0.3f, CVec2(2.0f * W, y0),
                                           CVec2(halfScreen, y0), kStagingElasticInOut, false);
    m_pTransitionHelper->AddPositionChange(m_iShowGroup, m_pMakePublicButton, 0.2f, 0.3f, CVec2(0.0f, 100.0f),
                                           CVec2(0.0f, 0.0f), kStagingElasticInOut, false);
    m_pTransitionHelper->AddPositionChange(m_iHideGroup, m_pPanel, 0.2f, 0.3f, CVec2(halfScreen, y0),
                                           CVec2(-2.0f * W, y0), kStagingElasticInOut, false);
    m_pTransitionHelper->AddPositionChange(m_iHideGroup, m_pMakePublicButton, 0.2f, 0.3f, CVec2(0.0f, 0.0f),
                                           CVec2(0.0f, 100.0f), kStagingElasticInOut, false);
}

std::string CTournamentScreen_StagingArea::RulesLine(const Tournament::STournamentRules& rules)
{
    std::string line;
    if (!rules.arePowersEnabled)
        line = "No Powers  ";
    else if (rules.boostsOnly)
        line = "Boosts Only  ";
    return line + StringHelper::Format("Rounds: %d  Lives: %d", static_cast<int>(rules.roundLimit),
                                       static_cast<int>(rules.initialLives));
}

void CTournamentScreen_StagingArea::BuildRulesSummary(CBasePositionableObject* panel)
{
    const Tournament::STournamentRules& rules = m_pTournament->rules;
    std::shared_ptr<CFont> f30 = m_pFontManager != nullptr ? m_pFontManager->GetFont(kStagingF30) : nullptr;
    std::shared_ptr<CFont> f24b = m_pFontManager != nullptr ? m_pFontManager->GetFont(kStagingF24B) : nullptr;
    auto cell = [this](const std::string& sheet, const std::string& frame)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, frame) : nullptr; };
    auto* header = panel->AddChild(std::make_unique<CBasePositionableObject>());
    header->SetXY(135.0f - kStagingPanelWidth * 0.5f, 26.0f - kStagingPanelHeight * 0.5f);
    // 1. The mode's icon and name.
    AddModeHeader(header, rules, f30);
    // 3. No bonus tower.
    if (!rules.fourthTower)
    {
        auto* noBonus = header->AddChild(
            std::make_unique<CSprite>(CVec2(90.0f, 0.0f), cell("rule_icons", "no_bonus_tower"), false));
        noBonus->SetAlignmentX(SPRITE_ALIGNMENT_RIGHT);
    }
    // 4. The stage names and "Best of" counts, the last rounds' ones.
    const std::vector<std::string> names = StageTitles(rules.maxPlayers);
    const std::string bestOf = StringHelper::Format("Best of %d", static_cast<int>(rules.mapsPerGame));
    // 5. The maps; a map past the labels (more rounds than four, or fewer than two players) has none.
    auto* row = header->AddChild(std::make_unique<CBasePositionableObject>());
    row->SetY(53.0f);
    for (size_t i = 0; i < rules.maps.size(); ++i)
    {
        auto* thumb =
            row->AddChild(std::make_unique<CSprite>(CVec2(kStagingThumbPitch * static_cast<float>(i), 0.0f),
                                                    cell("map_preview_thumbs", rules.maps[i] + "_thumb"), false));
        const float width = thumb->GetW();
        const float scale = width > 0.0f ? 60.0f / width : 1.0f;
        thumb->SetScale(scale, scale);
        if (i >= names.size())
            continue;
        // The size read back is already scaled.
        const float halfHeight = thumb->GetH() * 0.5f + 5.0f;
        CTextObject* stage = MakeStagingText(f24b, names[i], CVec2(thumb->GetX(), -halfHeight), SPRITE_ALIGNMENT_CENTRE,
                                             SPRITE_ALIGNMENT_CENTRE, row);
        stage->SetScale(0.55f, 0.55f);
        // Our font is wider than the names were drawn for: a name keeps to its thumbnail's width.
        stage->ScaleToFit(kStagingThumbPitch - 4.0f, 0.0f);
        m_StageTexts.push_back(stage);
        CTextObject* count = MakeStagingText(f24b, bestOf, CVec2(thumb->GetX(), halfHeight), SPRITE_ALIGNMENT_CENTRE,
                                             SPRITE_ALIGNMENT_CENTRE, row);
        count->SetScale(0.55f, 0.55f);
    }
    if (!rules.maps.empty())
        row->SetX(-static_cast<float>(rules.maps.size() - 1) * 0.5f * kStagingThumbPitch);
    // 6. and 7. The card deck, or the restricted towers.
    if (rules.gameMode == GM_CardBattle)
    {
        m_bCardDeck = true;
        auto* deck = header->AddChild(
            std::make_unique<CSprite>(CVec2(0.0f, 97.0f), cell("card_deck_image", "card_deck_image"), false));
        deck->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        deck->SetScale(0.55f, 0.55f);
    }
    else
    {
        m_pTowerList = header->AddChild(std::make_unique<CUIList>(this, CVec2(0.0f, 87.0f), CVec2(256.0f, 96.0f)));
        m_pTowerList->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        m_pTowerList->m_vCellSize = CVec2(32.0f, 32.0f);
        m_pTowerList->m_iMaxColumns = 8;
        CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
        const std::string recessSheet = m_sThemeSheet.empty() ? "lobby_screen" : m_sThemeSheet;
        SCompoundSprite* cross = m_pTextureManager != nullptr
                                     ? m_pTextureManager->LoadCompound(kStagingLayouts, "cross.json", true)
                                     : nullptr;
        for (int bit = 1; bit <= 22; ++bit)
        {
            const uint64_t flag = uint64_t{1} << bit;
            const std::string name = towers != nullptr ? towers->FlagToString(0, flag) : std::string();
            const STowerInfo* info = towers != nullptr ? towers->GetTowerInfo(flag) : nullptr;
            m_pTowerList->AddItem(std::make_unique<CRestrictTowerListItem>(
                CVec2(31.0f, 31.0f), flag, name, cell(recessSheet, "selected_tower_recess"),
                info != nullptr ? cell("shop_towers", info->icon) : nullptr, cross, m_pInput, this));
            // The last six towers start at the second cell of the third row.
            if (m_pTowerList->GetItems().size() == 16)
                m_pTowerList->AddItem(std::make_unique<CUIListItem>(CVec2(32.0f, 32.0f)));
        }
        RefreshTowerButtons(m_pTowerList, rules.restrictedTowerMask, false);
    }
    // 8. The rules line.
    m_pRulesText = MakeStagingText(f24b, RulesLine(rules), CVec2(0.0f, 194.0f), SPRITE_ALIGNMENT_CENTRE,
                                   SPRITE_ALIGNMENT_CENTRE, header);
}

void CTournamentScreen_StagingArea::FitCountText()
{
    // Our F30 is wider than the one the count was sized for: at 0.9 it ran past the panel's edge,
    // so it shrinks to the roster's width below it.
    m_pCountText->SetScale(0.9f, 0.9f);
    m_pCountText->ScaleToFit(kStagingPlayerListWidth, 0.0f);
}

void CTournamentScreen_StagingArea::BuildPlayerArea(CBasePositionableObject* panel)
{
    std::shared_ptr<CFont> f30 = m_pFontManager != nullptr ? m_pFontManager->GetFont(kStagingF30) : nullptr;
    std::shared_ptr<CFont> f30b = m_pFontManager != nullptr ? m_pFontManager->GetFont(kStagingF30B) : nullptr;
    std::shared_ptr<CFont> f24b = m_pFontManager != nullptr ? m_pFontManager->GetFont(kStagingF24B) : nullptr;
    auto* area = panel->AddChild(std::make_unique<CBasePositionableObject>());
    area->SetXY(kStagingPanelWidth * 0.5f - 105.0f, 25.0f - kStagingPanelHeight * 0.5f);
    // 1. The count.
    m_pCountText = MakeStagingText(f30, "x/x PLAYERS WAITING...", CVec2(0.0f, 0.0f), SPRITE_ALIGNMENT_CENTRE,
                                   SPRITE_ALIGNMENT_CENTRE, area);
    FitCountText();
    // 2. The list: two columns of eight, filled column first.
    m_pPlayerList =
        area->AddChild(std::make_unique<CUIList>(this, CVec2(0.0f, 15.0f), CVec2(kStagingPlayerListWidth, 160.0f)));
    m_pPlayerList->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_pPlayerList->m_bVertical = true;
    m_pPlayerList->m_vCellSize = CVec2(100.0f, 20.0f);
    m_pPlayerList->m_iMaxColumns = 2;
    m_pPlayerList->m_iMaxRows = 8;
    // 3. The rows' colours.
    CRGBA even(10, 65, 140, 255);
    CRGBA odd(26, 114, 185, 255);
    CRGBA disabled(26, 114, 185, 255);
    if (!m_sThemeSheet.empty() && m_pOpenManager)
    {
        even = m_pOpenManager->GetActiveSeason().listColour0;
        odd = m_pOpenManager->GetActiveSeason().listColour1;
        disabled = m_pOpenManager->GetActiveSeason().listDisabledColour;
    }
    // 4. The sixteen slots.
    for (int i = 0; i < kStagingPlayerSlots; ++i)
        m_pPlayerList->AddItem(std::make_unique<CTourPlayerListItem>(CVec2(96.0f, 20.0f), f24b, m_pGamePointers,
                                                                     GetAssetBag(), even, odd, disabled));
    // 5. The code row under the roster. The services' codes run wider than the room beside
    //    "Code:" that the row was laid out for, so the code has a line of its own under the
    //    label, fitted to the roster's width with its copy button (FitCodeRow).
    auto* codeRow = area->AddChild(std::make_unique<CBasePositionableObject>());
    codeRow->SetXY(0.0f, 15.0f + 160.0f + 10.0f);
    m_pCodeLabel =
        MakeStagingText(f30, "Code:", CVec2(0.0f, 0.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, codeRow);
    m_pCodeLabel->SetScale(0.9f, 0.9f);
    m_pCodeLabel->RefreshVertices();
    m_pCodeText = MakeStagingText(f30b, m_pTournament->id, CVec2(kStagingCodeIndent, kStagingCodeLineY),
                                  SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE, codeRow);
    // 6. The copy button; a click on the code copies too.
    if (CCore::IsClipboardSupported())
    {
        SSpriteInfo* copy =
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "copy_icon") : nullptr;
        m_pCopyButton = codeRow->AddChild(
            std::make_unique<CSpriteButton>(m_pInput, "CopyCodeToClipboard", CVec2(0.0f, 0.0f), copy, true));
        m_pCopyButton->SetScale(0.75f, 0.75f);
        m_pCopyButton->SetY(kStagingCodeLineY - 1.0f);
        m_pCopyButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    }
    FitCodeRow();
    // 7. Hidden until the page knows the tournament has a code to share.
    HideTournamentID();
}

void CTournamentScreen_StagingArea::FitCodeRow()
{
    CBasePositionableObject* row = m_pCodeText != nullptr ? m_pCodeText->GetParent() : nullptr;
    if (row == nullptr)
        return;
    // 1. The code at its scale, shrunk to what the roster's width leaves beside the copy icon,
    //    which stands an icon's width past the code's end (PlaceCopyButton).
    const float iconW = m_pCopyButton != nullptr ? m_pCopyButton->GetW() : 0.0f;
    const float copyRoom = m_pCopyButton != nullptr ? iconW * 1.5f - kStagingCodeIndent : 0.0f;
    m_pCodeText->SetScale(0.8f, 0.8f);
    m_pCodeText->ScaleToFit(kStagingPlayerListWidth - copyRoom, 0.0f);
    const float codeWidth = m_pCodeText->GetW();
    PlaceCopyButton(m_pCopyButton, m_pCodeText);
    // 2. The row moves so that the line, code and icon, is centred under the roster, and the
    //    label stays over the roster's middle.
    const float lineMiddle = kStagingCodeIndent + (codeWidth + copyRoom) * 0.5f;
    row->SetX(-lineMiddle);
    if (m_pCodeLabel != nullptr)
        m_pCodeLabel->SetX(lineMiddle);
    if (m_pCopyButton == nullptr)
        return;
    // 3. The hit box reaches back over the code, so a click on the code copies it too; it is
    //    measured with the icon's unscaled size, as when the icon was made.
    const float scale = m_pCopyButton->GetScale().x > 0.0f ? m_pCopyButton->GetScale().x : 1.0f;
    const float halfIconW = iconW / scale * 0.5f;
    const float halfIconH = m_pCopyButton->GetH() / scale * 0.5f;
    m_pCopyButton->SetBoundingGeometry(
        new AABoundingBox2D(CVec2(-halfIconW - codeWidth, -halfIconH), CVec2(halfIconW, halfIconH)));
}

void CTournamentScreen_StagingArea::HideTournamentID()
{
    if (m_pCodeText != nullptr && m_pCodeText->GetParent() != nullptr)
        m_pCodeText->GetParent()->m_bVisible = false;
    if (m_pCopyButton != nullptr)
        m_pCopyButton->SetInvisibleAndDisabled();
}

void CTournamentScreen_StagingArea::ShowTournamentID()
{
    if (m_pCodeText != nullptr && m_pCodeText->GetParent() != nullptr)
        m_pCodeText->GetParent()->m_bVisible = true;
    if (m_pCopyButton != nullptr)
        m_pCopyButton->SetVisibleAndEnabled();
}

// ---------------------------------------------------------------------------------------------
// Terms

uint64_t CTournamentScreen_StagingArea::Now() const
{
    return static_cast<uint64_t>(BRManager::GetTimeMS());
}

bool CTournamentScreen_StagingArea::IsListed() const
{
    const std::string me = CTournamentScreen::LocalUserId();
    const std::vector<std::string>& players = m_pTournament->players;
    return !me.empty() && std::find(players.begin(), players.end(), me) != players.end();
}

bool CTournamentScreen_StagingArea::IsCreator() const
{
    const std::string me = CTournamentScreen::LocalUserId();
    return !me.empty() && m_pTournament->creator == me;
}

bool CTournamentScreen_StagingArea::IsStage() const
{
    return !m_pTournament->open.openId.empty();
}

bool CTournamentScreen_StagingArea::CanJoin() const
{
    return !IsStage() && !IsListed() && (!IsCreator() || m_pTournament->rules.creatorIsPlayer);
}

bool CTournamentScreen_StagingArea::IsAlone() const
{
    const std::vector<std::string>& players = m_pTournament->players;
    return players.empty() || (players.size() == 1 && players[0] == CTournamentScreen::LocalUserId());
}

// ---------------------------------------------------------------------------------------------
// Display

void CTournamentScreen_StagingArea::UpdateVisualisation()
{
    // 1. Nothing to show from an unusable record.
    if (!HasRecord() || !m_pTournament->IsValid())
        return;
    const Tournament::STournamentData& record = *m_pTournament;
    const bool creator = IsCreator();
    const bool listed = IsListed();
    const uint64_t start = record.state.startAt;
    // 2. Making a private tournament public is its creator's, before a start is set.
    if (creator && !record.state.isPublic && start == 0)
        m_pMakePublicButton->SetVisibleAndEnabled();
    else
        m_pMakePublicButton->SetInvisibleAndDisabled();
    // 3. Ready, for a listed player of a public tournament not yet ready.
    const auto ready = record.readyStates.find(CTournamentScreen::LocalUserId());
    const bool isReady = ready != record.readyStates.end() && ready->second;
    if (listed && record.state.isPublic && !isReady)
        m_pReadyButton->SetVisibleAndEnabled();
    else
        m_pReadyButton->SetInvisibleAndDisabled();
    // 4. The container's forward button, by the first row that applies.
    CTournamentScreen& container = *m_pContainer;
    const char* lobby = "Assets/JSON/UILayout/Lobby Screen/";
    const std::string leaveCaption = IsStage() ? "FORFEIT" : "QUIT";
    const bool canJoin = CanJoin();
    if (container.m_bSpectating)
        container.HideForwardButton(true, true);
    else if (creator && IsAlone())
    {
        container.SetForwardButton(lobby, "leave_button.json", "QUIT");
        container.ShowForwardButton(false, false);
    }
    else if (creator && !record.state.isPublic && start == 0)
    {
        container.SetForwardButton(kStagingLayouts, "start_tournament_button.json", "START");
        container.ShowForwardButton(false, false);
    }
    else if (creator && start != 0 && !canJoin)
    {
        container.SetForwardButton(lobby, "leave_button.json", leaveCaption);
        container.ShowForwardButton(false, false);
    }
    else if (!listed && canJoin)
    {
        container.SetForwardButton(lobby, "join_button.json", "JOIN");
        // Unsigned: a start of 0 wraps round and never hides the button.
        if (start - Tournament::Settings::uiJoinCutoff < Now())
            container.HideForwardButton(false, false);
        else
            container.ShowForwardButton(true, false);
    }
    else if (!listed)
        container.HideForwardButton(true, true);
    else
    {
        container.SetForwardButton(lobby, "leave_button.json", leaveCaption);
        container.ShowForwardButton(true, false);
    }
    // 5. The code.
    m_pCodeText->SetText(record.id);
    FitCodeRow();
    // 6. The players.
    UpdatePlayerList();
}

void CTournamentScreen_StagingArea::UpdatePlayerList()
{
    if (!HasRecord())
        return;
    const Tournament::STournamentData& record = *m_pTournament;
    const std::string me = CTournamentScreen::LocalUserId();
    // 1. The statistics known.
    const std::map<std::string, SPlayerStats> stats = m_pContainer->GetPlayerStats();
    // 2. A player whose join went through is shown before a record lists them.
    std::vector<std::string> roster = record.players;
    bool appended = false;
    if (!me.empty() && std::find(roster.begin(), roster.end(), me) == roster.end() && m_pContainer->m_bJoined)
    {
        roster.push_back(me);
        appended = true;
    }
    // 3. The count.
    m_pCountText->SetText(StringHelper::Format("%d/%d PLAYERS WAITING...", static_cast<int>(roster.size()),
                                               static_cast<int>(record.rules.maxPlayers)));
    FitCountText();
    // 4. The slots: the first half of the roster down the left column, the rest down the right.
    const std::vector<CUIListItem*>& items = m_pPlayerList->GetItems();
    const int half = record.rules.maxPlayers / 2;
    const int rows = static_cast<int>(items.size()) / 2;
    size_t k = 0;
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
    {
        auto* slot = dynamic_cast<CTourPlayerListItem*>(items[static_cast<size_t>(i)]);
        if (slot == nullptr)
            continue;
        const bool inUse = i < half || (rows <= i && i < rows + half);
        if (!inUse)
        {
            slot->m_bSpare = true;
            slot->GetNameText()->m_bVisible = false;
            slot->GetRowQuad()->SetColour(slot->GetDisabledColour(), 4);
            continue;
        }
        slot->m_bSpare = false;
        slot->GetNameText()->m_bVisible = true;
        if (k >= roster.size())
        {
            slot->SetBRID("", false);
            slot->GetJoiningSpinner()->m_bVisible = false;
        }
        else
        {
            const std::string& id = roster[k];
            slot->SetBRID(id, id == me);
            if (const auto found = stats.find(id); found != stats.end())
                slot->SetPlayerStats(found->second);
            const auto readyFlag = record.readyStates.find(id);
            slot->GetReadyMark()->m_bVisible = readyFlag != record.readyStates.end() && readyFlag->second;
            slot->GetJoiningSpinner()->m_bVisible = appended && id == me;
        }
        ++k;
    }
}

// ---------------------------------------------------------------------------------------------
// Frames

void CTournamentScreen_StagingArea::Show()
{
    CQuibsBaseScreen::Show();
    m_pTransitionHelper->Start(m_iShowGroup, 1.0f, false);
    if (m_pContainer != nullptr)
        m_pContainer->ShowBackButton(false, false);
}

void CTournamentScreen_StagingArea::HideSubScreen(bool /*forward*/)
{
    m_eState = STATE_CLOSING;
    m_pTransitionHelper->Start(m_iHideGroup, 1.0f, false);
}

bool CTournamentScreen_StagingArea::SubScreenHidden()
{
    return m_eState == STATE_CLOSING && !m_pTransitionHelper->GetGroupIsActive(m_iHideGroup);
}

void CTournamentScreen_StagingArea::Process(const SGameTime& time)
{
    // 1. The base, the nodes and the tweens.
    CQuibsBaseScreen::Process(time);
    m_pRoot->Process_r(time);
    m_pTransitions->ProcessTransitions(time.fDeltaTime);
    m_pTransitionHelper->Process(time);
    if (!HasRecord())
        return;
    // 2. The state.
    if (m_eState == STATE_CLOSING && !m_pTransitionHelper->GetGroupIsActive(m_iHideGroup))
    {
        if (m_pInput != nullptr)
            m_pInput->ResetInput();
    }
    else if (m_eState == STATE_OPENING && !m_pTransitionHelper->GetGroupIsActive(m_iShowGroup))
    {
        if (m_pInput != nullptr)
            m_pInput->ResetInput();
        m_eState = m_eStateAfterShow;
    }
    // 3. The tagline: not scheduled, counting down, or starting.
    const uint64_t now = Now();
    const uint64_t start = m_pTournament->state.startAt;
    if (start == 0)
    {
        m_pContainer->SetTaglineText(m_pTournament->state.isPublic ? "Public Tournament" : "Private Tournament");
        m_pContainer->SetTaglineIcon(nullptr);
    }
    else if (now < start)
    {
        const int seconds = static_cast<int>(std::min<uint64_t>((start - now) / 1000, 0x7fffffff));
        const std::string left = m_pLoc != nullptr ? m_pLoc->GetDurationDisplayFull(seconds, true, 100) : std::string();
        m_pContainer->SetTaglineText("Starts: " + left);
        m_pContainer->SetTaglineIcon(m_pStopwatch);
    }
    else if (m_eState == STATE_SHOWN)
    {
        m_pContainer->SetTaglineText("Starting...");
        m_pContainer->SetTaglineIcon(nullptr);
        if (!m_bUpdateRequested)
        {
            m_bUpdateRequested = true;
            m_pContainer->TriggerUpdate();
        }
    }
    // 4. JOIN slides away shortly before the start.
    if (start - Tournament::Settings::uiJoinCutoff < now && !IsCreator() && !IsListed())
        m_pContainer->HideForwardButton(false, false);
    // 5. A press waiting for its flash.
    if (m_pDeferredButton != nullptr)
    {
        if (CBaseButton* button = TakeButtonAfterFlash(m_pDeferredButton))
            HandleButton(button);
    }
}

void CTournamentScreen_StagingArea::Input(const SGameTime& time)
{
    InputAll(time);
}

void CTournamentScreen_StagingArea::Draw()
{
    m_pRoot->Draw(true);
}

void CTournamentScreen_StagingArea::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_pRoot->DeleteChildren();
    m_pPanel = nullptr;
    m_pPlayerList = nullptr;
    m_pTowerList = nullptr;
    m_pCountText = nullptr;
    m_pMakePublicButton = nullptr;
    m_pReadyButton = nullptr;
    m_pCodeLabel = nullptr;
    m_pCodeText = nullptr;
    m_pCopyButton = nullptr;
    m_pRulesText = nullptr;
    m_StageTexts.clear();
    m_pDeferredButton = nullptr;
    m_pTransitionHelper->ClearAll();
}

namespace
{
const CScreenRegistration kTournamentScreen_StagingAreaRegistration("TournamentScreen_StagingArea",
                                                                    MakeScreen<CTournamentScreen_StagingArea>);
} // namespace
