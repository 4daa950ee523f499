// In the real window: a sign-in whose cloud save never came ends its wait with a message over
// the menu, every word of it inside its panel, and the run kept with its uploads held.
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Game/Events/ProfileDownloadCompleted.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/DownloadedSave.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
using CloudSaveMessageWindowTest = match_window::CMenuWindowFixture;
} // namespace

TEST_F(CloudSaveMessageWindowTest, ACloudSaveThatNeverCameEndsItsWaitWithAMessageThePlayerReads)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    CGameSystemPointers* pointers = Menu()->GetGamePointers();
    CPlayerProfileV1* profile = pointers->m_pPlayerProfile;
    ASSERT_NE(profile, nullptr);

    // The last download the wait allows fails.
    profile->AwaitCloudCopy();
    profile->CloudFetch().attempts = CDownloadedSave::kAttempts;
    profile->CloudFetch().startedSeconds = 0.0;
    BRError error(BRERROR_HTTP, "HTTP", "unreachable", "try later", 503);
    EXPECT_EQ(CDownloadedSave::Settle(pointers, ProfileDownloadCompleted("dl", "Profile.save", false, error)),
              CDownloadedSave::eOutcome_GaveUp);
    EXPECT_FALSE(profile->IsAwaitingCloudCopy());
    EXPECT_TRUE(profile->AreCloudUploadsHeld());
    RunForGameSeconds(1.5, 900);

    CAlertScreen* alert = nullptr;
    std::list<CBaseScreen*> open;
    Screens()->GetScreenListRecursive(open);
    for (CBaseScreen* screen : open)
        if (auto* found = dynamic_cast<CAlertScreen*>(screen))
            alert = found;
    ASSERT_NE(alert, nullptr) << "the player is told";
    ASSERT_NE(alert->GetTitleText(), nullptr);
    ASSERT_NE(alert->GetMessageText(), nullptr);
    EXPECT_EQ(alert->GetTitleText()->GetText(), CDownloadedSave::kUnavailableTitle);
    EXPECT_EQ(alert->GetMessageText()->GetText(), CDownloadedSave::kUnavailableMessage);
    ASSERT_FALSE(Screenshot("cloud_save_unavailable").empty());

    ASSERT_NE(alert->GetBackground(), nullptr);
    const match_window::SDrawnBox panel = match_window::DrawnBox(*alert->GetBackground());
    for (CTextObject* text : {alert->GetTitleText(), alert->GetMessageText()})
    {
        const match_window::SDrawnBox box = match_window::DrawnBox(*text);
        EXPECT_GE(box.left, panel.left - 0.5f) << text->GetText();
        EXPECT_LE(box.right, panel.right + 0.5f) << text->GetText();
        EXPECT_GE(box.top, panel.top - 0.5f) << text->GetText();
        EXPECT_LE(box.bottom, panel.bottom + 0.5f) << text->GetText();
    }
}
