#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenSubScreen_StagingArea.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Utilities/TimeHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Data/BankData.h"
#include "Game/Factories/PrizeDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/Badges/Badges.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/OpenPlayerListItem.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TourPlayerColumnListItem.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenRules.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/Settings/TournamentSettings.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kStagingTitleFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kSmallFont = "vudadure_24";
constexpr const char* kRowFont = "vudadure_22_black_stroke";
const CVec2 c_vec2PlayerItemWH(100.0f, 18.0f);
const CVec2 c_vec2VisiblePlayerItems(3.0f, 10.0f);
// The prize definitions' type of a badge.
constexpr uint32_t kBadgePrizeType = 4096;

CTextObject* AddLabel(const std::shared_ptr<CFont>& font, const std::string& text, CVec2 at, float scale,
                      SPRITE_ALIGNMENT alignX, SPRITE_ALIGNMENT alignY, CBasePositionableObject* parent)
{
    auto* label = parent->AddChild(std::make_unique<CTextObject>(at, font, text));
    label->SetScale(scale, scale);
    label->SetAlignmentXY(alignX, alignY);
    label->RefreshVertices();
    return label;
}
} // namespace

CTournamentOpenSubScreen_StagingArea::CTournamentOpenSubScreen_StagingArea(CGameSystemPointers* pointers)
    : CTournamentOpenSubScreen_Base(TournamentOpen::kStagingPage, pointers, true)
{
    if (pointers != nullptr && pointers->m_pBankData != nullptr)
        pointers->m_pBankData->GrabOnlineData(pointers->m_pEventManager);
}

CTournamentOpenSubScreen_StagingArea::~CTournamentOpenSubScreen_StagingArea()
{
    *m_pAlive = false;
    m_pRoot->DeleteChildren();
}

uint64_t CTournamentOpenSubScreen_StagingArea::Now() const
{
    return static_cast<uint64_t>(BRManager::GetTimeMS());
}

TournamentSeason::CStagedEntry CTournamentOpenSubScreen_StagingArea::Band() const
{
    return m_pManager ? m_pManager->GetCurrentEntry(Now()) : TournamentSeason::CStagedEntry();
}

CTournamentOpenSubScreen_StagingArea::SLocalEntry CTournamentOpenSubScreen_StagingArea::LocalEntry() const
{
    SLocalEntry entry;
    if (!m_pManager)
        return entry;
    const auto& players = m_pManager->GetOpenState().playerDetails;
    const auto found = players.find(SignedInUserID());
    if (found == players.end())
        return entry;
    entry.found = true;
    entry.status = found->second.status;
    return entry;
}

int64_t CTournamentOpenSubScreen_StagingArea::OpenTokens() const
{
    const CBankData* bank = m_pGamePointers != nullptr ? m_pGamePointers->m_pBankData : nullptr;
    return bank != nullptr ? bank->GetValue(Bank::Wallets::Open, "Tokens") : 0;
}

// ---------------------------------------------------------------------------------------------
// Building

void CTournamentOpenSubScreen_StagingArea::Init(IScreenData* data)
{
    // 1. and 2. The base (owner, manager, "Bad screen data") and the assets.
    CTournamentOpenSubScreen_Base::Init(data);
    for (const char* font : {kStagingTitleFont, kSmallFont, kSmallFont, "vudadure_30_black_stroke", kRowFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {"shared_sheet", "lobby_screen", "br_open_badges"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    std::shared_ptr<CFont> title = m_pFontManager != nullptr ? m_pFontManager->GetFont(kStagingTitleFont) : nullptr;
    std::shared_ptr<CFont> small = m_pFontManager != nullptr ? m_pFontManager->GetFont(kSmallFont) : nullptr;
    // 3. The answers of the service.
    if (m_pEventManager != nullptr)
    {
        CObserver<Tournament::JoinOpenResultEvent>::Subscribe(m_pEventManager);
        CObserver<Tournament::LeaveOpenResultEvent>::Subscribe(m_pEventManager);
    }
    // 4. and 5. The panel and its background.
    CNineSlice* background = AddThemedPanel();
    // 6. The decorations along the lower edge.
    const std::string layouts = ThemeLayoutFolder();
    if (m_pTextureManager != nullptr)
    {
        auto* left = background->AddChild(std::make_unique<CCompoundSprite>(
            CVec2(-230.0f, 122.0f), m_pTextureManager->LoadCompound(layouts, "br_open_panel_bg_01.json", true),
            m_pEventManager));
        left->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        auto* right = background->AddChild(std::make_unique<CCompoundSprite>(
            CVec2(230.0f, 122.0f), m_pTextureManager->LoadCompound(layouts, "br_open_panel_bg_02.json", true),
            m_pEventManager));
        right->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        right->SetScale(-1.0f, 1.0f);
    }
    // 7. The title.
    const uint32_t index = m_pManager ? m_pManager->GetActiveOpen().index : 0;
    AddLabel(title, StringHelper::Format("BRANNOCK OPEN %d", static_cast<int>(index + 1)), CVec2(0.0f, -108.0f), 1.25f,
             SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pPanel);
    // 8. The player area: count, clipped list.
    auto* area = m_pPanel->AddChild(std::make_unique<CBasePositionableObject>());
    area->SetXY(-65.0f, -78.0f);
    m_pPlayersText = AddLabel(title, "x/x PLAYERS WAITING...", CVec2(0.0f, 0.0f), 0.8f, SPRITE_ALIGNMENT_CENTRE,
                              SPRITE_ALIGNMENT_CENTRE, area);
    const CVec2 listSize(c_vec2PlayerItemWH.x * c_vec2VisiblePlayerItems.x,
                         c_vec2PlayerItemWH.y * c_vec2VisiblePlayerItems.y);
    auto* scissor = area->AddChild(std::make_unique<CScissorObject>(CVec2(-listSize.x / 2.0f, 13.0f), listSize));
    scissor->m_bEnabled = true;
    scissor->m_bRelative = true;
    m_pPlayerList = scissor->AddChild(std::make_unique<CUIList>(this, CVec2(0.0f, 13.0f), listSize));
    m_pPlayerList->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_pPlayerList->m_bVertical = false;
    m_pPlayerList->m_iMaxRows = 1;
    m_pPlayerList->m_vCellSize = CVec2(c_vec2PlayerItemWH.x, listSize.y);
    // 9. The scroller.
    m_pScroller = std::make_shared<CUIListController_Scroller>(this, true, false);
    m_pScroller->AddListener(this);
    m_pScroller->m_bMomentumEnabled = true;
    m_pScroller->m_bSnapToCells = true;
    m_pScroller->SetRestrictScrollMode(CUIListController_Scroller::RESTRICT_SCROLL_VIEW, CVec2(0.0f, 0.0f),
                                       CVec2(0.0f, 0.0f));
    m_pPlayerList->AddController(m_pScroller);
    // 10. One column per ten places, and a spacer to make the count odd.
    const uint32_t capacity = m_pManager ? TournamentOpen::Capacity(m_pManager->GetActiveOpen().stages) : 0;
    const uint32_t columns = TournamentOpen::ColumnCount(capacity);
    for (uint32_t c = 0; c < columns; ++c)
        m_pPlayerList->AddItem(std::make_unique<CTourPlayerColumnListItem>(c_vec2PlayerItemWH));
    if (TournamentOpen::NeedsSpacer(columns))
        m_pPlayerList->AddItem(std::make_unique<CUIListItem>(c_vec2PlayerItemWH));
    m_pScroller->SetScroll(m_pScroller->GetScrollLimit(true));
    m_pScroller->SetIncrementalScroll(
        CVec2(std::floor(static_cast<float>(m_pPlayerList->GetItems().size()) * 0.5f), 0.0f), m_pPlayerList);
    // 11. The arrows.
    const std::string sheet = ThemeSheet();
    SSpriteInfo* left =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, "left_arrow") : nullptr;
    SSpriteInfo* right =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, "right_arrow") : nullptr;
    m_pLeftArrow = new CSpriteButton(m_pInput, "scroll_left", CVec2(-158.0f, 103.0f), left, true);
    m_pRightArrow = new CSpriteButton(m_pInput, "scroll_right", CVec2(158.0f, 103.0f), right, true);
    for (CSpriteButton* arrow : {m_pLeftArrow, m_pRightArrow})
    {
        arrow->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        area->AddChild(arrow);
    }
    // 12. The badge prizes of the tiers, two to a row.
    auto* prizes = m_pPanel->AddChild(std::make_unique<CBasePositionableObject>());
    prizes->SetXY(165.0f, -78.0f);
    AddLabel(title, "PRIZES", CVec2(0.0f, 0.0f), 0.8f, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, prizes);
    if (m_pManager)
    {
        std::vector<std::pair<std::string, std::string>> badges;
        const auto& tiers = m_pManager->GetActiveOpen().prizeTiers;
        for (uint32_t tier = 0; tier < tiers.size(); ++tier)
        {
            for (const std::string& name : tiers[tier].prizeNames)
            {
                const SPrizeInfo* prize = Tournament::Settings::OpenPrizeList().GetInfo(name, false);
                if (prize != nullptr && prize->type == kBadgePrizeType)
                    badges.emplace_back(m_pManager->GetPrizeTierName(tier), prize->id);
            }
        }
        for (size_t k = 0; k < badges.size(); ++k)
        {
            auto* slot = prizes->AddChild(std::make_unique<CBasePositionableObject>());
            slot->SetXY((static_cast<float>(k % 2) - 0.5f) * 55.0f, static_cast<float>(k / 2) * 46.0f + 32.0f);
            NBadges::SBadgeWinData badge;
            badge.id = badges[k].second;
            badge.type = "br_open";
            CBasePositionableObject* shown =
                NBadges::GetBadgeDisplayObj(badge, m_pGamePointers, nullptr, 3, 0, std::string(), false);
            if (BR_ASSERT(shown != nullptr, "bad badge"))
            {
                shown->SetScale(0.6f, 0.6f);
                slot->AddChild(shown);
            }
            AddLabel(title, badges[k].first, CVec2(0.0f, 16.0f), 0.5f, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP,
                     slot);
        }
    }
    // 13. The rounds with their start times.
    auto* rounds = m_pPanel->AddChild(std::make_unique<CBasePositionableObject>());
    rounds->SetXY(165.0f, 33.0f);
    AddLabel(title, "ROUNDS", CVec2(0.0f, 0.0f), 0.8f, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, rounds);
    static const char* const kStageNames[] = {"QUALIFIERS", "SEMI-FINALS", "FINALS"};
    for (int i = 0; i < 3; ++i)
    {
        auto* bar = rounds->AddChild(
            std::make_unique<CColouredQuad>(CVec2(0.0f, 25.0f + 22.0f * static_cast<float>(i)), CVec2(120.0f, 22.0f)));
        const CRGBA colour = !m_pManager  ? CRGBA(10, 65, 140, 255)
                             : i % 2 == 0 ? m_pManager->GetActiveSeason().listColour0
                                          : m_pManager->GetActiveSeason().listColour1;
        bar->SetColour(colour, 4);
        AddLabel(title, kStageNames[i], CVec2(0.0f, -13.0f), 0.65f, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, bar);
        m_StageTimeTexts[static_cast<size_t>(i)] =
            AddLabel(small, "", CVec2(0.0f, -1.0f), 0.75f, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, bar);
    }
    // 14. The balance line under the panel.
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const int32_t W = display->screenWidth;
    const int32_t H = display->screenHeight;
    m_pBalanceLine = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pBalanceLine->SetXY(static_cast<float>(W / 2), static_cast<float>(H - 25));
    m_pBalanceLine->m_bVisible = false;
    CTextObject* youHave = AddLabel(small, "You have: ", CVec2(-4.0f, 0.0f), 1.0f, SPRITE_ALIGNMENT_RIGHT,
                                    SPRITE_ALIGNMENT_CENTRE, m_pBalanceLine);
    m_pTokenDisplay = m_pBalanceLine->AddChild(
        std::make_unique<CValueDisplay>(0, small, m_pGamePointers, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_LEFT,
                                        CValueDisplay::VALUE_DISPLAY_OPEN_TOURNAMENT, "", "", false));
    m_pBalanceLine->SetW(youHave->GetW() + m_pTokenDisplay->GetW());
    // 15. Content.
    UpdateVisualisation();
    // 16. The panel comes in from the right and leaves to the left.
    AddPanelSlides();
    // 17. Waiting for the open's state.
    AwaitOpenState();
}

void CTournamentOpenSubScreen_StagingArea::ForgetNodes()
{
    m_pPlayerList = nullptr;
    m_pPlayersText = nullptr;
    m_pLeftArrow = nullptr;
    m_pRightArrow = nullptr;
    m_pBalanceLine = nullptr;
    m_pTokenDisplay = nullptr;
    m_StageTimeTexts = {};
}

// ---------------------------------------------------------------------------------------------
// Per frame

void CTournamentOpenSubScreen_StagingArea::ProcessPage(ePageState before, bool showing)
{
    if (showing)
    {
        m_pSequencer->Start(m_iShowGroup, 1.0f, false);
        UpdatePlayerList();
    }
    if (before == PAGE_SHOWING && m_ePageState == PAGE_READY && m_pBalanceLine != nullptr)
        m_pBalanceLine->m_bVisible = true;
    if (m_ePageState == PAGE_HIDING && m_pBalanceLine != nullptr)
        m_pBalanceLine->m_bVisible = false;
    // The balance line, centred under the screen.
    if (m_pBalanceLine != nullptr && m_pTokenDisplay != nullptr)
    {
        const float textWidth = m_pBalanceLine->GetW() - m_pTokenDisplay->GetW();
        m_pTokenDisplay->SetValue(OpenTokens());
        const float displayWidth = m_pTokenDisplay->GetW();
        m_pTokenDisplay->SetX(displayWidth / 2.0f);
        m_pBalanceLine->SetW(textWidth + displayWidth);
        m_pBalanceLine->SetX(
            (textWidth - displayWidth + static_cast<float>(CGlobalVariables::Instance()->screenWidth)) / 2.0f);
    }
}

void CTournamentOpenSubScreen_StagingArea::Input(const SGameTime& time)
{
    InputAll(time);
    if (m_ePageState == PAGE_READY && m_pPlayerList != nullptr)
        m_pPlayerList->Input(time, true);
}

// ---------------------------------------------------------------------------------------------
// Content

void CTournamentOpenSubScreen_StagingArea::OpenDataUpdated()
{
    if (m_pPlayerList != nullptr)
    {
        for (CUIListItem* item : m_pPlayerList->GetItems())
        {
            if (auto* column = dynamic_cast<CTourPlayerColumnListItem*>(item))
                column->m_bNeedsRefresh = true;
        }
    }
    UpdateVisualisation();
}

void CTournamentOpenSubScreen_StagingArea::UpdateVisualisation()
{
    CTournamentOpenSubScreen_Base::UpdateVisualisation();
    if (!m_pManager)
        return;
    const uint64_t now = Now();
    // 2. The rounds' times, exactly three.
    const std::vector<uint64_t> times = m_pManager->GetStageStartTimes();
    for (size_t i = 0; i < m_StageTimeTexts.size(); ++i)
    {
        if (m_StageTimeTexts[i] == nullptr)
            continue;
        m_StageTimeTexts[i]->SetText(TimeHelper::CreateDateOrCountDownString(
            m_pLoc, TournamentOpen::TimeAt(times, i), now, Tournament::Settings::uBROpenShowCountDownTimeS,
            "%a %b %d %H:%M %Z", true));
        m_StageTimeTexts[i]->RefreshVertices();
    }
    // 3. The count against the places.
    if (m_pPlayersText != nullptr)
    {
        const auto entrants = static_cast<int>(m_pManager->GetOpenState().playerDetails.size());
        const auto capacity = static_cast<int>(TournamentOpen::Capacity(m_pManager->GetActiveOpen().stages));
        m_pPlayersText->SetText(StringHelper::Format("%d/%d PLAYERS WAITING...", entrants, capacity));
        m_pPlayersText->RefreshVertices();
    }
    // 4. The columns in view.
    UpdatePlayerList();
    // 5. The forward button.
    ApplyForwardFace();
}

void CTournamentOpenSubScreen_StagingArea::UpdatePlayerList()
{
    if (m_pPlayerList == nullptr)
        return;
    const std::vector<CUIListItem*> items = m_pPlayerList->GetItems();
    for (size_t i = 0; i < items.size(); ++i)
    {
        auto* column = dynamic_cast<CTourPlayerColumnListItem*>(items[i]);
        if (column == nullptr || !m_pPlayerList->ItemInListArea(static_cast<int>(i)))
            continue;
        if (column->GetList() == nullptr)
            column->SetList(CreatePlayerColumn(static_cast<unsigned int>(i)));
        if (column->m_bNeedsRefresh)
            RefreshPlayerColumn(static_cast<unsigned int>(i));
    }
}

CUIList* CTournamentOpenSubScreen_StagingArea::CreatePlayerColumn(unsigned int column)
{
    auto* list = new CUIList(this, CVec2(0.0f, 0.0f), CVec2(c_vec2PlayerItemWH.x, 180.0f));
    list->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    list->m_bVertical = true;
    list->m_iMaxColumns = 1;
    list->m_vCellSize = c_vec2PlayerItemWH;
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kRowFont) : nullptr;
    TournamentSeason::CSeasonData season = m_pManager ? m_pManager->GetActiveSeason() : TournamentSeason::CSeasonData();
    const uint32_t capacity = m_pManager ? TournamentOpen::Capacity(m_pManager->GetActiveOpen().stages) : 0;
    const float left = static_cast<float>(capacity) - 10.0f * static_cast<float>(column);
    const auto shown = static_cast<uint32_t>(std::max(0.0f, std::min(10.0f, left)));
    for (uint32_t row = 0; row < TournamentOpen::kRowsPerColumn; ++row)
    {
        auto* item = new COpenPlayerListItem(CVec2(98.0f, 18.0f), season.listColour0, season.listColour1,
                                             season.bracketsLocalWinnerLineColour, CRGBA(100, 100, 100, 255),
                                             CRGBA(155, 155, 155, 155), font);
        item->m_bVisible = row < shown;
        list->AddItem(item);
    }
    return list;
}

bool CTournamentOpenSubScreen_StagingArea::RefreshPlayerColumn(unsigned int column)
{
    if (m_pPlayerList == nullptr || !m_pManager)
        return false;
    auto* item = dynamic_cast<CTourPlayerColumnListItem*>(m_pPlayerList->GetItem(static_cast<int>(column)));
    if (item == nullptr || item->GetList() == nullptr)
        return false;
    const std::vector<std::string> ids = m_pManager->GetOpenState().players;
    const std::map<std::string, Tournament::SOpenPlayerDetails> players = m_pManager->GetOpenState().playerDetails;
    const std::string me = SignedInUserID();
    const size_t first = std::min<size_t>(ids.size(), static_cast<size_t>(column) * TournamentOpen::kRowsPerColumn);
    size_t next = first;
    size_t rowNumber = 0;
    for (CUIListItem* entry : item->GetList()->GetItems())
    {
        auto* row = dynamic_cast<COpenPlayerListItem*>(entry);
        if (row == nullptr)
            continue;
        if (next >= ids.size())
            row->SetPlayer(std::string(), std::string(), false);
        else
        {
            const auto found = players.find(ids[next]);
            // The manager lists both together; a row without details is left as it was.
            if (BR_ASSERT(found != players.end() && found->second.userId == ids[next], "Missing player details"))
            {
                row->m_bRemoved = found->second.status == 3;
                row->RefreshColours();
                row->SetPlayer(found->second.userId,
                               StringHelper::Format("%d: %s", static_cast<int>(first + rowNumber + 1),
                                                    found->second.displayName.c_str()),
                               found->second.userId == me);
            }
            ++next;
        }
        ++rowNumber;
    }
    item->m_bNeedsRefresh = false;
    return true;
}

void CTournamentOpenSubScreen_StagingArea::UIListScrollChanged(CUIList* list, CVec2 /*offset*/)
{
    if (m_pScroller == nullptr || m_pPlayerList == nullptr)
        return;
    const float s = m_pScroller->GetIncrementalScroll(list != nullptr ? list : m_pPlayerList).x;
    const auto count = static_cast<int32_t>(m_pPlayerList->GetItems().size());
    const auto b = static_cast<float>((count - 1) / 2 - 1);
    auto strength = [](float distance) { return 0.5f + 0.5f * std::min(1.0f, std::fabs(distance)); };
    if (m_pLeftArrow != nullptr)
    {
        const float m = strength(b - s);
        m_pLeftArrow->m_vColourMultiplier = CVec4(m, m, m, m);
        m_pLeftArrow->UpdateColourMultiplayTable();
    }
    if (m_pRightArrow != nullptr)
    {
        const float m = strength(-b - s);
        m_pRightArrow->m_vColourMultiplier = CVec4(m, m, m, m);
        m_pRightArrow->UpdateColourMultiplayTable();
    }
    UpdatePlayerList();
}

// ---------------------------------------------------------------------------------------------
// Buttons

void CTournamentOpenSubScreen_StagingArea::HandleButton(CBaseButton* button)
{
    const std::string& name = button->GetName();
    if (name == "scroll_left" || name == "scroll_right")
    {
        if (m_pScroller != nullptr)
        {
            const float step = name == "scroll_left" ? 300.0f : -300.0f;
            m_pScroller->SetAutoScrollTarget(m_pScroller->GetScroll() + CVec2(step, 0.0f), false, 0.25f);
        }
    }
    else if (name == "ConfirmYes_Entry")
        PayIn();
    else if (name == "ConfirmYes_Leave")
        LeaveOpen();
    else if (name == "ConfirmNo_Entry" || name == "ConfirmNo_Leave")
    {
        if (m_pOwner != nullptr)
            m_pOwner->ShowForwardButton(false, false);
    }
}

namespace
{
const CScreenRegistration
    kTournamentOpenSubScreen_StagingAreaRegistration("TournamentOpenSubScreen_StagingArea",
                                                     MakeScreen<CTournamentOpenSubScreen_StagingArea>);
} // namespace
