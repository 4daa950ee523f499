// test-labels: threads
// A confirmed report against the services double on 127.0.0.1: it arrives as the signed-in
// player's report of the opponent in that match, so "We will investigate…" has something to
// investigate.
#include <memory>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/Account/ReportPlayerScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/BankPurseDouble.h"
#include "tests/Support/LoopbackHttpServer.h"

namespace
{
class ReportPlayerDoubleTest : public PurseDouble::CBankPurseDouble
{
protected:
    static void PlayAs(const PurseDouble::SPursePlayer& player)
    {
        BRSession* session = BRManager::GetManager()->GetSessionModule();
        session->StoreAccessToken(BRAccessToken(BRMessageSession{player.session, 4102444800000ull}));
        BRResponseUser user;
        user.brapiID = player.brapiID;
        session->SetUserDetails(user);
    }
    nlohmann::json Reports()
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto listed = client.Get("/_double/reports");
        return listed ? nlohmann::json::parse(listed->body, nullptr, false) : nlohmann::json();
    }
};
} // namespace

TEST_F(ReportPlayerDoubleTest, AConfirmedReportReachesTheServicesAsTheSignedInPlayersReportOfTheOpponent)
{
    const PurseDouble::SPursePlayer ann = MakePlayer("Ann", 1);
    const PurseDouble::SPursePlayer bob = MakePlayer("Bob", 1);
    PlayAs(ann);

    IBasePointers base;
    CGameSystemPointers bag(base);
    bag.Own(bag.m_OwnedEventManager, std::make_unique<CEventManager>()); // the bag owns it
    SReportPlayerScreenData data;
    data.opponent.stats.BRID = bob.brapiID;
    data.matchID = "abc";
    data.localPlayerWon = true;
    CReportPlayerScreen popup(&bag);
    popup.Init(&data);
    popup.HandleButton(popup.GetConfirmButton());

    ASSERT_TRUE(StepUntil(
        [this]
        {
            http->Process();
            BRManager::GetManager()->Update(0.016f);
        },
        [this] { return Reports().size() == 1; }));
    const nlohmann::json report = Reports()[0];
    EXPECT_EQ(report["reporter"], ann.brapiID);
    EXPECT_EQ(report["reported"], bob.brapiID);
    EXPECT_EQ(report["matchID"], "abc");
    EXPECT_EQ(report["metaData"], R"({"matchID":"abc","wonGame":true})");
    popup.Uninit();
}
