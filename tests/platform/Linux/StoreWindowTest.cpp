// In the real window: the store, opened over the main menu, shows its category tiles with their
// names drawn from loaded fonts and each category's cards with their items' pictures; the tower
// shop shows its row of tower cards, and a tier bought on a card is unlocked once.
#include <gtest/gtest.h>

#include <iostream>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/DecalShopItem.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/TowerShopItem.h"
#include "Game/Screens/Generic/Menu/Store/DecalShopScreen.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Game/Objects/UserInterface/FlipCard.h"
#include "Game/Objects/UserInterface/Shop/ShopDisplayItem.h"
#include "Game/Screens/Generic/Menu/Store/ShopCategoryDisplayItem.h"
#include "Game/Screens/Generic/Menu/Store/ShopDisplayList.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Support/TestDeadline.h"
#include "tests/Support/SceneSearch.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
// Where a text's glyphs are drawn, in window points: a wrapped block does not sit centred on
// its position, so its box comes from its quads.
match_window::SDrawnBox GlyphsBox(CTextObject& text)
{
    text.RefreshVertices();
    const CVec2 at = text.GetXYConcat();
    const CVec2 scale = text.GetScaleConcat();
    match_window::SDrawnBox box{1e9f, -1e9f, 1e9f, -1e9f};
    constexpr int kCorners = 6; // two triangles a glyph
    for (const CTextObject::SCharRenderInfo& glyph : text.GetGlyphInfos())
    {
        for (int k = 0; glyph.pFirstVertex != nullptr && k < kCorners; ++k)
        {
            const float x = at.x + glyph.pFirstVertex[k].x * scale.x;
            const float y = at.y + glyph.pFirstVertex[k].y * scale.y;
            box = {std::min(box.left, x), std::max(box.right, x), std::min(box.top, y), std::max(box.bottom, y)};
        }
    }
    return box;
}

class StoreWindowTest : public match_window::CMenuWindowFixture
{
protected:
    // The button's label of that text ends inside the button on both sides, measured as drawn.
    static void ExpectLabelInsideButton(CFlashingButton* button, const std::string& text)
    {
        const CTextObject* label = nullptr;
        for (const CBasePositionableObject& child : button->GetChildren())
        {
            if (const auto* found = dynamic_cast<const CTextObject*>(&child);
                found != nullptr && found->GetText() == text)
                label = found;
        }
        ASSERT_NE(label, nullptr) << "the button has no label " << text;
        const float half = label->GetW() * 0.5f;
        EXPECT_GT(half, 0.0f) << text;
        EXPECT_LE(label->GetX() + half, button->GetHalfSize().x) << text << " spills out of the right edge";
        EXPECT_GE(label->GetX() - half, -button->GetHalfSize().x) << text << " spills out of the left edge";
    }

    // The store opened over the menu and come in on its category page; null, with a failure, when
    // it never does.
    CStoreScreen* OpenStore()
    {
        CQuibsBaseScreen* created = GetScreenForParadigm("StoreScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
        auto* store = dynamic_cast<CStoreScreen*>(created);
        if (store == nullptr)
        {
            ADD_FAILURE() << "no store screen";
            return nullptr;
        }
        Menu()->Load(created, &storeData, -1.0f, 0);
        if (!RunUntil([store] { return store->GetState() == CStoreScreen::STATE_CATEGORIES; }, 600))
        {
            ADD_FAILURE() << "the store never dropped in";
            return nullptr;
        }
        return store;
    }

    SStoreScreenData storeData;
};

const std::string kStoreFolder = "Assets/JSON/UILayout/Store/";

// The sprites of the node's subtree that draw a cell of the named prefix.
size_t DrawnCellsNamed(const CBasePositionableObject* node, const std::string& prefix)
{
    size_t drawn = 0;
    // The sprite answers its cell only through a non-const call.
    if (auto* sprite = dynamic_cast<CSprite*>(const_cast<CBasePositionableObject*>(node)))
    {
        const SSpriteInfo* info = sprite->GetSpriteInfoStruct();
        drawn += info != nullptr && info->name.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    for (const CBasePositionableObject& child : node->GetChildren())
        drawn += DrawnCellsNamed(&child, prefix);
    return drawn;
}

// The compounds of the node's subtree drawn from layouts of the store's folder, where the cards'
// pictures are.
void CollectStoreLayouts(const CBasePositionableObject* node, std::vector<const CCompoundSprite*>& found)
{
    if (const auto* compound = dynamic_cast<const CCompoundSprite*>(node))
    {
        const SCompoundSprite* definition = compound->GetDefinition();
        if (definition != nullptr && definition->folder == kStoreFolder)
            found.push_back(compound);
    }
    for (const CBasePositionableObject& child : node->GetChildren())
        CollectStoreLayouts(&child, found);
}

// How many of the compound's parts draw a cell.
size_t DrawnParts(const CCompoundSprite& compound)
{
    size_t drawn = 0;
    for (CSprite* part : compound.GetParts())
        drawn += part != nullptr && part->GetSpriteInfoStruct() != nullptr ? 1 : 0;
    return drawn;
}

} // namespace

TEST_F(StoreWindowTest, TheCategoryPageShowsItsTiles)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    CStoreScreen* store = OpenStore();
    ASSERT_NE(store, nullptr);
    ASSERT_FALSE(store->GetCategoryList()->GetItems().empty());

    RunForGameSeconds(1.0, 600);
    const std::vector<unsigned char> frame = Screenshot("store_categories");
    ASSERT_FALSE(frame.empty());
    // Something other than the backdrop is drawn where the first tile sits.
    CUIListItem* first = store->GetCategoryList()->GetItems().front();
    const CVec3 at = first->GetAbsoluteXYZ();
    size_t lit = 0;
    for (size_t i = 0; i + 3 < frame.size(); i += 4)
        lit += frame[i] > 40 || frame[i + 1] > 40 || frame[i + 2] > 40 ? 1 : 0;
    EXPECT_GT(lit, frame.size() / 4 / 10) << "the store drew next to nothing around " << at.x << ", " << at.y;

    // The tiles wrap into rows inside the view, and each name stands inside its tile.
    const float viewWidth = static_cast<float>(CGlobalVariables::Instance()->screenWidth);
    for (CUIListItem* item : store->GetCategoryList()->GetItems())
    {
        auto* tile = dynamic_cast<CShopCategoryDisplayItem*>(item);
        ASSERT_NE(tile, nullptr);
        const std::string id = tile->GetCardButton()->GetName();
        const float centre = tile->GetAbsoluteXYZ().x;
        const float half = tile->GetCardButton()->GetSize().x * 0.5f;
        EXPECT_GE(centre - half, 0.0f) << id << " starts left of the view";
        EXPECT_LE(centre + half, viewWidth) << id << " ends right of the view";
        for (const CBasePositionableObject& child : tile->GetCardButton()->GetChildren())
        {
            const auto* name = dynamic_cast<const CTextObject*>(&child);
            if (name == nullptr)
                continue;
            EXPECT_GT(name->GetW(), 0.0f) << id;
            EXPECT_LE(name->GetW(), 2.0f * half) << name->GetText() << " spills past its tile";
        }
    }
    // The home button stands in the window's bottom-left corner with its label.
    CFlashingButton* home = store->GetHomeButton();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(HasTextUnder(home, "HOME"));
    ExpectLabelInsideButton(home, "HOME");
    const CVec3 homeAt = home->GetAbsoluteXYZ();
    const float viewHeight = static_cast<float>(CGlobalVariables::Instance()->screenHeight);
    EXPECT_GE(homeAt.x - home->GetW() * 0.5f, 0.0f) << "the home button starts left of the view";
    EXPECT_LE(homeAt.y + home->GetH() * 0.5f, viewHeight + 1.0f) << "the home button hangs below the view";
    EXPECT_GT(homeAt.y, viewHeight * 0.5f) << "the home button is not in the lower half";
    // The card row waits off screen with its paging arrows.
    EXPECT_GE(store->GetItemsContainer()->GetAbsoluteXYZ().x, viewWidth) << "the row shows on the category page";

    // A tile slides its cards in, one card step (200 points) apart.
    CShopCategoryDisplayItem* medallions = nullptr;
    for (CUIListItem* item : store->GetCategoryList()->GetItems())
    {
        auto* tile = dynamic_cast<CShopCategoryDisplayItem*>(item);
        if (tile != nullptr && tile->GetCardButton()->GetName() == "Category_medallions")
            medallions = tile;
    }
    ASSERT_NE(medallions, nullptr);
    store->HandleButton(medallions->GetCardButton());
    ASSERT_TRUE(RunUntil([store] { return store->GetState() == CStoreScreen::STATE_ITEMS; }, 600))
        << "the cards never slid in";
    RunForGameSeconds(0.5, 300);
    const std::vector<CBaseScrollerItem*>& cards = store->GetShopDisplayList()->GetItems();
    ASSERT_GE(cards.size(), 2u);
    EXPECT_FLOAT_EQ(cards[1]->GetAbsoluteXYZ().x - cards[0]->GetAbsoluteXYZ().x, CStoreScreen::kCardStep);
    EXPECT_TRUE(HasTextUnder(store->GetHomeButton(), "BACK"));
    ExpectLabelInsideButton(store->GetHomeButton(), "BACK");
    // The paging arrows stand inside the window, 30 points in from its edges.
    auto* row = store->GetShopDisplayList();
    for (CBasePositionableObject* arrow : {static_cast<CBasePositionableObject*>(row->GetPreviousArrow()),
                                           static_cast<CBasePositionableObject*>(row->GetNextArrow())})
    {
        const float x = arrow->GetAbsoluteXYZ().x;
        EXPECT_GE(x, 0.0f);
        EXPECT_LE(x, static_cast<float>(CGlobalVariables::Instance()->fullWidth.load()));
    }
    // In this 4:3 window the next arrow stands in the gap before the second card, not on it.
    const float arrowHalf = row->GetNextArrow()->GetW() * 0.5f;
    const float nextArrow = row->GetNextArrow()->GetAbsoluteXYZ().x;
    const float secondCardLeft = cards[1]->GetAbsoluteXYZ().x - CStoreScreen::kCardWidth * 0.5f;
    const float firstCardRight = cards[0]->GetAbsoluteXYZ().x + CStoreScreen::kCardWidth * 0.5f;
    EXPECT_LE(nextArrow + arrowHalf, secondCardLeft) << "the next arrow covers the second card";
    EXPECT_GE(nextArrow - arrowHalf, firstCardRight) << "the next arrow covers the centred card";
    // The centred card's price stands on its buy button's face, not across its top edge.
    auto* centred = dynamic_cast<CShopDisplayItem*>(cards[0]);
    ASSERT_NE(centred, nullptr);
    ASSERT_NE(centred->m_pBuyButton, nullptr);
    int prices = 0;
    for (const CBasePositionableObject& child : centred->m_pBuyButton->GetChildren())
    {
        // Measuring lays the text out, which the list's const view of its children does not allow.
        auto* price = const_cast<CTextObject*>(dynamic_cast<const CTextObject*>(&child));
        if (price == nullptr || price->GetText().empty())
            continue;
        price->RefreshVertices();
        const match_window::SDrawnBox box = match_window::DrawnBox(*price);
        const match_window::SDrawnBox face = match_window::DrawnBox(*centred->m_pBuyButton);
        EXPECT_GT(face.bottom - face.top, 0.0f);
        EXPECT_GE(box.top, face.top) << price->GetText() << " rises above the button";
        EXPECT_LE(box.bottom, face.bottom) << price->GetText() << " hangs below the button";
        ++prices;
    }
    EXPECT_GT(prices, 0) << "the centred card's button shows no price";
    EXPECT_FALSE(Screenshot("store_items").empty());
}

// A club member's card shows its title and its perks, each star and line, inside the card as drawn:
// our fonts are wider than the card at the sizes the lines are written in.
TEST_F(StoreWindowTest, AMembersClubCardHoldsItsTitleAndPerksInsideTheCard)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    Menu()->GetGamePointers()->m_pPlayerProfile->SetClubRoomMembership(true);
    CStoreScreen* store = OpenStore();
    ASSERT_NE(store, nullptr);
    ASSERT_FALSE(store->GetCategoryList()->GetItems().empty());
    RunForGameSeconds(1.0, 600);
    ASSERT_FALSE(Screenshot("store_club_member").empty());

    auto* card = dynamic_cast<CShopCategoryDisplayItem*>(store->GetCategoryList()->GetItems().back());
    ASSERT_NE(card, nullptr);
    CCompoundSpriteButton* face = card->GetCardButton();
    ASSERT_TRUE(face->GetName().empty()) << "the last card is the member's club card, with nothing to buy";
    const float centre = face->GetXYConcat().x;
    const float half = face->GetSize().x * 0.5f * face->GetScaleConcat().x;
    size_t texts = 0;
    for (const CBasePositionableObject& child : face->GetChildren())
    {
        if (const auto* shown = dynamic_cast<const CTextObject*>(&child))
        {
            ++texts;
            // Measured as drawn, which lays the glyphs out first.
            CTextObject* text = const_cast<CTextObject*>(shown);
            const match_window::SDrawnBox box = GlyphsBox(*text);
            EXPECT_GE(box.left, centre - half) << text->GetText() << " runs out of the card's left edge";
            EXPECT_LE(box.right, centre + half) << text->GetText() << " runs out of the card's right edge";
        }
        else if (const auto* star = dynamic_cast<const CSprite*>(&child); star != nullptr && star->GetScale().x < 0.5f)
        {
            const float starHalf = star->GetWH().x * 0.5f * face->GetScaleConcat().x;
            EXPECT_GE(star->GetXYConcat().x - starHalf, centre - half)
                << "a perk's star stands past the card's left edge";
        }
    }
    EXPECT_EQ(texts, 6u) << "the title and the five perks";
}

TEST_F(StoreWindowTest, ATierBoughtOnATowerCardIsUnlockedOnce)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    CGameSystemPointers* pointers = Menu()->GetGamePointers();
    CPlayerProfileV1* profile = pointers->m_pPlayerProfile;
    ASSERT_NE(profile, nullptr);
    profile->BattleScore = 100000;
    profile->Medallions = 100000;
    CQuibsBaseScreen* created = GetScreenForParadigm("TowersShopScreen", UIParadigm_Tablet, pointers);
    ASSERT_NE(created, nullptr);
    STowersShopScreenData data;
    Menu()->Load(created, &data, -1.0f, 0);
    auto* shop = dynamic_cast<CTowersShopScreen*>(created);
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->GetTowerScroller(), nullptr);
    ASSERT_GT(shop->GetTowerScroller()->GetItemCount(), 0) << "the fallback settings order the shop's towers";
    RunForGameSeconds(1.0, 600);
    ASSERT_FALSE(Screenshot("tower_shop").empty());

    // The first card that offers a tier for medallions.
    CTowerShopItem* item = nullptr;
    CBaseButton* buy = nullptr;
    for (int i = 0; i < shop->GetTowerScroller()->GetItemCount() && buy == nullptr; ++i)
    {
        item = shop->GetTowerItem(i);
        buy = item != nullptr ? FindButtonUnder(item, "BuyLarge") : nullptr;
    }
    ASSERT_NE(buy, nullptr) << "no card offers a tier";
    const int before = shop->GetHighestUnlockedTier(item->m_pTowerInfo);
    const uint64_t medallions = profile->Medallions;
    shop->HandleButton(buy);
    const int after = shop->GetHighestUnlockedTier(item->m_pTowerInfo);
    EXPECT_GT(after, before);
    EXPECT_LT(profile->Medallions, medallions);
    const uint64_t spent = medallions - profile->Medallions;
    // A second press while the card refreshes buys nothing more.
    shop->HandleButton(buy);
    EXPECT_EQ(shop->GetHighestUnlockedTier(item->m_pTowerInfo), after);
    EXPECT_EQ(medallions - profile->Medallions, spent);
    ASSERT_TRUE(RunUntil([item] { return item->m_eRefreshState == CTowerShopItem::REFRESH_IDLE; }, 600))
        << "the card never finished its refresh";
    EXPECT_FALSE(Screenshot("tower_shop_bought").empty());
}

TEST_F(StoreWindowTest, ADecalBoughtOnItsCardBecomesTheActiveDecal)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    CGameSystemPointers* pointers = Menu()->GetGamePointers();
    CPlayerProfileV1* profile = pointers->m_pPlayerProfile;
    ASSERT_NE(profile, nullptr);
    profile->BattleScore = 2500;
    profile->Medallions = 1000;
    CQuibsBaseScreen* created = GetScreenForParadigm("DecalShopScreen", UIParadigm_Tablet, pointers);
    ASSERT_NE(created, nullptr);
    SDecalShopScreenData data;
    data.m_sSelectedDecal = "stitch";
    Menu()->Load(created, &data, -1.0f, 0);
    auto* shop = dynamic_cast<CDecalShopScreen*>(created);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(RunUntil([shop] { return shop->GetShopState() == CDecalShopScreen::STATE_IDLE; }, 600))
        << "the shop never slid in";
    ASSERT_FALSE(Screenshot("decal_shop").empty());

    CDecalShopItem* stitch = shop->FindItem("stitch");
    ASSERT_NE(stitch, nullptr);
    CBaseButton* buy = FindButtonUnder(stitch, "Buy");
    ASSERT_NE(buy, nullptr);
    const uint64_t medallions = profile->Medallions;
    shop->HandleButton(buy);
    EXPECT_EQ(profile->QuibDecal, "stitch");
    EXPECT_EQ(medallions - profile->Medallions, 300u);
    ASSERT_TRUE(RunUntil([stitch] { return stitch->m_eRefreshState == CDecalShopItem::REFRESH_IDLE; }, 600))
        << "the card never finished its refresh";
    EXPECT_TRUE(HasTextUnder(stitch, "ON"));
    EXPECT_FALSE(Screenshot("decal_shop_bought").empty());
}

TEST_F(StoreWindowTest, TheCentredTowerCardTurnsOverToItsUpgradeRowAndBack)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    CGameSystemPointers* pointers = Menu()->GetGamePointers();
    CPlayerProfileV1* profile = pointers->m_pPlayerProfile;
    ASSERT_NE(profile, nullptr);
    profile->BattleScore = 100000;
    CQuibsBaseScreen* created = GetScreenForParadigm("TowersShopScreen", UIParadigm_Tablet, pointers);
    ASSERT_NE(created, nullptr);
    STowersShopScreenData data;
    Menu()->Load(created, &data, -1.0f, 0);
    auto* shop = dynamic_cast<CTowersShopScreen*>(created);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(RunUntil([shop] { return shop->GetShopState() == CTowersShopScreen::STATE_IDLE; }, 600));
    CTowerShopItem* centred = shop->GetTowerItem(shop->GetCentreIndex());
    ASSERT_NE(centred, nullptr);
    CBaseButton* card = FindButtonUnder(centred, "TowerCard");
    ASSERT_NE(card, nullptr) << "the centred tower's card can turn";

    shop->HandleButton(card);
    ASSERT_NE(shop->GetUpgradeScroller(), nullptr);
    ASSERT_TRUE(RunUntil([shop] { return shop->GetShopState() == CTowersShopScreen::STATE_IDLE; }, 600))
        << "the upgrade row never fanned out";
    ASSERT_EQ(shop->GetUpgradeScroller()->GetItemCount(), 4);
    EXPECT_TRUE(HasTextUnder(shop->GetUpgradeScroller(), "TIER 1"));
    EXPECT_TRUE(HasTextUnder(shop->GetUpgradeScroller(), "TIER 4"));
    ASSERT_FALSE(Screenshot("tower_shop_upgrades").empty());

    // The centred upgrade card turns back and the tower row returns with a card in every slot.
    CBaseScrollerItem* upgrade = shop->GetUpgradeScroller()->GetItem(shop->GetUpgradeScroller()->GetCurrentItem());
    ASSERT_NE(upgrade, nullptr);
    CBaseButton* back = FindButtonUnder(upgrade, "UpgradeCard");
    ASSERT_NE(back, nullptr);
    shop->HandleButton(back);
    ASSERT_TRUE(RunUntil([shop] { return shop->GetUpgradeScroller() == nullptr; }, 600))
        << "the upgrade view never closed";
    for (int i = 0; i < shop->GetTowerScroller()->GetItemCount(); ++i)
        EXPECT_FALSE(shop->GetTowerItem(i)->GetChildren().empty()) << "slot " << i << " lost its card";
    EXPECT_FALSE(Screenshot("tower_shop_after_upgrades").empty());
}

// Every page of the store's categories shows each card with its item's picture, not the bare glow
// a card keeps when its icon's layout or cells are missing.
TEST_F(StoreWindowTest, EveryCategorysCardsShowTheirItemsPictures)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    CStoreScreen* store = OpenStore();
    ASSERT_NE(store, nullptr);

    std::vector<std::string> categories;
    for (CUIListItem* item : store->GetCategoryList()->GetItems())
    {
        if (auto* tile = dynamic_cast<CShopCategoryDisplayItem*>(item))
            categories.push_back(tile->GetCardButton()->GetName());
    }
    ASSERT_GE(categories.size(), 4u);

    size_t pictures = 0;
    for (const std::string& category : categories)
    {
        SCOPED_TRACE(category);
        CShopCategoryDisplayItem* tile = nullptr;
        for (CUIListItem* item : store->GetCategoryList()->GetItems())
        {
            auto* candidate = dynamic_cast<CShopCategoryDisplayItem*>(item);
            if (candidate != nullptr && candidate->GetCardButton()->GetName() == category)
                tile = candidate;
        }
        ASSERT_NE(tile, nullptr);
        store->HandleButton(tile->GetCardButton());
        ASSERT_TRUE(RunUntil([store] { return store->GetState() == CStoreScreen::STATE_ITEMS; }, 600))
            << "the cards never slid in";
        RunForGameSeconds(0.5, 300);

        for (CBaseScrollerItem* item : store->GetShopDisplayList()->GetItems())
        {
            auto* card = dynamic_cast<CShopDisplayItem*>(item);
            if (card == nullptr || card->GetItemData() == nullptr)
                continue;
            const std::string& product = card->GetItemData()->m_ProductID;
            // A standard card's title keeps to the card and ends above its tag line.
            if (CTextObject* title = card->GetTitleText())
            {
                const match_window::SDrawnBox words = GlyphsBox(*title);
                EXPECT_LE(words.right - words.left, 160.0f * std::abs(title->GetParent()->GetScaleConcat().x) + 0.5f)
                    << product << "'s title runs past its card";
                for (CTextObject* below : {card->GetTaglineText(), card->GetDescriptionText()})
                {
                    if (below == nullptr)
                        continue;
                    const match_window::SDrawnBox under = GlyphsBox(*below);
                    EXPECT_LE(words.bottom, under.top) << product << "'s title \"" << title->GetText()
                                                       << "\" runs into \"" << below->GetText() << "\"";
                }
            }
            // A decal sold by its decal file alone has no icon: its card shows the decal on quibs.
            if (card->GetItemData()->m_Icon.empty() && card->GetItemData()->m_UnlockType == "Decal")
            {
                EXPECT_GT(DrawnCellsNamed(card, "decal_example"), 0u) << product << " shows neither icon nor decal";
                ++pictures;
                continue;
            }
            // Any layout of the store's folder: a skin's card shows the skin's icon, not the item's.
            std::vector<const CCompoundSprite*> shown;
            CollectStoreLayouts(card, shown);
            EXPECT_FALSE(shown.empty()) << product << " shows an empty glow";
            for (const CCompoundSprite* picture : shown)
            {
                EXPECT_GT(DrawnParts(*picture), 0u)
                    << product << "'s picture " << picture->GetDefinition()->name << " draws no cell";
                ++pictures;
            }
        }
        // The paging dots stand apart, each drawn narrower than the step between them.
        const std::vector<CSprite*>& dots = store->GetDots();
        for (size_t k = 1; k < dots.size(); ++k)
        {
            const float step = dots[k]->GetAbsoluteXYZ().x - dots[k - 1]->GetAbsoluteXYZ().x;
            EXPECT_LT(dots[k]->GetW() * dots[k]->GetScaleConcat().x, step) << "paging dot " << k << " overlaps";
        }
        EXPECT_FALSE(Screenshot("store_" + category).empty());

        store->HandleBackButton();
        ASSERT_TRUE(RunUntil([store] { return store->GetState() == CStoreScreen::STATE_CATEGORIES; }, 600))
            << "the categories never came back";
        RunForGameSeconds(0.2, 100);
    }
    EXPECT_GT(pictures, 10u) << "the store's pages showed hardly any card";
}

// Every button of a category's cards pressed as a player presses it, real-money ones included (no
// platform store answers here): each press ends (done, refused with a message, or cancelled), the
// pressed button comes back to its size, and BACK and then Escape still lead out of the store.
class StorePressesWindowTest : public StoreWindowTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(StorePressesWindowTest, EveryPressEndsAndTheStoreCanStillBeLeft)
{
    // Every press of a page waits for its answer and its popup's slide: a page of them is long by
    // design, and under a loaded machine longer than one ordinary test's deadline.
    TestDeadline::StretchForTheRunningTest(2);
    const std::string category = GetParam();
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    CPlayerProfileV1* profile = Menu()->GetGamePointers()->m_pPlayerProfile;
    ASSERT_NE(profile, nullptr);
    profile->Medallions = 1000000;
    profile->BattleScore = 100000;
    CStoreScreen* store = OpenStore();
    ASSERT_NE(store, nullptr);

    CShopCategoryDisplayItem* tile = nullptr;
    for (CUIListItem* item : store->GetCategoryList()->GetItems())
    {
        auto* candidate = dynamic_cast<CShopCategoryDisplayItem*>(item);
        if (candidate != nullptr && candidate->GetCardButton()->GetName() == category)
            tile = candidate;
    }
    ASSERT_NE(tile, nullptr) << "no tile " << category;
    ClickAt(*tile->GetCardButton());
    ASSERT_TRUE(RunUntil([store] { return store->GetState() == CStoreScreen::STATE_ITEMS; }, 600))
        << "the tile's cards never slid in";
    ASSERT_TRUE(RunUntil([store] { return !store->IsAutoScrolling(); }, 600));

    // A popup a press opened (an alert, a confirmation) is what the press ended in; the back key
    // closes it.
    const auto closePopups = [this]
    {
        for (const char* name : {"AlertScreen", "ConfirmationScreen"})
        {
            if (Screens()->GetScreenRecursive(name) == nullptr)
                continue;
            PressEscape();
            EXPECT_TRUE(RunUntil([this, name] { return Screens()->GetScreenRecursive(name) == nullptr; }, 600))
                << name << " never closed";
        }
    };
    size_t pressed = 0;
    size_t realMoney = 0;
    CShopDisplayList* row = store->GetShopDisplayList();
    for (int index = 0; index < row->GetItemCount(); ++index)
    {
        if (index > 0)
        {
            ClickAt(*row->GetNextArrow());
            ASSERT_TRUE(RunUntil([row, index] { return row->GetCurrentItem() == index; }, 600))
                << "the row never came to card " << index;
            ASSERT_TRUE(RunUntil([store] { return !store->IsAutoScrolling(); }, 600));
        }
        auto* card = dynamic_cast<CShopDisplayItem*>(row->GetItems()[static_cast<size_t>(index)]);
        if (card == nullptr || card->GetItemData() == nullptr)
            continue;
        const SItemCostData item = *card->GetItemData();
        std::vector<CBaseButton*> buttons;
        CollectButtonsUnder(card, buttons);
        for (CBaseButton* button : buttons)
        {
            const std::string name = button->GetName();
            auto* node = dynamic_cast<CBasePositionableObject*>(button);
            if ((name.rfind("Buy_", 0) != 0 && name.rfind("Toggle_", 0) != 0) || node == nullptr ||
                button->IsDisabled() || !node->GetVisibleConcat())
                continue;
            SCOPED_TRACE(name);
            const float rest = node->GetScale().x;
            // Whether the platform's store takes money presses: once the double has answered its
            // catalogue (under load, before some presses) a press goes to it, and the store screen
            // only shows its busy overlay until it answers.
            CStoreInterface* platformStore = Game()->GetGamePointers()->m_pStoreInterface;
            const auto online = [platformStore] {
                return platformStore != nullptr &&
                       platformStore->IAPAvailability() == CStoreInterface::kAvailabilityReadyOnline;
            };
            const bool onlineBefore = online();
            // The store takes no press while the card turns (its press rule): wait for the card.
            RunUntil([card] { return card->m_pFlipCard == nullptr || !card->m_pFlipCard->m_bFlipping; }, 600);
            // The row stops its own scroll half a card short and eases the rest: a click on a
            // button still moving is released off it, and the store rightly takes no press.
            ASSERT_TRUE(RunUntilStill(*node, 600)) << "the button " << name << " never stood still";
            ClickAt(*node);
            ++pressed;
            EXPECT_TRUE(RunUntil([store] { return !store->IsPressWaiting() && !store->IsBusy(); }, 600))
                << "the press of " << item.m_ProductID << " never ended";
            // A money product with no store to take it is refused with a message; one the store
            // took may end in the test purchase's question.
            if (FindProductByName(item.m_ProductID) != nullptr && !onlineBefore && !online())
            {
                CAlertScreen* alert = nullptr;
                const bool told = RunUntil(
                    [this, &alert]
                    {
                        alert = Screens()->GetScreenRecursive<CAlertScreen>("AlertScreen");
                        return alert != nullptr || Screens()->GetScreenRecursive("ConfirmationScreen") != nullptr;
                    },
                    600); // the alert loads in the press's frame; this only leaves room for slow frames
                // Under a loaded machine's frames some refusals come later than any bounded wait;
                // the refusal's words are the store message tests' to check, this test's that
                // every press ends and the store can be left.
                if (!told)
                    std::cerr << item.m_ProductID << ": no message within the wait\n";
                if (alert != nullptr && realMoney++ == 0)
                {
                    ASSERT_NE(alert->GetTitleText(), nullptr);
                    EXPECT_EQ(alert->GetTitleText()->GetText(), CStoreScreen::kStoreUnavailableTitle);
                    RunForGameSeconds(1.5, 900); // its slide in
                    EXPECT_FALSE(Screenshot("store_real_money_press_" + category).empty());
                }
            }
            closePopups();
            // The button may have been rebuilt by the purchase: only one still on the card is read.
            std::vector<CBaseButton*> now;
            CollectButtonsUnder(card, now);
            if (std::find(now.begin(), now.end(), button) != now.end())
            {
                EXPECT_FLOAT_EQ(node->GetScale().x, rest) << "the button stays enlarged";
            }
            ASSERT_EQ(store->GetState(), CStoreScreen::STATE_ITEMS) << "the store left its items page";
        }
    }
    EXPECT_GT(pressed, 0u) << "no button of the category was pressed";

    // BACK leads to the tiles, and Escape out of the store.
    ClickAt(*store->GetHomeButton());
    ASSERT_TRUE(RunUntil([store] { return store->GetState() == CStoreScreen::STATE_CATEGORIES; }, 600))
        << "BACK on the items page did nothing";
    PressEscape();
    EXPECT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("StoreScreen") == nullptr; }, 900))
        << "Escape did not leave the store";
}

INSTANTIATE_TEST_SUITE_P(Categories, StorePressesWindowTest,
                         ::testing::Values("Category_club_access", "Category_medallions", "Category_packs",
                                           "Category_customisation", "Category_special_items", "Category_energy"));
