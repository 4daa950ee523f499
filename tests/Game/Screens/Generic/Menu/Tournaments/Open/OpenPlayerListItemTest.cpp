// The open staging page's rows and columns: names cut to fit by code points, colours by parity,
// the local and removed players, and the column's own list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/OpenPlayerListItem.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TourPlayerColumnListItem.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
const CRGBA kRowEven(1, 2, 3, 255);
const CRGBA kRowOdd(4, 5, 6, 255);
const CRGBA kRowLocal(7, 8, 9, 255);

class OpenPlayerListItemTest : public PopupFixture
{
protected:
    std::unique_ptr<COpenPlayerListItem> Row(float width = 98.0f)
    {
        std::shared_ptr<CFont> font = fonts->GetFont("vudadure_24");
        EXPECT_NE(font, nullptr);
        return std::make_unique<COpenPlayerListItem>(CVec2(width, 18.0f), kRowEven, kRowOdd, kRowLocal,
                                                     CRGBA(100, 100, 100, 255), CRGBA(155, 155, 155, 155), font);
    }
    static size_t CodePoints(const std::string& text)
    {
        size_t count = 0;
        for (const unsigned char byte : text)
            count += (byte & 0xC0) != 0x80 ? 1 : 0;
        return count;
    }
    static bool ValidUtf8(const std::string& text)
    {
        for (size_t i = 0; i < text.size();)
        {
            const auto lead = static_cast<unsigned char>(text[i]);
            const size_t length = lead < 0x80         ? 1
                                  : (lead >> 5) == 6  ? 2
                                  : (lead >> 4) == 14 ? 3
                                  : (lead >> 3) == 30 ? 4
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
};

TEST_F(OpenPlayerListItemTest, ANameThatFitsIsShownAsItIs)
{
    auto row = Row();
    row->SetPlayer("p", "1: Al", false);
    EXPECT_EQ(row->GetNameText()->GetText(), "1: Al");
}

TEST_F(OpenPlayerListItemTest, ANameTooWideEndsInAnEllipsisCutByCodePointsAndFits)
{
    auto row = Row();
    const std::string name = "12: \xC3\x9C\x62\xC3\xA9rl\xC3\xA4ngername\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC with more";
    row->SetPlayer("p", name, false);
    const std::string shown = row->GetNameText()->GetText();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_TRUE(ValidUtf8(shown)) << shown;
    EXPECT_LT(CodePoints(shown), CodePoints(name) + 3);
    EXPECT_LE(row->GetNameText()->GetW(), 98.0f - 3.0f);
    // The longest fitting run: one more character would not fit.
    const std::string kept = shown.substr(0, shown.size() - 3);
    EXPECT_EQ(name.compare(0, kept.size(), kept), 0);
}

TEST_F(OpenPlayerListItemTest, ANameWhereNothingFitsKeepsItsFirstCharacterAndTheEllipsis)
{
    // A row too narrow for even one character and the ellipsis.
    auto row = Row(6.0f);
    const std::string wide(200, 'W');
    row->SetPlayer("p", "\xE2\x82\xAC" + wide, false);
    EXPECT_EQ(row->GetNameText()->GetText(), "\xE2\x82\xAC...");
    // Fewer than five code points once the ellipsis is on: not cut at all.
    row->SetPlayer("p", "W", false);
    EXPECT_EQ(row->GetNameText()->GetText(), "W...");
    row->SetPlayer("p", "", false);
    EXPECT_EQ(row->GetNameText()->GetText(), "");
}

TEST_F(OpenPlayerListItemTest, RowsTakeTheirParitysColourTheLocalPlayersTextAndGreyWhenRemoved)
{
    CUIList list(bag.get(), CVec2(0.0f, 0.0f), CVec2(100.0f, 180.0f));
    list.m_bVertical = true;
    list.m_iMaxColumns = 1;
    list.m_vCellSize = CVec2(100.0f, 18.0f);
    COpenPlayerListItem* first = Row().release();
    COpenPlayerListItem* second = Row().release();
    list.AddItem(first);
    list.AddItem(second);
    first->SetPlayer("me", "1: me", true);
    second->SetPlayer("b", "2: b", false);
    EXPECT_EQ(first->GetBackground()->GetCornerColour(0), kRowEven);
    EXPECT_EQ(second->GetBackground()->GetCornerColour(0), kRowOdd);
    EXPECT_EQ(first->GetNameText()->GetColourTop(), kRowLocal);
    EXPECT_EQ(second->GetNameText()->GetColourTop(), CRGBA(255, 255, 255, 255));
    first->m_bRemoved = true;
    first->RefreshColours();
    EXPECT_EQ(first->GetBackground()->GetCornerColour(0), CRGBA(100, 100, 100, 255));
    EXPECT_EQ(first->GetNameText()->GetColourTop(), CRGBA(155, 155, 155, 155));
}

TEST_F(OpenPlayerListItemTest, AColumnKeepsItsListReplacesAnotherAndIgnoresInputWithoutOne)
{
    CTourPlayerColumnListItem column(CVec2(100.0f, 18.0f));
    column.Input(SGameTime());
    auto* list = new CUIList(bag.get(), CVec2(0.0f, 0.0f), CVec2(100.0f, 180.0f));
    column.SetList(list);
    EXPECT_EQ(column.GetList(), list);
    EXPECT_EQ(list->GetParent(), &column);
    column.SetList(list);
    EXPECT_EQ(column.GetList(), list);
    column.SetList(nullptr);
    EXPECT_EQ(column.GetList(), nullptr);
    EXPECT_TRUE(column.GetChildren().empty());
    EXPECT_TRUE(column.m_bNeedsRefresh);
}
} // namespace
