#include "Game/Objects/UserInterface/Tournament/TournamentCardListItem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <utf8.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Tournaments/SeasonData.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Settings/TournamentSettings.h"

namespace
{
constexpr const char* kTourCardSheet = "lobby_screen";
constexpr const char* kTourCardTitleFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kTourCardLineFont = "vudadure_24_black_stroke";
constexpr const char* kTourCardSmallFont = "vudadure_24";
constexpr float kTourCardPopSeconds = 0.5f;
constexpr float kTourCardLineScale = 0.7f;

// English wording of the numbered texts, for languages that do not number them.
const char* TourCardEnglishText(uint32_t number)
{
    switch (number)
    {
    case 204:
        return "Players: %d";
    case 206:
        return "Round limit: %d";
    case 207:
        return "Starts in: %s";
    case 208:
        return "Best of %d Games";
    default:
        return "";
    }
}

// A text's laid-out width already carries its scale.
float TourCardTextWidth(CTextObject* text)
{
    text->RefreshVertices();
    return text->GetW();
}

// The "elastic_out" pop of a card: overshoots, then settles at 1.
float TourCardElasticOut(float t)
{
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    constexpr float kPi = 3.14159265f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - 0.075f) * (2.0f * kPi) / 0.3f) + 1.0f;
}
} // namespace

CTournamentCardListItem::CTournamentCardListItem(const CVec2& size, CGameSystemPointers* pointers, bool view,
                                                 bool myTournaments)
    : CUIListItem(size), m_vCardSize(size), m_pPointers(pointers),
      m_pTextures(pointers != nullptr ? pointers->m_pTextureManager : nullptr),
      m_pLoc(pointers != nullptr ? pointers->m_pLoc : nullptr), m_bView(view), m_bMyTournaments(myTournaments)
{
    const float W = size.x;
    const float H = size.y;
    if (CFontManager* fonts = pointers != nullptr ? pointers->m_pFontManager : nullptr)
    {
        m_pTitleFont = fonts->GetFont(kTourCardTitleFont);
        m_pLineFont = fonts->GetFont(kTourCardLineFont);
        m_pSmallFont = fonts->GetFont(kTourCardSmallFont);
    }
    auto frame = [this](const char* name)
    { return m_pTextures != nullptr ? m_pTextures->GetSpriteInfoPtr(kTourCardSheet, name) : nullptr; };

    // 1. The spinner: all a placeholder shows.
    m_pSpinner = AddChild(std::make_unique<CSpinner>(frame("loading_wheel")));

    // 2. The panel, hidden until the summary comes.
    m_pPanel = AddChild(std::make_unique<CNineSlice>(frame("notes_corner_01"), frame("notes_top"), frame("notes_edge"),
                                                     frame("notes_mid"), true));
    m_pPanel->SetWH(size);
    m_pPanel->m_bVisible = false;

    // 3. The title bar, then the plain look.
    const float barW = W - 16.0f;
    m_pTitleBar = UIHelpers::CreateInset(CVec2(0.0f, 10.0f + 12.5f - H / 2.0f), CVec2(barW, 25.0f), m_pTextures,
                                         kTourCardSheet, "recess_blue");
    m_pPanel->AddChild(m_pTitleBar);
    SetIsClub(false);

    // 4. The mode and rule icons at the bar's ends.
    m_pLeftIcon = MakeSprite(m_pTitleBar, CVec2(4.0f - barW / 2.0f, 0.0f), kTourCardSheet, "assault_icon");
    m_pLeftIcon->SetScale(0.65f, 0.65f);
    m_pLeftIcon->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    m_pRightIcon = MakeSprite(m_pTitleBar, CVec2(barW / 2.0f - 4.0f, 0.0f), kTourCardSheet, "assault_icon");
    m_pRightIcon->SetScale(0.65f, 0.65f);
    m_pRightIcon->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    m_pRightIcon->m_bVisible = false;

    // 5. The title, and the expiry row under it on "My Tournaments" cards.
    m_pTitle = UIHelpers::AddText(m_pTitleFont, "owner!", CVec2(0.0f, myTournaments ? -9.0f : -4.0f), 0.7f,
                                  SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pTitleBar);
    if (myTournaments)
    {
        auto* row = m_pTitleBar->AddChild(std::make_unique<CBasePositionableObject>());
        row->SetXY(35.0f - barW / 2.0f, 6.0f);
        CSprite* watch = MakeSprite(row, CVec2(), kTourCardSheet, "lobby_stopwatch");
        watch->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        if (watch->GetH() > 0.0f)
            watch->SetScale(10.0f / watch->GetH(), 10.0f / watch->GetH());
        m_pExpiry = UIHelpers::AddText(m_pSmallFont, "Expires in:", CVec2(10.0f, 0.0f), 0.6f, SPRITE_ALIGNMENT_LEFT,
                                       SPRITE_ALIGNMENT_CENTRE, row);
    }

    // 6. The info lines; the start line only when joining.
    m_pInfo = m_pPanel->AddChild(std::make_unique<CBasePositionableObject>());
    m_pInfo->SetXY(8.0f - W / 2.0f + 38.0f, m_pTitleBar->GetY() + 12.5f + 11.0f);
    const char* initial[] = {"", "Players: 0/0", "Round limit: 0", "Best of 3 Games", ""};
    for (size_t i = 0; i < m_Lines.size(); ++i)
        m_Lines[i] = UIHelpers::AddText(m_pLineFont, initial[i], CVec2(), kTourCardLineScale, SPRITE_ALIGNMENT_LEFT,
                                        SPRITE_ALIGNMENT_TOP, m_pInfo);
    m_Lines[4]->m_bVisible = !view;

    // 7. The tournament icon, 36 high, and the restricted-tower icon.
    m_pTournamentIcon = MakeSprite(m_pPanel, CVec2(-barW / 2.0f, m_pTitleBar->GetY() + 12.5f + 22.0f), kTourCardSheet,
                                   "tournament_icon");
    m_pTournamentIcon->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    if (m_pTournamentIcon->GetH() > 0.0f)
        m_pTournamentIcon->SetScale(36.0f / m_pTournamentIcon->GetH(), 36.0f / m_pTournamentIcon->GetH());
    m_pRestrictedIcon =
        MakeSprite(m_pPanel, CVec2(barW / 2.0f, m_pTournamentIcon->GetY()), "rule_icons", "restricted_tower_icon");
    m_pRestrictedIcon->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
    m_pRestrictedIcon->m_bVisible = false;
}

CTournamentCardListItem::~CTournamentCardListItem() = default;

CSprite* CTournamentCardListItem::MakeSprite(CBasePositionableObject* parent, CVec2 at, const std::string& sheet,
                                             const std::string& frame)
{
    const SSpriteInfo* info = m_pTextures != nullptr ? m_pTextures->GetSpriteInfoPtr(sheet, frame) : nullptr;
    auto* sprite = parent->AddChild(std::make_unique<CSprite>(at, info, false));
    return sprite;
}

std::string CTournamentCardListItem::Text(uint32_t number) const
{
    return LocTextOr(m_pLoc, number, TourCardEnglishText(number));
}

void CTournamentCardListItem::SetIsClub(bool club)
{
    auto frame = [this](const std::string& name)
    { return m_pTextures != nullptr ? m_pTextures->GetSpriteInfoPtr(kTourCardSheet, name) : nullptr; };
    const std::string panel = club ? "gold_" : "notes_";
    m_pPanel->Setup(frame(panel + "corner_01"), frame(panel + "top"), frame(panel + "edge"), frame(panel + "mid"),
                    true);
    m_pPanel->SetNineSliceSprite(NINE_SLICE_BOTTOM, frame(panel + "bottom"), CVec2(0.0f, 1.0f), SPRITE_ALIGNMENT_CENTRE,
                                 SPRITE_ALIGNMENT_BOTTOM);
    m_pPanel->SetNineSliceSprite(NINE_SLICE_BOTTOM_LEFT, frame(panel + "corner_02"), CVec2(1.0f, 1.0f),
                                 SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    m_pPanel->SetNineSliceSprite(NINE_SLICE_BOTTOM_RIGHT, frame(panel + "corner_02"), CVec2(-1.0f, 1.0f),
                                 SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    m_pPanel->SetFillInsets(CVec2(5.0f, 5.0f), CVec2(5.0f, 5.0f));
    m_pPanel->SetWH(m_vCardSize);
    const std::string bar = club ? "recess_gold_" : "recess_blue_";
    m_pTitleBar->Setup(frame(bar + "top_left"), frame(bar + "top_mid"), frame(bar + "mid_left"), frame(bar + "fill"),
                       true);
    m_pTitleBar->SetNineSliceSprite(NINE_SLICE_BOTTOM_LEFT, frame(bar + "bottom_left"), CVec2(1.0f, 1.0f),
                                    SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    m_pTitleBar->SetNineSliceSprite(NINE_SLICE_BOTTOM, frame(bar + "bottom_mid"), CVec2(0.0f, 1.0f),
                                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    m_pTitleBar->SetNineSliceSprite(NINE_SLICE_BOTTOM_RIGHT, frame(bar + "bottom_right"), CVec2(1.0f, 1.0f),
                                    SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
    m_pTitleBar->SetNineSliceSprite(NINE_SLICE_TOP_RIGHT, frame(bar + "top_right"), CVec2(1.0f, 1.0f),
                                    SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
    m_pTitleBar->SetNineSliceSprite(NINE_SLICE_RIGHT, frame(bar + "mid_right"), CVec2(1.0f, 0.0f),
                                    SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    m_pTitleBar->SetWH(CVec2(m_vCardSize.x - 16.0f, 25.0f));
}

void CTournamentCardListItem::ApplyThemeFrames(const std::string& sheet)
{
    m_sThemeSheet = sheet;
    auto frame = [this](const std::string& name)
    { return m_pTextures != nullptr ? m_pTextures->GetSpriteInfoPtr(m_sThemeSheet, name) : nullptr; };
    auto sizeOf = [](const SSpriteInfo* info) { return info != nullptr ? CVec2(info->fW, info->fH) : CVec2(); };

    // The panel: the theme's pieces, centred, its fill inset by the two corners.
    const SSpriteInfo* corner1 = frame("panel_corner_01");
    const SSpriteInfo* corner2 = frame("panel_corner_02");
    m_pPanel->Setup(corner1, frame("panel_top"), frame("panel_edge"), frame("panel_mid"), true);
    m_pPanel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pPanel->SetFillInsets(sizeOf(corner1), sizeOf(corner2));
    m_pPanel->SetNineSliceSprite(NINE_SLICE_RIGHT, frame("panel_edge"), CVec2(-1.0f, 0.0f), SPRITE_ALIGNMENT_LEFT,
                                 SPRITE_ALIGNMENT_CENTRE);
    m_pPanel->SetNineSliceSprite(NINE_SLICE_BOTTOM, frame("panel_bottom"), CVec2(0.0f, 1.0f), SPRITE_ALIGNMENT_LEFT,
                                 SPRITE_ALIGNMENT_BOTTOM);
    m_pPanel->SetNineSliceSprite(NINE_SLICE_BOTTOM_LEFT, corner2, CVec2(1.0f, 1.0f), SPRITE_ALIGNMENT_LEFT,
                                 SPRITE_ALIGNMENT_BOTTOM);
    m_pPanel->SetNineSliceSprite(NINE_SLICE_BOTTOM_RIGHT, corner2, CVec2(-1.0f, 1.0f), SPRITE_ALIGNMENT_LEFT,
                                 SPRITE_ALIGNMENT_BOTTOM);
    m_pPanel->SetWH(m_vCardSize);

    // The title bar: the theme's small recess, inset by its top-left and bottom-right corners.
    const std::string recess = "small_recess";
    const SSpriteInfo* topLeft = frame(recess + "_top_left");
    const SSpriteInfo* bottomRight = frame(recess + "_bottom_right");
    m_pTitleBar->Setup(topLeft, frame(recess + "_top_mid"), frame(recess + "_mid_left"), frame(recess + "_fill"), true);
    m_pTitleBar->SetFillInsets(sizeOf(topLeft), sizeOf(bottomRight));
    m_pTitleBar->SetNineSliceSprite(NINE_SLICE_BOTTOM_LEFT, frame(recess + "_bottom_left"), CVec2(1.0f, 1.0f),
                                    SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    m_pTitleBar->SetNineSliceSprite(NINE_SLICE_BOTTOM, frame(recess + "_bottom_mid"), CVec2(0.0f, 1.0f),
                                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    m_pTitleBar->SetNineSliceSprite(NINE_SLICE_BOTTOM_RIGHT, bottomRight, CVec2(1.0f, 1.0f), SPRITE_ALIGNMENT_RIGHT,
                                    SPRITE_ALIGNMENT_BOTTOM);
    m_pTitleBar->SetNineSliceSprite(NINE_SLICE_TOP_RIGHT, frame(recess + "_top_right"), CVec2(1.0f, 1.0f),
                                    SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
    m_pTitleBar->SetNineSliceSprite(NINE_SLICE_RIGHT, frame(recess + "_mid_right"), CVec2(1.0f, 0.0f),
                                    SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    m_pTitleBar->SetWH(CVec2(m_vCardSize.x - 16.0f, 25.0f));
}

std::string CTournamentCardListItem::ModeIconFrame(int32_t gameMode)
{
    switch (gameMode)
    {
    case GM_Assault:
        return "assault_icon";
    case GM_Defense:
        return "defensive_icon";
    case GM_CardBattle:
        return "icon_card_vornix";
    default:
        LOG_ERROR("Unhandled game mode: %d", gameMode);
        return "assault_icon";
    }
}

std::string CTournamentCardListItem::OpenLineText(const Tournament::STournamentOpenInfo& open,
                                                  const std::string& stageText)
{
    // The last stage is one tournament: no group, no round.
    if (open.stage == 2)
        return stageText;
    std::string prefix;
    int32_t index = open.index;
    if (open.stage == 0)
    {
        if (open.groupSize > 0)
        {
            prefix = StringHelper::Format("Group %d - ", index / open.groupSize + 1);
            index %= open.groupSize;
        }
        else
            prefix = "Group X - ";
    }
    return prefix + stageText + StringHelper::Format(" %d", index + 1);
}

std::string CTournamentCardListItem::ExpiryText(uint64_t createdAtMS, uint64_t nowMS, const CLoc* loc)
{
    const uint64_t expiresAt = createdAtMS + Tournament::Settings::uiExpiry;
    if (nowMS >= expiresAt)
        return "Expired";
    const uint64_t seconds = (expiresAt - nowMS) / 1000;
    const int clamped = static_cast<int>(std::min<uint64_t>(seconds, 0x7fffffff));
    const std::string left = loc != nullptr ? loc->GetDurationDisplay(clamped, true) : std::to_string(clamped) + "s";
    return StringHelper::Format("Expires in: %s", left.c_str());
}

std::string CTournamentCardListItem::FitName(const std::string& name, float room,
                                             const std::function<float(const std::string&)>& width)
{
    if (width(name) <= room)
        return name;
    // Whole characters; a broken name is cut by bytes no further than its valid start.
    std::vector<size_t> ends;
    auto it = name.begin();
    const auto end = utf8::find_invalid(name.begin(), name.end());
    while (it != end)
    {
        utf8::unchecked::next(it);
        ends.push_back(static_cast<size_t>(it - name.begin()));
    }
    if (ends.empty())
        return "...";
    // A longer prefix is never narrower, so the longest that fits is found by halving: a few
    // layouts whatever the name's length, where trying each prefix from the longest down laid
    // out a long name once per character.
    const auto shortened = [&](size_t kept) { return name.substr(0, ends[kept - 1]) + "..."; };
    size_t fits = 1; // at least one character is kept, fitting or not
    size_t tooLong = ends.size() + 1;
    while (tooLong - fits > 1)
    {
        const size_t middle = fits + (tooLong - fits) / 2;
        if (width(shortened(middle)) <= room)
            fits = middle;
        else
            tooLong = middle;
    }
    return shortened(fits);
}

void CTournamentCardListItem::SetTournamentData(const std::shared_ptr<Tournament::STournamentPublicData>& summary,
                                                bool animate, float delay)
{
    if (!summary)
        return;
    // 1. The panel, popping in after the delay or shown at once.
    m_pPanel->m_bVisible = true;
    if (animate)
    {
        m_fPopDelay = std::max(0.0f, delay);
        m_fPopTime = 0.0f;
        m_pPanel->SetScale(0.0f, 0.0f);
    }
    else
        m_pSpinner->m_bVisible = false;

    // 2. The summary, and the club look.
    m_pSummary = summary;
    SetIsClub(!summary->ruleSet.empty());

    // 3. An open's season theme.
    std::string themeSheet;
    int32_t openNumber = 0;
    if (const TournamentSeason::CTournamentSeasonData* seasons =
            m_pPointers != nullptr ? m_pPointers->m_pTournamentSeasonData : nullptr)
    {
        if (!summary->open.openId.empty())
        {
            const TournamentSeason::COpenData open = seasons->GetOpenData(summary->open.openId);
            const TournamentSeason::CSeasonData season = seasons->GetSeasonData(open.seasonId);
            if (season.IsValid())
            {
                themeSheet = season.GetThemeTexture();
                openNumber = static_cast<int32_t>(open.index) + 1;
            }
        }
    }
    const bool openLook = !themeSheet.empty();
    if (openLook)
        ApplyThemeFrames(themeSheet);

    // 4. The mode icon.
    m_pLeftIcon->m_bVisible = !openLook;
    if (!openLook && m_pTextures != nullptr)
        m_pLeftIcon->SetTexture(m_pTextures->GetSpriteInfoPtr(kTourCardSheet, ModeIconFrame(summary->gameMode)), true);

    // 5. The rule icon: a combination of club rules is named by its rules, and shows its set's icon.
    m_pRightIcon->m_bVisible = !summary->ruleSet.empty() && !openLook;
    CRuleSetDataList* ruleSets = m_pPointers != nullptr ? m_pPointers->m_pRuleSetDataList : nullptr;
    if (m_pRightIcon->m_bVisible && m_pTextures != nullptr && ruleSets != nullptr)
    {
        const SRuleSetInfo* ruleSet = ruleSets->GetInfo(summary->ruleSet);
        const std::string frame = ruleSet != nullptr ? ruleSet->GetIconName() : std::string();
        if (!frame.empty() && m_pTextures->GetSpriteInfoExists("rule_icons", frame))
            m_pRightIcon->SetTexture(m_pTextures->GetSpriteInfoPtr("rule_icons", frame), true);
    }

    // 6.-7. The open's icon and number, or the creator's name cut to fit.
    if (openLook)
    {
        m_pTournamentIcon->m_bVisible = false;
        CSprite* icon = MakeSprite(m_pPanel,
                                   m_pTournamentIcon->GetXY() +
                                       CVec2(m_pTournamentIcon->GetW() * m_pTournamentIcon->GetScale().x / 2.0f, 0.0f),
                                   themeSheet, "br_open_icon");
        icon->SetScale(m_pTournamentIcon->GetScale().x, m_pTournamentIcon->GetScale().y);
        MakeSprite(icon, CVec2(), themeSheet, "br_open_icon_theme");
        m_pTitle->SetText(StringHelper::Format("BR OPEN %d", openNumber));
    }
    else
    {
        m_pRestrictedIcon->m_bVisible = summary->restrictedTowerMask != 0;
        CTextObject* title = m_pTitle;
        m_pTitle->SetText(FitName(summary->creatorName, m_vCardSize.x - 86.0f,
                                  [title](const std::string& text)
                                  {
                                      title->SetText(text);
                                      return TourCardTextWidth(title);
                                  }));
    }

    // 8. The info lines.
    m_Lines[1]->SetText(StringHelper::Format(Text(204).c_str(), summary->playerCount));
    m_Lines[2]->SetText(StringHelper::Format(Text(206).c_str(), summary->roundLimit));
    const auto now = static_cast<uint64_t>(BRManager::GetTimeMS());
    std::string start;
    if (summary->startAt != 0 && summary->startAt > now)
    {
        const int seconds = static_cast<int>(std::min<uint64_t>((summary->startAt - now) / 1000, 0x7fffffff));
        start = m_pLoc != nullptr ? m_pLoc->GetDurationDisplay(seconds, true) : std::to_string(seconds) + "s";
    }
    m_Lines[4]->SetText(StringHelper::Format(Text(207).c_str(), start.c_str()));
    m_Lines[3]->SetText(StringHelper::Format(Text(208).c_str(), summary->mapsPerGame));
    m_pInfo->SetY(m_pInfo->GetY() - (m_bView ? 5.5f : 11.0f));

    // 9. The open line.
    if (openLook)
    {
        const std::string key = StringHelper::Format("LOC_BROPEN_STAGE_%d", summary->open.stage);
        m_Lines[0]->SetText(OpenLineText(summary->open, LocText(m_pLoc, key)));
    }
    LayoutLines();
    UpdateExpiryDisplay();
}

void CTournamentCardListItem::LayoutLines()
{
    // 10. Lines with text stack 11 apart; empty ones are skipped.
    float y = 0.0f;
    for (CTextObject* line : m_Lines)
    {
        if (line->GetText().empty() || !line->m_bVisible)
            continue;
        line->SetXY(0.0f, y);
        y += 11.0f;
    }
    FitLinesBesideRestrictedIcon();
}

void CTournamentCardListItem::FitLinesBesideRestrictedIcon()
{
    for (CTextObject* line : m_Lines)
        line->SetScale(kTourCardLineScale, kTourCardLineScale);
    if (!m_pRestrictedIcon->m_bVisible)
        return;
    // Our line font sets the lines wider than the room left of the sign: the lines beside it
    // shrink, all by one factor so that they still read as one block, until the sign stands clear.
    constexpr float kGap = 2.0f;
    const CVec2 iconScale = m_pRestrictedIcon->GetScale();
    const float iconTop = m_pRestrictedIcon->GetY() - m_pInfo->GetY();
    const float iconBottom = iconTop + m_pRestrictedIcon->GetH() * iconScale.y;
    const float room = m_pRestrictedIcon->GetX() - m_pRestrictedIcon->GetW() * iconScale.x - kGap - m_pInfo->GetX();
    float factor = 1.0f;
    for (CTextObject* line : m_Lines)
    {
        if (line->GetText().empty() || !line->m_bVisible)
            continue;
        line->RefreshVertices();
        const bool beside = line->GetY() < iconBottom && line->GetY() + line->GetH() > iconTop;
        if (beside && line->GetW() > room && room > 0.0f)
            factor = std::min(factor, room / line->GetW());
    }
    if (factor >= 1.0f)
        return;
    for (CTextObject* line : m_Lines)
        line->SetScale(kTourCardLineScale * factor, kTourCardLineScale * factor);
}

void CTournamentCardListItem::UpdateExpiryDisplay()
{
    if (m_pExpiry == nullptr || !m_pSummary)
        return;
    m_pExpiry->SetText(ExpiryText(m_pSummary->createdAt, static_cast<uint64_t>(BRManager::GetTimeMS()), m_pLoc));
}

void CTournamentCardListItem::Process(const SGameTime& time)
{
    CUIListItem::Process(time);
    if (m_fPopDelay >= 0.0f)
    {
        if (m_fPopDelay > 0.0f)
            m_fPopDelay = std::max(0.0f, m_fPopDelay - time.fDeltaTime);
        else
        {
            m_fPopTime += time.fDeltaTime;
            const float t = std::min(1.0f, m_fPopTime / kTourCardPopSeconds);
            const float scale = TourCardElasticOut(t);
            m_pPanel->SetScale(scale, scale);
            m_pSpinner->SetAlphaf(1.0f - t, SPRITE_CORNER_ALL);
            if (t >= 1.0f)
            {
                m_pSpinner->m_bVisible = false;
                m_fPopDelay = -1.0f;
            }
        }
    }
    UpdateExpiryDisplay();
}
