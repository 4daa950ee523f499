// In the real window: every page of the store's categories shows each card with its item's
// picture, not the bare glow a card keeps when its icon's layout or cells are missing. Setting
// KESH5_MATCH_SCREENSHOTS to a folder saves each page there.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/UI/Shop/ShopDisplayItem.h"
#include "Game/Screens/Generic/Menu/Store/ShopCategoryDisplayItem.h"
#include "Game/Screens/Generic/Menu/Store/ShopDisplayList.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
using StoreCardPicturesWindowTest = match_window::CMenuWindowFixture;

const std::string kStoreFolder = "Assets/JSON/UILayout/Store/";

// The decals sold for medallions by the decal file alone: their record starts from no catalogue
// item, so it has no icon to show, and their cards keep the bare glow.
const char* const kCardsWithoutIcon[] = {"brannock", "stitch", "ember"};

bool ShowsNoIconByDesign(const std::string& product)
{
    return std::find(std::begin(kCardsWithoutIcon), std::end(kCardsWithoutIcon), product) !=
           std::end(kCardsWithoutIcon);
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

TEST_F(StoreCardPicturesWindowTest, EveryCategorysCardsShowTheirItemsPictures)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    CQuibsBaseScreen* created = GetScreenForParadigm("StoreScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
    ASSERT_NE(created, nullptr);
    SStoreScreenData data;
    Menu()->Load(created, &data, -1.0f, 0);
    auto* store = dynamic_cast<CStoreScreen*>(created);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(RunUntil([store] { return store->GetState() == CStoreScreen::STATE_CATEGORIES; }, 600))
        << "the store never dropped in";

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
        RunFrames(30);

        for (CBaseScrollerItem* item : store->GetShopDisplayList()->GetItems())
        {
            auto* card = dynamic_cast<CShopDisplayItem*>(item);
            if (card == nullptr || card->GetItemData() == nullptr || ShowsNoIconByDesign(card->GetItemData()->m_ProductID))
                continue;
            // Any layout of the store's folder: a skin's card shows the skin's icon, not the item's.
            const std::string& product = card->GetItemData()->m_ProductID;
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
        EXPECT_FALSE(Screenshot("store_" + category).empty());

        store->HandleBackButton();
        ASSERT_TRUE(RunUntil([store] { return store->GetState() == CStoreScreen::STATE_CATEGORIES; }, 600))
            << "the categories never came back";
        RunFrames(10);
    }
    EXPECT_GT(pictures, 10u) << "the store's pages showed hardly any card";
}
