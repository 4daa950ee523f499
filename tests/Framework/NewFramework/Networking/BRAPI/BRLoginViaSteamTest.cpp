#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Analytics/FrameworkAnalyticsEvent.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/BRLoginViaFacebook.h"
#include "Framework/NewFramework/Networking/BRAPI/BRLoginViaSteam.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Framework/NewFramework/Social/FacebookInterface.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "tests/Support/EventRecorder.h"

// The login adaptors over the platform's Steam and social-network stand-ins.
namespace
{
class CLoginRecorder : public I_BRLoginServiceObserver
{
public:
    void OnServiceLogin(const eBRServiceLoginResult& result) override { results.push_back(result); }
    std::vector<eBRServiceLoginResult> results;
};

// The name of the analytics record an event carries (the event only points at the record).
std::string RecordName(const CFrameworkAnalyticsEvent& event)
{
    return event.m_pData->GetName();
}

class BRLoginViaSteamTest : public ::testing::Test
{
protected:
    void SetUp() override { recorder.Subscribe(&events); }
    void TearDown() override
    {
        CSteamInterface::SetLocalAccountEnabled(false);
        CCore::ResetForTests();
        CLogging::DestroySingleton();
    }

    CEventManager events;
    CEventRecorder<CFrameworkAnalyticsEvent, std::string> recorder{RecordName};
    CSteamInterface steam;
    CLoginRecorder observer;
};
} // namespace

TEST_F(BRLoginViaSteamTest, WithoutAClientEveryObserverHearsAFailureAndNothingIsAnnounced)
{
    A_BRLoginViaSteam adaptor(&steam, &events);
    adaptor.Attach(&observer);
    adaptor.Attach(&observer);
    EXPECT_FALSE(adaptor.IsUserAuthenticated());
    adaptor.AuthenticateUser(BRAUTH_WITH_UI);
    EXPECT_EQ(observer.results, std::vector<eBRServiceLoginResult>{BRLOGINRESULT_FAILED});
    EXPECT_TRUE(recorder.seen.empty());
    EXPECT_EQ(adaptor.GetUserIdentifier(), "");
    EXPECT_EQ(adaptor.SerialisedData_For(BRACTION_LOGIN),
              "{\"confirmation\":\"" + string_to_md5("") + "\",\"identifier\":\"\"}");
}

TEST_F(BRLoginViaSteamTest, LocalAccountSignsInAtOnceWithAnIdFromTheVendorId)
{
    CSteamInterface::SetLocalAccountEnabled(true);
    A_BRLoginViaSteam adaptor(&steam, &events);
    adaptor.Attach(&observer);
    ASSERT_TRUE(adaptor.IsUserAuthenticated());
    adaptor.AuthenticateUser(BRAUTH_NO_UI);
    adaptor.AuthenticateUser(BRAUTH_NO_UI);
    EXPECT_EQ(observer.results, (std::vector<eBRServiceLoginResult>{BRLOGINRESULT_SUCCESS, BRLOGINRESULT_SUCCESS}));
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"connectToSteam", "connectToSteam"}));

    const std::string id = std::to_string(CSteamInterface::LocalAccountNumber(CCore::GetVendorId()));
    EXPECT_EQ(adaptor.GetUserIdentifier(), id);
    // The confirmation proves the secret, which nothing public (the number, the name) gives away.
    const std::string proof = CSteamInterface::LocalAccountProof(CCore::GetLocalAccountSecret(), id);
    EXPECT_EQ(proof.size(), 64u);
    EXPECT_NE(proof, string_to_md5(id));
    EXPECT_EQ(adaptor.SerialisedData_For(BRACTION_LOGIN),
              "{\"confirmation\":\"" + proof + "\",\"identifier\":\"" + id + "\"}");
    EXPECT_EQ(adaptor.SerialisedData_For(BRACTION_CREATE), "{\"confirmation\":\"" + proof + "\",\"identifier\":\"" +
                                                               id + "\",\"username\":\"" +
                                                               adaptor.GetUserDisplayName() + "\"}");
    EXPECT_EQ(adaptor.GetUserDisplayName().find(StringHelper::Format("%08X", static_cast<unsigned>(std::stoul(id)))),
              std::string::npos)
        << "the name must not tell the account number";
    EXPECT_EQ(adaptor.UrlExtension_For(BRACTION_ZELK), "/user/zelk/steam/session");
    EXPECT_EQ(adaptor.UrlExtension_For(BRACTION_IN_BLACKBOARD), "");
    EXPECT_EQ(adaptor.SerialisedData_For(BRACTION_INVALID), "");
}

TEST_F(BRLoginViaSteamTest, LocalAccountNumberIsStableAndNeverZero)
{
    EXPECT_EQ(CSteamInterface::LocalAccountNumber("3f1c0e0a-1111-4222-8333-444455556666"),
              CSteamInterface::LocalAccountNumber("3f1c0e0a-1111-4222-8333-444455556666"));
    EXPECT_NE(CSteamInterface::LocalAccountNumber("3f1c0e0a-1111-4222-8333-444455556666"),
              CSteamInterface::LocalAccountNumber("3f1c0e0a-1111-4222-8333-444455556667"));
    EXPECT_NE(CSteamInterface::LocalAccountNumber(""), 0u);
}

// Two players on one machine each sign in with a local account: the names their opponents see
// in the lobby must tell them apart.
TEST_F(BRLoginViaSteamTest, TwoLocalAccountsHaveDifferentPersonaNamesAndTheSignedInOneIsTold)
{
    const std::string annSecret(64, 'a');
    const std::string bobSecret(64, 'b');
    const std::string ann = CSteamInterface::LocalPersonaName(annSecret);
    const std::string bob = CSteamInterface::LocalPersonaName(bobSecret);
    EXPECT_NE(ann, bob);
    EXPECT_FALSE(ann.empty());
    EXPECT_EQ(ann, CSteamInterface::LocalPersonaName(annSecret));
    EXPECT_NE(CSteamInterface::LocalAccountProof(annSecret, "7"), CSteamInterface::LocalAccountProof(bobSecret, "7"));
    EXPECT_EQ(ann.find(annSecret.substr(0, 8)), std::string::npos);

    EXPECT_EQ(steam.GetLocalPlayerInfo().personaName, "") << "no account while the local one is off";
    CSteamInterface::SetLocalAccountEnabled(true);
    EXPECT_EQ(steam.GetLocalPlayerInfo().personaName,
              CSteamInterface::LocalPersonaName(CCore::GetLocalAccountSecret()));
}

TEST_F(BRLoginViaSteamTest, DestroyedAdaptorLeavesTheSteamInterface)
{
    {
        A_BRLoginViaSteam adaptor(&steam, &events);
        adaptor.Attach(&observer);
    }
    steam.AuthenticateUser(true);
    EXPECT_TRUE(observer.results.empty());
}

TEST_F(BRLoginViaSteamTest, SocialNetworkAdaptorReportsEveryResultAndAnnouncesFailuresToo)
{
    CFacebookInterface network;
    A_BRLoginViaFacebook adaptor(&network, &events);
    adaptor.Attach(&observer);
    adaptor.FacebookLoginCallback(0);
    adaptor.FacebookLoginCallback(7);
    EXPECT_EQ(observer.results, (std::vector<eBRServiceLoginResult>{BRLOGINRESULT_SUCCESS, BRLOGINRESULT_FAILED}));
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"connectToFacebook", "connectToFacebook"}));
    EXPECT_FALSE(network.FacebookSupported());
    EXPECT_EQ(adaptor.GetUserDisplayName(), " ");
    EXPECT_EQ(adaptor.SerialisedData_For(BRACTION_CREATE), "{\"accessToken\":\"\",\"displayName\":\" \"}");
    EXPECT_EQ(adaptor.UrlExtension_For(BRACTION_LOGIN), "/user/login/facebook");
}
