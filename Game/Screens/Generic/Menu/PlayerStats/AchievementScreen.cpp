#include "Game/Screens/Generic/Menu/PlayerStats/AchievementScreen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kIdPrefix = "Keshb_";
constexpr size_t kRowsPerColumn = 8;
// The panel is the alert's, enlarged to hold two columns of eight rows.
constexpr float kPanelScale = 1.45f;
// Room kept free inside the panel's edges, and under its title.
constexpr float kSideMargin = 40.0f;
constexpr float kTitleRoom = 90.0f;
constexpr float kBottomRoom = 40.0f;
constexpr float kColumnGap = 30.0f;
constexpr float kNameToProgressGap = 12.0f;

// Alphabetical order of the shown names, whatever their case.
bool NameComesFirst(const std::pair<std::string, float>& a, const std::pair<std::string, float>& b)
{
    return StringHelper::ToLower(a.first) < StringHelper::ToLower(b.first);
}
} // namespace

CAchievementScreen::CAchievementScreen(CGameSystemPointers* pointers) : CAlertScreen(pointers, "AchievementScreen") {}

std::string CAchievementScreen::DisplayName(const std::string& id)
{
    const std::string words = id.rfind(kIdPrefix, 0) == 0 ? id.substr(std::char_traits<char>::length(kIdPrefix)) : id;
    std::string name;
    for (size_t i = 0; i < words.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(words[i]);
        // A capital after a small letter starts a new word.
        if (i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(words[i - 1])))
            name += ' ';
        name += words[i] == '_' ? ' ' : words[i];
    }
    return name;
}

std::string CAchievementScreen::ProgressText(float percent)
{
    if (!(percent >= 0.0f))
        return "0%";
    if (percent >= 100.0f)
        return "DONE";
    return StringHelper::Format("%d%%", static_cast<int>(std::floor(percent)));
}

void CAchievementScreen::Init(IScreenData* /*data*/)
{
    // The progress from the profile's counters as they are now; completed ones are capped at 100.
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile)
    {
        std::vector<SAchievementInfo> unlocked;
        profile->TestAchievementProgress(m_pGamePointers->m_pAchievementInterface, &unlocked);
    }

    SAlertScreenData alert(nullptr, "ACHIEVEMENTS", "");
    alert.buttonText = "BACK";
    alert.scale = kPanelScale;
    // The enlarged panel leaves no room beside it: the button stands inside its right edge.
    alert.buttonXOffset = -30.0f;
    CAlertScreen::Init(&alert);
    BuildRows();
}

void CAchievementScreen::BuildRows()
{
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    CCompoundSprite* panel = GetBackground();
    if (!profile || !panel)
        return;
    const std::shared_ptr<CFont> font = FindFont(PopupLayouts::kBodyFont);
    const CVec2 centre = panel->GetXY();
    const float halfW = 0.5f * panel->GetW();
    const float halfH = 0.5f * panel->GetH();

    // The summary under the title.
    const size_t total = profile->AchievementProgress.size();
    size_t done = 0;
    for (const auto& [id, percent] : profile->AchievementProgress)
        done += percent >= 100.0f ? 1u : 0u;
    m_pSummary = PopupLayouts::MakeText(font, StringHelper::Format("%zu of %zu complete", done, total),
                                        CVec2(centre.x, centre.y - halfH + kTitleRoom - 20.0f), SPRITE_ALIGNMENT_CENTRE,
                                        SPRITE_ALIGNMENT_CENTRE, GetRoot());

    // Two columns, each row its name at the left and its progress at the right.
    const float columnW = (2.0f * (halfW - kSideMargin) - kColumnGap) * 0.5f;
    const float top = centre.y - halfH + kTitleRoom;
    const float step = (2.0f * halfH - kTitleRoom - kBottomRoom) / static_cast<float>(kRowsPerColumn);
    // In alphabetical order of the names shown, so that a player finds one by its name.
    std::vector<std::pair<std::string, float>> entries;
    for (const auto& [id, percent] : profile->AchievementProgress)
        entries.emplace_back(DisplayName(id), percent);
    std::sort(entries.begin(), entries.end(), NameComesFirst);
    size_t index = 0;
    for (const auto& [name, percent] : entries)
    {
        const size_t column = index / kRowsPerColumn;
        const float left = centre.x - halfW + kSideMargin + static_cast<float>(column) * (columnW + kColumnGap);
        const float y = MATHS::roundf(top + (static_cast<float>(index % kRowsPerColumn) + 0.5f) * step);
        SRow row;
        row.progress = PopupLayouts::MakeText(font, ProgressText(percent), CVec2(left + columnW, y),
                                              SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE, GetRoot());
        row.name = PopupLayouts::MakeText(font, name, CVec2(left, y), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE,
                                          GetRoot());
        // A long name shrinks to the room its progress leaves it.
        const float room = columnW - row.progress->GetW() - kNameToProgressGap;
        if (row.name->GetW() > room && row.name->GetW() > 0.0f)
        {
            const float fit = room / row.name->GetW();
            row.name->SetScale(fit, fit);
        }
        if (percent >= 100.0f)
            row.progress->SetColour(CRGBA(255, 220, 60, 255), 0);
        m_Rows.push_back(row);
        ++index;
    }
}

namespace
{
const CScreenRegistration kAchievementScreenRegistration("AchievementScreen", MakeScreen<CAchievementScreen>);
} // namespace
