// The event info popup over the shipped layouts: the card of each kind of event, its countdown and
// end, the popup of an event that is not active, and the buttons' ways out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Screens/Generic/Menu/EventInfoPopup.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/Screens/Generic/Menu/BattleCards/CardScreenWorld.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/SceneSearch.h"

namespace
{
// The first text object of the subtree whose text is the one given; null when none.
const CTextObject* InfoTextUnder(const CBasePositionableObject* node, const std::string& wanted)
{
    if (node == nullptr)
        return nullptr;
    if (const auto* text = dynamic_cast<const CTextObject*>(node); text && text->GetText() == wanted)
        return text;
    for (const CBasePositionableObject& child : node->GetChildren())
    {
        if (const CTextObject* found = InfoTextUnder(&child, wanted))
            return found;
    }
    return nullptr;
}

constexpr int64_t kInfoNowMs = 1'800'000'000'000;
constexpr int64_t kTwoAndAHalfHoursMs = 9'000'000;

class EventInfoPopupTest : public CardScreenFixture
{
protected:
    void SetUp() override
    {
        CardScreenFixture::SetUp();
        clock.SetCalendarTime(kInfoNowMs / 1000);
        SetServerTime(kInfoNowMs);
        loc = std::make_unique<CLoc>(files.get());
        bag->m_pLoc = loc.get();
    }
    void TearDown() override
    {
        manager.reset();
        bag->m_pLoc = nullptr;
        loc.reset();
        CardScreenFixture::TearDown();
    }

    // One running event of the type, ending the given milliseconds from now.
    void LoadEvent(const std::string& id, const std::string& type, nlohmann::json metadata, int64_t endsInMs)
    {
        specialEvents.LoadSpecialEventList(nlohmann::json::array({{{"id", id},
                                                                   {"type", type},
                                                                   {"start", kInfoNowMs - 60'000},
                                                                   {"end", kInfoNowMs + endsInMs},
                                                                   {"rewards", nlohmann::json::array()},
                                                                   {"metadata", std::move(metadata)}}}));
    }

    CEventInfoPopup* OpenInfo(const std::string& type, const std::string& id = std::string())
    {
        data.m_sEventType = type;
        data.m_sEventId = id;
        data.m_sBackgroundFile = "event_info_popup.json";
        data.m_sTitle = "NEWS";
        data.m_sMessage = "One<BR>Two";
        return Open<CEventInfoPopup>("EventInfoPopup", &data);
    }
    void ShowFully(CEventInfoPopup* popup)
    {
        for (int i = 0; i < 10 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
            Frame(popup, 0.1f);
        ASSERT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
    }
    static CBaseButton* FindButton(CEventInfoPopup* popup, const std::string& name)
    {
        for (CBaseButton* button : popup->GetButtons())
        {
            if (button->GetName() == name)
                return button;
        }
        return nullptr;
    }

    CVornixSpecialEvents specialEvents;
    std::unique_ptr<CLoc> loc;
    SEventInfoPopupData data;
};
} // namespace

TEST_F(EventInfoPopupTest, AMultiplierEventShowsItsMultiplierAndOffersTheStore)
{
    LoadEvent("triple", CVornixSpecialEvents::MULT_MEDALLIONS, {{"multiplier", 3}}, 3'600'000);
    CEventInfoPopup* popup = OpenInfo(CVornixSpecialEvents::MULT_MEDALLIONS);
    ASSERT_TRUE(popup->IsBuilt());
    EXPECT_EQ(popup->GetMultiplierText(), "x3");
    EXPECT_NE(FindButton(popup, "Later"), nullptr);
    EXPECT_NE(FindButton(popup, "GoToStore"), nullptr);
    EXPECT_TRUE(profile.HasSeenEvent("triple"));
}

// The card places the multiplier figure right of the middle; each kind's shipped card fills the
// middle left of it with its picture, so the figure never stands beside an empty card.
TEST_F(EventInfoPopupTest, EachMultiplierKindsCardHasItsPictureLeftOfTheFigure)
{
    struct SCase
    {
        const char* type;
        const char* background;
    };
    const SCase cases[] = {
        {CVornixSpecialEvents::MULT_MEDALLIONS, "event_info_popup_multiplierMedallions.json"},
        {CVornixSpecialEvents::MULT_ENERGY, "event_info_popup_multiplierEnergy.json"},
        {CVornixSpecialEvents::MULT_AD_REWARDS, "event_info_popup_multiplierAdRewards.json"},
    };
    const CVec2 figure(128.0f, -38.0f);
    for (const SCase& c : cases)
    {
        LoadEvent("multiplied", c.type, {{"multiplier", 3}}, 3'600'000);
        data.m_sEventType = c.type;
        data.m_sEventId.clear();
        data.m_sBackgroundFile = c.background;
        CCaptureLog log;
        auto* popup = Open<CEventInfoPopup>("EventInfoPopup", &data);
        ASSERT_TRUE(popup->IsBuilt()) << c.type;
        EXPECT_FALSE(log.HasLineContaining("Background file doesnt exist")) << c.background;
        EXPECT_EQ(popup->GetMultiplierText(), "x3");

        const CCompoundSprite* card = nullptr;
        for (const CBasePositionableObject& child : popup->GetRoot()->GetChildren())
        {
            if (card == nullptr)
                card = dynamic_cast<const CCompoundSprite*>(&child);
        }
        ASSERT_NE(card, nullptr) << c.type;
        ASSERT_GT(card->GetParts().size(), 1u) << c.background << " has no picture";
        int besideTheFigure = 0;
        for (const CSprite* part : card->GetParts())
        {
            const CVec2 half(part->GetHalfSize().x * part->GetScale().x, part->GetHalfSize().y * part->GetScale().y);
            const CVec2 at = part->GetXY();
            if (half.x <= 0.0f || half.x >= card->GetHalfSize().x)
                continue; // the panel itself
            // Left of the figure's "x3" and across its line, clear of the title and the message.
            EXPECT_LT(at.x + half.x, figure.x - 12.0f) << c.background;
            EXPECT_LT(at.y - half.y, figure.y) << c.background;
            EXPECT_GT(at.y + half.y, figure.y) << c.background;
            EXPECT_LT(at.y + half.y, 53.0f - 20.0f) << c.background << ": the picture reaches the message";
            ++besideTheFigure;
        }
        EXPECT_GT(besideTheFigure, 0) << c.background;
        menu->Unload(popup);
    }
}

TEST_F(EventInfoPopupTest, AnOfferCountsDownInTwoUnitsAndStaysOpenAtItsEndWithLastChance)
{
    LoadEvent("sale", CVornixSpecialEvents::IAP_SALE, nlohmann::json::object(), kTwoAndAHalfHoursMs);
    CEventInfoPopup* popup = OpenInfo(CVornixSpecialEvents::IAP_SALE);
    ASSERT_TRUE(popup->IsBuilt());
    EXPECT_TRUE(popup->GetMultiplierText().empty());
    ShowFully(popup);

    const std::string span = loc->GetDurationDisplayFull(static_cast<int>(kTwoAndAHalfHoursMs / 1000) - 1, true, 2);
    EXPECT_NE(span.find(' '), std::string::npos) << "two units: " << span;
    const std::string text = popup->GetCountdownText();
    EXPECT_EQ(text.rfind("Limited Time Offer : ", 0), 0u) << text;
    EXPECT_TRUE(text == "Limited Time Offer : " + span ||
                text == "Limited Time Offer : " + loc->GetDurationDisplayFull(9000, true, 2))
        << text;

    clock.Advance(static_cast<double>(kTwoAndAHalfHoursMs / 1000));
    Frame(popup, 0.1f);
    EXPECT_EQ(popup->GetCountdownText(), "LAST CHANCE!");
    Frame(popup, 0.1f);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
}

TEST_F(EventInfoPopupTest, ALimitedTimeRoomShowsEventEndsAndClosesAtItsEnd)
{
    LoadEvent("room", CVornixSpecialEvents::LIMITED_TIME_ROOM, {{"roomID", "Arena_Event"}}, 90'000);
    CEventInfoPopup* popup = OpenInfo(CVornixSpecialEvents::LIMITED_TIME_ROOM);
    ASSERT_TRUE(popup->IsBuilt());
    EXPECT_EQ(popup->GetRoomId(), "Arena_Event");
    EXPECT_NE(FindButton(popup, "EnterBattle"), nullptr);
    ShowFully(popup);
    EXPECT_EQ(popup->GetCountdownText().rfind("Event Ends : ", 0), 0u) << popup->GetCountdownText();

    clock.Advance(90.0);
    Frame(popup, 0.1f);
    EXPECT_EQ(popup->GetCountdownText(), "LAST CHANCE!");
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(EventInfoPopupTest, AnInactiveEventBuildsNothingAndThePopupLeaves)
{
    struct SCase
    {
        const char* what;
        int64_t endsInMs;
        const char* id;
    };
    const SCase cases[] = {
        {"ended", -1000, ""},
        {"another id", 3'600'000, "someone_else"},
    };
    for (const SCase& c : cases)
    {
        LoadEvent("offer", CVornixSpecialEvents::IAP_SALE, nlohmann::json::object(), c.endsInMs);
        CCaptureLog log;
        CEventInfoPopup* popup = OpenInfo(CVornixSpecialEvents::IAP_SALE, c.id);
        EXPECT_FALSE(popup->IsBuilt()) << c.what;
        EXPECT_TRUE(popup->IsCloseRequested()) << c.what;
        EXPECT_EQ(popup->GetRoot(), nullptr) << c.what << ": nothing built";
        EXPECT_TRUE(popup->GetButtons().empty()) << c.what;
        EXPECT_TRUE(log.HasLineContaining("EventInfoPopup tried to show, but the event is not active!!")) << c.what;
        EXPECT_FALSE(profile.HasSeenEvent("offer")) << c.what;
        // Its frames do none of the base's work; it only leaves.
        Frame(popup, 0.1f);
        EXPECT_EQ(popup->GetState(), SCREEN_UNLOAD_REQUESTED) << c.what;
        EXPECT_EQ(popup->GetSubState(), SUBSTATE_IDLE) << c.what;
        menu->Unload(popup);
    }
}

TEST_F(EventInfoPopupTest, EnterBattleForARoomTheListDoesNotKnowClosesAndTouchesNothing)
{
    bag->Own(bag->m_OwnedRoomDataList, std::make_unique<CRoomDataList>());
    LoadEvent("room", CVornixSpecialEvents::LIMITED_TIME_ROOM, {{"roomID", "NoSuchRoom"}}, 3'600'000);
    CEventInfoPopup* popup = OpenInfo(CVornixSpecialEvents::LIMITED_TIME_ROOM);
    ShowFully(popup);
    CBaseButton* enter = FindButton(popup, "EnterBattle");
    ASSERT_NE(enter, nullptr);
    const size_t screensBefore = menu->GetChildren().size();
    CCaptureLog log;
    SButtonCB cb;
    popup->ButtonPressed(enter, cb);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    EXPECT_EQ(menu->GetChildren().size(), screensBefore);
    EXPECT_TRUE(log.HasLineContaining("'NoSuchRoom' is not in the room list"));
}

TEST_F(EventInfoPopupTest, AnyOtherKindHasOneOkButtonThatCloses)
{
    LoadEvent("info", CVornixSpecialEvents::INFO, nlohmann::json::object(), 3'600'000);
    CEventInfoPopup* popup = OpenInfo(CVornixSpecialEvents::INFO, "info");
    ASSERT_TRUE(popup->IsBuilt());
    EXPECT_TRUE(popup->GetCountdownText().empty());
    ASSERT_EQ(popup->GetButtons().size(), 1u);
    CBaseButton* ok = FindButton(popup, "OK");
    ASSERT_NE(ok, nullptr);
    ShowFully(popup);
    SButtonCB cb;
    popup->ButtonPressed(ok, cb);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

// Labels are measured as they are built (a text has no size until laid out), so a long one shrinks
// to the button's face less its margins.
TEST_F(EventInfoPopupTest, EveryLabelFitsAndIsCentredOnItsButtonAndTheMessageIsDrawnInWhiteGlyphs)
{
    struct SCase
    {
        const char* type;
        std::vector<std::pair<std::string, std::string>> buttons; // name, label
    };
    const std::vector<SCase> cases = {
        {CVornixSpecialEvents::MULT_MEDALLIONS, {{"Later", "LATER!"}, {"GoToStore", "GO TO STORE"}}},
        {CVornixSpecialEvents::STOREITEM_IAP_SALE, {{"Later", "LATER"}, {"BuyNow", "BUY NOW!"}}},
        {CVornixSpecialEvents::LIMITED_TIME_ROOM, {{"Later", "LATER!"}, {"EnterBattle", "ENTER BATTLE"}}},
    };
    for (const SCase& c : cases)
    {
        LoadEvent("shown", c.type, {{"multiplier", 2}, {"roomID", "nowhere"}, {"storeID", "nothing"}}, 3'600'000);
        CEventInfoPopup* popup = OpenInfo(c.type);
        ASSERT_TRUE(popup->IsBuilt()) << c.type;
        for (const auto& [name, label] : c.buttons)
        {
            const auto* button = dynamic_cast<const CBasePositionableObject*>(FindButton(popup, name));
            ASSERT_NE(button, nullptr) << c.type << " " << name;
            const CTextObject* text = InfoTextUnder(button, label);
            ASSERT_NE(text, nullptr) << c.type << " " << name;
            // The width is the scaled one; the face is the button's own, less 10 points each side.
            EXPECT_GT(text->GetW(), 0.0f) << label;
            EXPECT_LE(text->GetW(), 2.0f * (button->GetHalfSize().x - 10.0f) + 0.01f) << label << " spills";
            // The flat button art has its face across its whole height: the label's centre is the
            // button's, within a point.
            EXPECT_EQ(text->GetAlignmentX(), SPRITE_ALIGNMENT_CENTRE) << label;
            EXPECT_EQ(text->GetAlignmentY(), SPRITE_ALIGNMENT_CENTRE) << label;
            EXPECT_NEAR(text->GetX(), 0.0f, 1.0f) << label;
            EXPECT_NEAR(text->GetY(), 0.0f, 1.0f) << label << " sits off the face's middle";
        }
        // The message in the face whose glyphs are white, not the title's yellow.
        const CTextObject* message = InfoTextUnder(popup->GetRoot(), "One\nTwo");
        ASSERT_NE(message, nullptr) << c.type;
        ASSERT_NE(message->GetFont(), nullptr);
        EXPECT_EQ(message->GetFont()->GetName(), "vudadure_30_grey_stroke") << c.type;
    }
}
