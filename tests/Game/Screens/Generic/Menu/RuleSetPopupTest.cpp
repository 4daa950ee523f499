// The rules popup: the rule set it shows for a room, the "Don't show again" box and what it
// records, and how it closes.
#include "Game/Screens/Generic/Menu/RuleSetPopup.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Events/LocalSaveEvent.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/EventCounter.h"
#include "tests/Support/ScopedClock.h"

namespace
{
class RuleSetPopupTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        CPlayerProfileV1::ResetSaveState();
        bag->m_pPlayerProfile = &profile;
        profile.SetGameSystemPointers(bag.get());
        saveWatch.Subscribe(events);

        // The shipped rule sets, and rooms of our own.
        bag->Own(bag->m_OwnedRuleSetDataList, std::make_unique<CRuleSetDataList>());
        ASSERT_TRUE(bag->m_pRuleSetDataList->BuildFromFolderData(CRuleSetDataList::kFolder, bag.get()));
        bag->Own(bag->m_OwnedRoomDataList, std::make_unique<CRoomDataList>());
        const nlohmann::json rooms = nlohmann::json::parse(R"([
            {"name": "Arena1", "RuleSet": "Default", "gameMode": "Assault"},
            {"name": "ClubRoom", "RuleSet": "Default", "roomTypes": ["Club"]}])");
        bag->m_pRoomDataList->RebuildCache(rooms.get<JSONArray>(), true);
        ASSERT_NE(bag->m_pRoomDataList->GetInfo("ClubRoom", false), nullptr);
    }

    void TearDown() override
    {
        saveWatch.Unsubscribe(events);
        profile.SetGameSystemPointers(nullptr);
        bag->m_pPlayerProfile = nullptr;
        CPlayerProfileV1::ResetSaveState();
        PopupFixture::TearDown();
    }

    CRuleSetPopup* OpenRules(SRuleSetPopupInfo& info) { return Open<CRuleSetPopup>("RuleSetInfoScreen", &info); }

    void ShowFully(CRuleSetPopup* popup)
    {
        for (int i = 0; i < 6; ++i)
            Frame(popup, 0.1f);
        ASSERT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
    }

    static void Click(CBaseButton* button)
    {
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        button->NotifiyListeners(click);
    }

    // Frames until the popup asked to be unloaded, then the screen tree's passes until it is gone.
    void CloseOut(CRuleSetPopup* popup)
    {
        for (int i = 0; i < 10 && popup->GetState() != SCREEN_UNLOAD_REQUESTED; ++i)
            Frame(popup, 0.1f);
        ASSERT_EQ(popup->GetState(), SCREEN_UNLOAD_REQUESTED);
        FinishAssetLoads(popup);
        clock.Advance(1.0);
        SGameTime time;
        time.fDeltaTime = 0.016f;
        for (int i = 0; i < 4 && menu->GetScreenRecursive("RuleSetPopup"); ++i)
            manager->Tick(time);
        ASSERT_EQ(menu->GetScreenRecursive("RuleSetPopup"), nullptr);
    }

    CManualClock clock{100.0, 1700000000};
    CScopedClock scopedClock{clock};
    CEventCounter<CLocalSaveEvent> saveWatch;
};
} // namespace

TEST_F(RuleSetPopupTest, ItShowsTheRoomsRuleSetUnderItsOwnNameWithTheBoxUnticked)
{
    SRuleSetPopupInfo info;
    info.roomName = "Arena1";
    CRuleSetPopup* popup = OpenRules(info);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetName(), "RuleSetPopup");
    EXPECT_TRUE(popup->HasScreenProperty(SCREEN_BLOCKS_INPUT));
    EXPECT_FLOAT_EQ(popup->GetBackdropAlpha(), 150.0f);
    EXPECT_EQ(popup->GetRuleSetKey(), "Default_1.0");
    EXPECT_TRUE(popup->GetShowAgain());

    CSpriteButton* close = popup->GetContinueButton();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetName(), "Continue");
    EXPECT_EQ(close->GetHitScale(), CVec2(1.5f, 1.5f));
    EXPECT_FLOAT_EQ(close->GetY(), -126.0f);
    ASSERT_NE(popup->GetDontShowButton(), nullptr);
    EXPECT_EQ(popup->GetDontShowButton()->GetName(), "DontShowCheck");
    ASSERT_NE(popup->GetTick(), nullptr);
    EXPECT_FALSE(popup->GetTick()->m_bVisible);

    // The rule set's card entry is on the card.
    bool found = false;
    for (const CTextObject* text : AllTextsUnder(*popup->GetContainer()))
        found = found || text->GetText() == "Send quibs to your opponent";
    EXPECT_TRUE(found);
}

TEST_F(RuleSetPopupTest, TickedOnceTheKeyIsRecordedOnCloseWhateverClosesIt)
{
    for (int way = 0; way < 3; ++way)
    {
        profile.ViewedRuleSet.clear();
        SRuleSetPopupInfo info;
        info.roomName = "Arena1";
        CRuleSetPopup* popup = OpenRules(info);
        ShowFully(popup);
        Click(popup->GetDontShowButton());
        EXPECT_FALSE(popup->GetShowAgain());
        EXPECT_TRUE(popup->GetTick()->m_bVisible);
        if (way == 0)
            Click(popup->GetContinueButton());
        else if (way == 1)
            Press(SPECIAL_KEY_RETURN);
        else
            EXPECT_TRUE(popup->HandleBackButton());
        CloseOut(popup);
        EXPECT_TRUE(profile.HasSeenRuleSet("Default_1.0")) << way;
        EXPECT_FALSE(profile.HasSeenRuleSet("Default_2.0")) << "a new version is offered again";
    }
    EXPECT_EQ(saveWatch.count, 3);
}

TEST_F(RuleSetPopupTest, TickedTwiceOrOpenedFromTheLobbyNothingIsRecorded)
{
    SRuleSetPopupInfo info;
    info.roomName = "Arena1";
    CRuleSetPopup* popup = OpenRules(info);
    ShowFully(popup);
    Click(popup->GetDontShowButton());
    Click(popup->GetDontShowButton());
    EXPECT_TRUE(popup->GetShowAgain());
    EXPECT_FALSE(popup->GetTick()->m_bVisible);
    popup->HandleBackButton();
    CloseOut(popup);

    SRuleSetPopupInfo lobby;
    lobby.roomName = "Arena1";
    lobby.allowDontShow = false;
    CRuleSetPopup* fromLobby = OpenRules(lobby);
    EXPECT_EQ(fromLobby->GetDontShowButton(), nullptr);
    EXPECT_EQ(fromLobby->GetTick(), nullptr);
    ShowFully(fromLobby);
    fromLobby->HandleBackButton();
    CloseOut(fromLobby);

    EXPECT_TRUE(profile.ViewedRuleSet.empty());
    EXPECT_EQ(saveWatch.count, 0);
}

TEST_F(RuleSetPopupTest, ClubRoomsTakeTheClubCloseUnlessTheMatchIsATournament)
{
    struct SCase
    {
        const char* room;
        bool tournament;
        const char* closeFrame;
    };
    const SCase cases[] = {
        {"ClubRoom", false, "club_room_close"},
        {"ClubRoom", true, "blue_close_icon"},
        {"Arena1", false, "blue_close_icon"},
    };
    for (const SCase& c : cases)
    {
        SRuleSetPopupInfo info;
        info.roomName = c.room;
        info.tournament = c.tournament;
        CRuleSetPopup* popup = OpenRules(info);
        EXPECT_EQ(popup->GetContinueButton()->GetSpriteInfoStruct(),
                  textures->GetSpriteInfoPtr("rule_icons", c.closeFrame))
            << c.room << c.tournament;
        popup->HandleBackButton();
        CloseOut(popup);
    }
}

TEST_F(RuleSetPopupTest, AnUnknownRoomIsLoggedAndShowsTheDefaultRules)
{
    CCaptureLog log;
    SRuleSetPopupInfo info;
    info.roomName = "Nowhere";
    CRuleSetPopup* popup = OpenRules(info);
    EXPECT_TRUE(log.HasLineContaining("RuleSetPopup: no room named Nowhere"));
    EXPECT_EQ(popup->GetRuleSetKey(), "Default_1.0");
}

TEST_F(RuleSetPopupTest, TheProfileKeepsEachRecordedKeyOnceUntilItIsRemoved)
{
    profile.SetSeenRuleSet("Default_1.0", true);
    profile.SetSeenRuleSet("Default_1.0", true);
    profile.SetSeenRuleSet("Club_2.0", true);
    EXPECT_EQ(profile.ViewedRuleSet, (std::vector<std::string>{"Default_1.0", "Club_2.0"}));
    profile.SetSeenRuleSet("Default_1.0", false);
    profile.SetSeenRuleSet("Other_1.0", false);
    EXPECT_FALSE(profile.HasSeenRuleSet("Default_1.0"));
    EXPECT_TRUE(profile.HasSeenRuleSet("Club_2.0"));
    EXPECT_EQ(profile.ViewedRuleSet.size(), 1u);
}

TEST_F(RuleSetPopupTest, TheRulesOnARoomCardsBackStayInsideTheCard)
{
    // The room select's card back, at the card's size.
    const CVec2 size(187.0f, 230.0f);
    const RoomInfo* room = bag->m_pRoomDataList->GetInfo("Arena1", false);
    ASSERT_NE(room, nullptr);
    CBasePositionableObject back;
    room->CreateRoomCard(bag.get(), &back, size, false, false);
    int measured = 0;
    for (CTextObject* text : AllTextsUnder(back))
    {
        text->RefreshVertices();
        if (text->GetW() <= 0.0f)
            continue;
        ++measured;
        SCOPED_TRACE(text->GetText());
        // Each part of the card pops in a holder of its own, which carries its place.
        CVec2 at = text->GetXY();
        for (const CBasePositionableObject* up = text->GetParent(); up != nullptr && up != &back; up = up->GetParent())
            at = at + up->GetXY();
        const float width = std::abs(text->GetW());
        const float left = text->GetAlignmentX() == SPRITE_ALIGNMENT_LEFT ? at.x : at.x - width * 0.5f;
        EXPECT_GE(left, -size.x * 0.5f) << "the text spills past the card's left edge";
        EXPECT_LE(left + width, size.x * 0.5f) << "the text spills past the card's right edge";
        EXPECT_GE(at.y, -size.y * 0.5f);
    }
    EXPECT_GT(measured, 1) << "the card's texts were not laid out";
    back.DeleteChildren();
}
