#pragma once

// The open tournament screen over the shipped sheets and fonts without a window: one season with
// one open whose stages, price bands and reported state each test chooses; the signed-in player
// "me"; open tokens in a local bank; the bank's spend and the join recorded instead of sent.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Game/Data/BankData.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenSubScreen_StagingArea.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/TournamentScreenFixture.h"

class TournamentOpenScreenFixture : public TournamentScreenFixture
{
protected:
    struct SJoinCall
    {
        std::string openId;
        std::string seasonId;
        uint64_t rank = 0;
        uint64_t percent = 0;
        int32_t tag = 0;
    };

    void SetUp() override
    {
        TournamentScreenFixture::SetUp();
        bag->m_pTournamentSeasonData = &schedule;
        bag->m_pBankData = &bank;
        CTournamentOpenSubScreen_StagingArea::SpendTokens() = [this](int64_t amount, std::function<void(bool)> done)
        {
            spends.push_back(amount);
            spendAnswers.push_back(std::move(done));
        };
        CTournamentOpenSubScreen_StagingArea::JoinOpenRequest() = [this](CEventManager*, Tournament::SOpenData open,
                                                                         uint64_t rank, uint64_t percent, int32_t tag) {
            joins.push_back({open.openId, open.seasonId, rank, percent, tag});
        };
    }
    void TearDown() override
    {
        CTournamentOpenSubScreen_StagingArea::ResetRequests();
        openManager.reset();
        bag->m_pTournamentSeasonData = nullptr;
        bag->m_pBankData = nullptr;
        TournamentScreenFixture::TearDown();
    }

    // One season "S" with the open "O": its stage sizes, a band of the percent and cost running
    // until bandEnd (ms from now; negative: ended), and the manager following it.
    void Schedule(std::vector<uint32_t> stageSizes, uint32_t percent = 100, uint64_t cost = 5,
                  int64_t bandEndFromNow = 3600000, int64_t firstStageFromNow = 7200000)
    {
        using json = nlohmann::json;
        const auto now = static_cast<int64_t>(NowMS());
        json stages = json::array();
        int64_t start = now + firstStageFromNow;
        for (const uint32_t size : stageSizes)
        {
            stages.push_back({{"maxPlayerCount", size}, {"optional", {{"startTime", start}}}});
            start += 3600000;
        }
        const json open = {{"id", "O"},
                           {"startTime", now - 3600000},
                           {"endTime", now + 86400000},
                           {"stages", stages},
                           {"stagedEntry", json::array({{{"startTime", now - 3600000},
                                                         {"endTime", now + bandEndFromNow},
                                                         {"percent", percent},
                                                         {"cost", cost}}})},
                           {"prizeTiers", json::array()}};
        const json theme = {{"theme_name", "1"},
                            {"display_name", "Open Season One"},
                            {"list_colour_0", "40,60,90"},
                            {"list_colour_1", "30,45,70"},
                            {"brackets_local_winner_line_colour", "90,220,120"}};
        specialEvents.LoadSpecialEventList(json::array({{{"type", CVornixSpecialEvents::KESHB_BR_SEASON},
                                                         {"start", now - 86400000},
                                                         {"end", now + 86400000 * 10},
                                                         {"id", "S"},
                                                         {"rewards", json::array()},
                                                         {"metadata", {{"season_theme", theme}, {"opens", {open}}}}}}));
        schedule.UpdateFromSKU();
        openManager = std::make_shared<TournamentSeason::CTournamentOpenManager>(bag.get());
        openManager->SetOpenInfoRequest([](const std::string&, const std::string&) {});
        ASSERT_TRUE(openManager->SetActiveOpen("O"));
    }

    // The state the service reports: the players (id, status) and the stages' tournaments.
    static Tournament::SOpenData State(std::vector<std::pair<std::string, int32_t>> players, uint64_t maximum = 100,
                                       std::vector<std::vector<Tournament::ETournamentState::Enum>> stages = {})
    {
        Tournament::SOpenData state;
        state.openId = "O";
        state.seasonId = "S";
        state.maximumPlayers = maximum;
        for (const auto& [id, status] : players)
        {
            state.players.push_back(id);
            state.playerDetails[id] = {status, id, "Name " + id, 0};
        }
        int n = 0;
        for (const auto& tournaments : stages)
        {
            Tournament::SOpenStage stage;
            for (const Tournament::ETournamentState::Enum s : tournaments)
                stage.tournaments.push_back({"T" + std::to_string(n++), "", NowMS() + 3600000, false, s, 8});
            state.stages.push_back(stage);
        }
        return state;
    }
    // The service's view of the open arrives and the manager tells the screens.
    void Report(const Tournament::SOpenData& state)
    {
        openManager->HandleViewResult({true, false, "", state});
        events->ProcessQueue();
    }

    CTournamentOpenScreen* OpenOpenScreen(const std::string& returnScreen = "TournamentsMenuScreen",
                                          float backDelay = -1.0f, bool fromReplays = false)
    {
        auto data = std::make_unique<STournamentOpenScreenData>(openManager, returnScreen);
        data->backDelay = backDelay;
        data->fromReplays = fromReplays;
        return Open<CTournamentOpenScreen>("TournamentOpenScreen", data.get());
    }
    // Opens the screen on the state and runs until its page is ready.
    CTournamentOpenScreen* OpenOn(const Tournament::SOpenData& state)
    {
        Report(state);
        CTournamentOpenScreen* screen = OpenOpenScreen();
        Run(2.0f);
        return screen;
    }

    int64_t Tokens() const { return bank.GetValue(Bank::Wallets::Open, Tournament::Helpers::kOpenTokensCurrency); }
    void SetTokens(int64_t amount) { bank.AddValue(Bank::Wallets::Open, "Tokens", amount - Tokens()); }

    CVornixSpecialEvents specialEvents;
    TournamentSeason::CTournamentSeasonData schedule{nullptr};
    CBankData bank{false};
    std::shared_ptr<TournamentSeason::CTournamentOpenManager> openManager;
    std::vector<int64_t> spends;
    std::vector<std::function<void(bool)>> spendAnswers;
    std::vector<SJoinCall> joins;
};
