#pragma once
// What the window tests against the services double share: the double started on 127.0.0.1
// before the program, the program pointed at it (its Steam stand-in then reports a local account),
// the player signed in as a player does it, and the double's bank read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/PopupScreenBase.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TestDeadline.h"
#include "tests/platform/Linux/MenuWindowFixture.h"
#include "tests/services/ServicesDouble.h"

namespace match_window
{
class CServicesWindowFixture : public CMenuWindowFixture
{
protected:
    void SetUp() override
    {
        {
            CScopedEnv key("KESH5_SERVICES_SIGNING_KEY", KESH5_SIGNING_KEY);
            std::vector<std::string> arguments = {"--app-id", std::to_string(KESH5_APP_ID), "--sku-id",
                                                  std::to_string(KESH5_SKU_ID)};
            for (const std::string& more : ServicesArguments())
                arguments.push_back(more);
            ASSERT_TRUE(services.Start(ServicesDataFolder(), arguments));
        }
        url = std::make_unique<CScopedEnv>("KESH5_SERVICES_URL", services.BaseUrl().c_str());
        local = std::make_unique<CScopedEnv>("KESH5_SERVICES_LOCAL", "1");
        SServicesSettings settings;
        settings.url = services.BaseUrl();
        settings.localDouble = true;
        settings.Apply();
        CMenuWindowFixture::SetUp();
    }
    void TearDown() override
    {
        CMenuWindowFixture::TearDown();
        BREndpoints::SetSettings(SBREndpointSettings());
        CSteamInterface::SetLocalAccountEnabled(false);
        services.Stop();
    }

    // Where the double keeps its database and the relay's recordings; empty keeps all in memory
    // and records nothing.
    virtual std::string ServicesDataFolder() const { return std::string(); }
    // Further options of the double, such as the settings it publishes.
    virtual std::vector<std::string> ServicesArguments() const { return {}; }
    // The double publishing the shipped server settings, as the real services publish theirs. A
    // case that signs a new account in needs them: the sign-in starts the menu afresh, and the
    // fresh menu's start-up waits for the settings to download.
    static std::vector<std::string> ShippedSettingsArguments()
    {
        return {"--server-settings",
                std::string(KESH5_RESOURCE_DIR) + "/Assets/JSON/ServerSettings/DefaultSettings.json"};
    }

    // The menu's cloud button pressed, as a player signs in; the account's id on the double once the
    // session is open, else empty.
    std::string SignInFromTheMenu()
    {
        Menu()->HandleButton("CloudConnect", "");
        const bool open = RunUntilAnswered(
            []
            {
                BRSession* session = BRSession::GetActiveSession();
                return session != nullptr && session->GetState() == BRSessionStateOpen &&
                       !session->GetUserDetails().brapiID.empty();
            },
            90);
        EXPECT_TRUE(open) << "the player was never signed in";
        return open ? BRSession::GetActiveSession()->GetUserDetails().brapiID : std::string();
    }

    // Signed in from the menu, and back at the idle menu on the account's profile with the backup
    // notice the sign-in ends in read and closed, as a player closes it; false when a step never came.
    bool SignInToTheIdleMenu()
    {
        TestDeadline::StretchForTheRunningTest(2);
        if (SignInFromTheMenu().empty())
            return false;
        bool closed = false;
        const bool idle = RunUntilAnswered(
            [this, &closed]
            {
                auto* notice = dynamic_cast<CPopupScreenBase*>(Screens()->GetScreenRecursive("AlertScreen"));
                if (notice != nullptr && notice->GetSubState() == SUBSTATE_SHOWN)
                {
                    notice->HandleBackButton();
                    closed = true;
                }
                return closed && notice == nullptr && MenuPastItsStartUp() &&
                       Menu()->GetState() == CMainMenuScreen::eMM_Idle;
            },
            90);
        EXPECT_TRUE(idle) << "the menu never came back idle with its backup notice closed";
        return idle;
    }

    // The menu past its start-up with no transition over it, and the account's own requests
    // answered.
    bool MenuPastItsStartUp()
    {
        BRManager* manager = BRManager::GetManager();
        BRModules* modules = manager != nullptr ? manager->GetModules() : nullptr;
        if (modules != nullptr && modules->User() != nullptr && modules->User()->GetActiveRequestCount() != 0)
            return false;
        return Screens()->GetScreenRecursive("TransitionScreen") == nullptr && Menu() != nullptr &&
               Menu()->GetState() > CMainMenuScreen::eMM_StartupTasks;
    }

    // The menu up, the player signed in with its popups gone, and the menu making way for a screen
    // loaded over it; the account's id, else empty.
    std::string SignInAndMakeWay()
    {
        BringUpMenu();
        if (HasFatalFailure())
            return std::string();
        // The sign-in and the fresh menu's start-up are a string of round trips to the double,
        // which a loaded machine makes longer than one ordinary test's deadline.
        TestDeadline::StretchForTheRunningTest(2);
        const std::string player = SignInFromTheMenu();
        // A new account's sign-in starts the menu afresh behind a transition, and the fresh menu's
        // start-up asks the services again; what is bought before it is past it waits for it. The
        // way is made once the menu has stood past its start-up for a second of game time, with
        // the account's requests answered: a loaded double takes long, so by the clock.
        double since = -1.0;
        const bool settled = RunUntilAnswered(
            [this, &since]
            {
                if (!MenuPastItsStartUp())
                {
                    since = -1.0;
                    return false;
                }
                if (since < 0.0)
                    since = CApp::m_gameTime.dTotalTime;
                return CApp::m_gameTime.dTotalTime - since >= 1.0;
            },
            90);
        EXPECT_TRUE(settled) << "the menu never got past its start-up after the sign-in";
        if (!settled)
            return std::string();
        Menu()->ChangeState(CMainMenuScreen::eMM_LeaveMenu);
        RunForGameSeconds(1.0, 600);
        return player;
    }

    // The medallion changes of the double's ledger, oldest first.
    static std::vector<int64_t> MedallionChanges(const nlohmann::json& ledger)
    {
        std::vector<int64_t> changes;
        for (const nlohmann::json& entry : ledger)
        {
            if (entry.value("wallet", "") == "BR_OPEN" && entry.value("currency", "") == "medallions")
                changes.push_back(entry.value("change", int64_t{0}));
        }
        return changes;
    }

    // Currency put straight into a wallet of the player on the double, as its rewards are.
    void GrantOnTheDouble(const std::string& holder, const std::string& wallet, const std::string& currency,
                          int64_t amount)
    {
        const nlohmann::json grant = {{"holder", holder},
                                      {"wallet", wallet},
                                      {"currency", currency},
                                      {"amount", amount},
                                      {"reason", "test reward"}};
        httplib::Client client("127.0.0.1", services.HttpPort());
        const auto result = client.Post("/_double/bank/grant", grant.dump(), "application/json");
        ASSERT_TRUE(result && result->status == 200) << "the double did not grant " << amount << " " << currency;
    }

    // Every change the double's bank made for the holder, oldest first: objects with "wallet",
    // "currency", "change", "balance" and "reason".
    nlohmann::json LedgerOnTheDouble(const std::string& holder)
    {
        return ListOnTheDouble("/_double/bank/ledger?holder=" + holder);
    }

    // A list a control route of the double answers; empty when it does not answer.
    nlohmann::json ListOnTheDouble(const std::string& route)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        const auto result = client.Get(route);
        EXPECT_TRUE(result && result->status == 200) << "the double's " << route << " did not answer";
        if (!result || result->status != 200)
            return nlohmann::json::array();
        return nlohmann::json::parse(result->body, nullptr, false);
    }

    CServicesDouble services;
    std::unique_ptr<CScopedEnv> url;
    std::unique_ptr<CScopedEnv> local;
};
} // namespace match_window
