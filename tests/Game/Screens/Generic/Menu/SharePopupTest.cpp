// The replay sharing popup over the shipped layouts: its targets as the server switches and the
// player's clan allow, the watch URL copied to the clipboard, and the clan post that counts only
// when the chat took it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/PlatformSystem.h"
#include "Game/Events/OpenClanChatEvent.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/SharePopup.h"
#include "Game/Settings/ReplaySettings.h"
#include "tests/Game/Screens/Generic/Menu/BattleCards/CardScreenWorld.h"
#include "tests/Game/TestGame.h"
#include "tests/Support/EventRecorder.h"

namespace
{
// The clipboard and links of a desktop, kept for the test to read.
class CShareTestPlatform : public IPlatformSystem
{
public:
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    bool HasClipboardText() override { return !clipboard.empty(); }
    std::string GetClipboardText() override { return clipboard; }
    void OpenURL(const std::string& url) override { opened.push_back(url); }
    void ShowMessageBox(const std::string&, const std::string&, const std::string&) override {}
    SPreferredLocale GetPreferredLocale() override { return {}; }

    std::string clipboard;
    std::vector<std::string> opened;
};

// The clan chat: keeps what is posted and answers as the test says.
class CShareTestChat : public CChatSystemManager
{
public:
    CShareTestChat() : CChatSystemManager(nullptr) {}
    bool SendChatMessage(std::string& id, CChatMessage message) override
    {
        posted.push_back(message);
        id = answer;
        return true;
    }
    std::string answer = "message-1";
    std::vector<CChatMessage> posted;
};

// The game's application object over the test's pointer bag (which the test keeps owning).
class CShareTestGame : public CTestGame
{
public:
    explicit CShareTestGame(CGameSystemPointers* pointers) { m_pGamePointers.reset(pointers); }
    ~CShareTestGame() override { (void)m_pGamePointers.release(); }
};

class SharePopupTest : public CardScreenFixture
{
protected:
    void SetUp() override
    {
        CardScreenFixture::SetUp();
        Replays::Settings::ResetToDefaults();
        CSharePopup::s_LastMatchShared.clear();
        CCore::SetPlatformSystem(&platform);
        data.title = "Share Replay";
        data.replay = Replays::CReplayClanMessageData("m-77", "finished", "Park", "", "Assault", "", "Ann", "Bob", {},
                                                      {}, {}, {});
        profile.Name = "Ann";
    }
    void TearDown() override
    {
        manager.reset();
        bag->m_pApp = nullptr;
        bag->m_pChatSystemManager = nullptr;
        game.reset();
        CCore::SetPlatformSystem(nullptr);
        Replays::Settings::ResetToDefaults();
        CSharePopup::s_LastMatchShared.clear();
        CardScreenFixture::TearDown();
    }

    void JoinClan(const std::string& id)
    {
        SGuildJoinInfo guild;
        guild.id = id;
        profile.Guilds.push_front(guild);
    }
    void UseGame()
    {
        game = std::make_unique<CShareTestGame>(bag.get());
        bag->m_pApp = game.get();
        bag->m_pChatSystemManager = &chat;
    }
    CSharePopup* OpenShown()
    {
        auto* popup = Open<CSharePopup>("SharePopup", &data);
        for (int i = 0; i < 10 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
            Frame(popup, 0.1f);
        EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
        return popup;
    }
    static CBaseButton* Named(CBasePositionableObject* node, const std::string& name)
    {
        if (node == nullptr)
            return nullptr;
        if (auto* button = dynamic_cast<CBaseButton*>(node); button != nullptr && button->GetName() == name)
            return button;
        for (const CBasePositionableObject& child : node->GetChildren())
            if (CBaseButton* found = Named(const_cast<CBasePositionableObject*>(&child), name))
                return found;
        return nullptr;
    }
    void Press(CSharePopup* popup, const std::string& name)
    {
        CBaseButton* button = Named(popup->GetRoot(), name);
        ASSERT_NE(button, nullptr) << name;
        popup->HandleButton(button);
    }

    CShareTestPlatform platform;
    CShareTestChat chat;
    std::unique_ptr<CShareTestGame> game;
    CSharePopupData data;
};

TEST_F(SharePopupTest, WithEverySwitchOffThereIsNoTargetButOnlyTheUrlAndBack)
{
    JoinClan("clan-1");
    EXPECT_FALSE(CSharePopup::GetIsAnySharingOptionAvailable(bag.get()));
    auto* popup = OpenShown();
    EXPECT_EQ(popup->GetButtonRow()->GetChildren().size(), 0u);
    EXPECT_EQ(Named(popup->GetRoot(), "copy_url"), nullptr);
    EXPECT_EQ(Named(popup->GetRoot(), "share_to_clan"), nullptr);
    EXPECT_FLOAT_EQ(popup->GetPanel()->GetW(), 280.0f);
    EXPECT_FLOAT_EQ(popup->GetPanel()->GetH(), 90.0f);
    ASSERT_NE(popup->GetURLText(), nullptr);
    EXPECT_EQ(popup->GetURLText()->GetText(), "lumo://watch/m-77");
    EXPECT_NE(popup->GetBackButton(), nullptr);
}

TEST_F(SharePopupTest, EachTargetNeedsItsSwitchAndWhatThePlatformAndPlayerHave)
{
    const struct
    {
        bool copy, clan, system, inClan;
        bool available;
    } rows[] = {
        {true, false, false, false, true},  // the desktop has a clipboard
        {false, true, false, false, false}, // no clan
        {false, true, false, true, true},   //
        {false, false, true, true, false},  // no system share sheet here
    };
    for (const auto& row : rows)
    {
        Replays::Settings::bSharingToCopyEnabled = row.copy;
        Replays::Settings::bSharingToClanEnabled = row.clan;
        Replays::Settings::bSharingToSelectEnabled = row.system;
        profile.Guilds.clear();
        if (row.inClan)
            JoinClan("clan-1");
        EXPECT_EQ(CSharePopup::GetIsAnySharingOptionAvailable(bag.get()), row.available)
            << row.copy << row.clan << row.system << row.inClan;
    }
}

TEST_F(SharePopupTest, TheCopyButtonPutsTheWholeWatchUrlOnTheClipboard)
{
    Replays::Settings::bSharingToCopyEnabled = true;
    auto* popup = OpenShown();
    EXPECT_EQ(popup->GetButtonRow()->GetChildren().size(), 0u) << "the copy button sits in the URL row";
    EXPECT_FLOAT_EQ(popup->GetPanel()->GetH(), 90.0f);
    Press(popup, "copy_url");
    EXPECT_EQ(platform.clipboard, "lumo://watch/m-77");
    const auto shares = analytics.Named("shareLMOReplay");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].pairs.at("type"), "clipboard");
    EXPECT_EQ(shares[0].pairs.at("platform"), "Steam");
    EXPECT_EQ(shares[0].pairs.at("matchId"), "m-77");
    EXPECT_EQ(shares[0].pairs.at("clanId"), "");
}

TEST_F(SharePopupTest, AnHttpsWatchUrlIsShownWithoutItsPrefixButCopiedWithIt)
{
    Replays::Settings::bSharingToCopyEnabled = true;
    Replays::Settings::sSharingURIBase = "https://watch.test/w/";
    auto* popup = OpenShown();
    EXPECT_EQ(popup->GetURLText()->GetText(), "watch.test/w/m-77");
    Press(popup, "copy_url");
    EXPECT_EQ(platform.clipboard, "https://watch.test/w/m-77");
    EXPECT_EQ(CSharePopup::GetDisplayedURL("http://a.test/x"), "a.test/x");
}

TEST_F(SharePopupTest, AClanShareTurnsTheButtonIntoGoToClanAndPostsTheReplayRecord)
{
    Replays::Settings::bSharingToClanEnabled = true;
    JoinClan("clan-1");
    UseGame();
    auto* popup = OpenShown();
    EXPECT_FLOAT_EQ(popup->GetPanel()->GetH(), 140.0f);
    ASSERT_NE(popup->GetClanLabel(), nullptr);
    EXPECT_EQ(popup->GetClanLabel()->GetText(), "CLAN");
    Press(popup, "share_to_clan");

    ASSERT_EQ(chat.posted.size(), 1u);
    EXPECT_EQ(chat.posted[0].GetChatMessageType(), CChatMessage::eCHAT_ReplayShare);
    EXPECT_EQ(popup->GetClanLabel()->GetText(), "GO TO\nCLAN");
    EXPECT_NE(Named(popup->GetRoot(), "go_to_clan"), nullptr);
    EXPECT_EQ(CSharePopup::s_LastMatchShared, "m-77");
    ASSERT_EQ(analytics.Named("shareLMOReplay").size(), 1u);
    EXPECT_EQ(analytics.Named("shareLMOReplay")[0].pairs.at("clanId"), "clan-1");

    // "GO TO CLAN" asks for the clan chat and posts nothing more.
    CEventRecorder<COpenClanChatEvent> opened;
    opened.Subscribe(events);
    Press(popup, "go_to_clan");
    EXPECT_EQ(opened.seen.size(), 1u);
    EXPECT_EQ(chat.posted.size(), 1u);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
    opened.Subscribe(nullptr);

    // The same match opened again starts as shared.
    menu->Unload(popup);
    auto* again = OpenShown();
    ASSERT_NE(again->GetClanLabel(), nullptr);
    EXPECT_EQ(again->GetClanLabel()->GetText(), "GO TO\nCLAN");
}

TEST_F(SharePopupTest, AClanPostTheChatRefusesIsNotCountedAsShared)
{
    Replays::Settings::bSharingToClanEnabled = true;
    JoinClan("clan-1");
    UseGame();
    chat.answer = "ERROR";
    auto* popup = OpenShown();
    Press(popup, "share_to_clan");
    EXPECT_EQ(chat.posted.size(), 1u);
    EXPECT_EQ(popup->GetClanLabel()->GetText(), "CLAN");
    EXPECT_NE(Named(popup->GetRoot(), "share_to_clan"), nullptr) << "the player may try again";
    EXPECT_TRUE(CSharePopup::s_LastMatchShared.empty());
    EXPECT_TRUE(analytics.Named("shareLMOReplay").empty());
}

TEST_F(SharePopupTest, ThePostedTextHoldsTheRecordUnderTheEmptyKeyWithEveryKeyEvenEmpty)
{
    Replays::Settings::bSharingToClanEnabled = true;
    JoinClan("clan-1");
    UseGame();
    data.replay = Replays::CReplayClanMessageData("m-1", "", "", "", "", "", "", "", {}, {}, {}, {});
    auto* popup = OpenShown();
    Press(popup, "share_to_clan");
    ASSERT_EQ(chat.posted.size(), 1u);
    EXPECT_EQ(chat.posted[0].GetMessageText(),
              R"({"version":1.0,"":{"match_id":"m-1","state":"","map":"","rules_icon":"","game_mode":"",)"
              R"("tournament_id":"","name_p1":"","name_p2":"","loadout_p1":[],"loadout_p2":[],"hand_p1":[],)"
              R"("hand_p2":[]}})");
}

TEST_F(SharePopupTest, ASenderNameThatIsNotUtf8PostsPlayerForBothNames)
{
    Replays::Settings::bSharingToClanEnabled = true;
    JoinClan("clan-1");
    UseGame();
    profile.Name = std::string("An\xff\xfe");
    auto* popup = OpenShown();
    Press(popup, "share_to_clan");
    EXPECT_EQ(popup->GetReplay().m_nameP1, "Player");
    EXPECT_EQ(popup->GetReplay().m_nameP2, "Player");
}

TEST_F(SharePopupTest, BackClosesAfterItsFlashAndTheBackKeyPressesIt)
{
    auto* popup = OpenShown();
    EXPECT_TRUE(popup->HandleBackButton());
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(SharePopupTest, WithoutItsDataThePopupStaysEmptyAndTheBackKeyIsStillConsumed)
{
    auto* popup = Open<CSharePopup>("SharePopup", nullptr);
    EXPECT_EQ(popup->GetBackButton(), nullptr);
    EXPECT_TRUE(popup->HandleBackButton());
}
} // namespace

// Both labels of the clan button stand inside its face, right of its icon: "GO TO\nCLAN" is
// measured once laid out and shrinks to fit.
TEST_F(SharePopupTest, EveryClanLabelFitsItsButtonRightOfTheIcon)
{
    Replays::Settings::bSharingToClanEnabled = true;
    JoinClan("clan-1");
    UseGame();
    auto* popup = OpenShown();
    auto checkFit = [&](const char* name)
    {
        const auto* button = dynamic_cast<const CBasePositionableObject*>(Named(popup->GetRoot(), name));
        ASSERT_NE(button, nullptr) << name;
        const CTextObject* label = popup->GetClanLabel();
        ASSERT_NE(label, nullptr);
        // The width is the scaled one; the label is centred on its x.
        const float half = label->GetW() * 0.5f;
        EXPECT_GT(half, 0.0f) << label->GetText() << " was never measured";
        EXPECT_LE(label->GetX() + half, button->GetHalfSize().x) << label->GetText() << " spills right";
        EXPECT_GE(label->GetX() - half, -30.0f) << label->GetText() << " runs over the icon's centre";
    };
    checkFit("share_to_clan");
    Press(popup, "share_to_clan");
    ASSERT_EQ(popup->GetClanLabel()->GetText(), "GO TO\nCLAN");
    checkFit("go_to_clan");
}

// CANCEL sits right of the back button's centre; in our wider font it must still end inside the face.
TEST_F(SharePopupTest, TheCancelLabelEndsInsideTheBackButton)
{
    UseGame();
    auto* popup = OpenShown();
    CFlashingButton* back = popup->GetBackButton();
    ASSERT_NE(back, nullptr);
    CTextObject* cancel = nullptr;
    for (const CBasePositionableObject& child : back->GetChildren())
        if (const auto* text = dynamic_cast<const CTextObject*>(&child); text != nullptr && text->GetText() == "CANCEL")
            cancel = const_cast<CTextObject*>(text); // measuring lays the text out
    ASSERT_NE(cancel, nullptr) << "the back button has no CANCEL label";
    // Measured as drawn: laid out, with the label's scale.
    cancel->RefreshVertices();
    const float half = cancel->GetW() * 0.5f;
    EXPECT_GT(half, 0.0f) << "CANCEL has no width";
    EXPECT_LE(cancel->GetX() + half, back->GetHalfSize().x) << "CANCEL spills out of the button's right edge";
}
