// In the real window: the tournament browser in join mode, opened from the main menu, shows its
// header and a first page of tournament cards, a club card with its rules' icon; and over the
// services double with the shipped settings, the browser's view list shows a running heat of the
// season's open in the season's theme.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentSearch.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Objects/UserInterface/Tournament/TournamentCardListItem.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSelectScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSelectScreenData.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/MenuWindowFixture.h"
#include "tests/platform/Linux/ServicesWindowFixture.h"
#include "tests/platform/Linux/TournamentWindowFixture.h"
#include "tests/services/SignedPost.h"

namespace
{
using tournament_window::CTournamentWindowFixture;

class TournamentBrowseWindowTest : public CTournamentWindowFixture
{
};

// The double as ./run starts it, publishing the shipped settings, with eight other players who
// entered the season's open through its own routes.
class TournamentBrowseOnTheDoubleWindowTest : public match_window::CServicesWindowFixture
{
protected:
    std::vector<std::string> ServicesArguments() const override { return ShippedSettingsArguments(); }

    std::pair<int, nlohmann::json> Post(const std::string& path, const nlohmann::json& data,
                                        const std::string& session = std::string())
    {
        return PostSignedToDouble(services.HttpPort(), path, data, KESH5_SIGNING_KEY,
                                  "browse-" + std::to_string(++m_nonce), session, KESH5_APP_ID, KESH5_SKU_ID);
    }

    // A new account that enters the open at its price, paid from tokens its rewards gave it.
    void EnterTheOpen(const std::string& name)
    {
        const std::string id = std::to_string(8810000 + ++m_players);
        const nlohmann::json identity = {{"identifier", id}, {"confirmation", "browse-" + id}};
        nlohmann::json create = identity;
        create["username"] = name;
        ASSERT_EQ(Post("/user/create/steam", create).first, 200);
        const auto [status, login] = Post("/user/login/steam", identity);
        ASSERT_EQ(status, 200);
        const std::string player = login["user"]["brapiID"].get<std::string>();
        ASSERT_NO_FATAL_FAILURE(GrantOnTheDouble(player, "BR_OPEN", "Tokens", 5));
        const auto [joined, reply] =
            Post("/tournament/season/open/join",
                 {{"seasonID", "OpenSeason1"}, {"openID", "Open1"}, {"rank", 64}, {"maxPercentPlayers", 100}},
                 login["session"]["sessionID"].get<std::string>());
        ASSERT_EQ(joined, 200) << reply.dump();
        ASSERT_EQ(reply.value("success", false), true) << reply.dump();
    }

    // Lets the screen settle for that long on the game's clock, then presents a frame and saves it
    // under the name (call through ASSERT_NO_FATAL_FAILURE).
    void Shoot(const std::string& name, std::vector<unsigned char>& frame, double settleSeconds)
    {
        RunForGameSeconds(settleSeconds, static_cast<int>(settleSeconds * 600.0) + 1);
        view.AskForFrame();
        ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
        match_window::SaveScreenshot(frame, name);
    }

private:
    int m_nonce = 0;
    int m_players = 0;
};
} // namespace

TEST_F(TournamentBrowseWindowTest, TheJoinListShowsItsHeaderAndCards)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());

    // The menu's own buttons make way, as they do when the hub opens the browser.
    Menu()->ChangeState(CMainMenuScreen::eMM_LeaveMenu);
    RunForGameSeconds(1.0, 600);
    STournamentSelectScreenData data;
    CQuibsBaseScreen* created =
        GetScreenForParadigm("TournamentSelectScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
    ASSERT_NE(created, nullptr);
    Menu()->Load(created, &data, -1.0f, 0);
    auto* screen = dynamic_cast<CTournamentSelectScreen*>(created);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunUntil([&] { return screen->GetState() == CTournamentSelectScreen::State_Waiting; }, 600))
        << "the browser never asked for its first page";

    // The index is not reachable here: its request is dropped and a page is handed in.
    if (CTournamentSearch* search = Menu()->GetGamePointers()->m_pTournamentSearch)
        search->CancelRequests();
    CTournamentSelectScreen::tSummaries page;
    const char* creators[] = {"Ann", "Bob", "Cleo the Magnificent Tactician", "Dan", "Eve", "Fay", "Gus"};
    for (int i = 0; i < 7; ++i)
    {
        auto summary = std::make_shared<Tournament::STournamentPublicData>("T" + std::to_string(i));
        summary->creator = "c" + std::to_string(i);
        summary->creatorName = creators[i];
        summary->startAt = static_cast<uint64_t>(BRManager::GetTimeMS()) + 600000 * static_cast<uint64_t>(i + 1);
        summary->playerCount = 1 + i % 3;
        summary->maxPlayerCount = 8;
        summary->roundLimit = 30;
        summary->mapsPerGame = i % 2 == 0 ? 1 : 3;
        summary->gameMode = i % 3 == 1 ? GM_Defense : (i % 3 == 2 ? GM_CardBattle : GM_Assault);
        // A club card of two rules, with towers held back.
        summary->ruleSet = i == 2 ? "Speed_Bananza" : "";
        summary->restrictedTowerMask = i == 2 ? 6 : 0;
        page.push_back(summary);
    }
    screen->TournamentSearchResults(page);
    ASSERT_TRUE(RunUntil([&] { return screen->GetState() == CTournamentSelectScreen::State_Ready; }, 600))
        << "the list never came in";
    EXPECT_EQ(screen->CountCards(), 7u);

    // The first card's paper (the lobby's "notes_mid") lies below the header, left of centre. Its
    // sheet comes from the loader thread, which a busy machine slows: the frames go on until it
    // is drawn, within a bound.
    std::vector<unsigned char> frame;
    CUIListItem* first = screen->GetList()->GetItems().front();
    CVec3 at;
    double paper = 0.0;
    for (int shot = 0; shot < 20 && paper <= 0.3; ++shot)
    {
        ASSERT_NO_FATAL_FAILURE(Shoot("tournament_browse", frame, 0.5));
        at = first->GetAbsoluteXYZ();
        paper = match_window::ShareNear(frame, at.x - 60.0f, at.x + 60.0f, at.y + 20.0f, at.y + 40.0f,
                                        {{0xf8, 0xf2, 0xde}});
    }
    EXPECT_GT(paper, 0.3) << "the first card is not drawn at " << at.x << ", " << at.y;

    // "FILTER: ANY" inside its button, and the title clear of the button.
    CTextObject* label = screen->GetFilterLabel();
    ASSERT_NE(label, nullptr);
    auto* button = dynamic_cast<CBasePositionableObject*>(label->GetParent());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(label->GetText(), "FILTER: ANY");
    const float labelWidth = label->GetW() * button->GetScale().x;
    EXPECT_LE(labelWidth, button->GetW()) << "the filter's label runs past its button";
    CTextObject* title = screen->GetTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_LE(button->GetX() + button->GetW() * 0.5f, title->GetX() - title->GetW() * 0.5f)
        << "the title runs under the filter button";

    // As laid out on screen: the label lies on the button's picture, and the club card shows its
    // first rule's icon and the held-back towers' sign inside the card.
    ASSERT_NO_FATAL_FAILURE(Shoot("tournament_browse_club", frame, 1.0 / 60));
    auto* club = dynamic_cast<CTournamentCardListItem*>(screen->GetList()->GetItems()[2]);
    ASSERT_NE(club, nullptr);
    CTextureManager* textures = Menu()->GetGamePointers()->m_pTextureManager;
    ASSERT_NE(textures, nullptr);
    const auto inside = [](const match_window::SDrawnBox& outer, const match_window::SDrawnBox& inner)
    {
        return inner.left >= outer.left - 0.5f && inner.right <= outer.right + 0.5f && inner.top >= outer.top - 0.5f &&
               inner.bottom <= outer.bottom + 0.5f && inner.right > inner.left;
    };
    EXPECT_TRUE(inside(match_window::DrawnBox(*button), match_window::DrawnBox(*label)))
        << "the filter's label runs past its button";
    CSprite* rules = club->GetRightIcon();
    CSprite* restricted = club->GetRestrictedIcon();
    ASSERT_NE(rules, nullptr);
    ASSERT_NE(restricted, nullptr);
    EXPECT_TRUE(rules->m_bVisible);
    EXPECT_EQ(rules->GetSpriteInfoStruct(), textures->GetSpriteInfoPtr("rule_icons", "rulesIcon_Speed"));
    EXPECT_TRUE(restricted->m_bVisible);
    EXPECT_EQ(restricted->GetSpriteInfoStruct(), textures->GetSpriteInfoPtr("rule_icons", "restricted_tower_icon"));
    const match_window::SDrawnBox card = match_window::DrawnBox(*club);
    EXPECT_TRUE(inside(card, match_window::DrawnBox(*rules))) << "the rules icon lies outside its card";
    EXPECT_TRUE(inside(card, match_window::DrawnBox(*restricted)))
        << "the held-back towers' sign lies outside its card";

    // The held-back towers' sign clear of every line it stands beside, and the cut name clear of the
    // icons at its bar's ends.
    const auto apart = [](const match_window::SDrawnBox& a, const match_window::SDrawnBox& b)
    { return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top; };
    const match_window::SDrawnBox sign = match_window::DrawnBox(*restricted);
    for (size_t k = 0; k < 5; ++k)
    {
        CTextObject* line = club->GetInfoLine(k);
        ASSERT_NE(line, nullptr);
        if (!line->m_bVisible || line->GetText().empty())
            continue;
        EXPECT_TRUE(apart(sign, match_window::DrawnBox(*line)))
            << "the held-back towers' sign lies over \"" << line->GetText() << "\"";
    }
    CTextObject* name = club->GetTitleText();
    ASSERT_NE(name, nullptr);
    EXPECT_NE(name->GetText(), creators[2]) << "the long name is cut";
    EXPECT_EQ(name->GetText().substr(name->GetText().size() - 3), "...");
    const match_window::SDrawnBox nameBox = match_window::DrawnBox(*name);
    EXPECT_GE(match_window::DrawnBox(*rules).left - nameBox.right, 2.0f) << "the cut name touches the rules icon";
    EXPECT_GE(nameBox.left - match_window::DrawnBox(*club->GetLeftIcon()).right, 2.0f)
        << "the cut name touches the mode icon";
}

// A card of the shipped season's open wears its theme: the panel and title bar of the season's
// sheet, drawn as the theme's dark paper where a plain card shows the lobby's light one.
TEST_F(TournamentBrowseWindowTest, AnOpensCardWearsItsSeasonsTheme)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    CGameSystemPointers* pointers = Menu()->GetGamePointers();
    ASSERT_NE(pointers->m_pTournamentSeasonData, nullptr);
    const TournamentSeason::COpenData open = pointers->m_pTournamentSeasonData->GetOpenData("Open1");
    ASSERT_TRUE(pointers->m_pTournamentSeasonData->GetSeasonData(open.seasonId).IsValid())
        << "the shipped settings hold no season with the open \"Open1\"";

    Menu()->ChangeState(CMainMenuScreen::eMM_LeaveMenu);
    RunForGameSeconds(1.0, 600);
    STournamentSelectScreenData data;
    CQuibsBaseScreen* created = GetScreenForParadigm("TournamentSelectScreen", UIParadigm_Tablet, pointers);
    ASSERT_NE(created, nullptr);
    Menu()->Load(created, &data, -1.0f, 0);
    auto* screen = dynamic_cast<CTournamentSelectScreen*>(created);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunUntil([&] { return screen->GetState() == CTournamentSelectScreen::State_Waiting; }, 600))
        << "the browser never asked for its first page";
    if (CTournamentSearch* search = pointers->m_pTournamentSearch)
        search->CancelRequests();

    // The open's qualifier beside two ordinary tournaments.
    CTournamentSelectScreen::tSummaries page;
    for (int i = 0; i < 3; ++i)
    {
        auto summary = std::make_shared<Tournament::STournamentPublicData>("T" + std::to_string(i));
        summary->creator = "c" + std::to_string(i);
        summary->creatorName = "Host " + std::to_string(i);
        summary->startAt = static_cast<uint64_t>(BRManager::GetTimeMS()) + 600000;
        summary->playerCount = 3;
        summary->maxPlayerCount = 8;
        summary->roundLimit = 30;
        summary->mapsPerGame = 1;
        if (i == 1)
        {
            summary->open.openId = "Open1";
            summary->open.seasonId = open.seasonId;
            summary->open.stage = 0;
            summary->open.index = 5;
            summary->open.groupSize = 4;
        }
        page.push_back(summary);
    }
    screen->TournamentSearchResults(page);
    ASSERT_TRUE(RunUntil([&] { return screen->GetState() == CTournamentSelectScreen::State_Ready; }, 600))
        << "the list never came in";
    auto* themed = dynamic_cast<CTournamentCardListItem*>(screen->GetList()->GetItems()[1]);
    auto* plain = dynamic_cast<CTournamentCardListItem*>(screen->GetList()->GetItems()[0]);
    ASSERT_NE(themed, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(themed->GetThemeSheet(), "br_open_ui_1");
    EXPECT_EQ(themed->GetTitleText()->GetText(), "BR OPEN 1");
    ASSERT_NE(themed->GetInfoLine(0), nullptr);
    EXPECT_EQ(themed->GetInfoLine(0)->GetText(), "Group 2 - Heat 2") << "the open line lacks its stage";
    EXPECT_TRUE(plain->GetThemeSheet().empty());

    // The theme's paper ("panel_mid") on the open's card, the lobby's on its neighbour. The theme's
    // sheet comes from the loader thread: the frames go on until it is drawn, within a bound.
    std::vector<unsigned char> frame;
    double dark = 0.0;
    double light = 0.0;
    for (int shot = 0; shot < 20 && dark <= 0.3; ++shot)
    {
        ASSERT_NO_FATAL_FAILURE(Shoot("tournament_browse_open", frame, 0.5));
        const CVec3 at = themed->GetAbsoluteXYZ();
        dark = match_window::ShareNear(frame, at.x - 60.0f, at.x + 60.0f, at.y + 20.0f, at.y + 40.0f,
                                       {{0x1d, 0x2b, 0x48}});
        const CVec3 beside = plain->GetAbsoluteXYZ();
        light = match_window::ShareNear(frame, beside.x - 60.0f, beside.x + 60.0f, beside.y + 20.0f, beside.y + 40.0f,
                                        {{0xf8, 0xf2, 0xde}});
    }
    EXPECT_GT(dark, 0.3) << "the open's card is not drawn in its theme";
    const match_window::SDrawnBox card = match_window::DrawnBox(*themed);
    for (size_t k = 0; k < 5; ++k)
    {
        CTextObject* line = themed->GetInfoLine(k);
        ASSERT_NE(line, nullptr);
        if (!line->m_bVisible || line->GetText().empty())
            continue;
        EXPECT_LE(match_window::DrawnBox(*line).right, card.right + 0.5f)
            << "\"" << line->GetText() << "\" runs past the open's card";
    }
    EXPECT_GT(light, 0.3) << "the plain card beside it lost the lobby's paper";
}

// The open's first heat filled by its eight entrants starts, and the browser's view list (its Live
// category, as the hub's VIEW button opens it) finds it by the game's own search: its card wears
// the season's theme, named by the open and its place, and no card's text runs past it.
TEST_F(TournamentBrowseOnTheDoubleWindowTest, TheViewListShowsAStartedHeatOfTheOpenInItsSeasonsTheme)
{
    for (int i = 0; i < 8; ++i)
        ASSERT_NO_FATAL_FAILURE(EnterTheOpen("Entrant " + std::to_string(i + 1)));
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    // The list takes tournaments started before the current minute: the heat started as the eighth
    // entered, so the game's clock passes into the next minute first.
    const uint64_t started = static_cast<uint64_t>(BRManager::GetTimeMS());
    TestDeadline::StretchForTheRunningTest(2);
    ASSERT_TRUE(
        RunUntilAnswered([&] { return static_cast<uint64_t>(BRManager::GetTimeMS()) / 60000 > started / 60000; }, 90));
    CGameSystemPointers* pointers = Menu()->GetGamePointers();
    Menu()->ChangeState(CMainMenuScreen::eMM_LeaveMenu);
    RunForGameSeconds(1.0, 600);
    STournamentSelectScreenData data;
    data.viewOnly = true;
    data.returnScreen = "TournamentsMenuScreen";
    CQuibsBaseScreen* created = GetScreenForParadigm("TournamentSelectScreen", UIParadigm_Tablet, pointers);
    ASSERT_NE(created, nullptr);
    Menu()->Load(created, &data, -1.0f, 0);
    auto* screen = dynamic_cast<CTournamentSelectScreen*>(created);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunUntilAnswered([&] { return screen->GetState() == CTournamentSelectScreen::State_Ready; }, 60))
        << "the list never came in";
    ASSERT_EQ(screen->CountCards(), 1u) << "the started heat, alone";
    auto* card = dynamic_cast<CTournamentCardListItem*>(screen->GetList()->GetItems().front());
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->GetSummary(), nullptr);
    EXPECT_EQ(card->GetSummary()->open.openId, "Open1");
    EXPECT_EQ(card->GetSummary()->playerCount, 8);
    EXPECT_EQ(card->GetThemeSheet(), "br_open_ui_1");
    EXPECT_EQ(card->GetTitleText()->GetText(), "BR OPEN 1");
    ASSERT_NE(card->GetInfoLine(0), nullptr);
    EXPECT_EQ(card->GetInfoLine(0)->GetText(), "Group 1 - Heat 1");

    // Drawn in the theme's dark paper, its lines inside it, none over another.
    std::vector<unsigned char> frame;
    double dark = 0.0;
    for (int shot = 0; shot < 20 && dark <= 0.3; ++shot)
    {
        ASSERT_NO_FATAL_FAILURE(Shoot("tournament_browse_open_on_the_double", frame, 0.5));
        const CVec3 at = card->GetAbsoluteXYZ();
        dark = match_window::ShareNear(frame, at.x - 60.0f, at.x + 60.0f, at.y + 20.0f, at.y + 40.0f,
                                       {{0x1d, 0x2b, 0x48}});
    }
    EXPECT_GT(dark, 0.3) << "the heat's card is not drawn in its theme";
    // The list's backdrop is near that paper too: the theme's gold edge down the card's right side
    // is what no backdrop shows.
    const match_window::SDrawnBox box = match_window::DrawnBox(*card);
    EXPECT_GT(match_window::ShareNear(frame, box.right - 5.0f, box.right, box.top + 15.0f, box.bottom - 15.0f,
                                      {{0xe0, 0xb8, 0x4a}}),
              0.3)
        << "the heat's card lacks its theme's edge";
    std::vector<match_window::SDrawnBox> lines;
    // The card lies below the category row it hangs under.
    auto* live = dynamic_cast<CBasePositionableObject*>(screen->GetButton("category_live"));
    ASSERT_NE(live, nullptr);
    ASSERT_NE(live->GetParent(), nullptr);
    std::vector<const CTextObject*> categories;
    match_window::CollectTexts(live->GetParent(), categories);
    EXPECT_EQ(categories.size(), 5u);
    for (const CTextObject* category : categories)
        EXPECT_GE(box.top, match_window::DrawnBox(const_cast<CTextObject&>(*category)).bottom - 0.5f)
            << "the card lies over \"" << category->GetText() << "\"";
    for (size_t k = 0; k < 5; ++k)
    {
        CTextObject* line = card->GetInfoLine(k);
        ASSERT_NE(line, nullptr);
        if (!line->m_bVisible || line->GetText().empty())
            continue;
        const match_window::SDrawnBox drawn = match_window::DrawnBox(*line);
        EXPECT_LE(drawn.right, box.right + 0.5f) << "\"" << line->GetText() << "\" runs past the card";
        for (const match_window::SDrawnBox& other : lines)
            EXPECT_TRUE(drawn.top >= other.bottom - 0.5f || drawn.bottom <= other.top + 0.5f)
                << "\"" << line->GetText() << "\" lies over another line";
        lines.push_back(drawn);
    }
}
