// The clan terms popup over the shipped layouts, without a window: the age bands by the country
// answer (the stricter one when the answer fails), the entry checks in their order, what entering
// records, sign-in, and which addresses may reach the browser.
#include "Game/Screens/Generic/Menu/Guilds/GuildTOCScreen.h"

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildHubFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// A web popup that shows whatever it is given until told otherwise.
class CRecordingWebPopup : public C_WebPopupInterface
{
public:
    bool ShowWebPopup(const std::string& url, float /*x*/, float /*y*/) override
    {
        shown.push_back(url);
        m_sLastURL = url;
        visible = true;
        return true;
    }
    bool IsVisible() const override { return visible; }

    std::vector<std::string> shown;
    bool visible = false;
};

class CTestTOCScreen : public CGuildTOCScreen
{
public:
    using CGuildTOCScreen::CGuildTOCScreen;

    int countryRequests = 0;
    bool signedIn = true;
    bool reachable = true;
    CRecordingWebPopup* web = nullptr;

protected:
    void RequestCountry() override { ++countryRequests; }
    bool IsSignedIn() const override { return signedIn; }
    bool IsReachable() const override { return reachable; }
    std::unique_ptr<C_WebPopupInterface> MakeWebPopup() override
    {
        auto popup = std::make_unique<CRecordingWebPopup>();
        web = popup.get();
        return popup;
    }
};

class GuildTOCScreenTest : public GuildHubTest::GuildHubFixture
{
protected:
    CTestTOCScreen* OpenTOC()
    {
        auto* screen = new CTestTOCScreen(bag.get());
        menu->Load(screen, nullptr, -10, 0);
        screen->m_pFileIO = nullptr; // the profile is never written
        screen->Show();
        for (int i = 0; i < 60 && screen->GetSubState() != SUBSTATE_SHOWN; ++i)
            Frame(screen, 0.05f);
        return screen;
    }

    // The form, as a successful answer from outside the EU shows it.
    CTestTOCScreen* OpenAnswered(bool inEU = false)
    {
        CTestTOCScreen* screen = OpenTOC();
        events->SendEvent(std::make_unique<CountryResponse>(inEU, inEU ? "FR" : "US", std::nullopt));
        return screen;
    }

    static std::string AlertTitle(CBaseScreen* screen)
    {
        CAlertScreen* alert = Alert(screen);
        return alert != nullptr && alert->GetTitleText() != nullptr ? alert->GetTitleText()->GetText() : "";
    }
    static std::string AlertText(CBaseScreen* screen)
    {
        CAlertScreen* alert = Alert(screen);
        return alert != nullptr && alert->GetMessageText() != nullptr ? alert->GetMessageText()->GetText() : "";
    }
};
} // namespace

TEST_F(GuildTOCScreenTest, TheAgeBandsFollowTheCountryAndAFailedCheckTakesTheStricterLimit)
{
    BRError failed;
    failed.m_type = BRERROR_HTTP;
    failed.m_sReason = "no route";
    struct SCase
    {
        const char* what;
        bool inEU;
        std::optional<BRError> error;
        const char* older;
        const char* younger;
        bool warned;
    };
    const SCase cases[] = {
        {"in the EU", true, std::nullopt, "16 or older", "15 or younger", false},
        {"elsewhere", false, std::nullopt, "13 or older", "12 or younger", false},
        {"an empty error", false, BRError(), "13 or older", "12 or younger", false},
        {"a failed check", false, failed, "16 or older", "15 or younger", true},
    };
    for (const SCase& c : cases)
    {
        CTestTOCScreen* screen = OpenTOC();
        EXPECT_EQ(screen->countryRequests, 1) << c.what;
        EXPECT_FALSE(screen->IsFormShown()) << c.what;
        ASSERT_NE(screen->GetEnterButton(), nullptr);
        EXPECT_TRUE(screen->GetEnterButton()->IsDisabled()) << c.what;
        CCaptureLog log;
        events->SendEvent(std::make_unique<CountryResponse>(c.inEU, "", c.error));
        EXPECT_TRUE(screen->IsFormShown()) << c.what;
        EXPECT_FALSE(screen->GetEnterButton()->IsDisabled()) << c.what;
        EXPECT_EQ(screen->GetAgeOldLabel(), c.older) << c.what;
        EXPECT_EQ(screen->GetAgeYoungLabel(), c.younger) << c.what;
        EXPECT_EQ(log.HasLineContaining("the country check failed"), c.warned) << c.what;
    }
}

TEST_F(GuildTOCScreenTest, AtMostOneAgeBandIsChosen)
{
    CTestTOCScreen* screen = OpenAnswered();
    screen->HandleButton("Age_Old");
    EXPECT_TRUE(screen->IsOldEnough());
    screen->HandleButton("Age_Old");
    EXPECT_FALSE(screen->IsOldEnough());
    EXPECT_FALSE(screen->IsTooYoung());
    screen->HandleButton("Age_Old");
    screen->HandleButton("Age_Young");
    EXPECT_FALSE(screen->IsOldEnough());
    EXPECT_TRUE(screen->IsTooYoung());
    screen->HandleButton("Chat");
    EXPECT_TRUE(screen->HasChatConsent());
    screen->HandleButton("Chat");
    EXPECT_FALSE(screen->HasChatConsent());
}

TEST_F(GuildTOCScreenTest, EnterAsksForTheTermsFirstThenForAnAge)
{
    struct SCase
    {
        bool consent;
        const char* age;
        const char* title;
        const char* message;
    };
    const SCase cases[] = {
        {false, nullptr, "MUST ACCEPT TERMS", "You must accept the terms and conditions to enter clans."},
        {false, "Age_Old", "MUST ACCEPT TERMS", "You must accept the terms and conditions to enter clans."},
        {false, "Age_Young", "MUST ACCEPT TERMS", "You must accept the terms and conditions to enter clans."},
        {true, nullptr, "MUST CHOOSE AGE", "You must select your age to enter clans."},
    };
    for (const SCase& c : cases)
    {
        CTestTOCScreen* screen = OpenAnswered();
        if (c.consent)
            screen->HandleButton("Chat");
        if (c.age != nullptr)
            screen->HandleButton(c.age);
        screen->HandleButton("Enter");
        EXPECT_EQ(AlertTitle(screen), c.title);
        EXPECT_EQ(AlertText(screen), c.message);
        EXPECT_FALSE(profile.GuildTOC);
        EXPECT_EQ(menu->GetScreen("GuildListScreen"), nullptr);
        EXPECT_NE(screen->GetSubState(), SUBSTATE_HIDING);
    }
}

TEST_F(GuildTOCScreenTest, AnOldEnoughPlayerEntersWithChatAndTheListOpensWithTheHowTo)
{
    CTestTOCScreen* screen = OpenAnswered(true);
    screen->HandleButton("Chat");
    screen->HandleButton("Age_Old");
    screen->HandleButton("Enter");
    EXPECT_TRUE(profile.GuildTOC);
    EXPECT_TRUE(profile.ChatEnabled);
    EXPECT_NE(menu->GetScreen("GuildListScreen"), nullptr);
    ASSERT_NE(Alert(menu), nullptr);
    EXPECT_EQ(Alert(menu)->GetTitleText()->GetText(), loc->GetText(136u));
    EXPECT_EQ(screen->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(GuildTOCScreenTest, AYoungerPlayerEntersOnlyAfterTheUnderAgeAlertAndWithoutChat)
{
    CTestTOCScreen* screen = OpenAnswered();
    screen->HandleButton("Chat");
    screen->HandleButton("Age_Young");
    screen->HandleButton("Enter");
    EXPECT_EQ(AlertTitle(screen), loc->GetText(140u));
    EXPECT_FALSE(profile.GuildTOC);
    EXPECT_EQ(menu->GetScreen("GuildListScreen"), nullptr);

    screen->HandleButton("AlertOk_UnderAge");
    EXPECT_TRUE(profile.GuildTOC);
    EXPECT_FALSE(profile.ChatEnabled);
    EXPECT_NE(menu->GetScreen("GuildListScreen"), nullptr);
}

TEST_F(GuildTOCScreenTest, SigningInComesFirstAndAFailedUploadReplaysTheWaitingEnter)
{
    CTestTOCScreen* screen = OpenAnswered();
    screen->signedIn = false;
    screen->HandleButton("Chat");
    screen->HandleButton("Age_Old");
    screen->HandleButton("Enter");
    EXPECT_TRUE(screen->IsEnterPending());
    EXPECT_NE(manager->GetScreenRecursive("SignInPopup"), nullptr);
    EXPECT_FALSE(profile.GuildTOC);

    // A successful upload waits for the player's next press.
    screen->signedIn = true;
    events->SendEvent(std::make_unique<ProfileUploadCompleted>("profile", true, BRError()));
    EXPECT_TRUE(screen->IsEnterPending());
    EXPECT_FALSE(profile.GuildTOC);

    BRError failed;
    failed.m_type = BRERROR_HTTP;
    events->SendEvent(std::make_unique<ProfileUploadCompleted>("profile", false, failed));
    EXPECT_FALSE(screen->IsEnterPending());
    EXPECT_TRUE(profile.GuildTOC);
}

TEST_F(GuildTOCScreenTest, OnlyHttpAndHttpsAddressesReachTheBrowser)
{
    struct SCase
    {
        const char* url;
        bool page;
    };
    const SCase cases[] = {
        {"https://example.org/terms", true},
        {"http://127.0.0.1:8080/legal/privacy.html", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.org/terms", false},
        {"https://", false},
        {"", false},
        {"example.org/https://x", false},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(CGuildTOCScreen::IsWebPageAddress(c.url), c.page) << c.url;
        CTestTOCScreen* screen = OpenAnswered();
        CCaptureLog log;
        screen->OpenWebPopup(c.url);
        if (c.page)
        {
            ASSERT_NE(screen->web, nullptr) << c.url;
            EXPECT_EQ(screen->web->shown, std::vector<std::string>{c.url});
        }
        else
        {
            EXPECT_EQ(screen->web, nullptr) << c.url;
            EXPECT_TRUE(log.HasLineContaining("not an http or https page")) << c.url;
        }
    }
    // Without a network nothing opens.
    CTestTOCScreen* offline = OpenAnswered();
    offline->reachable = false;
    offline->OpenWebPopup("https://example.org/terms");
    EXPECT_EQ(offline->web, nullptr);
}

TEST_F(GuildTOCScreenTest, LeavingRecordsNothing)
{
    CTestTOCScreen* screen = OpenAnswered();
    screen->HandleButton("Chat");
    screen->HandleButton("Age_Old");
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(screen->GetSubState(), SUBSTATE_HIDING);
    EXPECT_FALSE(profile.GuildTOC);
    EXPECT_FALSE(profile.ChatEnabled);
    EXPECT_EQ(menu->GetScreen("GuildListScreen"), nullptr);
}
