// The rows of the leaderboard screen: the column headers, the top list, the pinned own row and
// the band column with the player's marker on it.
#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/ExplodedTextObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/Profile/Badges/Badges.h"
#include "Game/Objects/Profile/Ladder/LadderSettings.h"
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PlayerStatsAvatar.h"
#include "Game/Objects/Profile/PlayerStatsFlags.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/Leaderboards/LeaderboardScreen.h"
#include "Game/Screens/Generic/Menu/Leaderboards/LeaderboardUIListItem.h"

namespace
{
namespace EType = NLeaderboard::EType;

constexpr const char* kBoardRowFont = "vudadure_30_black_stroke";
constexpr const char* kBoardHeaderFont = "vudadure_24";
const CRGBA kBoardBarColour(71, 12, 168, 255);
const CRGBA kBoardPrestigeBarColour(255, 170, 0, 255);
const CRGBA kBoardRowColours[2] = {CRGBA(36, 6, 85, 255), CRGBA(21, 1, 51, 255)};
const CRGBA kBoardPrestigeRowColours[2] = {CRGBA(135, 85, 20, 255), CRGBA(40, 18, 35, 255)};
const CRGBA kBoardHeaderColour(61, 149, 220, 255);
// At most this many rows of the top list are shown.
constexpr int kBoardMaxRows = 100;
// At most this many band rows on the weekly boards; the prestige board shows all of its bands.
constexpr int kBoardMaxBandRows = 8;

// Scores are compared with the minimum as unsigned numbers on the weekly boards, so a row without
// a score (-1) still passes; the prestige board compares signed.
bool BoardReachesMinimum(EType::Enum tab, int64_t score, int64_t minimum)
{
    if (tab == EType::LADDER_RATING)
        return score >= minimum;
    return static_cast<uint64_t>(score) >= static_cast<uint64_t>(minimum);
}

CColouredQuad* BoardBar(CVec2 at, CVec2 size, const CRGBA& colour, CBasePositionableObject* parent)
{
    auto* quad = parent->AddChild(std::make_unique<CColouredQuad>(at, size));
    quad->SetColour(colour, COLOURED_CORNER_ALL);
    return quad;
}
} // namespace

void CLeaderboardScreen::SetupLeaderboards()
{
    const float W = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const float H = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    const EType::Enum tab = m_eSelectedTab;
    const bool prestige = tab == EType::LADDER_RATING;
    const float x0 = GetLeaderboardX();
    const float w = m_pMainList->GetW();
    const int64_t minimum = MinimumScore(tab);
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    std::shared_ptr<CFont> headerFont = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBoardHeaderFont) : nullptr;

    // 1. The column headers burst in and out with the content.
    if (m_pHeader != nullptr)
    {
        m_pPopGroup = m_pHeader->AddChild(
            std::make_unique<CExplodedPoppingObject>(m_pGamePointers, CExplodedPoppingObject::POP_RANDOM, 0.2f,
                                                     POPPED_OUT, TRANSITION_BACK_OUT, TRANSITION_LINEAR, 0.05f));
        m_pPopGroup->SetXY(CVec2(15.0f, m_pMainList->GetY() - 8.0f) - m_pHeader->GetXY());
        m_PerLoad.push_back(m_pPopGroup);
        const struct
        {
            const char* text;
            float x;
        } headers[] = {{"RANK", 5.0f - w / 2.0f},
                       {"PRIZE", 73.0f - w / 2.0f},
                       {"NAME", 152.0f - w / 2.0f},
                       {"MEDALLIONS", w / 2.0f - 70.0f}};
        for (const auto& header : headers)
        {
            auto* text = m_pPopGroup->AddChild(std::make_unique<CExplodedTextObject>(headerFont, header.text));
            text->SetScale(0.9f, 0.9f);
            text->SetColour(kBoardHeaderColour, 0);
            text->SetX(header.x + x0);
            m_pPopGroup->AddExplodedText(text);
        }
        if (tab == EType::REGION && profile != nullptr)
        {
            for (const float x : {-110.0f, 110.0f})
            {
                SSpriteInfo* flag = NPlayerStats::GetFlagSpriteInfo(profile->LeaderboardCountryCode, m_pTextureManager);
                if (flag == nullptr)
                    break;
                auto* sprite = m_pHeader->AddChild(std::make_unique<CSprite>(CVec2(x, 20.0f), flag, false));
                m_pPopGroup->AddItem(sprite);
            }
        }
    }

    // 2. The top rows.
    m_pMainList->SetX(x0);
    const float itemHeight = m_pMainList->m_vCellSize.y > 0.0f ? m_pMainList->m_vCellSize.y : 20.0f;
    const int visibleRows = static_cast<int>(std::floor(m_pMainList->GetH() / itemHeight));
    const std::string user = SignedInUserID();
    bool found = false;
    int64_t lowest = -1;
    for (NLeaderboard::SEntry& entry : m_TopScores.entries)
    {
        if (!user.empty() && entry.userID == user)
        {
            entry.displayName = m_OwnEntry.displayName;
            entry.score = m_OwnEntry.score;
            entry.rank = m_OwnEntry.rank;
            found = true;
        }
        if (entry.score > 0 && (lowest < 0 || entry.score < lowest))
            lowest = entry.score;
    }
    const int64_t threshold = prestige ? NLadder::SSettings::iScoreMinimum - 1 : 0;
    if (!found && !user.empty() && m_OwnEntry.score > threshold && m_OwnEntry.score > lowest)
    {
        m_TopScores.entries.push_back(m_OwnEntry);
        found = true;
    }
    if (found)
    {
        std::stable_sort(m_TopScores.entries.begin(), m_TopScores.entries.end(),
                         [](const NLeaderboard::SEntry& a, const NLeaderboard::SEntry& b)
                         { return NLeaderboard::SortByScoreDescending(a, b); });
        for (size_t i = 0; i < m_TopScores.entries.size(); ++i)
        {
            m_TopScores.entries[i].rank = static_cast<int64_t>(i);
            if (m_TopScores.entries[i].userID == user)
                m_OwnEntry.rank = static_cast<int64_t>(i);
        }
    }
    int rows = 0;
    int colour = 0;
    for (const NLeaderboard::SEntry& entry : m_TopScores.entries)
    {
        if (BoardReachesMinimum(tab, entry.score, minimum))
        {
            const CRGBA& shade = prestige ? kBoardPrestigeRowColours[colour] : kBoardRowColours[colour];
            m_pMainList->AddItem(
                CreateLeaderboardItem(entry, shade, true, tab == EType::WORLD, tab == EType::FRIENDS, false));
            colour = 1 - colour;
            ++rows;
        }
        if (rows >= kBoardMaxRows)
            break;
    }
    while (static_cast<int>(m_pMainList->GetItems().size()) < visibleRows)
        m_pMainList->AddItem(std::make_unique<CUIListItem>(m_pMainList->m_vCellSize));
    // The player's own row draws above its neighbours.
    for (CUIListItem* item : m_pMainList->GetItems())
    {
        auto* row = dynamic_cast<CLeaderboardUIListItem*>(item);
        if (row != nullptr && !user.empty() && row->GetStats().BRID == user)
        {
            m_pMainList->RemoveChild(row);
            m_pMainList->AddChild(row);
            break;
        }
    }

    // 3. The pinned own row.
    m_pOwnRow =
        CreateLeaderboardItem(m_OwnEntry, kBoardRowColours[0], BoardReachesMinimum(tab, m_OwnEntry.score, minimum),
                              tab == EType::WORLD, tab == EType::FRIENDS, true);
    m_pOwnRow->SetXY(x0, H / 2.0f - 80.0f);
    m_pLists->AddChild(m_pOwnRow);
    m_PerLoad.push_back(m_pOwnRow);
    if (tab == EType::FRIENDS)
        return;

    // 4. The band column.
    CWeeklyAwardsDataList* awards = GetAwardList(tab);
    int bandRows = 0;
    for (NLeaderboard::SEntry entry : m_Banding.entries)
    {
        if (awards == nullptr)
        {
            BR_ASSERT(false, "Bad awards data");
            continue;
        }
        const SWeeklyAwardInfo* info =
            entry.banding >= 0 ? awards->GetInfoAt(static_cast<size_t>(entry.banding)) : nullptr;
        if (info != nullptr)
        {
            // A band's threshold is the score standing at its last rank.
            const int64_t last = info->maxRank;
            if (last >= 0 && static_cast<size_t>(last) < m_TopScores.entries.size() &&
                m_TopScores.entries[static_cast<size_t>(last)].hasScore)
                entry.score = m_TopScores.entries[static_cast<size_t>(last)].score;
            m_pBandList->AddItem(CreateBandingItem(entry));
        }
        ++bandRows;
        if (!prestige && bandRows >= kBoardMaxBandRows)
            break;
    }

    // 5. The band ladder and the player's marker on it.
    const std::vector<CUIListItem*>& bands = m_pBandList->GetItems();
    const size_t n = bands.size();
    // With no band rows there is nothing to climb: a ladder would be a bare stub in the column.
    if (n == 0)
        return;
    const float h = m_pBandList->GetH();
    const float f = CGlobalVariables::Instance()->uiParadigm == UIParadigm_Tablet ? 0.2f : 0.1f;
    auto weight = [f](size_t i, bool prestigeRows) -> float
    {
        if (i == 0)
            return 0.0f;
        const float over = prestigeRows ? (i >= 6 ? static_cast<float>(i) - 5.0f : 0.0f)
                                        : std::max(0.0f, static_cast<float>(i) - 2.0f);
        return 1.0f + f * over;
    };
    float total = 0.0f;
    for (size_t i = 0; i <= n; ++i)
        total += weight(i, false);
    std::vector<float> rowY(n, 0.0f);
    float sum = 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        sum += weight(i, prestige);
        rowY[i] = total > 0.0f ? h * sum / total : 0.0f;
        bands[i]->SetY(rowY[i] + m_pBandList->m_vCellSize.y / 2.0f);
    }
    const CRGBA& bar = prestige ? kBoardPrestigeBarColour : kBoardBarColour;
    const float left = m_pBandList->GetX() - m_pBandList->GetW() / 2.0f;
    const float top = m_pBandList->GetY() - 1.0f;
    const float ladderHeight = (n > 0 ? rowY[n - 1] : 0.0f) + 20.0f;
    m_PerLoad.push_back(
        BoardBar(CVec2(left + 20.0f, top + ladderHeight / 2.0f), CVec2(2.0f, ladderHeight), bar, m_pLists));
    if (m_OwnEntry.score > 0 && m_iError != NLeaderboard::EError::NO_SCORE)
    {
        const int64_t b =
            m_OwnEntry.banding >= 0 && static_cast<size_t>(m_OwnEntry.banding) < n ? m_OwnEntry.banding : -1;
        float marker = b >= 0 ? ladderHeight - rowY[static_cast<size_t>(b)] : 0.0f;
        if (b > 0 && static_cast<size_t>(b) < m_Banding.entries.size())
        {
            const int64_t lo = m_Banding.entries[static_cast<size_t>(b)].score;
            const int64_t hi = m_Banding.entries[static_cast<size_t>(b - 1)].score;
            if (hi - lo > 0)
            {
                const float share =
                    std::max(0.0f, static_cast<float>(m_OwnEntry.score - lo) / static_cast<float>(hi - lo));
                marker += share * (rowY[static_cast<size_t>(b)] - rowY[static_cast<size_t>(b - 1)]);
            }
        }
        // From the ladder to the list, down the halfway line, and into the own row.
        const float markerY = top + ladderHeight - marker;
        const float listLeft = x0 - w / 2.0f;
        const float halfway = (left + m_pBandList->GetW() + listLeft) / 2.0f;
        const float ownY = H / 2.0f - 80.0f;
        m_PerLoad.push_back(BoardBar(CVec2((left + 20.0f + halfway) / 2.0f, markerY),
                                     CVec2(std::fabs(halfway - left - 20.0f), 2.0f), bar, m_pLists));
        m_PerLoad.push_back(
            BoardBar(CVec2(halfway, (markerY + ownY) / 2.0f), CVec2(2.0f, std::fabs(ownY - markerY)), bar, m_pLists));
        m_PerLoad.push_back(BoardBar(CVec2((halfway + listLeft) / 2.0f, ownY),
                                     CVec2(std::fabs(listLeft - halfway), 2.0f), bar, m_pLists));
    }
    // The band list draws above the bars.
    m_pLists->RemoveChild(m_pBandList);
    m_pLists->AddChild(m_pBandList);
    (void)W;
}

CLeaderboardUIListItem* CLeaderboardScreen::CreateLeaderboardItem(const NLeaderboard::SEntry& entry, CRGBA colour,
                                                                  bool showPrize, bool showFlag, bool showAvatar,
                                                                  bool isOwnRow)
{
    // 1. The row and its player.
    const EType::Enum tab = m_eSelectedTab;
    const bool prestige = tab == EType::LADDER_RATING;
    auto* row = new CLeaderboardUIListItem(m_pMainList->m_vCellSize, m_pGamePointers);
    row->SetWH(m_pMainList->m_vCellSize);
    row->m_Stats = SPlayerStats(entry.userID);
    row->m_Stats.Name = entry.displayName;
    const float w = row->GetW();
    const float h = row->GetH();
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBoardRowFont) : nullptr;

    // 2. The player's own row is framed and takes the bar colour.
    if (isOwnRow || (!entry.userID.empty() && entry.userID == SignedInUserID()))
    {
        row->m_pHighlight = new CColouredQuad(CVec2(), CVec2(w + 2.0f, h + 2.0f));
        row->m_pHighlight->SetColour(CRGBA(255, 255, 255, 255), COLOURED_CORNER_ALL);
        row->AddChild(row->m_pHighlight);
        colour = prestige ? kBoardPrestigeBarColour : kBoardBarColour;
    }

    // 3. The "Stats" button under the rest.
    row->m_pStatsButton = new CColouredButton(m_pInput, "Stats", CVec2(), CVec2(w, h), false);
    row->m_pStatsButton->SetColour(colour, COLOURED_CORNER_ALL);
    row->m_pStatsButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    row->AddChild(row->m_pStatsButton);
    row->m_pContent = new CBasePositionableObject();
    row->AddChild(row->m_pContent);
    CBasePositionableObject* content = row->m_pContent;
    auto addText = [&](const std::string& text, float x)
    {
        auto* object = content->AddChild(std::make_unique<CTextObject>(CVec2(x, 0.0f), font, text));
        object->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        return object;
    };

    // 4. The rank, counted from 1.
    if (entry.rank != -1)
    {
        row->m_pRankText = addText(StringHelper::Format("%d", static_cast<int>(entry.rank + 1)), 5.0f - w / 2.0f);
        row->m_pRankText->SetScale(0.75f, 0.75f);
    }

    // 5. The prize of the entry's band.
    const CWeeklyAwardsDataList* awards = GetAwardList(tab);
    const int64_t minimum = MinimumScore(tab);
    if (showPrize && awards != nullptr && entry.banding != -1 && BoardReachesMinimum(tab, entry.score, minimum) &&
        awards->GetCount() > 0)
    {
        if (const SWeeklyAwardInfo* info = awards->GetInfoAt(static_cast<size_t>(entry.banding)))
        {
            bool badge = false;
            if (!info->badge.empty())
            {
                NBadges::SBadgeWinData record;
                record.id = info->badge;
                record.type = EType::FlagToString(tab);
                const CPlayerProfileV1* profile =
                    m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
                std::shared_ptr<CFont> label =
                    m_pFontManager != nullptr ? m_pFontManager->GetFont(NBadges::LABEL_FONT) : nullptr;
                if (CBasePositionableObject* shown = NBadges::GetBadgeDisplayObj(
                        record, m_pGamePointers, label, NBadges::BADGE_DISPLAY_TINY, 0,
                        profile != nullptr ? profile->LeaderboardCountryCode : std::string(), false))
                {
                    shown->SetX((prestige ? 87.0f : 65.0f) - w / 2.0f);
                    content->AddChild(shown);
                    row->m_pBadge = shown;
                    for (const CBasePositionableObject& child : shown->GetChildren())
                    {
                        if (auto* sprite = dynamic_cast<CSprite*>(const_cast<CBasePositionableObject*>(&child)))
                        {
                            row->m_pBadgeSprite = sprite;
                            break;
                        }
                    }
                    badge = true;
                }
            }
            if (!prestige)
            {
                row->m_pPrizeValue = new CValueDisplay(static_cast<long long>(info->medallions), font, m_pGamePointers,
                                                       SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_LEFT,
                                                       CValueDisplay::VALUE_DISPLAY_MEDALLIONS_WHITE, "", "", false);
                row->m_pPrizeValue->SetX((badge ? 75.0f : 67.0f) - w / 2.0f);
                row->m_pPrizeValue->SetScale(0.75f);
                content->AddChild(row->m_pPrizeValue);
            }
        }
    }

    // 6. The flag of the player's country, or the player's avatar.
    if (showFlag && m_pTextureManager != nullptr)
    {
        if (SSpriteInfo* flag = NPlayerStats::GetFlagSpriteInfo(row->m_Stats.CountryCode, m_pTextureManager))
        {
            row->m_pFlag = new CSprite(CVec2(125.0f - w / 2.0f, 0.0f), flag, false);
            row->m_pFlag->SetScale(0.9f, 0.9f);
            content->AddChild(row->m_pFlag);
        }
    }
    if (showAvatar)
    {
        if (std::unique_ptr<CSprite> avatar =
                NPlayerStats::GetAvatarSprite(row->m_Stats, GetAssetBag(), m_pGamePointers, false))
        {
            avatar->SetXY(125.0f - w / 2.0f, 0.0f);
            avatar->SetScale(0.35f, 0.35f);
            row->m_pAvatar = avatar.release();
            content->AddChild(row->m_pAvatar);
        }
    }

    // 7. The name, and the score or "NO SCORE".
    row->m_pNameText = addText(entry.displayName, 152.0f - w / 2.0f);
    row->ShowName(entry.displayName);
    if (entry.score == -1)
    {
        row->m_pNoScoreText = addText("NO SCORE", w / 2.0f - 85.0f);
        row->m_pNoScoreText->SetScale(0.75f, 0.75f);
    }
    else
    {
        row->m_pScoreValue = new CValueDisplay(static_cast<long long>(ShownScore(tab, entry.score)), font,
                                               m_pGamePointers, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_LEFT,
                                               CValueDisplay::VALUE_DISPLAY_MEDALLIONS_WHITE, "", "", prestige);
        row->m_pScoreValue->SetX(w / 2.0f - 100.0f);
        row->m_pScoreValue->SetScale(0.75f);
        content->AddChild(row->m_pScoreValue);
    }
    return row;
}

CUIListItem* CLeaderboardScreen::CreateBandingItem(const NLeaderboard::SEntry& entry)
{
    const EType::Enum tab = m_eSelectedTab;
    const bool prestige = tab == EType::LADDER_RATING;
    auto* item = new CUIListItem(m_pBandList->m_vCellSize);
    item->SetWH(m_pBandList->m_vCellSize);
    const float left = -item->GetW() / 2.0f;
    const CRGBA& bar = prestige ? kBoardPrestigeBarColour : kBoardBarColour;

    // The band's badge on a short bar from the ladder.
    const CWeeklyAwardsDataList* awards = GetAwardList(tab);
    const SWeeklyAwardInfo* info =
        awards != nullptr && entry.banding >= 0 ? awards->GetInfoAt(static_cast<size_t>(entry.banding)) : nullptr;
    if (info != nullptr && !info->badge.empty())
    {
        BoardBar(CVec2(left + 16.0f + 3.0f, 0.0f), CVec2(6.0f, 2.0f), bar, item);
        NBadges::SBadgeWinData record;
        record.id = info->badge;
        record.type = EType::FlagToString(tab);
        const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
        std::shared_ptr<CFont> label =
            m_pFontManager != nullptr ? m_pFontManager->GetFont(NBadges::LABEL_FONT) : nullptr;
        if (CBasePositionableObject* shown = NBadges::GetBadgeDisplayObj(
                record, m_pGamePointers, label, NBadges::BADGE_DISPLAY_SMALL, 0,
                profile != nullptr ? profile->LeaderboardCountryCode : std::string(), false))
        {
            item->AddChild(shown);
            shown->SetX(left + shown->GetW() / 2.0f);
        }
    }

    // The threshold: "-" for none.
    int64_t value = entry.score != -1 && entry.hasScore ? ShownScore(tab, entry.score) : 0;
    const int64_t least =
        prestige ? NLadder::SSettings::iScoreMinimum
                 : static_cast<int64_t>(std::min<uint64_t>(NLeaderboard::GetMinimumScoreForLeaderboard(), INT64_MAX));
    if (value < least)
        value = prestige ? NLadder::SSettings::iScoreMinimum : 0;
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBoardRowFont) : nullptr;
    auto* shown = item->AddChild(std::make_unique<CValueDisplay>(
        static_cast<long long>(value), font, m_pGamePointers, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_LEFT,
        CValueDisplay::VALUE_DISPLAY_MEDALLIONS_WHITE, "", "", prestige));
    shown->SetStringIfZero(true, "-", true);
    shown->SetX(left + 25.0f);
    shown->SetScale(0.65f);
    return item;
}
