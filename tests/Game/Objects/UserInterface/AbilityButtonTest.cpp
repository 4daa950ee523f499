// The ability button over a set of ability weapons: which weapon fires and what the opponent is
// told, the ready count, the cooldown overlay's share and its fan, and the spectators' mode.
#include "Game/Objects/UserInterface/AbilityButton.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/AbilityCooldownIcon.h"
#include "Game/Objects/UserInterface/AbilitySelectionButton.h"
#include "Game/Objects/Weapons/Weapon.h"

namespace
{
SSpriteInfo AbilityCellOf(float w, float h)
{
    SSpriteInfo info;
    info.fW = w;
    info.fH = h;
    info.fCellW = w;
    info.fCellH = h;
    info.fUVW = 0.5f;
    info.fUVH = 0.25f;
    return info;
}

// Whether the point lies inside (or on) the triangle.
bool FanTriangleHas(const CVec2& p, const STexturedVertex& a, const STexturedVertex& b, const STexturedVertex& c)
{
    const auto cross = [](float ax, float ay, float bx, float by, float px, float py)
    { return (bx - ax) * (py - ay) - (by - ay) * (px - ax); };
    const float d1 = cross(a.x, a.y, b.x, b.y, p.x, p.y);
    const float d2 = cross(b.x, b.y, c.x, c.y, p.x, p.y);
    const float d3 = cross(c.x, c.y, a.x, a.y, p.x, p.y);
    const bool negative = d1 < 0.0f || d2 < 0.0f || d3 < 0.0f;
    const bool positive = d1 > 0.0f || d2 > 0.0f || d3 > 0.0f;
    return !(negative && positive);
}

bool FanCovers(const CAbilityCooldownIcon& overlay, const CVec2& point)
{
    const STexturedVertex* v = overlay.GetVertices();
    for (uint32_t i = 0; i + 2 < overlay.GetVertexCount(); i += 3)
    {
        if (FanTriangleHas(point, v[i], v[i + 1], v[i + 2]))
            return true;
    }
    return false;
}

// A tower with ability weapons, each ready unless told otherwise.
class AbilityButtonTest : public ::testing::Test
{
protected:
    AbilityButtonTest()
        : box(AbilityCellOf(60.0f, 60.0f)), red(AbilityCellOf(50.0f, 50.0f)), icon(AbilityCellOf(50.0f, 50.0f))
    {
        g_bSkipGameConnection = false;
        SetNetworkEventRecorder(&sent);
    }
    ~AbilityButtonTest() override { SetNetworkEventRecorder(nullptr); }

    // A weapon of a tower of the id; accepting fires with no target, refusing needs one.
    CWeapon* AddWeapon(uint32_t towerId, bool accepts, int32_t state = CWeapon::eState_Idle)
    {
        auto tower = std::make_unique<CBaseTower>();
        tower->m_Id = towerId;
        auto weapon = std::make_unique<CWeapon>();
        weapon->SetUserTower(tower.get(), false);
        weapon->m_bManuallyFired = true;
        weapon->m_bRequiresTargetToFire = !accepts;
        weapon->m_State = state;
        weapon->m_CooldownTime = 10.0f;
        weapons.push_back({towerId, 0, weapon.get()});
        CWeapon* made = weapon.get();
        ownedWeapons.push_back(std::move(weapon));
        towers.push_back(std::move(tower));
        return made;
    }
    std::unique_ptr<CAbilityButton> Button()
    {
        return std::make_unique<CAbilityButton>(&input, "Ability", nullptr, &box, &red, &icon, &weapons, nullptr);
    }
    static void Step(CAbilityButton& button)
    {
        SGameTime time;
        time.fDeltaTime = 1.0f / 60.0f;
        button.Process(time);
    }
    std::vector<SOpponentUsedAbility> UsedAbilities() const
    {
        std::vector<SOpponentUsedAbility> out;
        for (const SSentNetworkEvent& event : sent)
        {
            if (event.type != eNET_OpponentUsedAbility)
                continue;
            SOpponentUsedAbility payload;
            CNetworkEventReader reader(event.bytes.data(), event.bytes.size());
            payload.Deserialise(reader);
            out.push_back(payload);
        }
        return out;
    }

    CInput input;
    SSpriteInfo box;
    SSpriteInfo red;
    SSpriteInfo icon;
    CAbilityButton::tWeapons weapons;
    std::vector<std::unique_ptr<CWeapon>> ownedWeapons;
    std::vector<std::unique_ptr<CBaseTower>> towers;
    std::vector<SSentNetworkEvent> sent;
};
} // namespace

TEST_F(AbilityButtonTest, AnEmptySetShowsAFullOverlayAndFiresNothing)
{
    auto button = Button();
    Step(*button);

    EXPECT_EQ(button->GetReadyCount(), 0);
    EXPECT_TRUE(button->GetCooldownOverlay()->m_bVisible);
    EXPECT_FLOAT_EQ(button->GetCooldownOverlay()->GetFraction(), 1.0f);
    EXPECT_FALSE(button->FireWeapon());
    EXPECT_EQ(button->GetFirstWeapon(), nullptr);
    EXPECT_TRUE(sent.empty());
}

TEST_F(AbilityButtonTest, AReadyWeaponThatRefusesIsPassedOverForTheNext)
{
    CWeapon* refusing = AddWeapon(4, false);
    CWeapon* cooling = AddWeapon(5, true, CWeapon::eState_Cooldown);
    CWeapon* accepting = AddWeapon(6, true);
    auto button = Button();

    ASSERT_TRUE(button->FireWeapon());

    EXPECT_EQ(refusing->m_State, CWeapon::eState_Idle);
    EXPECT_EQ(cooling->m_State, CWeapon::eState_Cooldown) << "a weapon that is not ready is never asked";
    EXPECT_EQ(accepting->m_State, CWeapon::eState_Firing);
    const auto used = UsedAbilities();
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].towerId, 6u);
    EXPECT_EQ(used[0].slot, UINT32_MAX);
    EXPECT_FALSE(used[0].aircraft);

    // Nothing ready accepts any more: nothing is fired and nothing told.
    EXPECT_FALSE(button->FireWeapon());
    EXPECT_EQ(UsedAbilities().size(), 1u);
}

TEST_F(AbilityButtonTest, TheCountShowsFromTwoReadyWeapons)
{
    AddWeapon(1, true);
    auto button = Button();
    Step(*button);
    EXPECT_EQ(button->GetReadyCount(), 1);
    EXPECT_FALSE(button->IsCountShown());
    EXPECT_FALSE(button->GetCooldownOverlay()->m_bVisible);

    AddWeapon(2, true);
    Step(*button);
    EXPECT_EQ(button->GetReadyCount(), 2);
    EXPECT_TRUE(button->IsCountShown());
    EXPECT_EQ(button->GetCountText(), "2");
}

TEST_F(AbilityButtonTest, TheOverlayFollowsTheWeaponNearestTheEndOfItsCooldown)
{
    struct SCooling
    {
        float timer; // time spent in cooldown
        float duration;
    };
    struct SCase
    {
        const char* name;
        std::array<SCooling, 2> weapons;
        float fraction;
    };
    const SCase cases[] = {
        {"the second is nearer", {{{2.0f, 10.0f}, {6.0f, 10.0f}}}, 0.4f},
        {"a tie keeps the first", {{{5.0f, 10.0f}, {15.0f, 20.0f}}}, 0.5f},
        {"past its duration clamps to 0", {{{12.0f, 10.0f}, {1.0f, 10.0f}}}, 0.0f},
    };
    for (const SCase& row : cases)
    {
        weapons.clear();
        for (const SCooling& cooling : row.weapons)
        {
            CWeapon* weapon = AddWeapon(static_cast<uint32_t>(weapons.size() + 1), true, CWeapon::eState_Cooldown);
            weapon->m_Timer = cooling.timer;
            weapon->m_CooldownTime = cooling.duration;
        }
        auto button = Button();
        Step(*button);
        EXPECT_TRUE(button->GetCooldownOverlay()->m_bVisible) << row.name;
        EXPECT_NEAR(button->GetCooldownOverlay()->GetFraction(), row.fraction, 1e-6f) << row.name;
    }
}

TEST_F(AbilityButtonTest, AHiddenButtonReturnsWhenAWeaponIsReady)
{
    CWeapon* weapon = AddWeapon(1, true, CWeapon::eState_Cooldown);
    auto button = Button();
    button->SetInvisibleAndDisabled();
    Step(*button);
    EXPECT_FALSE(button->m_bVisible);

    weapon->m_State = CWeapon::eState_Idle;
    Step(*button);
    EXPECT_TRUE(button->m_bVisible);
    EXPECT_FALSE(button->IsDisabled());
}

TEST_F(AbilityButtonTest, SpectatorsSeeTheButtonFromTheFirstReadyWeaponOn)
{
    CWeapon* weapon = AddWeapon(1, true, CWeapon::eState_Cooldown);
    auto button = Button();
    button->SetupLiveReplayMode();
    Step(*button);
    EXPECT_FALSE(button->m_bVisible);
    EXPECT_FALSE(button->GetIcon()->m_bVisible);

    weapon->m_State = CWeapon::eState_Idle;
    Step(*button);
    EXPECT_TRUE(button->m_bVisible);
    EXPECT_TRUE(button->GetIcon()->m_bVisible);

    weapon->m_State = CWeapon::eState_Cooldown;
    Step(*button);
    EXPECT_TRUE(button->m_bVisible) << "once shown, it stays";
}

// --- The overlay's fan ---

TEST(AbilityCooldownIconTest, RectangleEdgesFollowTheBorderNotACircle)
{
    struct SCase
    {
        float angle;
        CVec2 edge;
    };
    const float pi = 3.14159265f;
    const SCase cases[] = {
        {0.0f, {20.0f, 0.0f}},       {-pi / 2.0f, {0.0f, -10.0f}},      {pi, {-20.0f, 0.0f}},
        {pi / 4.0f, {10.0f, 10.0f}}, {5.0f * pi / 2.0f, {0.0f, 10.0f}},
    };
    for (const SCase& row : cases)
    {
        const CVec2 edge = CAbilityCooldownIcon::CalculateRectangleEdge(row.angle, 40.0f, 20.0f);
        EXPECT_NEAR(edge.x, row.edge.x, 1e-3f) << row.angle;
        EXPECT_NEAR(edge.y, row.edge.y, 1e-3f) << row.angle;
    }
}

TEST(AbilityCooldownIconTest, TheFanCoversTheShareStillToRun)
{
    const SSpriteInfo cell = AbilityCellOf(40.0f, 20.0f);
    CAbilityCooldownIcon overlay(&cell);
    const CVec2 left(-15.0f, 5.0f);
    const CVec2 right(15.0f, 5.0f);
    const CVec2 corners[] = {{-19.5f, -9.5f}, {19.5f, -9.5f}, {-19.5f, 9.5f}, {19.5f, 9.5f}};

    // Full: every corner is under the fan, in slices of 360/199 degrees (the last may be a sliver).
    const uint32_t full = overlay.GetVertexCount();
    EXPECT_EQ(full % 3, 0u);
    EXPECT_GE(full, 3u * 199u);
    EXPECT_LE(full, 3u * 200u);
    for (const CVec2& corner : corners)
        EXPECT_TRUE(FanCovers(overlay, corner)) << corner.x << "," << corner.y;

    // Half: the left half, from the top edge counter-clockwise to the bottom edge.
    overlay.SetFraction(0.5f);
    overlay.ForceUpdate();
    EXPECT_TRUE(FanCovers(overlay, left));
    EXPECT_TRUE(FanCovers(overlay, CVec2(-19.5f, -9.5f)));
    EXPECT_FALSE(FanCovers(overlay, right));
    EXPECT_FALSE(FanCovers(overlay, CVec2(19.5f, 9.5f)));

    // Nothing: no triangle.
    overlay.SetFraction(0.0f);
    overlay.ForceUpdate();
    EXPECT_EQ(overlay.GetVertexCount(), 0u);

    // Out of range is clamped.
    overlay.SetFraction(3.0f);
    overlay.ForceUpdate();
    EXPECT_EQ(overlay.GetVertexCount(), full);
}

TEST(AbilityCooldownIconTest, TheLastSliceOfAnUnevenSweepEndsExactlyAtTheEnd)
{
    const SSpriteInfo cell = AbilityCellOf(40.0f, 40.0f);
    CAbilityCooldownIcon overlay(&cell);
    overlay.SetFraction(0.3f); // 108 degrees: not a whole number of 360/199 steps
    overlay.ForceUpdate();
    const uint32_t count = overlay.GetVertexCount();
    ASSERT_GT(count, 0u);
    ASSERT_EQ(count % 3, 0u);
    // The last slice ends at -90 - 108 = -198 degrees: on the left edge, a little below the middle.
    const STexturedVertex& end = overlay.GetVertices()[count - 2];
    const CVec2 expected = CAbilityCooldownIcon::CalculateRectangleEdge(-198.0f * 3.14159265f / 180.0f, 40.0f, 40.0f);
    EXPECT_NEAR(end.x, expected.x, 1e-3f);
    EXPECT_NEAR(end.y, expected.y, 1e-3f);
    // The texture coordinates sit in the cell's rectangle, centred on its middle.
    EXPECT_FLOAT_EQ(overlay.GetVertices()[0].u, 0.25f);
    EXPECT_FLOAT_EQ(overlay.GetVertices()[0].v, 0.125f);
}

// --- The ability tile of the abilities bar ---

TEST_F(AbilityButtonTest, ATileOverAnEmptySetShowsAFullOverlayAndFiresNothing)
{
    CAbilitySelectionButton tile(&icon, &box, &red, nullptr, weapons);
    SGameTime time;
    tile.Process(time);
    EXPECT_EQ(tile.GetReadyCount(), 0);
    EXPECT_TRUE(tile.GetCooldownOverlay()->m_bVisible);
    EXPECT_FLOAT_EQ(tile.GetCooldownOverlay()->GetFraction(), 1.0f);
    EXPECT_FALSE(tile.FireWeapon());
    EXPECT_EQ(tile.GetFirstWeapon(), nullptr);
}

TEST_F(AbilityButtonTest, ATileFiresTheFirstReadyWeaponThatAcceptsAndTellsNobody)
{
    CWeapon* refusing = AddWeapon(4, false);
    CWeapon* accepting = AddWeapon(5, true);
    CAbilitySelectionButton tile(&icon, &box, &red, nullptr, weapons);
    // The tile keeps its own copy: later changes to the list do not reach it.
    AddWeapon(6, true);

    SGameTime time;
    tile.Process(time);
    EXPECT_EQ(tile.GetReadyCount(), 2);
    EXPECT_EQ(tile.GetCountText(), "2");
    EXPECT_TRUE(tile.IsCountShown());
    EXPECT_FALSE(tile.GetCooldownOverlay()->m_bVisible);

    EXPECT_TRUE(tile.FireWeapon());
    EXPECT_EQ(refusing->m_State, CWeapon::eState_Idle);
    EXPECT_NE(accepting->m_State, CWeapon::eState_Idle);
    EXPECT_TRUE(sent.empty()) << "the tile tells the opponent nothing";
    EXPECT_EQ(tile.GetFirstWeapon(), refusing);

    tile.Process(time);
    EXPECT_EQ(tile.GetReadyCount(), 1);
    EXPECT_FALSE(tile.IsCountShown());
}
