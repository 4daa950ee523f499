// Opening a screen by its registered name from outside the screens.
#include "Game/Objects/UserInterface/ScreenOpener.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/AlertScreenData.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using ScreenOpenerTest = PopupFixture;

TEST_F(ScreenOpenerTest, ARegisteredScreenOpensUnderTheParentWithItsData)
{
    SAlertScreenData alert(nullptr, "NOT CONNECTED!", "Try again later.");
    ASSERT_TRUE(ScreenOpener::Open(bag.get(), menu, "AlertScreen", &alert, -10));
    auto* opened = dynamic_cast<CAlertScreen*>(menu->GetScreenRecursive("AlertScreen"));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetParent(), menu);
    ASSERT_NE(opened->GetTitleText(), nullptr);
    EXPECT_EQ(opened->GetTitleText()->GetText(), "NOT CONNECTED!");
}

TEST_F(ScreenOpenerTest, NoParentOrAnUnknownNameOpensNothing)
{
    CCaptureLog log;
    SAlertScreenData alert(nullptr, "NOT CONNECTED!", "Try again later.");
    EXPECT_FALSE(ScreenOpener::Open(bag.get(), nullptr, "AlertScreen", &alert, -10));
    EXPECT_FALSE(ScreenOpener::Open(bag.get(), menu, "NoSuchScreen", nullptr, -10));
    EXPECT_TRUE(log.HasLineContaining("No screen by name NoSuchScreen"));
    EXPECT_EQ(manager->GetScreenRecursive("AlertScreen"), nullptr);
    EXPECT_EQ(manager->GetScreenRecursive("NoSuchScreen"), nullptr);
}
} // namespace
