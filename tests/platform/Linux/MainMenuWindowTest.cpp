// In the real window: the main menu's own buttons keep their labels inside their frames.
#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/StoreButton.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
using match_window::CMenuWindowFixture;

class MainMenuWindowTest : public CMenuWindowFixture
{
};
} // namespace

// The label's font is wider than the room beside the store icon: it used to run over the icon
// and out of the frame's left edge.
TEST_F(MainMenuWindowTest, TheStoreLabelStaysInsideItsFrameLeftOfTheIcon)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    CStoreButton* store = Menu()->GetStoreButton();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->HasStoreIcon());
    const CTextObject* label = store->GetLabel();
    ASSERT_NE(label, nullptr);
    ASSERT_GT(label->GetW(), 0.0f) << "the label's font was not loaded";
    const float labelLeft = label->GetXY().x - label->GetW() * 0.5f;
    const float labelRight = label->GetXY().x + label->GetW() * 0.5f;
    const float iconLeft = store->GetIcon()->GetXY().x - store->GetIcon()->GetW() * 0.5f;
    EXPECT_GE(labelLeft, -store->GetW() * 0.5f);
    EXPECT_LE(labelRight, iconLeft);
    Screenshot("main_menu");
}

// With a badge in place of the icon (a club member's "x2") the label used to run past the frame's
// left edge.
TEST_F(MainMenuWindowTest, TheStoreLabelStaysInsideItsFrameBesideAClubMembersBadge)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    CStoreButton* store = Menu()->GetStoreButton();
    ASSERT_NE(store, nullptr);
    Menu()->GetGamePointers()->m_pPlayerProfile->SetClubRoomMembership(true);
    if (!BRManager::IsServerTimeAvailable())
        BRManager::GetManager()->StoreServerTime(int64_t{1'800'000'000'000});
    store->Update(true);
    ASSERT_FALSE(store->HasStoreIcon());
    ASSERT_EQ(store->GetBadgeText(), "x2");
    const CTextObject* label = store->GetLabel();
    ASSERT_NE(label, nullptr);
    ASSERT_GT(label->GetW(), 0.0f) << "the label's font was not loaded";
    const float labelLeft = label->GetXY().x - label->GetW() * 0.5f;
    EXPECT_GE(labelLeft, -store->GetW() * 0.5f) << "the label runs past the frame's left edge";
    Screenshot("main_menu_store_badge");
}
