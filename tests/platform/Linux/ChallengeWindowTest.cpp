// The week's challenge as a player on one machine meets it: the double publishes the pack's own
// settings with the shipped challenge as the week's live event, the menu offers its button, the
// popup downloads the challenge from the double, and the match against the recorded player plays
// to its end: the player defends with the tower panel and the powers, and the outcome is the
// player's own doing (lost by building nothing, won by defending past the recorded player's
// round). Setting KESH5_MATCH_SCREENSHOTS to a folder saves the popup and the match there.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/ChallengePopUp.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/RuleSetPopup.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/TestDeadline.h"
#include "tests/platform/Linux/PanelBoxes.h"
#include "tests/platform/Linux/ServicesWindowFixture.h"

namespace
{
class ChallengeWindowTest : public match_window::CServicesWindowFixture
{
protected:
    std::vector<std::string> ServicesArguments() const override { return ShippedSettingsArguments(); }

    using SBox = match_window::SDrawnBox;
    // Where a node is drawn: each parent's scale reaches its children's offsets too.
    static CVec2 WorldXY(const CBasePositionableObject& node)
    {
        CVec2 at = node.GetXY();
        for (const CBasePositionableObject* parent = node.GetParent(); parent != nullptr; parent = parent->GetParent())
            at = parent->GetXY() + parent->GetScale() * at;
        return at;
    }
    // The drawn box of a node under the popup's scaled panel. A nine-slice keeps its
    // alignment to itself: the popup's insets hang from their top left corner, the map's recess
    // from its middle. A mirrored sprite reaches the other way from its aligned edge.
    static SBox Box(CBasePositionableObject& node, bool insetFromTopLeft = false)
    {
        const CVec2 at = WorldXY(node);
        // A node's width is already at its own scale; its parents' scales come on top.
        const CVec2 own = node.GetScale();
        const CVec2 concat = node.GetScaleConcat();
        const CVec2 scale(concat.x / own.x, concat.y / own.y);
        const bool mirrored = concat.x < 0.0f;
        SPRITE_ALIGNMENT alignX = node.GetAlignmentX();
        SPRITE_ALIGNMENT alignY = node.GetAlignmentY();
        if (auto* text = dynamic_cast<CTextObject*>(&node))
            text->RefreshVertices();
        if (dynamic_cast<CNineSlice*>(&node) != nullptr)
        {
            alignX = insetFromTopLeft ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_CENTRE;
            alignY = insetFromTopLeft ? SPRITE_ALIGNMENT_TOP : SPRITE_ALIGNMENT_CENTRE;
        }
        const float w = std::abs(node.GetW() * scale.x);
        const float h = std::abs(node.GetH() * scale.y);
        float left = alignX == SPRITE_ALIGNMENT_LEFT    ? at.x
                     : alignX == SPRITE_ALIGNMENT_RIGHT ? at.x - w
                                                        : at.x - w / 2;
        if (mirrored && alignX != SPRITE_ALIGNMENT_CENTRE)
            left = 2.0f * at.x - left - w;
        const float top = alignY == SPRITE_ALIGNMENT_TOP      ? at.y
                          : alignY == SPRITE_ALIGNMENT_BOTTOM ? at.y - h
                                                              : at.y - h / 2;
        return {left, left + w, top, top + h};
    }
    // The frame a sprite draws: a missing one would have drawn the error frame instead.
    static std::string Frame(CSprite& sprite)
    {
        const SSpriteInfo* info = sprite.GetSpriteInfoStruct();
        return info != nullptr ? info->name : std::string();
    }
    static bool Inside(const SBox& inner, const SBox& outer, float slack = 0.5f)
    {
        return inner.left >= outer.left - slack && inner.right <= outer.right + slack &&
               inner.top >= outer.top - slack && inner.bottom <= outer.bottom + slack;
    }
    static bool Apart(const SBox& a, const SBox& b)
    {
        return a.right <= b.left + 0.5f || b.right <= a.left + 0.5f || a.bottom <= b.top + 0.5f ||
               b.bottom <= a.top + 0.5f;
    }
    static std::string Describe(const SBox& box)
    {
        return "[" + std::to_string(box.left) + ", " + std::to_string(box.right) + "] x [" + std::to_string(box.top) +
               ", " + std::to_string(box.bottom) + "]";
    }
    static bool Covers(const SBox& box, CVec2 point)
    {
        return box.left <= point.x && point.x <= box.right && box.top <= point.y && point.y <= box.bottom;
    }

    CChallengePopup* Popup() { return Screens()->GetScreenRecursive<CChallengePopup>("ChallengePopUp"); }
    CGameScreen* Match() { return Screens()->GetScreenRecursive<CGameScreen>("GameScreen"); }
    CTowerSelectionScreen* TowerPanel()
    {
        return Screens()->GetScreenRecursive<CTowerSelectionScreen>("TowerSelectionScreen");
    }
    void Frames(int count)
    {
        RunUntil([] { return false; }, count);
    }

    // The menu's challenge button, the popup's download and its OK, as a player takes them; the
    // ghost match once it takes input, else null (reported).
    CGameScreen* StartTheWeeksChallenge()
    {
        BringUpMenu();
        if (!RunUntilAnswered([this] { return Menu() != nullptr && Menu()->GetChallengeButton() != nullptr; }, 60))
        {
            ADD_FAILURE() << "the menu never offered the week's challenge";
            return nullptr;
        }
        RunForGameSeconds(0.67, 400);
        ClickAt(*Menu()->GetChallengeButton());
        if (!RunUntil([this] { return Popup() != nullptr; }, 600) ||
            !RunUntilAnswered([this] { return Popup()->GetChallengeState() == CChallengePopup::CHALLENGE_READY; }, 60))
        {
            ADD_FAILURE() << "the challenge never downloaded";
            return nullptr;
        }
        RunForGameSeconds(0.67, 400);
        target = static_cast<int>(Popup()->GetHighestRound());
        ClickAt(*Popup()->GetOkButton());
        if (!RunUntil([this] { return Match() != nullptr && Match()->IsGhostMatch() && MatchTakesInput(); }, 1800))
        {
            ADD_FAILURE() << "OK opened no ghost match";
            return nullptr;
        }
        CloseTheRulesPopup();
        return Match();
    }

    // The room's rules, shown over a match the first time its rules are met, closed by their
    // button as a player closes them; the match takes no board input while they are up.
    void CloseTheRulesPopup()
    {
        const auto rules = [this] { return Screens()->GetScreenRecursive<CRuleSetPopup>("RuleSetPopup"); };
        if (!RunUntil([&] { return rules() != nullptr && rules()->GetContinueButton() != nullptr; }, 600))
            return;
        RunForGameSeconds(0.67, 400);
        ClickAt(*rules()->GetContinueButton());
        EXPECT_TRUE(RunUntil([&] { return rules() == nullptr; }, 600)) << "the rules popup did not close";
    }

    // The match's HUD as a defending player needs it: the tower panel beside the map holding the
    // recorded host's towers, and a button for each of the player's powers.
    void ExpectTheDefencesOnScreen(CGameScreen& match)
    {
        CTowerSelectionScreen* panel = TowerPanel();
        ASSERT_NE(panel, nullptr) << "the ghost match opened no tower panel";
        ASSERT_NE(panel->GetTowerScroller(), nullptr);
        std::vector<std::string> offered;
        for (CBaseScrollerItem* item : panel->GetTowerScroller()->GetItems())
        {
            if (auto* button = dynamic_cast<CTowerSelectionButtons*>(item); button != nullptr && button->m_bVisible)
                offered.push_back(button->m_TowerName);
        }
        for (const char* recorded : {"RodoDiridi", "TackTower", "BombTower"})
            EXPECT_NE(std::find(offered.begin(), offered.end(), recorded), offered.end())
                << recorded << " is not on the tower panel";
        auto* hud = Screens()->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
        ASSERT_NE(hud, nullptr);
        const std::vector<std::string>& powers = match.GetSidePointers(0)->m_pGameProfile->m_Powers;
        EXPECT_FALSE(powers.empty()) << "the player has no powers";
        EXPECT_EQ(hud->GetPowerButtons().size(), powers.size()) << "the HUD shows no button for the powers";
    }

    // A free spot of the local map for the tower type within its reach of the road, nearest the
    // road's end, where a quib leaving the map is stopped last.
    static CVec2 SpotByTheRoadsEnd(CGameSystemPointers& side, const std::string& type, const std::vector<CVec2>& tried)
    {
        std::unique_ptr<CBaseTower> probe(side.m_pTowerFactory->Construct(type + ".tower"));
        if (probe == nullptr || side.m_pMap == nullptr || side.m_pPathManager == nullptr)
            return {};
        const RectStruct bounds = side.m_pMap->GetBounds();
        // The local half's road leaves it at its right edge, 260 points down.
        const CVec2 end(bounds.maxX, bounds.minY + 260.0f);
        CVec2 best;
        float bestDistance = 1e9f;
        for (float y = bounds.minY + 20.0f; y < bounds.maxY - 20.0f; y += 6.0f)
        {
            // The chat bubble and the tips' book stand over the middle, where drops are refused.
            for (float x = bounds.minX + 20.0f; x < bounds.maxX - 36.0f; x += 6.0f)
            {
                probe->SetXY(CVec2(x, y));
                CPath* path = nullptr;
                float along = 0.0f;
                const float distance = (CVec2(x, y) - end).Length();
                const bool triedNear =
                    std::any_of(tried.begin(), tried.end(),
                                [&](const CVec2& spot) { return (spot - CVec2(x, y)).Length() < 20.0f; });
                if (distance < bestDistance && !triedNear && side.m_pMap->CanPlaceTower(probe.get()) &&
                    side.m_pPathManager->FindNearestPath(CVec2(x, y), path, along, 30.0f, true))
                {
                    best = CVec2(x, y);
                    bestDistance = distance;
                }
            }
        }
        return best;
    }

    // The tower's button on the panel pressed, pulled up off the row and carried to the spot; true
    // when it stands there.
    bool DragTowerOnto(CGameSystemPointers& side, const std::string& type, CVec2 to)
    {
        CTowerSelectionScreen* panel = TowerPanel();
        CTowerSelectionButtons* button = nullptr;
        for (CBaseScrollerItem* item : panel->GetTowerScroller()->GetItems())
        {
            auto* candidate = dynamic_cast<CTowerSelectionButtons*>(item);
            if (candidate != nullptr && candidate->m_TowerName == type)
                button = candidate;
        }
        if (button == nullptr)
            return false;
        const size_t before = side.m_pTowerManager->GetTowers().size();
        const CVec2 from = button->GetXYConcat();
        PushPointer(SDL_MOUSEMOTION, from, true);
        Frames(2);
        PushPointer(SDL_MOUSEBUTTONDOWN, from);
        Frames(2);
        for (int step = 1; step <= 4; ++step)
        {
            PushPointer(SDL_MOUSEMOTION, CVec2(from.x, from.y - 8.0f * static_cast<float>(step)), true);
            Frames(2);
        }
        const CVec2 lifted(from.x, from.y - 32.0f);
        for (int step = 1; step <= 10; ++step)
        {
            const float t = static_cast<float>(step) / 10.0f;
            PushPointer(SDL_MOUSEMOTION, lifted + (to - lifted) * t, true);
            Frames(2);
        }
        PushPointer(SDL_MOUSEBUTTONUP, to);
        Frames(4);
        return side.m_pTowerManager->GetTowers().size() == before + 1;
    }

    int CurrentRound(CGameScreen& match, int side)
    {
        CGameSystemPointers* bag = match.GetSidePointers(side);
        return bag != nullptr && bag->m_pRoundManager != nullptr ? bag->m_pRoundManager->GetCurrentRound() : -1;
    }
    // What the side pays for the tower type now.
    static double PriceOf(CGameSystemPointers& side, const std::string& type)
    {
        std::unique_ptr<CBaseTower> probe(side.m_pTowerFactory->Construct(type + ".tower"));
        const STowerInfo* info = probe != nullptr ? side.m_pTowerFactory->GetTowerInfo(probe->m_TowerType) : nullptr;
        if (info == nullptr || side.m_pGameRules == nullptr)
            return 1e12;
        return static_cast<double>(side.m_pGameRules->CalculateTowerBuyPrice(probe.get(), info->baseCost,
                                                                             side.m_pGameProfile->m_CurrentRound));
    }

    // The round to beat, as the popup read it from the recording.
    int target = -1;
};
} // namespace

// The tile's caption and countdown keep inside the tile's rounded art, however long the time it
// tells: "1d 8h" ran onto the tile's outline at its right edge.
TEST_F(ChallengeWindowTest, TheChallengeTilesCountdownStaysInsideItsRoundedTile)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    ASSERT_TRUE(RunUntilAnswered([this] { return Menu()->GetChallengeButton() != nullptr; }, 60))
        << "the menu never offered the week's challenge";
    ASSERT_NE(Menu()->GetChallengeEvent(), nullptr);
    const CVornixSpecialEvents::BRRazeviChallenge shipped = *Menu()->GetChallengeEvent();
    struct SCase
    {
        int64_t seconds;
        const char* shown;
    };
    const SCase cases[] = {{(24 + 8) * 3600 + 1800, "1d 8h"}, {(10 * 24 + 18) * 3600 + 1800, "10d 18h"}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.shown);
        CVornixSpecialEvents::BRRazeviChallenge challenge = shipped;
        challenge.end = static_cast<uint64_t>(BRManager::GetTimeMS() + row.seconds * 1000);
        Menu()->SetChallengeEvent(&challenge);
        RunForGameSeconds(0.5, 300);
        CTextObject* clock = Menu()->GetChallengeTimeText();
        ASSERT_NE(clock, nullptr);
        ASSERT_TRUE(clock->GetVisibleConcat());
        EXPECT_EQ(clock->GetText(), row.shown);
        Screenshot("challenge_tile_" + std::to_string(row.seconds));

        // The tile's art is a rounded box drawn with its labels an eighth of its short side in
        // from its sides: each text of the tile lies inside that inner box.
        CSpriteChangeButton& button = *Menu()->GetChallengeButton();
        const panel_boxes::SBox tile = panel_boxes::BoxOf(button);
        const float inset = std::min(tile.Width(), tile.Height()) / 8.0f;
        const panel_boxes::SBox inner{tile.left + inset, tile.top + inset * 0.5f, tile.right - inset,
                                      tile.bottom - inset * 0.5f};
        int texts = 0;
        for (const CBasePositionableObject& child : button.GetChildren())
        {
            auto* text = const_cast<CTextObject*>(dynamic_cast<const CTextObject*>(&child));
            if (text == nullptr || !text->GetVisibleConcat())
                continue;
            ++texts;
            text->RefreshVertices();
            const panel_boxes::SBox box = panel_boxes::BoxOf(*text);
            EXPECT_TRUE(panel_boxes::Inside(box, inner))
                << "\"" << text->GetText() << "\" " << panel_boxes::Describe(box) << " runs past the tile's inside "
                << panel_boxes::Describe(inner);
        }
        EXPECT_EQ(texts, 2);
    }
}

TEST_F(ChallengeWindowTest, TheWeeksShippedChallengeIsOfferedDownloadedAndLostByDoingNothing)
{
    // It plays more than a minute of a match on the relay's clock, then watches it.
    TestDeadline::StretchForTheRunningTest(2);
    CCaptureLog log;
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());

    // 1. The published settings name the week's challenge: the menu shows its button.
    ASSERT_TRUE(RunUntilAnswered([this] { return Menu()->GetChallengeButton() != nullptr; }, 60))
        << "the menu never offered the week's challenge";
    ASSERT_NE(Menu()->GetChallengeEvent(), nullptr);
    EXPECT_FALSE(Menu()->GetChallengeEvent()->gameId.empty());
    RunForGameSeconds(0.67, 400);
    Screenshot("challenge_menu_button");
    {
        // Its caption and countdown stay on the button, whose right edge is QUICK PLAY's left.
        CSpriteChangeButton& button = *Menu()->GetChallengeButton();
        const float centre = button.GetXYConcat().x;
        const float half = 0.5f * button.GetW(); // a button's width is as drawn, at its scale
        int texts = 0;
        for (const CBasePositionableObject& child : button.GetChildren())
        {
            auto* text = const_cast<CTextObject*>(dynamic_cast<const CTextObject*>(&child));
            if (text == nullptr || !text->m_bVisible)
                continue;
            ++texts;
            const match_window::SDrawnBox box = match_window::DrawnBox(*text);
            // A text's laid-out box runs a few points past its last letter's ink.
            const float slack = 4.0f;
            EXPECT_GE(box.left, centre - half - slack) << text->GetText();
            EXPECT_LE(box.right, centre + half + slack) << text->GetText();
        }
        EXPECT_EQ(texts, 2);
    }
    {
        // The boards button's countdown stays on its button, however long the time it tells.
        CTextObject* clock = Menu()->GetLeaderboardsTimeText();
        ASSERT_NE(clock, nullptr);
        ASSERT_NE(clock->GetParent(), nullptr);
        const float left = clock->GetParent()->GetXYConcat().x - 0.5f * clock->GetParent()->GetW();
        const match_window::SDrawnBox box = match_window::DrawnBox(*clock);
        EXPECT_GE(box.left, left - 4.0f) << "\"" << clock->GetText() << "\" runs past the boards button";
    }
    ClickAt(*Menu()->GetChallengeButton());

    // 2. The popup downloads it from the double and shows the round to beat.
    ASSERT_TRUE(RunUntil([this] { return Popup() != nullptr; }, 600)) << "the challenge button opened no popup";
    ASSERT_TRUE(
        RunUntilAnswered([this] { return Popup()->GetChallengeState() == CChallengePopup::CHALLENGE_READY; }, 60))
        << "the challenge never downloaded: state " << Popup()->GetChallengeState();
    CChallengePopup* popup = Popup();
    ASSERT_NE(popup->GetRoundText(), nullptr);
    EXPECT_EQ(popup->GetRoundText()->GetText(), "Round " + std::to_string(popup->GetHighestRound() + 1));
    EXPECT_EQ(popup->GetMapFrame(), "park_thumb");
    RunForGameSeconds(0.67, 400);
    Screenshot("challenge_popup");
    // Its buttons stand on the panel's lower corners, inside the window and clear of the map.
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const CVec2 map = popup->GetMapThumbnail()->GetXYConcat();
    for (CFlashingButton* button : {popup->GetOkButton(), popup->GetCancelButton()})
    {
        ASSERT_NE(button, nullptr);
        const CVec2 at = button->GetXYConcat();
        // Their labels reach some 20 points either side of their middles.
        EXPECT_GT(at.x, 20.0f) << button->GetName();
        EXPECT_LT(at.x, width - 20.0f) << button->GetName();
        EXPECT_GT(at.y, map.y) << button->GetName() << " stands above the map's middle";
    }
    EXPECT_LT(popup->GetCancelButton()->GetXYConcat().x, popup->GetOkButton()->GetXYConcat().x);
    {
        // The panel's pieces: each in its place inside the 460 by 230 panel, none over another.
        const CVec2 centre = WorldXY(*popup->GetPanel());
        const CVec2 scale = popup->GetPanel()->GetScaleConcat();
        const SBox panel{centre.x - 230.0f * scale.x, centre.x + 230.0f * scale.x, centre.y - 115.0f * scale.y,
                         centre.y + 115.0f * scale.y};
        for (CNineSlice* inset :
             {popup->GetMapInset(), popup->GetRoundPanel(), popup->GetRewardPanel(), popup->GetTowersPanel()})
            ASSERT_NE(inset, nullptr);
        const SBox map = Box(*popup->GetMapInset());
        const SBox round = Box(*popup->GetRoundPanel(), true);
        const SBox reward = Box(*popup->GetRewardPanel(), true);
        const SBox towers = Box(*popup->GetTowersPanel(), true);
        const std::vector<std::pair<const char*, SBox>> insets = {
            {"map", map}, {"round", round}, {"reward", reward}, {"towers", towers}};
        for (size_t i = 0; i < insets.size(); ++i)
        {
            EXPECT_TRUE(Inside(insets[i].second, panel)) << insets[i].first << " inset leaves the panel";
            for (size_t j = i + 1; j < insets.size(); ++j)
                EXPECT_TRUE(Apart(insets[i].second, insets[j].second))
                    << insets[i].first << " inset lies over " << insets[j].first;
        }
        // The map's thumbnail fills its recess.
        EXPECT_TRUE(Inside(Box(*popup->GetMapThumbnail()), map, 1.0f))
            << Describe(Box(*popup->GetMapThumbnail())) << " in " << Describe(map);
        // Every text of an inset stays inside it: the labels, the round to beat, the reward.
        for (const auto& [name, inset] : {std::pair<const char*, CNineSlice*>{"round", popup->GetRoundPanel()},
                                          {"reward", popup->GetRewardPanel()},
                                          {"towers", popup->GetTowersPanel()}})
        {
            const SBox box = Box(*inset, true);
            int texts = 0;
            for (const CBasePositionableObject& child : inset->GetChildren())
            {
                auto* text = const_cast<CTextObject*>(dynamic_cast<const CTextObject*>(&child));
                if (text == nullptr || !text->m_bVisible)
                    continue;
                ++texts;
                EXPECT_TRUE(Inside(Box(*text), box)) << "\"" << text->GetText() << "\" leaves the " << name << " inset";
            }
            EXPECT_EQ(texts, std::string(name) == "towers" ? 1 : 2) << name;
        }
        // The stars hang over the panel's two top corners, the right pair mirrored.
        for (size_t i = 0; i < 2; ++i)
        {
            CSprite* stars = popup->GetStars()[i];
            ASSERT_NE(stars, nullptr);
            EXPECT_EQ(Frame(*stars), "challenge_stars");
            const SBox box = Box(*stars);
            EXPECT_TRUE(Covers(box, CVec2(i == 0 ? panel.left : panel.right, panel.top)))
                << "stars " << i << " " << Describe(box) << " panel " << Describe(panel);
        }
        // The medallions stand at the reward panel's right end, clear of the reward's number.
        ASSERT_NE(popup->GetRewardIcon(), nullptr);
        EXPECT_EQ(Frame(*popup->GetRewardIcon()), "handful_of_medallions_icon");
        const SBox medallions = Box(*popup->GetRewardIcon());
        EXPECT_TRUE(Inside(medallions, reward)) << Describe(medallions) << " in " << Describe(reward);
        for (const CBasePositionableObject& child : popup->GetRewardPanel()->GetChildren())
        {
            if (auto* text = const_cast<CTextObject*>(dynamic_cast<const CTextObject*>(&child)))
            {
                EXPECT_TRUE(Apart(Box(*text), medallions)) << text->GetText();
            }
        }
        // The recorded player's portrait stands on the reward panel, inside the panel, over no inset.
        ASSERT_NE(popup->GetGhostPortrait(), nullptr);
        EXPECT_EQ(Frame(*popup->GetGhostPortrait()), "challenge_ghost_portrait");
        const SBox portrait = Box(*popup->GetGhostPortrait());
        EXPECT_TRUE(Inside(portrait, panel))
            << "the portrait leaves the panel: " << Describe(portrait) << " in " << Describe(panel);
        EXPECT_NEAR(portrait.bottom, reward.top, 0.5f);
        for (const auto& [name, inset] : insets)
            EXPECT_TRUE(Apart(portrait, inset)) << "the portrait lies over the " << name << " inset";
        // The recorded player's three towers in the first three slots; the spinners are gone.
        const std::vector<std::string> recorded = {"rododiridi_icon", "tacktower_icon", "bombtower_icon"};
        ASSERT_EQ(popup->GetTowerIcons().size(), recorded.size());
        for (size_t i = 0; i < recorded.size(); ++i)
        {
            CSprite& icon = *popup->GetTowerIcons()[i];
            EXPECT_EQ(Frame(icon), recorded[i]);
            EXPECT_TRUE(Inside(Box(icon), towers)) << recorded[i] << " leaves its panel";
            if (i > 0)
            {
                EXPECT_TRUE(Apart(Box(icon), Box(*popup->GetTowerIcons()[i - 1]))) << recorded[i];
            }
        }
        ASSERT_EQ(popup->GetTowerSpinners().size(), CChallengePopup::kTowerSlots);
        for (CSpinner* spinner : popup->GetTowerSpinners())
            EXPECT_FALSE(spinner->m_bVisible);
        // OK and CANCEL stand below the towers and the map.
        for (CFlashingButton* button : {popup->GetOkButton(), popup->GetCancelButton()})
            EXPECT_GT(WorldXY(*button).y, std::max(towers.bottom, map.bottom)) << button->GetName();
    }

    // 3. OK starts the match against the recorded player.
    ASSERT_NE(popup->GetOkButton(), nullptr);
    target = static_cast<int>(popup->GetHighestRound());
    ClickAt(*popup->GetOkButton());
    ASSERT_TRUE(RunUntil([this] { return Match() != nullptr && Match()->IsGhostMatch(); }, 1800))
        << "OK opened no ghost match";
    CGameScreen* match = Match();
    // The player defends with the recorded host's towers and its own powers, on the HUD.
    ASSERT_NE(match->GetSidePointers(0), nullptr);
    ASSERT_NE(match->GetSidePointers(0)->m_pGameProfile, nullptr);
    const std::vector<std::string>& towers = match->GetSidePointers(0)->m_pGameProfile->m_Towers;
    for (const char* recorded : {"RodoDiridi", "TackTower", "BombTower"})
        EXPECT_NE(std::find(towers.begin(), towers.end(), recorded), towers.end())
            << recorded << ": the player has none of the recorded host's towers to defend with";
    ASSERT_TRUE(RunUntil([this] { return MatchTakesInput(); }, 900)) << "the loading screen never went";
    CloseTheRulesPopup();
    RunForGameSeconds(3.0, 600);
    ExpectTheDefencesOnScreen(*match);
    Screenshot("challenge_match_playing");
    // The round to beat lies a few rounds past the match's first: the recorded player held out.
    EXPECT_GT(target, CurrentRound(*match, 0) + 2) << "the recording ends in the match's first rounds";

    // 4. A player who builds nothing loses the quibs' way before the recorded player's round is
    // passed. The quibs walk at speed here; the outcome is theirs.
    match->SetProcessMultiplier(6.0f);
    ASSERT_TRUE(RunUntil([&] { return Match() != match || match->IsOutcomeSettled(); }, 60 * 200))
        << "the ghost match never ended";
    ASSERT_EQ(Match(), match);
    match->SetProcessMultiplier(1.0f);
    RunForGameSeconds(0.5, 300);
    Screenshot("challenge_match_end");
    EXPECT_FALSE(match->HasWon()) << "a player who built nothing won the challenge";
    EXPECT_TRUE(log.HasLineContaining("match lost (OutOfLives)"));
    EXPECT_LE(CurrentRound(*match, 0), target) << "the player outlived the recorded player's round";
    EXPECT_FALSE(log.HasLineContaining("Error getting challenge data"));
    EXPECT_FALSE(log.HasLineContaining("Exception in challenge data handling"));
}

TEST_F(ChallengeWindowTest, TheWeeksShippedChallengeIsWonByDefendingPastTheRecordedRound)
{
    TestDeadline::StretchForTheRunningTest(3);
    CCaptureLog log;
    CGameScreen* match = StartTheWeeksChallenge();
    ASSERT_NE(match, nullptr);
    const uint64_t medallions = Game()->GetGamePointers()->m_pPlayerProfile->Medallions;
    CGameSystemPointers* local = match->GetSidePointers(0);
    ASSERT_NE(local, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectTheDefencesOnScreen(*match));

    // 1. The player builds by the road's end from the panel as the match's money allows: first
    // the tack towers and the dart monkey, then bombs between tacks.
    const std::vector<std::string> plan = {"TackTower", "RodoDiridi", "TackTower", "BombTower", "TackTower",
                                           "TackTower", "BombTower",  "TackTower", "TackTower", "BombTower"};
    size_t built = 0;
    std::vector<CVec2> tried;
    for (const std::string& type : plan)
    {
        const double cost = PriceOf(*local, type);
        ASSERT_TRUE(
            RunUntil([&] { return match->IsOutcomeSettled() || local->m_pGameProfile->GetMoney() >= cost; }, 60 * 120))
            << "the match never paid for a " << type;
        ASSERT_FALSE(match->IsOutcomeSettled()) << "the match ended while the player was still building";
        // A drop the map refuses leaves the money: the next spot is tried.
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            const CVec2 spot = SpotByTheRoadsEnd(*local, type, tried);
            ASSERT_NE(spot, CVec2()) << "no free spot for a " << type;
            tried.push_back(spot);
            if (DragTowerOnto(*local, type, spot))
            {
                ++built;
                break;
            }
            std::printf("a %s dropped at (%.0f, %.0f) did not stand there\n", type.c_str(), spot.x, spot.y);
            if (TowerPanel()->IsPlacementInProgress())
                PressEscape();
            Frames(10);
        }
    }
    EXPECT_GE(built, plan.size() - 1) << "the drags built too few towers";
    Screenshot("challenge_match_defended");

    // 2. The defence holds past the recorded player's round, and the challenge is won.
    match->SetProcessMultiplier(6.0f);
    ASSERT_TRUE(RunUntil([&] { return Match() != match || match->IsOutcomeSettled(); }, 60 * 300))
        << "the ghost match never ended";
    ASSERT_EQ(Match(), match);
    match->SetProcessMultiplier(1.0f);
    EXPECT_TRUE(match->HasWon()) << "the defended challenge was lost in round " << CurrentRound(*match, 0);
    EXPECT_FALSE(log.HasLineContaining("match lost"));
    EXPECT_GT(CurrentRound(*match, 0), target) << "the challenge was won before the recorded player's round was passed";
    RunForGameSeconds(1.0, 300);
    EXPECT_GT(Game()->GetGamePointers()->m_pPlayerProfile->Medallions, medallions)
        << "the won challenge paid no medallions";
    Screenshot("challenge_match_won");
}
