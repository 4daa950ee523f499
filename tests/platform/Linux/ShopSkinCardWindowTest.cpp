// In the real window: the store's customisation page, where the skin and decal cards stand. A
// skin sold with medallions shows its "Includes" banner on its front, with the banner's texts on
// the banner and the banner clear of the title; every text of a skin or decal card's front stays
// on its card; a tower skin shows its tower.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/UserInterface/FlipCard.h"
#include "Game/Objects/UserInterface/Shop/ShopDisplayItem.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Store/ShopCategoryDisplayItem.h"
#include "Game/Screens/Generic/Menu/Store/ShopDisplayList.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/MenuWindowFixture.h"
#include "tests/platform/Linux/PanelBoxes.h"

namespace
{
using namespace panel_boxes;

class ShopSkinCardWindowTest : public match_window::CMenuWindowFixture
{
protected:
    // The store opened over the menu on the customisation page, at a skin; null, with a failure, when it never
    // comes.
    CStoreScreen* OpenCustomisation()
    {
        // Scrolled to a tower skin that comes with medallions.
        data.m_sItem = "Category_customisation:MechanicalTackTower";
        CQuibsBaseScreen* created = GetScreenForParadigm("StoreScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
        auto* store = dynamic_cast<CStoreScreen*>(created);
        if (store == nullptr)
        {
            ADD_FAILURE() << "no store screen";
            return nullptr;
        }
        Menu()->Load(created, &data, -1.0f, 0);
        if (!RunUntil([store] { return store->GetState() == CStoreScreen::STATE_ITEMS; }, 600))
        {
            ADD_FAILURE() << "the customisation page never came";
            return nullptr;
        }
        RunUntil([store] { return !store->IsAutoScrolling(); }, 600);
        RunForGameSeconds(0.5, 300);
        return store;
    }

    SStoreScreenData data;
};

// The sprite directly under the node that draws the cell; null when none.
CSprite* SpriteDrawing(const CBasePositionableObject& node, const std::string& cell)
{
    for (const CBasePositionableObject& child : node.GetChildren())
    {
        auto* sprite = dynamic_cast<CSprite*>(const_cast<CBasePositionableObject*>(&child));
        const SSpriteInfo* info = sprite != nullptr ? sprite->GetSpriteInfoStruct() : nullptr;
        if (info != nullptr && info->name == cell)
            return sprite;
    }
    return nullptr;
}
} // namespace

TEST_F(ShopSkinCardWindowTest, SkinAndDecalCardsKeepTheirTextsOnTheCardAndTheIncludesBannerOnItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    CStoreScreen* store = OpenCustomisation();
    ASSERT_NE(store, nullptr);

    int skins = 0, decals = 0, banners = 0;
    for (CBaseScrollerItem* item : store->GetShopDisplayList()->GetItems())
    {
        auto* card = dynamic_cast<CShopDisplayItem*>(item);
        if (card == nullptr || card->GetItemData() == nullptr || card->m_pFlipCard == nullptr)
            continue;
        const std::string& kind = card->GetItemData()->m_UnlockType;
        const bool skin = kind == "TowerSkin" || kind == "ProjectileSkin";
        if (!skin && kind != "Decal")
            continue;
        SCOPED_TRACE(card->GetItemData()->m_ProductID);
        // The card's frame, the flip card's first picture, is what the texts must stay on; only the
        // cards in the window are drawn, and so measured.
        ASSERT_FALSE(card->m_pFlipCard->m_Sprites.empty());
        const SBox frame = DrawnBoxOf(*card->m_pFlipCard->m_Sprites.front());
        if (frame.right <= 0.0f || frame.left >= 512.0f)
            continue;
        ASSERT_GT(frame.Width(), 50.0f) << "the card's frame is not drawn";
        skins += skin ? 1 : 0;
        decals += skin ? 0 : 1;
        const CBasePositionableObject* front = card->m_pFlipCard->m_Sides.front();
        ExpectTextsInside(*front, frame, "the front");

        CSprite* banner = SpriteDrawing(*front, "yellow_banner");
        if (banner == nullptr)
            continue;
        ++banners;
        const SBox drawn = BoxOf(*banner);
        EXPECT_TRUE(Inside(drawn, frame))
            << "the banner " << Describe(drawn) << " runs past the card " << Describe(frame);
        ExpectTextsInside(*banner, drawn, "the banner");
        std::vector<const CTextObject*> texts;
        CollectShownTexts(*banner, texts);
        bool includes = false;
        for (const CTextObject* text : texts)
            includes = includes || text->GetText() == "Includes";
        EXPECT_TRUE(includes) << "the banner does not say \"Includes\"";
        // The skin's title (the front's first text directly on it) stays clear of the banner.
        for (const CBasePositionableObject& child : front->GetChildren())
        {
            const auto* title = dynamic_cast<const CTextObject*>(&child);
            if (title == nullptr || title->GetText().empty())
                continue;
            EXPECT_FALSE(Overlap(BoxOf(*title), drawn))
                << "\"" << title->GetText() << "\" " << Describe(BoxOf(*title)) << " lies under the banner";
        }
    }
    EXPECT_GT(skins, 0) << "the customisation page shows no skin";
    EXPECT_GT(decals, 0) << "the customisation page shows no decal";
    EXPECT_GT(banners, 0) << "no skin card says what it includes";
    Screenshot("store_skin_cards");
}
