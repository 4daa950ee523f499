// The clan creation popup over the shipped layouts without a window: the name check, the
// creation checks in their order, what a created clan does to the profile, and what a refused one
// leaves alone (the medallions above all).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Game/Objects/Guilds/GuildError.h"
#include "Game/Objects/Guilds/GuildEvents.h"
#include "Game/Objects/Guilds/GuildStorage.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Application/GlobalGameValues.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include <nlohmann/json.hpp>
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildCreateScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/LocalGuildEvents.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildHubFixture.h"

namespace
{
// The creation popup whose clan requests are written down instead of sent.
class CTestCreateScreen : public CGuildCreateScreen
{
public:
    using CGuildCreateScreen::CGuildCreateScreen;

    std::vector<std::string> nameChecks;
    std::vector<NGuild::SGuildInfo> creates;
    std::vector<std::string> memberLookups;

private:
    CScopedSignIn m_SignedIn{BRResponseUser{GuildHubTest::kMe}};

protected:
    uint32_t RequestNameCheck(const std::string& name) override
    {
        nameChecks.push_back(name);
        return 100 + static_cast<uint32_t>(nameChecks.size());
    }
    uint32_t RequestCreate(const NGuild::SGuildInfo& guild) override
    {
        creates.push_back(guild);
        return 200 + static_cast<uint32_t>(creates.size());
    }
    uint32_t RequestMemberGuild(const std::string& userID) override
    {
        memberLookups.push_back(userID);
        return 300;
    }
};

CBaseButton* FindCreateButton(CBasePositionableObject* node, const std::string& name)
{
    if (node == nullptr)
        return nullptr;
    if (auto* button = dynamic_cast<CBaseButton*>(node); button != nullptr && button->GetName() == name)
        return button;
    for (const CBasePositionableObject& child : node->GetChildren())
    {
        if (CBaseButton* found = FindCreateButton(const_cast<CBasePositionableObject*>(&child), name))
            return found;
    }
    return nullptr;
}

class GuildCreateScreenTest : public GuildHubTest::GuildHubFixture
{
protected:
    void SetUp() override
    {
        GuildHubFixture::SetUp();
        NGuild::SSettings::uiCostToCreateGuild = 500;
        NGuild::SSettings::bClubAccessRequiredToCreateGuild = false;
        profile.Medallions = 500;
    }

    CTestCreateScreen* OpenCreate()
    {
        auto* screen = new CTestCreateScreen(bag.get());
        menu->Load(screen, nullptr, -10, 0);
        screen->m_pFileIO = nullptr; // the profile is never written
        screen->Show();
        for (int i = 0; i < 60 && screen->GetSubState() != SUBSTATE_SHOWN; ++i)
            Frame(screen, 0.05f);
        return screen;
    }

    // Unloads the screen (or its children only) and runs the screen tree until they are gone, so
    // nothing of theirs hears later events.
    void Close(CBaseScreen* screen, bool childrenOnly = false)
    {
        std::vector<CBaseScreen*> closing;
        if (childrenOnly)
            closing = screen->GetChildren();
        else
            closing.push_back(screen);
        CBaseScreen* parent = childrenOnly ? screen : menu;
        for (CBaseScreen* each : closing)
        {
            parent->Unload(each);
            FinishLoadsOf(each);
        }
        SGameTime time;
        time.fDeltaTime = 0.016f;
        for (int i = 0; i < 6; ++i)
            manager->Tick(time);
        for (CBaseScreen* each : closing)
            ASSERT_EQ(std::count(parent->GetChildren().begin(), parent->GetChildren().end(), each), 0);
    }
    void FinishLoadsOf(CBaseScreen* screen)
    {
        FinishAssetLoads(screen);
        for (CBaseScreen* child : screen->GetChildren())
            FinishLoadsOf(child);
    }

    // A button of the popup, which must exist.
    void Press(CTestCreateScreen* screen, const std::string& name)
    {
        ASSERT_NE(FindCreateButton(screen->GetRoot(), name), nullptr) << name;
        screen->HandleButton(name);
    }

    // The name typed and its check answered.
    void EnterName(CTestCreateScreen* screen, const std::string& name, bool available = true, bool profane = false)
    {
        screen->TextInput(name);
        screen->TextInputAccept();
        NGuild::CCheckGuildNameResultEvent answer(true, NGuild::EError::ERR_GUILD_NO_ERROR, "", name, available,
                                                  profane);
        answer.uiRequestID = screen->GetNameRequestID();
        events->SendEvent(answer);
    }

    void AnswerCreate(CTestCreateScreen* screen, bool success,
                      NGuild::EError::Enum error = NGuild::EError::ERR_GUILD_NO_ERROR)
    {
        NGuild::SGuildInfo made = GuildHubTest::Clan("g1", screen->GetEnteredName(), screen->GetStatus());
        made.sOwnerID = GuildHubTest::kMe;
        made.uiMaxMembers = 40;
        NGuild::CCreateGuildResultEvent answer(success, error, success ? "" : "refused", made);
        answer.uiRequestID = screen->GetCreateRequestID();
        events->SendEvent(answer);
    }

    std::string AlertMessage(CTestCreateScreen* screen)
    {
        CAlertScreen* alert = Alert(screen);
        return alert != nullptr && alert->GetMessageText() != nullptr ? alert->GetMessageText()->GetText()
                                                                      : std::string();
    }
};
} // namespace

TEST_F(GuildCreateScreenTest, TheNameCheckAnswerDecidesTheMessageAndTheAcceptance)
{
    struct SCase
    {
        bool success;
        bool available;
        bool profane;
        const char* message;
        bool accepted;
    };
    const SCase cases[] = {
        {true, true, false, "", true},
        {true, false, false, "This name is not available.", false},
        {true, true, true, "This name is not permitted.", false},
        {false, true, false, "Error validating name - check your connection.", false},
    };
    for (const SCase& c : cases)
    {
        CTestCreateScreen* screen = OpenCreate();
        screen->TextInput("Keepers");
        screen->TextInputAccept();
        ASSERT_EQ(screen->nameChecks, std::vector<std::string>{"Keepers"});
        NGuild::CCheckGuildNameResultEvent answer(c.success, NGuild::EError::ERR_GUILD_NO_ERROR, "", "Keepers",
                                                  c.available, c.profane);
        answer.uiRequestID = screen->GetNameRequestID();
        events->SendEvent(answer);
        EXPECT_EQ(screen->GetMessageText(), c.message) << c.message;
        EXPECT_EQ(screen->IsNameAccepted(), c.accepted) << c.message;
        Close(screen);
    }
}

TEST_F(GuildCreateScreenTest, AnAnswerToAnotherRequestIsIgnoredAndCancellingStillChecksTheName)
{
    CTestCreateScreen* screen = OpenCreate();
    EXPECT_EQ(screen->GetNameText(), "Enter a clan name");
    screen->TextInput("Wardens");
    EXPECT_EQ(screen->GetNameText(), "Wardens");
    screen->TextInputCancel();
    ASSERT_EQ(screen->nameChecks, std::vector<std::string>{"Wardens"});
    NGuild::CCheckGuildNameResultEvent other(true, NGuild::EError::ERR_GUILD_NO_ERROR, "", "Wardens", true, false);
    other.uiRequestID = screen->GetNameRequestID() + 7;
    events->SendEvent(other);
    EXPECT_FALSE(screen->IsNameAccepted());
    // A blank name is not sent to the service.
    screen->TextInput("   ");
    screen->TextInputAccept();
    EXPECT_EQ(screen->nameChecks.size(), 1u);
    EXPECT_EQ(screen->GetNameText(), "Enter a clan name");
}

TEST_F(GuildCreateScreenTest, ChangingAnAcceptedNameTakesTheAcceptanceAway)
{
    CTestCreateScreen* screen = OpenCreate();
    EnterName(screen, "Keepers");
    ASSERT_TRUE(screen->IsNameAccepted());
    screen->TextInput("Keepers2");
    EXPECT_FALSE(screen->IsNameAccepted());
    Press(screen, "Create_Medallions");
    EXPECT_TRUE(screen->creates.empty());
    EXPECT_EQ(AlertMessage(screen), "Clan creation failed.\n\nPlease try again later");
}

TEST_F(GuildCreateScreenTest, ABlankNameIsAskedForBeforeAnythingElse)
{
    CTestCreateScreen* screen = OpenCreate();
    Press(screen, "Create_Medallions");
    EXPECT_EQ(screen->GetMessageText(), "You must enter a clan name.");
    EXPECT_EQ(Alert(screen), nullptr);
    EXPECT_TRUE(screen->creates.empty());
}

TEST_F(GuildCreateScreenTest, TheStatusBoxesChooseOpenOrByRequest)
{
    CTestCreateScreen* screen = OpenCreate();
    EXPECT_EQ(screen->GetStatus(), NGuild::EStatus::OPEN);
    const SSpriteInfo* on = textures->GetSpriteInfoPtr("clans_sheet", "clans_tick_box_on");
    const SSpriteInfo* off = textures->GetSpriteInfoPtr("clans_sheet", "clans_tick_box_off");
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(screen->GetOpenBox()->GetSpriteInfoStruct(), on);
    Press(screen, "Status_Filtered");
    EXPECT_EQ(screen->GetStatus(), NGuild::EStatus::FILTERED);
    EXPECT_EQ(screen->GetOpenBox()->GetSpriteInfoStruct(), off);
    EXPECT_EQ(screen->GetFilteredBox()->GetSpriteInfoStruct(), on);
    EnterName(screen, "Keepers");
    Press(screen, "Create_Medallions");
    ASSERT_EQ(screen->creates.size(), 1u);
    EXPECT_EQ(screen->creates[0].eStatus, NGuild::EStatus::FILTERED);
    EXPECT_EQ(screen->creates[0].sGuildName, "Keepers");
    EXPECT_EQ(screen->creates[0].sMetadata.Symbol.Layers, screen->GetGuildInfo().sMetadata.Symbol.Layers);
}

TEST_F(GuildCreateScreenTest, WithClubAccessRequiredBothCreateButtonsOpenTheClubOfferAndSpendNothing)
{
    NGuild::SSettings::bClubAccessRequiredToCreateGuild = true;
    for (const char* button : {"Create_Medallions", "Create_IAP"})
    {
        CTestCreateScreen* screen = OpenCreate();
        EnterName(screen, "Keepers");
        screen->HandleButton(button);
        EXPECT_NE(screen->GetScreen("ClubJoinPopup"), nullptr) << button;
        EXPECT_EQ(Alert(screen), nullptr) << button;
        EXPECT_TRUE(screen->creates.empty()) << button;
        EXPECT_EQ(profile.Medallions, 500u) << button;
        Close(screen);
    }
    // A club member goes on to the creation.
    profile.SetClubRoomMembership(true);
    CTestCreateScreen* screen = OpenCreate();
    EnterName(screen, "Keepers");
    Press(screen, "Create_Medallions");
    EXPECT_EQ(screen->creates.size(), 1u);
}

TEST_F(GuildCreateScreenTest, ThePriceIsRedOnlyBelowItAndExactlyThePriceCanCreate)
{
    struct SCase
    {
        uint64_t medallions;
        bool red;
        bool creates;
    };
    for (const SCase c : {SCase{499, true, false}, SCase{500, false, true}, SCase{501, false, true}})
    {
        profile.Medallions = c.medallions;
        CTestCreateScreen* screen = OpenCreate();
        ASSERT_NE(screen->GetPriceDisplay(), nullptr);
        ASSERT_NE(screen->GetPriceDisplay()->GetText(), nullptr);
        EXPECT_EQ(screen->GetPriceDisplay()->GetText()->GetColourTop() == g_UIRedText, c.red) << c.medallions;
        EnterName(screen, "Keepers");
        Press(screen, "Create_Medallions");
        EXPECT_EQ(screen->creates.size(), c.creates ? 1u : 0u) << c.medallions;
        if (!c.creates)
        {
            EXPECT_EQ(AlertMessage(screen), "Clan creation failed.\n\nYou do not have enough medallions");
        }
        // Nothing is spent while the request is out.
        EXPECT_EQ(profile.Medallions, c.medallions);
        Close(screen);
    }
}

TEST_F(GuildCreateScreenTest, ACreatedClanIsPaidJoinedAnnouncedAndOpensNothingWithoutAMainMenu)
{
    CTestCreateScreen* screen = OpenCreate();
    EnterName(screen, "Keepers");
    Press(screen, "Create_Medallions");
    ASSERT_EQ(screen->creates.size(), 1u);
    EXPECT_TRUE(screen->IsProcessingShown());
    EXPECT_EQ(screen->GetProcessingText(), "Creating clan...");
    EXPECT_EQ(profile.Medallions, 500u);

    AnswerCreate(screen, true);
    EXPECT_FALSE(screen->IsProcessingShown());
    EXPECT_EQ(screen->GetProcessingText(), "Clan creation successful");
    EXPECT_EQ(profile.Medallions, 0u);
    EXPECT_EQ(profile.GetActiveGuildID(), "g1");
    ASSERT_FALSE(profile.Guilds.empty());
    EXPECT_FALSE(profile.Guilds.front().pending);
    EXPECT_EQ(NGuild::SStorage::uiLastCreateMS, static_cast<uint64_t>(BRManager::GetTimeMS()));
    EXPECT_EQ(screen->GetSubState(), SUBSTATE_HIDING);
    const auto sent = analytics.Named("createClan");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].pairs.at("clan_id"), "g1");
    EXPECT_EQ(sent[0].pairs.at("clan_name"), "Keepers");
    EXPECT_EQ(sent[0].pairs.at("clan_status"), "Open");
    EXPECT_EQ(sent[0].pairs.at("max_members"), "40");
    EXPECT_EQ(sent[0].pairs.at("iap_purchase"), "0");
    EXPECT_EQ(sent[0].pairs.at("medallion_count"), "0");
}

TEST_F(GuildCreateScreenTest, ARefusedCreationCostsNothingAndAsksWhichClanThePlayerIsIn)
{
    CTestCreateScreen* screen = OpenCreate();
    EnterName(screen, "Keepers");
    Press(screen, "Create_Medallions");
    AnswerCreate(screen, false, NGuild::EError::ERR_GUILD_CANNOT_CREATE_GUILD);
    EXPECT_EQ(profile.Medallions, 500u);
    EXPECT_TRUE(profile.Guilds.empty());
    EXPECT_FALSE(screen->IsProcessingShown());
    EXPECT_EQ(AlertMessage(screen), "Clan creation failed.\n\n" + NGuild::EError::GetHumanReadableMessage(
                                                                      NGuild::EError::ERR_GUILD_CANNOT_CREATE_GUILD));
    EXPECT_EQ(screen->memberLookups, std::vector<std::string>{GuildHubTest::kMe});
    EXPECT_TRUE(analytics.Named("createClan").empty());
    // The popup stays, and a later success is paid once.
    EXPECT_EQ(screen->GetSubState(), SUBSTATE_SHOWN);
    CloseAlerts(screen);
    Press(screen, "Create_Medallions");
    AnswerCreate(screen, true);
    EXPECT_EQ(profile.Medallions, 0u);
}

TEST_F(GuildCreateScreenTest, AnAnswerToAnotherCreationIsNotTaken)
{
    CTestCreateScreen* screen = OpenCreate();
    EnterName(screen, "Keepers");
    Press(screen, "Create_Medallions");
    NGuild::CCreateGuildResultEvent other(true, NGuild::EError::ERR_GUILD_NO_ERROR, "",
                                          GuildHubTest::Clan("g9", "Other", 1));
    other.uiRequestID = screen->GetCreateRequestID() + 1;
    events->SendEvent(other);
    EXPECT_EQ(profile.Medallions, 500u);
    EXPECT_TRUE(profile.Guilds.empty());
    EXPECT_TRUE(screen->IsProcessingShown());
}

TEST_F(GuildCreateScreenTest, ASecondCreationWithinTheTimeOutIsRefused)
{
    profile.Medallions = 1000;
    CTestCreateScreen* screen = OpenCreate();
    EnterName(screen, "Keepers");
    Press(screen, "Create_Medallions");
    AnswerCreate(screen, true);
    Close(screen);
    profile.Guilds.clear();

    CTestCreateScreen* again = OpenCreate();
    EnterName(again, "Wardens");
    Press(again, "Create_Medallions");
    EXPECT_TRUE(again->creates.empty());
    EXPECT_EQ(AlertMessage(again), "Clan creation failed.\n\nPlease try again later");
    EXPECT_EQ(profile.Medallions, 500u);
}

TEST_F(GuildCreateScreenTest, ABoughtCreationPaysForOneClanOnly)
{
    profile.SetFeaturePurchased("ClanCreation", true);
    CTestCreateScreen* screen = OpenCreate();
    // The medallion button is gone for a buyer; the store button is pressed by name.
    EXPECT_EQ(FindCreateButton(screen->GetRoot(), "Create_Medallions"), nullptr);
    EnterName(screen, "Keepers");
    screen->HandleButton("Create_IAP");
    ASSERT_EQ(screen->creates.size(), 1u);
    AnswerCreate(screen, true);
    EXPECT_EQ(profile.Medallions, 500u);
    EXPECT_FALSE(profile.IsFeaturePurchased("ClanCreation"));
    const auto sent = analytics.Named("createClan");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].pairs.at("iap_purchase"), "1");
    EXPECT_EQ(sent[0].pairs.at("medallion_count"), "500");
}

TEST_F(GuildCreateScreenTest, WithoutAStoreTheStoreButtonAsksToTryLater)
{
    CTestCreateScreen* screen = OpenCreate();
    EXPECT_FALSE(screen->OffersStore());
    EXPECT_EQ(FindCreateButton(screen->GetRoot(), "Create_IAP"), nullptr);
    EnterName(screen, "Keepers");
    screen->HandleButton("Create_IAP");
    EXPECT_TRUE(screen->creates.empty());
    EXPECT_EQ(AlertMessage(screen), "Clan creation failed.\n\nPlease try again later.");
}

TEST_F(GuildCreateScreenTest, AfterARefusalTheProfileFollowsTheClanTheServiceNames)
{
    struct SCase
    {
        const char* label;
        std::vector<SGuildJoinInfo> history;
        bool member;
        const char* clan;
        int32_t status;
        struct SRecord
        {
            std::string id;
            bool left; // has a leave time
            bool pending;
        };
        std::vector<SRecord> expected; // newest first
    };
    SGuildJoinInfo inA;
    inA.id = "a";
    inA.name = "A";
    inA.joinMS = 5;
    SGuildJoinInfo leftA = inA;
    leftA.leaveMS = 9;
    const SCase cases[] = {
        {"in no clan", {inA}, false, "", 1, {{"a", true, false}}},
        {"no history", {}, true, "b", 1, {}},
        {"same clan, still in", {inA}, true, "a", 1, {{"a", false, false}}},
        {"same clan, left", {leftA}, true, "a", 2, {{"a", false, true}, {"a", true, false}}},
        {"another clan", {inA}, true, "b", 1, {{"b", false, false}, {"a", true, false}}},
    };
    for (const SCase& c : cases)
    {
        profile.Guilds.assign(c.history.begin(), c.history.end());
        CTestCreateScreen* screen = OpenCreate();
        EnterName(screen, "Keepers");
        Press(screen, "Create_Medallions");
        AnswerCreate(screen, false, NGuild::EError::ERR_GUILD_CANNOT_CREATE_GUILD);
        NGuild::CGetMemberGuildEvent answer(true, NGuild::EError::ERR_GUILD_NO_ERROR, "", c.member,
                                            GuildHubTest::Clan(c.clan, "Named", c.status));
        events->SendEvent(answer);
        ASSERT_EQ(profile.Guilds.size(), c.expected.size()) << c.label;
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_EQ(profile.Guilds[i].id, c.expected[i].id) << c.label;
            EXPECT_EQ(profile.Guilds[i].leaveMS != 0, c.expected[i].left) << c.label << " " << i;
            EXPECT_EQ(profile.Guilds[i].pending, c.expected[i].pending) << c.label << " " << i;
        }
        Close(screen);
    }
}

TEST_F(GuildCreateScreenTest, TheBackKeyWaitsForTheTextInputAndClosesOtherwise)
{
    CTestCreateScreen* screen = OpenCreate();
    Press(screen, "Name_Edit");
    EXPECT_NE(screen->GetScreenRecursive("TextInputScreen"), nullptr);
    EXPECT_FALSE(screen->HandleBackButton());
    EXPECT_EQ(screen->GetSubState(), SUBSTATE_SHOWN);
    Close(screen, true);
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(screen->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(GuildCreateScreenTest, TheSymbolStartsRandomAndASavedOneIsDrawnAnew)
{
    NGuild::SSettings::ReadFromSKU(nlohmann::json::object(), bag.get());
    CTestCreateScreen* screen = OpenCreate();
    for (const std::string& layer : screen->GetGuildInfo().sMetadata.Symbol.Layers)
        EXPECT_FALSE(layer.empty());
    ASSERT_NE(screen->GetSymbolNode(), nullptr);
    EXPECT_EQ(screen->GetSymbolNode()->GetChildren().size(), 5u); // four layers and the mask
    EXPECT_FLOAT_EQ(screen->GetSymbolNode()->GetScale().x, 0.9f);

    screen->GetGuildInfo().sMetadata.Symbol.Layers = {"colour_gold", "shape_shield", "", ""};
    NGuild::CLocalGuildInfoModifiedEvent saved("");
    events->SendEvent(saved);
    ASSERT_NE(screen->GetSymbolNode(), nullptr);
    EXPECT_EQ(screen->GetSymbolNode()->GetChildren().size(), 3u);
    EXPECT_EQ(dynamic_cast<CBaseButton*>(screen->GetSymbolNode()->GetParent()),
              FindCreateButton(screen->GetRoot(), "Symbol"));
}

TEST_F(GuildCreateScreenTest, BackStandsInTheScreensLowerLeftCornerOnceThePopupIsShown)
{
    // Anchored under the popup's centred root it stood off the screen, and only the back key left.
    CTestCreateScreen* screen = OpenCreate();
    ASSERT_EQ(screen->GetSubState(), SUBSTATE_SHOWN);
    const auto* back = dynamic_cast<const CBasePositionableObject*>(FindCreateButton(screen->GetRoot(), "Back"));
    ASSERT_NE(back, nullptr);
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float width = static_cast<float>(display->screenWidth.load());
    const float height = static_cast<float>(display->screenHeight.load());
    const CVec2 at = back->GetXYConcat();
    EXPECT_GT(at.x, 0.0f);
    EXPECT_LT(at.x, width / 2.0f);
    EXPECT_GT(at.y, height / 2.0f);
    EXPECT_LT(at.y, height);
}
