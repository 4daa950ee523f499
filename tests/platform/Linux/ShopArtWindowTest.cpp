// In the real window: the tower shop, the decal shop and the powers screen find every picture they
// ask for (tower avatars, upgrade cells, example quibs, category pictures), so none is drawn as the
// missing-art check squares. Setting KESH5_MATCH_SCREENSHOTS to a folder saves each screen there.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game/Application/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Powers/PowersManagementScreen.h"
#include "Game/Screens/Generic/Menu/Store/DecalShopScreen.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Support/LockedCaptureLog.h"
#include "tests/platform/Linux/MissingArt.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
using ShopArtWindowTest = match_window::CMenuWindowFixture;

struct SShopArtScreen
{
    const char* screen;
    const char* shot;
    std::function<IScreenData*()> data;
    // Whether the screen has come in; null: after a fixed number of frames.
    std::function<bool(CQuibsBaseScreen*)> settled;
};

} // namespace

TEST_F(ShopArtWindowTest, TheShopsAndThePowersScreenFindEveryPictureTheyAskFor)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    CGameSystemPointers* pointers = Menu()->GetGamePointers();

    const SShopArtScreen screens[] = {
        {"TowersShopScreen", "art_tower_shop", [] { return new STowersShopScreenData(); },
         [](CQuibsBaseScreen* screen)
         {
             auto* shop = dynamic_cast<CTowersShopScreen*>(screen);
             return shop != nullptr && shop->GetShopState() == CTowersShopScreen::STATE_IDLE;
         }},
        {"DecalShopScreen", "art_decal_shop", [] { return new SDecalShopScreenData(); },
         [](CQuibsBaseScreen* screen)
         {
             auto* shop = dynamic_cast<CDecalShopScreen*>(screen);
             return shop != nullptr && shop->GetShopState() == CDecalShopScreen::STATE_IDLE;
         }},
        // The track powers' picture has one name for both sides; the economy's one per side.
        {"PowersManagementScreen", "art_powers_track", [] { return new SPowersManagementScreenData(2); }, nullptr},
        {"PowersManagementScreen", "art_powers_economy", [] { return new SPowersManagementScreenData(6); }, nullptr},
    };
    for (const SShopArtScreen& entry : screens)
    {
        SCOPED_TRACE(entry.shot);
        CLockedCaptureLog log;
        CQuibsBaseScreen* screen = GetScreenForParadigm(entry.screen, UIParadigm_Tablet, pointers);
        ASSERT_NE(screen, nullptr);
        std::unique_ptr<IScreenData> data(entry.data());
        Menu()->Load(screen, data.get(), -1.0f, 0);
        if (entry.settled)
            ASSERT_TRUE(RunUntil([&] { return entry.settled(screen); }, 600)) << "the screen never came in";
        else
            RunForGameSeconds(1.5, 900);
        const std::vector<unsigned char> frame = Screenshot(entry.shot);
        ASSERT_FALSE(frame.empty());

        EXPECT_EQ(match_window::MissingArt(log.Lines()), "") << "art the screen asked for and did not find";
        // Neither of the error sheet's squares (magenta for a missing sheet, orange for a missing
        // cell) is drawn; a few edge pixels of other art may come near those colours.
        EXPECT_LT(match_window::ShareNear(frame, 0.0f, 512.0f, 0.0f, 384.0f, {{255, 0, 255}, {255, 140, 0}}), 0.0002)
            << "check squares in the window";
        Menu()->Unload(screen);
        RunFrames(10);
    }
}
