// By clicks in the real window, against the services double: the menu's leaderboard button opens
// the weekly leaderboard, whose world tab lists the players the double has on this week's board.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Game/Objects/Leaderboards/CurrentLeaderboardIDEvent.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/Leaderboards/LeaderboardScreen.h"
#include "Game/Screens/Generic/Menu/Leaderboards/LeaderboardUIListItem.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/platform/Linux/ServicesWindowFixture.h"
#include "tests/services/ServicesDouble.h"
#include "tests/services/SignedPost.h"

namespace
{
using match_window::CServicesWindowFixture;

class LeaderboardWindowTest : public CServicesWindowFixture
{
protected:
    // The double publishes the shipped settings, as the program's own double does: their award
    // bands name the boundary ranks of each board's banding file.
    std::vector<std::string> ServicesArguments() const override { return ShippedSettingsArguments(); }
    // A signed request of a player, as the client's modules sign one.
    nlohmann::json Post(const std::string& path, const nlohmann::json& body, const std::string& session = "")
    {
        const auto [status, data] =
            PostSignedToDouble(services.HttpPort(), path, body, KESH5_SIGNING_KEY, "board-" + std::to_string(++m_nonce),
                               session, KESH5_APP_ID, KESH5_SKU_ID);
        EXPECT_EQ(status, 200) << path;
        return data;
    }
    // A player of the double with this week's medallions on the weekly board.
    void PlayerWithWeeklyScore(const std::string& name, int64_t score)
    {
        const std::string id = std::to_string(8770000 + ++m_players);
        nlohmann::json identity = {{"identifier", id}, {"confirmation", BRSignature::Generate("", "", id, "")}};
        nlohmann::json create = identity;
        create["username"] = name;
        Post("/user/create/steam", create);
        const nlohmann::json login = Post("/user/login/steam", identity);
        const std::string session = login["session"]["sessionID"].get<std::string>();
        const nlohmann::json entry = {{"leaderboardID", "WeeklyMedallions:{{EPOCH_WEEK}}"},
                                      {"setModifier", "INCREMENT"},
                                      {"score", score},
                                      {"metadata", name},
                                      {"expiresIn", 1209600000},
                                      {"userID", ""}};
        Post("/leaderboard/set/multi", {{"scores", {entry}}}, session);
    }

    CLeaderboardScreen* Board() { return Screens()->GetScreenRecursive<CLeaderboardScreen>("LeaderboardScreen"); }

    static void ExpectInside(const match_window::SDrawnBox& inner, const match_window::SDrawnBox& outer,
                             const std::string& what)
    {
        EXPECT_GE(inner.left, outer.left - 0.5f) << what << " sticks out on the left";
        EXPECT_LE(inner.right, outer.right + 0.5f) << what << " sticks out on the right";
        EXPECT_GE(inner.top, outer.top - 0.5f) << what << " sticks out at the top";
        EXPECT_LE(inner.bottom, outer.bottom + 0.5f) << what << " sticks out at the bottom";
    }
    static bool Apart(const match_window::SDrawnBox& a, const match_window::SDrawnBox& b)
    {
        return a.right <= b.left + 0.5f || b.right <= a.left + 0.5f || a.bottom <= b.top + 0.5f ||
               b.bottom <= a.top + 0.5f;
    }
    // The first child of a node of the given kind.
    template <typename T> static T* ChildOf(CBasePositionableObject& parent)
    {
        for (const CBasePositionableObject& child : parent.GetChildren())
        {
            if (auto* found = dynamic_cast<T*>(const_cast<CBasePositionableObject*>(&child)))
                return found;
        }
        return nullptr;
    }

private:
    int m_nonce = 0;
    int m_players = 0;
};
} // namespace

TEST_F(LeaderboardWindowTest, TheWorldTabListsThePlayersOnTheDoublesWeeklyBoard)
{
    PlayerWithWeeklyScore("Ann", 900);
    PlayerWithWeeklyScore("Bob", 500);
    PlayerWithWeeklyScore("Cleo", 120);
    ASSERT_TRUE(RunUntil(
        [this]
        {
            return Screens() != nullptr && Menu() != nullptr &&
                   Screens()->GetScreenRecursive("TQSplashScreen") == nullptr &&
                   Menu()->GetState() >= CMainMenuScreen::eMM_StartupTasks;
        },
        3000))
        << "the menu never came up";
    if (Menu()->GetState() == CMainMenuScreen::eMM_StartupTasks)
        Menu()->ForceState(CMainMenuScreen::eMM_TitleIntro);
    ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_Idle; }, 900))
        << "the menu never went idle: " << static_cast<int>(Menu()->GetState());
    // The idle menu asks for this week's board by itself.
    ASSERT_TRUE(
        RunUntilAnswered([this] { return NLeaderboard::GetLeaderboardInfo(Menu()->GetGamePointers()).m_bSuccess; }, 60))
        << "this week's board never came";

    // The player has been asked to sign in before: the board shows without the prompt over it.
    Menu()->GetGamePointers()->m_pPlayerProfile->SignInPromptShown = true;

    // 1. The side button opens the board.
    CBaseButton* button = nullptr;
    for (CBaseButton* candidate : Menu()->GetButtons())
    {
        if (candidate->GetName() == "Leaderboards")
            button = candidate;
    }
    ASSERT_NE(button, nullptr);
    ClickAt(*dynamic_cast<CBasePositionableObject*>(button));
    ASSERT_TRUE(RunUntil([this] { return Board() != nullptr; }, 600)) << "the leaderboard never opened";
    ASSERT_TRUE(RunUntilAnswered([this] { return Board()->GetSubState() == CLeaderboardScreen::eSS_Idle; }, 60))
        << "the board never finished loading: " << static_cast<int>(Board()->GetSubState());

    // 2. The three players of the double, best first.
    CLeaderboardScreen* board = Board();
    std::vector<std::string> names;
    for (CUIListItem* item : board->GetMainList()->GetItems())
    {
        if (auto* row = dynamic_cast<CLeaderboardUIListItem*>(item); row != nullptr && row->m_pNameText != nullptr)
            names.push_back(row->m_pNameText->GetText());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bob", "Cleo"}))
        << "error " << board->GetError() << ", message "
        << (board->GetMessageText() != nullptr ? board->GetMessageText()->GetText() : std::string());

    // 3. What the player sees.
    RunForGameSeconds(0.67, 400);
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    match_window::SaveScreenshot(frame, "leaderboard");
    ASSERT_FALSE(board->GetMainList()->GetItems().empty());
    // The first row's purple bar lies where the row stands.
    const CVec3 at = board->GetMainList()->GetItems().front()->GetAbsoluteXYZ();
    EXPECT_GT(match_window::ShareNear(frame, at.x - 100.0f, at.x + 100.0f, at.y - 5.0f, at.y + 5.0f,
                                      {{36, 6, 85}, {21, 1, 51}, {71, 12, 168}}),
              0.2)
        << "the first row is not drawn at " << at.x << ", " << at.y;

    // 4. Nothing runs past its frame or button.
    using match_window::DrawnBox;
    // The rewards label inside its button; BACK inside its art, beside its arrow.
    auto* rewards = board->GetRewardsLabel();
    ExpectInside(DrawnBox(*rewards), DrawnBox(*rewards->GetParent()), "\"" + rewards->GetText() + "\"");
    CBasePositionableObject* back = nullptr;
    for (CBaseButton* candidate : board->GetButtons())
    {
        if (candidate->GetName() == "Back")
            back = dynamic_cast<CBasePositionableObject*>(candidate);
    }
    ASSERT_NE(back, nullptr);
    auto* backLabel = ChildOf<CTextObject>(*back);
    ASSERT_NE(backLabel, nullptr);
    const match_window::SDrawnBox backBox = DrawnBox(*back);
    const match_window::SDrawnBox backText = DrawnBox(*backLabel);
    ExpectInside(backText, backBox, "\"BACK\"");
    // The art's left quarter holds its arrow; the word stands right of it.
    EXPECT_GT(backText.left, backBox.left + (backBox.right - backBox.left) * 0.27f) << "\"BACK\" runs into its arrow";

    // The week's countdown under the title, inside the header's frame and clear of the column
    // headings beneath it.
    CTextObject* countdown = board->GetCountdownText();
    ASSERT_NE(countdown, nullptr);
    EXPECT_NE(countdown->GetText().find("Ends in"), std::string::npos) << countdown->GetText();
    CBasePositionableObject* header = countdown->GetParent();
    ASSERT_NE(header, nullptr);
    const match_window::SDrawnBox clock = DrawnBox(*countdown);
    ExpectInside(clock, DrawnBox(*header), "the countdown");
    EXPECT_GE(clock.top, DrawnBox(*board->GetTitleText()).bottom - 0.5f) << "the countdown covers the title";
    int headings = 0;
    std::function<void(CBasePositionableObject&)> visit = [&](CBasePositionableObject& node)
    {
        for (const CBasePositionableObject& child : node.GetChildren())
        {
            auto& each = const_cast<CBasePositionableObject&>(child);
            if (auto* text = dynamic_cast<CTextObject*>(&each);
                text != nullptr && text != countdown &&
                (text->GetText() == "RANK" || text->GetText() == "PRIZE" || text->GetText() == "NAME"))
            {
                ++headings;
                EXPECT_TRUE(Apart(clock, DrawnBox(*text))) << "the countdown runs into " << text->GetText();
            }
            visit(each);
        }
    };
    visit(*header);
    EXPECT_EQ(headings, 3) << "the column headings were not found under the header";

    // The header's side plates stay under the outer tabs: nothing of them shows around a tab.
    CBasePositionableObject* headerArt = board->GetTitleText()->GetParent();
    ASSERT_NE(headerArt, nullptr);
    std::vector<CCompoundSprite*> plates;
    for (const CBasePositionableObject& child : headerArt->GetChildren())
    {
        if (auto* plate = dynamic_cast<CCompoundSprite*>(const_cast<CBasePositionableObject*>(&child)))
            plates.push_back(plate);
    }
    ASSERT_EQ(plates.size(), 2u) << "the header's two side plates were not found";
    for (CCompoundSprite* plate : plates)
    {
        const NLeaderboard::EType::Enum outer =
            plate->GetX() < 0.0f ? NLeaderboard::EType::WORLD : NLeaderboard::EType::LADDER_RATING;
        CSpriteChangeButton* tab = board->GetTabButton(outer);
        ASSERT_NE(tab, nullptr);
        ExpectInside(DrawnBox(*plate), DrawnBox(*tab), plate->GetX() < 0.0f ? "the left plate" : "the right plate");
    }

    // The band column: one row a band of the world board, each a badge, the first band's threshold
    // the score at its last rank (Ann's), the lower bands "-" while no one stands at their last rank;
    // all of it inside the column.
    CUIList* bands = board->GetBandList();
    std::vector<std::string> thresholds;
    for (CUIListItem* item : bands->GetItems())
    {
        CValueDisplay* value = ChildOf<CValueDisplay>(*item);
        ASSERT_NE(value, nullptr) << "a band row without its threshold";
        ASSERT_NE(value->GetText(), nullptr);
        thresholds.push_back(value->GetText()->GetText());
        EXPECT_GE(item->GetChildren().size(), 3u) << "band " << thresholds.size() << " has no badge";
    }
    EXPECT_EQ(thresholds, (std::vector<std::string>{"900", "-", "-"}));
    const match_window::SDrawnBox column = DrawnBox(*bands);
    EXPECT_GT(
        match_window::ShareNear(frame, column.left, column.left + 30.0f, column.top, column.bottom, {{71, 12, 168}}),
        0.01)
        << "no ladder stands in the band column";

    // The player's own row shows the player's whole name, clear of the score beside it.
    CLeaderboardUIListItem* own = board->GetOwnRow();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->m_pNameText, nullptr);
    const std::string name = Menu()->GetGamePointers()->m_pPlayerProfile->GetName();
    EXPECT_EQ(own->m_pNameText->GetText(), name);
    ASSERT_NE(own->m_pScoreValue, nullptr);
    EXPECT_LE(DrawnBox(*own->m_pNameText).right, DrawnBox(*own->m_pScoreValue).left + 0.5f)
        << "\"" << name << "\" runs into the score";
    ExpectInside(DrawnBox(*own->m_pNameText), DrawnBox(*own), "the own row's name");
}
