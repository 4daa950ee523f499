// The symbol creator over the shipped symbol pieces without a window: what it fills in, what
// "Back" and "Save" leave in the record, and how the palette and the pickers choose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Game/Factories/GuildSymbolComponentDataList.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildSymbolCreatorScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/LocalGuildEvents.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildHubFixture.h"
#include "tests/Support/SceneSearch.h"
#include "tests/Support/EventRecorder.h"

namespace
{
class GuildSymbolCreatorScreenTest : public GuildHubTest::GuildHubFixture
{
protected:
    void SetUp() override
    {
        GuildHubFixture::SetUp();
        // The first read builds the component lists from the shipped folders.
        NGuild::SSettings::ReadFromSKU(nlohmann::json::object(), bag.get());
        record.sGuildID = "g1";
        record.sMetadata.Symbol.Layers = {"", "", "", ""};
    }

    CGuildSymbolCreatorScreen* OpenCreator(bool updateOnSave)
    {
        auto* screen = new CGuildSymbolCreatorScreen(bag.get());
        SGuildSymbolCreatorData data(record, nullptr, nullptr, updateOnSave);
        menu->Load(screen, &data, -20, 0);
        screen->Show();
        return screen;
    }

    static std::string IdOf(size_t layer, unsigned index)
    {
        const SGuildSymbolComponentInfo* info = NGuild::SSettings::pSymbolDataList[layer]->GetInfo(index);
        return info != nullptr ? info->sID : std::string();
    }

    std::vector<std::string> FirstComponents() const
    {
        std::vector<std::string> ids;
        for (size_t layer = 0; layer < 4; ++layer)
            ids.push_back(IdOf(layer, 0));
        return ids;
    }

    NGuild::SGuildInfo record;
};
} // namespace

TEST_F(GuildSymbolCreatorScreenTest, EmptyLayersShowTheFirstPiecesAndBackPutsTheEmptyLayersBack)
{
    CGuildSymbolCreatorScreen* screen = OpenCreator(false);
    const std::vector<std::string> first = FirstComponents();
    for (const std::string& id : first)
        ASSERT_FALSE(id.empty());
    EXPECT_EQ(record.sMetadata.Symbol.Layers, first);
    EXPECT_EQ(screen->GetSavedSymbol().Layers, (std::vector<std::string>{"", "", "", ""}));
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(record.sMetadata.Symbol.Layers, (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(screen->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(GuildSymbolCreatorScreenTest, SaveKeepsTheEditAndAnnouncesItForTheRecordsClan)
{
    CEventRecorder<NGuild::CLocalGuildInfoModifiedEvent> modified;
    modified.Subscribe(events);
    CGuildSymbolCreatorScreen* screen = OpenCreator(false);
    screen->HandleButton("Save");
    EXPECT_EQ(record.sMetadata.Symbol.Layers, FirstComponents());
    ASSERT_EQ(modified.seen.size(), 1u);
    EXPECT_EQ(modified.seen[0].sGuildID, "g1");
    EXPECT_EQ(screen->GetSubState(), SUBSTATE_HIDING);
    modified.Unsubscribe(events);
}

TEST_F(GuildSymbolCreatorScreenTest, TouchingAColourChangesLayerZeroAndMovesTheHighlightButTheCurrentOneChangesNothing)
{
    ASSERT_GE(NGuild::SSettings::pSymbolDataList[0]->GetCount(), 2u);
    record.sMetadata.Symbol.Layers = {IdOf(0, 0), IdOf(1, 0), IdOf(2, 0), IdOf(3, 0)};
    CGuildSymbolCreatorScreen* screen = OpenCreator(false);
    CUIList* palette = screen->GetList(0);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(screen->GetHighlightedColour(), 0);

    screen->UIListTouch(palette, 0);
    EXPECT_EQ(record.sMetadata.Symbol.Layers[0], IdOf(0, 0));
    EXPECT_EQ(screen->GetHighlightedColour(), 0);

    screen->UIListTouch(palette, 1);
    EXPECT_EQ(record.sMetadata.Symbol.Layers[0], IdOf(0, static_cast<unsigned>(screen->GetItemComponent(0, 1))));
    EXPECT_NE(record.sMetadata.Symbol.Layers[0], IdOf(0, 0));
    EXPECT_EQ(screen->GetHighlightedColour(), 1);
    // A touch on another list is not a colour.
    screen->UIListTouch(screen->GetList(1), 0);
    EXPECT_EQ(screen->GetHighlightedColour(), 1);
}

TEST_F(GuildSymbolCreatorScreenTest, APickerSelectsTheItemInItsMiddleSlotClampedToItsItems)
{
    record.sMetadata.Symbol.Layers = {IdOf(0, 0), IdOf(1, 0), IdOf(2, 0), IdOf(3, 0)};
    CGuildSymbolCreatorScreen* screen = OpenCreator(false);
    CUIList* picker = screen->GetList(1);
    ASSERT_NE(picker, nullptr);
    const size_t items = picker->GetItems().size();
    ASSERT_GE(items, 2u);
    // The current piece starts in the middle slot.
    ASSERT_NE(screen->GetScroller(1), nullptr);
    EXPECT_FLOAT_EQ(screen->GetScroller(1)->GetScroll().x, CGuildSymbolCreatorScreen::kPickerItemW);

    struct SCase
    {
        float scrollX;
        unsigned position;
    };
    const float w = CGuildSymbolCreatorScreen::kPickerItemW;
    const SCase cases[] = {
        {0.0f, 1},                                       // one item along
        {w, 0},                                          // back to the first
        {-100.0f * w, static_cast<unsigned>(items - 1)}, // far past the end: the last
        {5.0f * w, 0},                                   // far before the start: the first
    };
    for (const SCase& c : cases)
    {
        screen->UIListScrollChanged(picker, CVec2(c.scrollX, 0.0f));
        EXPECT_EQ(record.sMetadata.Symbol.Layers[1],
                  IdOf(1, static_cast<unsigned>(screen->GetItemComponent(1, c.position))))
            << c.scrollX;
    }
    // Other layers are untouched by this picker.
    EXPECT_EQ(record.sMetadata.Symbol.Layers[2], IdOf(2, 0));
}

TEST_F(GuildSymbolCreatorScreenTest, BackAndSaveStandInTheScreensLowerCornersOnceThePopupIsShown)
{
    // Anchored under the popup's centred root they stood off the screen: no symbol could be saved.
    CGuildSymbolCreatorScreen* screen = OpenCreator(false);
    for (int i = 0; i < 60 && screen->GetSubState() != SUBSTATE_SHOWN; ++i)
        Frame(screen, 0.05f);
    ASSERT_EQ(screen->GetSubState(), SUBSTATE_SHOWN);
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float width = static_cast<float>(display->screenWidth.load());
    const float height = static_cast<float>(display->screenHeight.load());
    struct SCase
    {
        const char* button;
        bool left;
    };
    for (const SCase& c : {SCase{"Back", true}, SCase{"Save", false}})
    {
        const auto* node = dynamic_cast<const CBasePositionableObject*>(FindButtonUnder(screen->GetRoot(), c.button));
        ASSERT_NE(node, nullptr) << c.button;
        const CVec2 at = node->GetXYConcat();
        EXPECT_GT(at.x, c.left ? 0.0f : width / 2.0f) << c.button;
        EXPECT_LT(at.x, c.left ? width / 2.0f : width) << c.button;
        EXPECT_GT(at.y, height / 2.0f) << c.button;
        EXPECT_LT(at.y, height) << c.button;
    }
}
