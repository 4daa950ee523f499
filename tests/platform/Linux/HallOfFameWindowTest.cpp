// In the real window: the open hall of fame, over the main menu, shows its ribbon header, its
// column heads and a row per past open, every text inside the window and the rows inside the
// list's column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/HallOfFameEntryData.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenHallOfFameScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
class HallOfFameWindowTest : public match_window::CMenuWindowFixture
{
protected:
    void TearDown() override
    {
        CTournamentOpenHallOfFameScreen::ResetDownloader();
        match_window::CMenuWindowFixture::TearDown();
    }
};
} // namespace

TEST_F(HallOfFameWindowTest, TheHeaderAndRowsStayInsideTheWindowAndTheList)
{
    // No file host here: the download never answers, and the rows come from the test.
    CTournamentOpenHallOfFameScreen::Downloader() = [](const std::string&, CTournamentOpenHallOfFameScreen::tDone) {};
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    CQuibsBaseScreen* created =
        GetScreenForParadigm("TournamentOpenHallOfFameScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
    ASSERT_NE(created, nullptr);
    Menu()->Load(created, nullptr, -4.0f, 0);
    auto* screen = dynamic_cast<CTournamentOpenHallOfFameScreen*>(created);
    ASSERT_NE(screen, nullptr);
    RunForGameSeconds(0.5, 300);
    CHallOfFameEntryData entry;
    entry.seasonId = "s1";
    entry.seasonThemeName = "ice";
    entry.seasonDisplayName = "Winter Season of the Long Names";
    entry.openId = "o1";
    entry.openDisplayName = "The First Open";
    entry.winnerId = "w1";
    entry.winnerName = "Winner With A Very Long Name Indeed";
    entry.runnerUpId = "r1";
    entry.runnerUpName = "Runner";
    CHallOfFameEntryData second = entry;
    second.runnerUpName.clear();
    screen->RefreshList({entry, second});
    RunForGameSeconds(1.0, 600);
    ASSERT_EQ(screen->GetSubState(), CTournamentOpenHallOfFameScreen::SUB_READY);
    ASSERT_EQ(screen->GetList()->GetItems().size(), 2u);
    const std::vector<unsigned char> frame = Screenshot("hall_of_fame");
    ASSERT_FALSE(frame.empty());

    // Every text is inside the window; the rows' texts inside the list's 470 points.
    std::vector<const CTextObject*> texts;
    match_window::CollectTexts(screen->GetRootNode(), texts);
    ASSERT_GE(texts.size(), 5u) << "title, three column heads and the back label at least";
    const float listLeft = match_window::kDesignWidth / 2.0f - 235.0f;
    const float listRight = match_window::kDesignWidth / 2.0f + 235.0f;
    for (const CTextObject* text : texts)
    {
        const match_window::SDrawnBox box = match_window::DrawnBox(const_cast<CTextObject&>(*text));
        EXPECT_GE(box.left, 0.0f) << text->GetText();
        EXPECT_LE(box.right, static_cast<float>(match_window::kDesignWidth)) << text->GetText();
        EXPECT_GE(box.top, 0.0f) << text->GetText();
        EXPECT_LE(box.bottom, static_cast<float>(match_window::kDesignHeight)) << text->GetText();
    }
    for (CUIListItem* item : screen->GetList()->GetItems())
    {
        std::vector<const CTextObject*> rowTexts;
        match_window::CollectTexts(item, rowTexts);
        ASSERT_GE(rowTexts.size(), 3u);
        for (const CTextObject* text : rowTexts)
        {
            const match_window::SDrawnBox box = match_window::DrawnBox(const_cast<CTextObject&>(*text));
            EXPECT_GE(box.left, listLeft - 0.5f) << text->GetText();
            EXPECT_LE(box.right, listRight + 0.5f) << text->GetText();
        }
    }
}
