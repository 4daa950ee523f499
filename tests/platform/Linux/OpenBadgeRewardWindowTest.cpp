// In the real window: the popup of a badge won in an open, over the main menu, once its letters
// have burst into place; the badge and its glow stand between the texts, touching none of them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/ExplodedTextObject.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpen_BadgeRewardScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
using OpenBadgeRewardWindowTest = match_window::CMenuWindowFixture;
} // namespace

TEST_F(OpenBadgeRewardWindowTest, TheBadgeAndItsGlowStandClearOfTheTexts)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    TournamentOpen_BadgeRewardScreenData data;
    data.badge.id = "open_champion";
    data.badge.type = "br_open";
    data.badge.rank = 11;
    data.badge.count = 1;
    data.description = "Open Champion Badge";
    CQuibsBaseScreen* created =
        GetScreenForParadigm("TournamentOpen_BadgeRewardScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
    ASSERT_NE(created, nullptr);
    Menu()->Load(created, &data, -20.0f, 0);
    auto* popup = dynamic_cast<TournamentOpen_BadgeRewardScreen*>(created);
    ASSERT_NE(popup, nullptr);
    RunForGameSeconds(4.0, 2400);
    ASSERT_FALSE(popup->IsRevealRunning()) << "the reveal never ended";
    ASSERT_FALSE(Screenshot("open_badge_reward").empty());

    ASSERT_EQ(popup->GetTexts().size(), 3u);
    CBasePositionableObject* backdrop = popup->GetTexts().front()->GetParent();
    ASSERT_NE(backdrop, nullptr);
    // The glow and the badge's own layout, wherever they hang below the backdrop.
    std::vector<CCompoundSprite*> art;
    std::function<void(CBasePositionableObject&)> visit = [&](CBasePositionableObject& node)
    {
        for (const CBasePositionableObject& child : node.GetChildren())
        {
            auto& each = const_cast<CBasePositionableObject&>(child);
            if (auto* compound = dynamic_cast<CCompoundSprite*>(&each); compound != nullptr && compound->m_bVisible)
                art.push_back(compound);
            visit(each);
        }
    };
    visit(*backdrop);
    ASSERT_GE(art.size(), 2u) << "the glow and the badge were not found";
    for (CCompoundSprite* piece : art)
    {
        const match_window::SDrawnBox box = match_window::DrawnBox(*piece);
        EXPECT_GT(box.right - box.left, 10.0f) << "a piece of the badge has no size";
        for (CExplodedTextObject* text : popup->GetTexts())
        {
            EXPECT_FALSE(match_window::Overlap(box, match_window::DrawnBox(*text)))
                << "the badge's art covers \"" << text->GetText() << "\"";
        }
    }
}
