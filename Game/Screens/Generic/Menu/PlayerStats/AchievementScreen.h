#pragma once

#include <string>
#include <vector>

#include "Game/Screens/Generic/Menu/AlertScreen.h"

class CTextObject;

// The achievements list ("AchievementScreen"): the profile's sixteen achievements with the progress
// its counters give each, worked out afresh as the screen opens, in two columns on the panel, and
// a button that goes back, as the back key does.
class CAchievementScreen : public CAlertScreen
{
public:
    explicit CAchievementScreen(CGameSystemPointers* pointers);

    // Any screen data is left to its opener.
    void Init(IScreenData* data) override;

    // The name shown for an achievement id: its words after the game's prefix, "Keshb_TopTier"
    // giving "Top Tier".
    static std::string DisplayName(const std::string& id);
    // The progress shown for a percent: whole percents up to 99, "DONE" from 100.
    static std::string ProgressText(float percent);

    // One row: the achievement's name and its progress.
    struct SRow
    {
        CTextObject* name = nullptr;
        CTextObject* progress = nullptr;
    };
    const std::vector<SRow>& GetRows() const { return m_Rows; }
    CTextObject* GetSummary() const { return m_pSummary; }

private:
    void BuildRows();

    std::vector<SRow> m_Rows;
    CTextObject* m_pSummary = nullptr;
};
