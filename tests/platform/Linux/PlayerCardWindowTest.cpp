// In the real window: the training lobby's two player cards, the local player's wearing the
// profile skin and the badge the player chose, each with its name and record inside its panel and
// every icon a picture. Setting KESH5_MATCH_SCREENSHOTS to a folder saves the frame there.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Factories/ProfileSkinDataList.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/Badges/BadgeType.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/PlayerCard.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleMap.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "tests/Support/CaptureLog.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

using namespace match_window;

namespace
{
class PlayerCardWindowTest : public CMatchWindowFixture
{
};

// The node's drawn box, in window points, about its world position.
struct SPlayerCardBox
{
    float left, top, right, bottom;
};

SPlayerCardBox PlayerCardBoxOf(CBasePositionableObject& node, float width, float height, SPRITE_ALIGNMENT alignX)
{
    const CVec3 at = node.GetAbsoluteXYZ();
    float left = at.x - width * 0.5f;
    if (alignX == SPRITE_ALIGNMENT_LEFT)
        left = at.x;
    else if (alignX == SPRITE_ALIGNMENT_RIGHT)
        left = at.x - width;
    return {left, at.y - height * 0.5f, left + width, at.y + height * 0.5f};
}
// The card's text that shows the player's name.
const CTextObject* FindName(const CPlayerCard& card)
{
    for (const CBasePositionableObject& child : card.GetChildren())
    {
        const auto* text = dynamic_cast<const CTextObject*>(&child);
        if (text != nullptr && text->GetText() == card.GetName())
            return text;
    }
    return nullptr;
}
} // namespace

TEST_F(PlayerCardWindowTest, BothCardsDrawTheirPanelsAndKeepTheirTextsAndIconsInside)
{
    CCaptureLog log;
    ASSERT_TRUE(RunUntil(
        [this]
        {
            return Screens() != nullptr && Screens()->GetScreenRecursive("MainMenuScreen") != nullptr &&
                   Screens()->GetScreenRecursive("TQSplashScreen") == nullptr;
        },
        3000))
        << "the menu never came up";

    CGameSystemPointers* bag = Game()->GetGamePointers();
    ASSERT_NE(bag, nullptr);
    ASSERT_NE(bag->m_pProfileSkins, nullptr);
    ASSERT_TRUE(bag->m_pProfileSkins->HasInfo("GildedCard")) << "the shipped profile skin is missing";
    CPlayerProfileV1* profile = bag->m_pPlayerProfile;
    ASSERT_NE(profile, nullptr);
    profile->ProfileSkin = "GildedCard";
    profile->BadgeFeatured.id = "gold";
    profile->BadgeFeatured.type = NBadges::BadgeType::FlagToString(NBadges::BadgeType::WORLD);
    const RoomInfo* room = bag->m_pRoomDataList->GetRoomByName("Training");
    ASSERT_NE(room, nullptr);
    CBaseScreen* menu = Screens()->GetScreenRecursive("MainMenuScreen");
    ASSERT_NE(menu, nullptr);
    const size_t linesBefore = log.lines.size();
    LoadPrivateLobby(*menu, *room);

    auto lobby = [this] { return Screens()->GetScreenRecursive<CLobbyScreen>("LobbyScreen"); };
    auto cards = [&]() -> std::array<CPlayerCard*, 2>
    {
        if (lobby() == nullptr || lobby()->GetModule() == nullptr)
            return {};
        return lobby()->GetModule()->GetData().pPlayerCards;
    };
    ASSERT_TRUE(RunUntil([&] { return cards()[0] != nullptr && cards()[1] != nullptr; }, 900))
        << "the lobby never showed both player cards";
    // The steps that do not apply fall through to the map step; the host confirms a map and the
    // lobby drops in on its loadout step.
    const bool choosing = RunUntil(
        [&]
        {
            return lobby()->GetModule() != nullptr &&
                   lobby()->GetModule()->GetStatus() == CLobbyModule::STATUS_INTERACTIVE &&
                   (dynamic_cast<CLobbyModule_MapSelect*>(lobby()->GetModule()) != nullptr ||
                    lobby()->GetLobbyData()->lobbyState >= CLobbyModule::LOBBY_STATE_LOADOUT);
        },
        600);
    if (choosing && dynamic_cast<CLobbyModule_MapSelect*>(lobby()->GetModule()) != nullptr)
    {
        CBaseButton confirm(nullptr, "Confirm", false);
        lobby()->HandleButton(&confirm);
    }
    ASSERT_TRUE(RunUntil([&] { return lobby()->GetLobbyData()->lobbyState >= CLobbyModule::LOBBY_STATE_LOADOUT; }, 600))
        << "the lobby never reached its loadout step";
    RunForGameSeconds(0.5, 300);
    ASSERT_NE(cards()[0], nullptr);
    ASSERT_NE(cards()[1], nullptr);

    // The local player's card wears the skin; the trainer's keeps the red panel.
    EXPECT_EQ(cards()[0]->GetPanelLayout(), "gold_player_profile_panel.json");
    EXPECT_EQ(cards()[1]->GetPanelLayout(), "red_player_profile_panel.json");

    // A card the lobby shows (the training room keeps the trainer's away).
    const auto shown = [](const CBasePositionableObject* node)
    {
        for (; node != nullptr; node = node->GetParent())
        {
            if (!node->m_bVisible)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(shown(cards()[0])) << "the local player's card is not shown";
    for (CPlayerCard* card : cards())
    {
        SCOPED_TRACE(card->GetName());
        if (!shown(card))
            continue;
        const SPlayerCardBox panel =
            PlayerCardBoxOf(*card, CPlayerCard::kWidth, CPlayerCard::kHeight, SPRITE_ALIGNMENT_CENTRE);
        ASSERT_NE(card->GetPanel(), nullptr);
        ASSERT_NE(card->GetPanel()->GetAnimationSystem(), nullptr) << "the panel's layout did not load";
        // Every icon beside the record is a picture of its own size.
        for (const CSprite* icon : {card->GetWinsIcon(), card->GetLossesIcon()})
        {
            ASSERT_NE(icon, nullptr);
            if (!icon->m_bVisible)
                continue;
            EXPECT_NEAR(icon->GetW(), 14.0f, 0.5f) << "an icon of the card is no picture";
            const SPlayerCardBox box =
                PlayerCardBoxOf(*const_cast<CSprite*>(icon), icon->GetW(), icon->GetH(), SPRITE_ALIGNMENT_CENTRE);
            EXPECT_GE(box.left, panel.left);
            EXPECT_LE(box.right, panel.right);
        }
        // The record's numbers end inside the panel.
        for (const CTextObject* text : {card->GetRecordTextObject(), card->GetLossesTextObject()})
        {
            if (!text->m_bVisible)
                continue;
            auto* drawn = const_cast<CTextObject*>(text);
            const float width = drawn->GetLineWidth(0);
            EXPECT_GT(width, 0.0f) << "the record '" << text->GetText() << "' is not drawn";
            const SPlayerCardBox box = PlayerCardBoxOf(*drawn, width, 10.0f, text->GetAlignmentX());
            EXPECT_GE(box.left, panel.left) << text->GetText();
            EXPECT_LE(box.right, panel.right) << text->GetText();
        }
    }
    // The local player's featured badge is a picture in the card's outer top corner, clear of the
    // name.
    const CBasePositionableObject* badge = cards()[0]->GetBadge();
    ASSERT_NE(badge, nullptr) << "the featured badge is not shown";
    {
        const SPlayerCardBox panel =
            PlayerCardBoxOf(*cards()[0], CPlayerCard::kWidth, CPlayerCard::kHeight, SPRITE_ALIGNMENT_CENTRE);
        ASSERT_FALSE(badge->GetChildren().empty());
        auto* picture = dynamic_cast<CSprite*>(const_cast<CBasePositionableObject*>(&badge->GetChildren().front()));
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->GetSpriteInfoStruct(), nullptr);
        EXPECT_GT(picture->GetW(), 8.0f) << "the badge is no picture";
        const SPlayerCardBox box = PlayerCardBoxOf(*picture, picture->GetW(), picture->GetH(), SPRITE_ALIGNMENT_CENTRE);
        EXPECT_GE(box.left, panel.left);
        EXPECT_LE(box.right, panel.right);
        EXPECT_GE(box.top, panel.top);
        EXPECT_LE(box.bottom, panel.bottom);
        // The name, left-aligned from beside the avatar, ends before the badge begins.
        auto* name = const_cast<CTextObject*>(FindName(*cards()[0]));
        ASSERT_NE(name, nullptr);
        const SPlayerCardBox named = PlayerCardBoxOf(*name, name->GetLineWidth(0), 10.0f, name->GetAlignmentX());
        EXPECT_TRUE(named.right <= box.left || named.bottom <= box.top) << "the name runs into the badge";
    }
    EXPECT_EQ(cards()[0]->GetRecordTextObject()->GetText(), "0");
    EXPECT_EQ(cards()[0]->GetLossesTextObject()->GetText(), "0");

    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "lobby_player_cards");
    // The gold panel's colour shows on the left card, where the blue one would be.
    const CVec3 left = cards()[0]->GetAbsoluteXYZ();
    const auto golden = [](int r, int g, int b) { return r > 170 && g > 120 && g < 190 && b < 90; };
    const int gold = CountPixels(frame, left.x - 70.0f, left.y - 25.0f, left.x + 70.0f, left.y + 25.0f, golden);
    EXPECT_GT(gold, PixelsForArea(frame, 125.0)) << "the local card does not show the gold panel";

    // The window runs without the services' settings: the lobby's profile upload says so, as it
    // must; any other error line fails.
    for (size_t i = linesBefore; i < log.lines.size(); ++i)
    {
        if (log.lines[i].find("Error reading the profile's upload buffer period") == std::string::npos)
        {
            EXPECT_FALSE(IsErrorLine(log.lines[i])) << log.lines[i];
        }
    }
}
