// The pages' shared parts: the tower restriction list, the roster row, the rules view and the
// rule-info popup.
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Screens/Generic/Menu/Tournaments/TourPlayerListItem.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentRuleInfoPopup.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_LiveArea.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/TournamentScreenFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using Tournament::STournamentData;

// Every node of the subtree, depth first.
void Collect(CBasePositionableObject* node, std::vector<CBasePositionableObject*>& out)
{
    for (const CBasePositionableObject& child : node->GetChildren())
    {
        auto* object = const_cast<CBasePositionableObject*>(&child);
        out.push_back(object);
        Collect(object, out);
    }
}
template <class T> std::vector<T*> All(CBasePositionableObject* root)
{
    std::vector<CBasePositionableObject*> nodes;
    Collect(root, nodes);
    std::vector<T*> found;
    for (CBasePositionableObject* node : nodes)
    {
        if (auto* typed = dynamic_cast<T*>(node))
            found.push_back(typed);
    }
    return found;
}
std::vector<std::string> Texts(CBasePositionableObject* root)
{
    std::vector<std::string> texts;
    for (CTextObject* text : All<CTextObject>(root))
        texts.push_back(text->GetText());
    return texts;
}
bool Has(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}
bool IsValidUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        const size_t length = byte < 0x80           ? 1
                              : (byte >> 5) == 0x6  ? 2
                              : (byte >> 4) == 0xE  ? 3
                              : (byte >> 3) == 0x1E ? 4
                                                    : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

class TournamentPagesTest : public TournamentScreenFixture
{
protected:
    // A list of the 22 towers, as the pages build it, without sprites.
    struct SListDeleter
    {
        void operator()(CUIList* list) const
        {
            list->DeleteChildren();
            delete list;
        }
    };
    using tTowerList = std::unique_ptr<CUIList, SListDeleter>;
    tTowerList TowerList()
    {
        tTowerList list(new CUIList(menu, CVec2(0.0f, 0.0f), CVec2(256.0f, 96.0f)));
        for (int bit = 1; bit <= 22; ++bit)
            list->AddItem(new CRestrictTowerListItem(CVec2(31.0f, 31.0f), uint64_t{1} << bit, "T", nullptr, nullptr,
                                                     nullptr, &input, nullptr));
        return list;
    }
    static uint64_t Mask(int count)
    {
        uint64_t mask = 0;
        for (int bit = 1; bit <= count; ++bit)
            mask |= uint64_t{1} << bit;
        return mask;
    }
    // The live page of a running tournament of those rules, with its rules view open.
    TournamentRuleInfoPopup* RulesOf(const STournamentData& rules)
    {
        STournamentData record = rules;
        record.state.startAt = 1000;
        record.bracket.rounds.resize(1);
        CTournamentScreen* screen = OpenOn(record);
        auto* live = dynamic_cast<CTournamentScreen_LiveArea*>(screen->GetCurrentSubScreen());
        EXPECT_NE(live, nullptr);
        if (live == nullptr)
            return nullptr;
        live->ShowRules();
        auto* popup = FindPopup<TournamentRuleInfoPopup>("TournamentRuleInfoPopup");
        EXPECT_NE(popup, nullptr);
        return popup;
    }
};

TEST_F(TournamentPagesTest, TwentyOneRestrictedTowersWithTheLimitDisableEveryOtherTowerAndTwentyNone)
{
    const struct
    {
        int restricted;
        bool othersDisabled;
    } rows[] = {{21, true}, {20, false}, {0, false}};
    for (const auto& row : rows)
    {
        tTowerList list = TowerList();
        CTournamentSubScreen::RefreshTowerButtons(list.get(), Mask(row.restricted), true);
        for (CUIListItem* entry : list->GetItems())
        {
            auto* item = dynamic_cast<CRestrictTowerListItem*>(entry);
            ASSERT_NE(item, nullptr);
            const bool inMask = (Mask(row.restricted) & item->GetTowerBit()) != 0;
            EXPECT_EQ(item->IsRestricted(), inMask);
            EXPECT_EQ(item->GetOverlay()->m_bVisible, inMask);
            if (!inMask)
            {
                EXPECT_EQ(item->IsTowerDisabled(), row.othersDisabled) << row.restricted;
            }
        }
    }
    // The call never lifts a restriction.
    tTowerList list = TowerList();
    CTournamentSubScreen::RefreshTowerButtons(list.get(), Mask(3), false);
    CTournamentSubScreen::RefreshTowerButtons(list.get(), 0, false);
    EXPECT_TRUE(dynamic_cast<CRestrictTowerListItem*>(list->GetItems()[0])->IsRestricted());
}

TEST_F(TournamentPagesTest, MasksAndTowerSetsConvertBothWaysToTheHighestBit)
{
    const uint64_t high = uint64_t{1} << 63;
    EXPECT_EQ(CTournamentSubScreen::MaskToTowers(1 | high), (std::set<uint64_t>{1, high}));
    EXPECT_EQ(CTournamentSubScreen::TowersToMask({1, high}), 1 | high);
    EXPECT_TRUE(CTournamentSubScreen::MaskToTowers(0).empty());
    EXPECT_EQ(CTournamentSubScreen::MaskToTowers(~uint64_t{0}).size(), 64u);
}

TEST_F(TournamentPagesTest, APlayersNameIsShownWholeInItsRowAndSmallerWhereItDoesNotFitAtItsSize)
{
    auto font = fonts->GetFont("vudadure_24_black_stroke");
    const struct
    {
        const char* name;
        bool smaller;
    } rows[] = {{"Al", false}, {"Player 1A2B3C4D", true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CTourPlayerListItem item(CVec2(96.0f, 20.0f), font, bag.get(), nullptr, CRGBA(1, 2, 3, 255),
                                 CRGBA(4, 5, 6, 255), CRGBA(7, 8, 9, 255));
        item.SetPlayerName(row.name);
        CTextObject* text = item.GetNameText();
        EXPECT_EQ(text->GetText(), row.name) << "whole, not cut to its first word";
        EXPECT_LE(text->GetW(), 96.0f - CTourPlayerListItem::kNameInset);
        if (row.smaller)
            EXPECT_LT(text->GetScale().x, CTourPlayerListItem::kNameScale);
        else
            EXPECT_FLOAT_EQ(text->GetScale().x, CTourPlayerListItem::kNameScale);
        item.DeleteChildren();
    }
}

TEST_F(TournamentPagesTest, ALongNameIsCutCharacterByCharacterOnUtf8BoundariesAndEndsInAnEllipsis)
{
    auto font = fonts->GetFont("vudadure_24_black_stroke");
    const std::string rows[] = {"Bartholomew Fitzwilliam the Magnificent",
                                "Zo\xc3\xab \xc3\x85ngstr\xc3\xb6m-\xc3\x98"
                                "degaard \xe2\x98\x85\xe2\x98\x85\xe2\x98\x85 the Great Tactician"};
    for (const std::string& name : rows)
    {
        CTourPlayerListItem item(CVec2(96.0f, 20.0f), font, bag.get(), nullptr, CRGBA(1, 2, 3, 255),
                                 CRGBA(4, 5, 6, 255), CRGBA(7, 8, 9, 255));
        item.SetPlayerName(name);
        const std::string shown = item.GetNameText()->GetText();
        ASSERT_GE(shown.size(), 3u) << shown;
        EXPECT_EQ(shown.substr(shown.size() - 3), "...") << shown;
        EXPECT_LT(shown.size(), name.size() + 3);
        EXPECT_TRUE(IsValidUtf8(shown)) << shown;
        EXPECT_EQ(name.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << "a prefix of the name";
        item.DeleteChildren();
    }
    {
        // A malformed name ends too: the text refuses it whole.
        CCaptureLog log;
        CTourPlayerListItem item(CVec2(96.0f, 20.0f), font, bag.get(), nullptr, CRGBA(1, 2, 3, 255),
                                 CRGBA(4, 5, 6, 255), CRGBA(7, 8, 9, 255));
        item.SetPlayerName(std::string(40, '\xff') + " WWWWWWWWWWWWWWWWWWWWWWWWWW");
        EXPECT_TRUE(IsValidUtf8(item.GetNameText()->GetText()));
        item.DeleteChildren();
    }
    CTourPlayerListItem item(CVec2(96.0f, 20.0f), font, bag.get(), nullptr, CRGBA(1, 2, 3, 255), CRGBA(4, 5, 6, 255),
                             CRGBA(7, 8, 9, 255));
    item.SetPlayerName("Al");
    EXPECT_EQ(item.GetNameText()->GetText(), "Al") << "a name that fits stays whole";
    item.SetPlayerName("");
    EXPECT_EQ(item.GetNameText()->GetText(), "");
    item.DeleteChildren();
}

TEST_F(TournamentPagesTest, RowsTakeTheirColourByIndexAndTheLocalNameIsAmber)
{
    auto font = fonts->GetFont("vudadure_24_black_stroke");
    CUIList list(menu, CVec2(0.0f, 0.0f), CVec2(200.0f, 160.0f));
    std::vector<CTourPlayerListItem*> items;
    for (int i = 0; i < 3; ++i)
    {
        items.push_back(new CTourPlayerListItem(CVec2(96.0f, 20.0f), font, bag.get(), nullptr, CRGBA(1, 2, 3, 255),
                                                CRGBA(4, 5, 6, 255), CRGBA(7, 8, 9, 255)));
        list.AddItem(items.back());
    }
    items[2]->m_bSpare = true;
    items[0]->SetBRID(kMe, true);
    items[1]->SetBRID("p2", false);
    list.Process_r(SGameTime());
    EXPECT_EQ(items[0]->GetRowQuad()->GetCornerColour(0), CRGBA(1, 2, 3, 255));
    EXPECT_EQ(items[1]->GetRowQuad()->GetCornerColour(0), CRGBA(4, 5, 6, 255));
    EXPECT_EQ(items[2]->GetRowQuad()->GetCornerColour(0), CRGBA(7, 8, 9, 255));
    EXPECT_EQ(items[0]->GetNameText()->GetColourTop(), CRGBA(255, 190, 0, 255));
    EXPECT_EQ(items[1]->GetNameText()->GetColourTop(), CRGBA(255, 255, 255, 255));
    list.DeleteChildren();
}

TEST_F(TournamentPagesTest, TheRulesViewOfAnEightPlayerTournamentNamesItsLastThreeStagesAndGreysRestrictedTowers)
{
    STournamentData record = Record("c", {"c", "p2"}, 8);
    record.rules.maps = {"park", "park", "park"};
    record.rules.restrictedTowerMask = (uint64_t{1} << 3) | (uint64_t{1} << 5);
    TournamentRuleInfoPopup* popup = RulesOf(record);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetContentHolder(), nullptr);
    const std::vector<std::string> texts = Texts(popup->GetContentHolder());
    EXPECT_TRUE(Has(texts, "QUARTER FINAL"));
    EXPECT_TRUE(Has(texts, "SEMI FINAL"));
    EXPECT_TRUE(Has(texts, "FINAL"));
    EXPECT_FALSE(Has(texts, "ROUND 1"));
    EXPECT_TRUE(Has(texts, "Best of 1 Games"));
    EXPECT_TRUE(Has(texts, "Round limit: 30"));
    EXPECT_TRUE(Has(texts, "Lives: 100"));
    EXPECT_FALSE(Has(texts, "Boosts Only"));
    EXPECT_FALSE(Has(texts, "No 4th Tower"));
    EXPECT_TRUE(Has(texts, "T1"));
    const auto towers = All<CRestrictTowerListItem>(popup->GetContentHolder());
    ASSERT_EQ(towers.size(), 22u);
    int greyed = 0;
    for (CRestrictTowerListItem* tower : towers)
        greyed += tower->IsGreyed() ? 1 : 0;
    EXPECT_EQ(greyed, 2);
    EXPECT_EQ(popup->GetTitle(), nullptr);
}

TEST_F(TournamentPagesTest, ACardBattlesRulesShowTheDeckAndNoTowers)
{
    STournamentData record = Record("c", {"c", "p2"}, 4);
    record.rules.gameMode = GM_CardBattle;
    TournamentRuleInfoPopup* popup = RulesOf(record);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(All<CRestrictTowerListItem>(popup->GetContentHolder()).empty());
    EXPECT_TRUE(All<CUIList>(popup->GetContentHolder()).empty());
    const SSpriteInfo* deck = textures->GetSpriteInfoPtr("card_deck_image", "card_deck_image");
    ASSERT_NE(deck, nullptr);
    bool shown = false;
    for (CSprite* sprite : All<CSprite>(popup->GetContentHolder()))
        shown = shown || sprite->GetSpriteInfoStruct() == deck;
    EXPECT_TRUE(shown);
    EXPECT_TRUE(Has(Texts(popup->GetContentHolder()), "CARD BATTLE"));
}

TEST_F(TournamentPagesTest, TheCopyButtonOfTheRulesViewReachesTheLivePage)
{
    TournamentRuleInfoPopup* popup = RulesOf(Record("c", {"c", "p2"}));
    ASSERT_NE(popup, nullptr);
    CBaseButton* copy = nullptr;
    for (CSpriteButton* button : All<CSpriteButton>(popup->GetContentHolder()))
        copy = button->GetName() == "CopyCodeToClipboard" ? button : copy;
    ASSERT_NE(copy, nullptr);
    CCore::CopyToClipboard("x");
    Click(popup, copy);
    EXPECT_EQ(CCore::PasteFromClipboard(), "T1");
}

TEST_F(TournamentPagesTest, TheRuleInfoPopupWithoutTitlePutsItsContentAtTheTopAndBackClosesIt)
{
    auto data = std::make_unique<TournamentRuleInfoPopupData>();
    data->content = new CBasePositionableObject();
    data->size = CVec2(300.0f, 130.0f);
    auto* popup = Open<TournamentRuleInfoPopup>("TournamentRuleInfoPopup", data.get());
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetContentHolder(), nullptr);
    EXPECT_FLOAT_EQ(popup->GetContentHolder()->GetY(), 0.0f);
    EXPECT_FLOAT_EQ(popup->GetContentHolder()->GetWH().y, 130.0f);
    EXPECT_NE(popup->GetCloseButton(), nullptr);
    EXPECT_EQ(popup->GetCloseButton()->GetSpriteInfoStruct(),
              textures->GetSpriteInfoPtr("lobby_screen", "small_round_button"));
    Run(1.0f);
    ASSERT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
    menu->backPresses = 0;
    EXPECT_TRUE(popup->HandleBackButton());
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    EXPECT_EQ(menu->backPresses, 0) << "not passed on";

    // With a title the content moves below it.
    auto titled = std::make_unique<TournamentRuleInfoPopupData>();
    titled->title = "RULES";
    titled->content = new CBasePositionableObject();
    auto* second = Open<TournamentRuleInfoPopup>("TournamentRuleInfoPopup", titled.get());
    ASSERT_NE(second->GetTitle(), nullptr);
    EXPECT_GE(second->GetContentHolder()->GetY(), 10.0f) << "below the title band";
}

TEST_F(TournamentPagesTest, AButtonInTheRulePopupReachesTheOpenerOnlyOnceItIsAttached)
{
    auto data = std::make_unique<TournamentRuleInfoPopupData>();
    data->content = new CBasePositionableObject();
    auto* inside = new CSpriteButton(&input, "Inside", CVec2(0.0f, 0.0f), nullptr, false);
    data->content->AddChild(inside);
    auto* popup = Open<TournamentRuleInfoPopup>("TournamentRuleInfoPopup", data.get());
    Click(popup, inside);
    EXPECT_TRUE(menu->pressed.empty());
    popup->GetDelegateWatcher().SetDelegate(menu);
    Click(popup, inside);
    EXPECT_EQ(menu->pressed, (std::vector<std::string>{"Inside"}));
}
} // namespace
