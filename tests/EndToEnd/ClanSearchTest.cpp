// Two players on one machine, each through the real program's own window on an X server of its
// own, against one services double: ann opens the clans from the menu, accepts the terms, and
// founds a clan through the creator (its name typed on the keyboard, its symbol saved, the price
// the double publishes paid in medallions, and her profile joins it); bob, on his own machine, opens the clans,
// searches for a name no clan has and is told so, then searches for ann's clan by its name and finds it listed.
// Around it, ann's two profiles: her first sign-in makes a new account, which takes the device's
// signed-out profile into its own folder; at the end her device forgets the session, she plays
// signed out (a new profile at the root) and signs back into her account, and each profile keeps
// what it held: the clan in the account's, none in the signed-out one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "tests/EndToEnd/DesignLayout.h"
#include "tests/EndToEnd/Driver.h"
#include "tests/EndToEnd/PlayerMachine.h"
#include "tests/Support/TempDir.h"
#include "tests/services/ServicesDouble.h"

using namespace e2e;
using namespace std::chrono_literals;

namespace
{
constexpr const char* kClanName = "Keepers";
constexpr const char* kNoSuchClan = "Nobody";
constexpr int kClanPrice = 0;
constexpr int kMarkRenewedAfter = 10;
constexpr int kMarkLasts = 15;

// Where the clan screens put what the players press, from the screens' own layout: the side
// buttons of the menu stand 2 points in from the right edge, CLANS 125 points above the bottom;
// the popups (terms, creator) are centred on the clans panel, which is never smaller than
// 360 × 240 points; the clan list's columns hang 70 points below the top edge.
constexpr float kSideButtonInFromRight = 2.0f;
constexpr float kClansAboveBottom = 125.0f;
constexpr float kPopupMinimumWidth = 360.0f;
constexpr float kPopupMinimumHeight = 240.0f;
constexpr float kListColumnsTop = 70.0f;

// The pack's server settings with the clan's price at what a new player holds: a new profile
// has no medallions, and earning them takes won matches. The online mark lasts 15 s, renewed
// every 10 s: the mark of ann's ended program has lapsed by the time she signs in again (with
// the pack's 3 minutes the double would still count that program online, and rightly hold her).
// Written where the double reads it.
bool WriteClanSettings(const std::filesystem::path& path, std::string* error)
{
    return WritePackSettings(
        path,
        [](nlohmann::json& settings, std::string* why)
        {
            if (!settings.contains("guildSettings") || !settings["guildSettings"].is_object() ||
                !settings.contains("always_online") || !settings["always_online"].is_object())
            {
                *why = "the pack's server settings have no clan or online-mark settings";
                return false;
            }
            settings["guildSettings"]["CostToCreateGuild"] = kClanPrice;
            settings["always_online"]["mark_timer_seconds"] = kMarkRenewedAfter;
            settings["always_online"]["mark_duration_seconds"] = kMarkLasts;
            return true;
        },
        error);
}

// Whether a saved profile records the tutorial as played: bit 27 of the tips seen.
bool TutorialPlayed(const std::filesystem::path& file)
{
    const std::optional<uint64_t> tips = SavedCount(file, "TipsSeen");
    return tips.has_value() && (*tips & (uint64_t{1} << 27)) != 0;
}

// Whether a saved profile names the clan (its id is a text of its own in the record).
bool NamesClan(const std::filesystem::path& file, const std::string& clanId)
{
    const std::optional<std::string> saved = SavedProfileText(file);
    return saved && saved->find("\"" + clanId + "\"") != std::string::npos;
}

std::optional<SSize> ClansPanel(const CDesignLayout& layout)
{
    const std::optional<SSize> art = layout.CompoundSize("Clans/clans_popup.json");
    if (!art)
        return std::nullopt;
    return SSize{std::max(art->w, kPopupMinimumWidth), std::max(art->h, kPopupMinimumHeight)};
}

class ClanSearch : public ::testing::Test
{
protected:
    bool StartWorld()
    {
        const std::filesystem::path settings = m_World.Path() / "ClanSettings.json";
        std::string error;
        if (!WriteClanSettings(settings, &error))
        {
            ADD_FAILURE() << error;
            return false;
        }
        return StartTwoPlayerWorld(m_World.Path(), settings, "clan-search", m_Services, m_Layout, m_pPlayers, m_pRoads);
    }

    std::optional<SRGB> Colour(const std::string& sheet, const std::string& cell)
    {
        const std::optional<std::string> fill = m_Layout.CellColour(sheet, cell);
        return fill ? ParseColour(*fill) : std::nullopt;
    }

    // Clicks the spot until its art turns from one colour to another (a tick box ticked).
    bool ClickUntilColour(CPlayerMachine& player, const std::string& step, SPoint at, const SRGB& before,
                          const SRGB& after)
    {
        Clock::time_point clicked{};
        return m_pPlayers->Step(step, kLongestStep,
                                [&](std::string& why)
                                {
                                    std::string shown;
                                    if (m_pRoads->Shown(player, at, after, shown))
                                        return true;
                                    why = shown;
                                    if (Clock::now() - clicked < 3s || !m_pRoads->Shown(player, at, before, shown))
                                        return false;
                                    player.ClickDesign(at, &why);
                                    clicked = Clock::now();
                                    return false;
                                });
    }

    // The menu's CLANS, the terms with an age band and the consent ticked, ENTER, and the list
    // with its explanation read and closed.
    bool EnterClans(CPlayerMachine& player)
    {
        const std::optional<SSize> side = m_Layout.CellSize("lobby_screen", "side_button");
        const std::optional<SRGB> sideColour = Colour("lobby_screen", "side_button");
        const std::optional<SSize> panel = ClansPanel(m_Layout);
        const std::optional<SRGB> boxOff = Colour("clans_sheet", "clans_tick_box_off");
        const std::optional<SRGB> boxOn = Colour("clans_sheet", "clans_tick_box_on");
        const std::optional<SRGB> enterColour = Colour("clans_sheet", "clans_bottom_button");
        if (!side || !sideColour || !panel || !boxOff || !boxOn || !enterColour)
        {
            ADD_FAILURE() << "the clan screens' art is not in the content sources";
            return false;
        }
        // Left of the clan icon, above the label: the button's own colour.
        const SPoint clans{kDesignWidth - kSideButtonInFromRight - side->w + 10.0f,
                           kDesignHeight - kClansAboveBottom - 5.0f};
        const size_t before = player.Log().Lines().size();
        if (!m_pRoads->ClickWhenShown(player, player.Name() + ": CLANS opens the clan terms", clans, *sideColour,
                                      "(GuildTOCScreen)", before))
            return false;
        // The terms' form, once the country is known: the older age band, then the consent.
        const float top = kDesignHeight / 2.0f - panel->h / 2.0f;
        const SPoint olderBand{kDesignWidth / 2.0f - 50.0f, top + 55.0f};
        const SPoint consent{kDesignWidth / 2.0f - 50.0f, top + 110.0f};
        const SPoint enter{kDesignWidth / 2.0f, kDesignHeight / 2.0f + panel->h / 2.0f - 42.0f};
        if (!ClickUntilColour(player, player.Name() + ": the older age band ticked", olderBand, *boxOff, *boxOn) ||
            !ClickUntilColour(player, player.Name() + ": the terms accepted", consent, *boxOff, *boxOn))
            return false;
        const size_t entered = player.Log().Lines().size();
        if (!m_pRoads->ClickWhenShown(player, player.Name() + ": ENTER CLANS opens the clan list", enter, *enterColour,
                                      "(GuildListScreen)", entered))
            return false;
        return m_pRoads->CloseAlert(player, player.Name() + ": how clans work, read and closed", entered);
    }

    CTempDir m_World;
    CServicesDouble m_Services;
    const CDesignLayout m_Layout{std::filesystem::path(KESH5_SOURCE_DIR) / "content", KESH5_RESOURCE_DIR};
    std::unique_ptr<CTwoPlayers> m_pPlayers;
    std::unique_ptr<CPlayerRoads> m_pRoads;
};
} // namespace

TEST_F(ClanSearch, AClanFoundedThroughTheCreatorIsFoundByAnotherPlayersSearch)
{
    ASSERT_TRUE(StartWorld());
    CTwoPlayers& players = *m_pPlayers;
    CPlayerMachine& ann = players.ann;
    CPlayerMachine& bob = players.bob;
    // Ann's signed-out profile records the tutorial at the root; her new account takes it into its
    // own folder (the root's save, and its temporary and previous copies, go with it).
    ASSERT_TRUE(m_pRoads->LeaveTheTutorial(ann));
    ASSERT_TRUE(players.Step("ann's signed-out profile records the tutorial", 30s,
                             [&](std::string& why)
                             {
                                 why = "no tutorial played in " + RootProfilePath(ann).string();
                                 return TutorialPlayed(RootProfilePath(ann));
                             }));
    const size_t signedIn = ann.Log().Lines().size();
    ASSERT_TRUE(m_pRoads->SignIn(ann));
    EXPECT_TRUE(
        ann.Log().Find("Login: BRSessionStateOpenNewUser, the profile in its account's folder", signedIn).has_value())
        << "ann's first sign-in was not a new account's" << Join(ann.Log().LastLines(25));
    const std::filesystem::path annAccount = ProfilePath(ann);
    ASSERT_NE(annAccount, RootProfilePath(ann)) << "no account folder holds ann's profile";
    EXPECT_TRUE(TutorialPlayed(annAccount)) << "ann's account did not take the signed-out profile";
    for (const char* moved : {"Profile.save", "TempProfile.save", "OldProfile.save"})
        EXPECT_FALSE(std::filesystem::exists(ann.DataFolder() / moved)) << moved << " stayed at the root";
    ASSERT_TRUE(m_pRoads->LeaveTheTutorial(bob));
    ASSERT_TRUE(m_pRoads->SignIn(bob));
    const std::optional<uint64_t> medallions = SavedCount(ann, "Medallions");
    ASSERT_TRUE(medallions.has_value()) << "ann's saved profile counts no medallions";
    ASSERT_GE(*medallions, static_cast<uint64_t>(kClanPrice)) << "ann cannot pay for a clan";

    // Ann: the clans, CREATE CLAN, the creator.
    ASSERT_TRUE(EnterClans(ann));
    const std::optional<SRGB> columnButton = Colour("clans_sheet", "clans_side_button");
    const std::optional<SRGB> createColour = Colour("clans_sheet", "clans_bottom_button");
    const std::optional<SSize> panel = ClansPanel(m_Layout);
    ASSERT_TRUE(columnButton && createColour && panel);
    // CREATE CLAN stands beside SEARCH in the right column's row, 10 points apart.
    const std::optional<SSize> columnArt = m_Layout.CellSize("clans_sheet", "clans_side_button");
    ASSERT_TRUE(columnArt.has_value());
    const SPoint createClan{kDesignWidth - 60.0f - columnArt->w - 10.0f, kListColumnsTop + 25.0f};
    size_t before = ann.Log().Lines().size();
    ASSERT_TRUE(m_pRoads->ClickWhenShown(ann, "ann: CREATE CLAN opens the creator", createClan, *columnButton,
                                         "(GuildCreateScreen)", before));

    // The creator's rows: the name field right of its label, the symbol below; the create buttons
    // on the panel's lower edge.
    const float labelX = kDesignWidth / 2.0f - panel->w / 2.0f + 20.0f;
    const float fieldX = labelX + 110.0f;
    const float top = kDesignHeight / 2.0f - panel->h / 2.0f;
    const SPoint nameField{fieldX + 100.0f, top + 45.0f};
    before = ann.Log().Lines().size();
    ASSERT_TRUE(m_pRoads->TypeInto(ann, "ann: the clan's name typed", nameField, kClanName));
    ASSERT_TRUE(players.Step(
        "ann: the double accepts the clan's name", kLongestStep,
        [&](std::string& why) {
            return Logged(ann, std::string("Clan creation: the name \"") + kClanName + "\" is accepted", before, why);
        }));

    // Her symbol: the creator opens from the symbol's square and SAVE keeps it.
    const SPoint symbol{fieldX + 35.0f, top + 145.0f};
    const std::optional<SSize> saveArt = m_Layout.CompoundSize("Lobby Screen/ready_button_active.json");
    ASSERT_TRUE(saveArt.has_value());
    before = ann.Log().Lines().size();
    Clock::time_point acted{};
    ASSERT_TRUE(players.Step(
        "ann: the symbol creator opened and her symbol saved", kLongestStep,
        [&](std::string& why)
        {
            const size_t lines = CountLogged(ann, "(GuildSymbolCreatorScreen)", before);
            if (lines >= 2)
                return true;
            why = "the symbol creator logged " + std::to_string(lines) + " times";
            if (Clock::now() - acted < 4s)
                return false;
            acted = Clock::now();
            // SAVE stands in the lower right corner, 60 and 30 points in.
            ann.ClickDesign(lines == 0 ? symbol : SPoint{kDesignWidth - 60.0f, kDesignHeight - 30.0f}, &why);
            return false;
        }));

    // CREATE CLAN for medallions: the left one of the panel's lower edge when the store offers
    // a second.
    before = ann.Log().Lines().size();
    acted = {};
    size_t created = 0;
    ASSERT_TRUE(players.Step(
        "ann: CREATE CLAN founds the clan", kLongestStep,
        [&](std::string& why)
        {
            if (Logged(ann, std::string("Clan creation: \"") + kClanName + "\" created as ", before, why, &created))
                return true;
            if (Clock::now() - acted < 5s)
                return false;
            const SWindowMapping* mapping = ann.Mapping();
            SImage frame;
            if (mapping == nullptr || !ann.Display().Capture(frame))
                return false;
            const float edge = kDesignHeight / 2.0f + panel->h / 2.0f;
            const int least = mapping->Pixels(50.0f);
            const std::optional<SPixel> button =
                CentreOfColour(frame, mapping->X(kDesignWidth / 2.0f - 150.0f), mapping->Y(edge - 20.0f),
                               mapping->X(kDesignWidth / 2.0f + 1.0f), mapping->Y(edge + 20.0f), *createColour, least);
            if (!button)
            {
                why += "; no CREATE CLAN on the creator's lower edge";
                return false;
            }
            acted = Clock::now();
            Click(ann.Display().Name(), button->x, button->y, &why);
            return false;
        }));
    ASSERT_TRUE(players.Step("ann: her clan's hub", kLongestStep,
                             [&](std::string& why) { return Logged(ann, "(GuildInfoScreen)", created, why); }));
    // Her profile is saved in the clan, the price paid.
    const std::string& founded = ann.Log().Lines()[created];
    const std::string clanId = founded.substr(founded.find(" created as ") + std::string(" created as ").size());
    ASSERT_FALSE(clanId.empty()) << founded;
    EXPECT_TRUE(players.Step("ann's profile saved in her clan", 30s,
                             [&](std::string& why)
                             {
                                 const std::optional<std::string> saved = SavedProfileText(ProfilePath(ann));
                                 why = "ann's saved profile does not name the clan " + clanId;
                                 return saved && saved->find("\"" + clanId + "\"") != std::string::npos;
                             }));
    EXPECT_EQ(SavedCount(ann, "Medallions"), std::optional<uint64_t>(*medallions - kClanPrice));

    // Bob: the clans; a name no clan has finds nothing, ann's clan's name finds it.
    ASSERT_TRUE(EnterClans(bob));
    const SPoint searchField{120.0f + (kDesignWidth - 26.0f - 322.0f) / 2.0f, kListColumnsTop + 25.0f};
    before = bob.Log().Lines().size();
    ASSERT_TRUE(m_pRoads->TypeInto(bob, "bob: a name no clan has typed into the search", searchField, kNoSuchClan));
    ASSERT_TRUE(players.Step("bob: the search finds no clan", kLongestStep,
                             [&](std::string& why)
                             {
                                 size_t searched = 0;
                                 return Logged(bob, std::string("Clan list: searching for \"") + kNoSuchClan + "\"",
                                               before, why, &searched) &&
                                        Logged(bob, "Clan list: no clans found", searched, why);
                             }));
    // The field still holds the last search: emptied key by key before the clan's name goes in.
    before = bob.Log().Lines().size();
    ASSERT_TRUE(m_pRoads->TypeInto(bob, "bob: ann's clan's name typed into the search", searchField, kClanName,
                                   std::string(kNoSuchClan).size()));
    size_t listed = 0;
    ASSERT_TRUE(players.Step("bob: the search lists ann's clan", kLongestStep,
                             [&](std::string& why)
                             {
                                 size_t searched = 0;
                                 return Logged(bob, std::string("Clan list: searching for \"") + kClanName + "\"",
                                               before, why, &searched) &&
                                        Logged(bob, "Clan list: 1 clans listed: ", searched, why, &listed);
                             }));
    EXPECT_NE(bob.Log().Lines()[listed].find(std::string("\"") + kClanName + "\""), std::string::npos)
        << bob.Log().Lines()[listed];

    // Ann's device forgets her session (the game has no sign-out of its own): it starts signed
    // out, on a new profile at the root, while her account's profile waits in its folder.
    ASSERT_TRUE(NamesClan(annAccount, clanId)) << "ann's account profile does not name her clan";
    const std::optional<std::string> accountSaved = SavedProfileText(annAccount);
    std::optional<int> ended = ann.Process().Terminate(kSanitizedExit);
    ASSERT_TRUE(ended.has_value()) << "ann's program did not end within " << kSanitizedExit.count() << " s of SIGTERM";
    EXPECT_EQ(*ended, 0) << "ann's program ended with status " << *ended << Join(ann.Log().LastLines(25));
    ASSERT_FALSE(SessionTokenFiles(ann.Root()).empty()) << "ann's sign-in left no session token";
    for (const std::filesystem::path& token : SessionTokenFiles(ann.Root()))
        std::filesystem::remove(token);
    ASSERT_TRUE(players.Start(ann)) << "ann's program could not start again";
    ASSERT_TRUE(players.Step("ann's menu, signed out", kLongestStep,
                             [&](std::string& why) { return Logged(ann, "The main menu is ready", 0, why); }));
    EXPECT_TRUE(
        ann.Log().Find("Login: BRSessionStateClosedLoginFailed, the profile in the signed-out root", 0).has_value())
        << "ann's program did not start on the signed-out profile" << Join(ann.Log().LastLines(25));
    // The start-up finds the account her device's Steam id belongs to and asks whether to use it;
    // she says no (the back key) and goes on signed out.
    const Clock::time_point menuShown = Clock::now();
    Clock::time_point pressed{};
    ASSERT_TRUE(players.Step("ann: the found account's question answered no", kLongestStep,
                             [&](std::string& why)
                             {
                                 const size_t lines = CountLogged(ann, "(ExistingAccountPopup)", 0);
                                 if (lines >= 2)
                                     return true;
                                 why = "the found account's question logged " + std::to_string(lines) + " times";
                                 if (lines == 0)
                                 {
                                     if (Clock::now() - menuShown < 10s)
                                         return false;
                                     std::printf("[e2e] ann's start asked nothing about her account\n");
                                     return true;
                                 }
                                 if (Clock::now() - pressed >= 2s)
                                 {
                                     pressed = Clock::now();
                                     PressKey(ann.Display().Name(), "Escape", &why);
                                 }
                                 return false;
                             }));
    ASSERT_TRUE(m_pRoads->LeaveTheTutorial(ann));
    ASSERT_TRUE(players.Step("ann's signed-out profile saved at the root again", 30s,
                             [&](std::string& why)
                             {
                                 why = "no tutorial played in " + RootProfilePath(ann).string();
                                 return TutorialPlayed(RootProfilePath(ann));
                             }));
    EXPECT_FALSE(NamesClan(RootProfilePath(ann), clanId)) << "ann's signed-out profile names her account's clan";
    EXPECT_EQ(SavedProfileText(annAccount), accountSaved) << "ann's account profile changed while she was signed out";

    // Back into her account: its own save is there, so the signed-out one stays at the root and
    // the login is a switch to the account's, which is hers again once the double has marked her
    // online: it is saved again, with her clan.
    const std::filesystem::file_time_type accountWritten = std::filesystem::last_write_time(annAccount);
    size_t login = 0;
    ASSERT_TRUE(m_pRoads->SignInToItsAccount(ann, &login));
    EXPECT_NE(ann.Log().Lines()[login].find("Login: BRSessionStateSwitched, the profile in its account's folder"),
              std::string::npos)
        << ann.Log().Lines()[login];
    EXPECT_TRUE(players.Step("ann's account profile saved again after the switch", 30s,
                             [&](std::string& why)
                             {
                                 std::error_code missing;
                                 why = "ann's account profile was not written again";
                                 return std::filesystem::last_write_time(annAccount, missing) != accountWritten &&
                                        !missing && NamesClan(annAccount, clanId);
                             }));
    ended = ann.Process().Terminate(kSanitizedExit);
    ASSERT_TRUE(ended.has_value()) << "ann's program did not end within " << kSanitizedExit.count() << " s of SIGTERM";
    EXPECT_EQ(*ended, 0) << "ann's program ended with status " << *ended << Join(ann.Log().LastLines(25));
    // Both profiles whole after the program's last save: the account's with her clan and her
    // tutorial, the signed-out one with its own tutorial and no clan.
    EXPECT_EQ(ProfilePath(ann), annAccount);
    EXPECT_TRUE(NamesClan(annAccount, clanId)) << "ann's account profile lost her clan";
    EXPECT_TRUE(TutorialPlayed(annAccount)) << "ann's account profile lost her tutorial";
    EXPECT_TRUE(TutorialPlayed(RootProfilePath(ann))) << "ann's signed-out profile lost its tutorial";
    EXPECT_FALSE(NamesClan(RootProfilePath(ann), clanId)) << "ann's signed-out profile took her account's clan";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ann.DataFolder()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos)
            << "a profile of ann's was put aside: " << entry.path();
}
