// The card widget: what the face shows for each display, the overlay switches, dimming and the
// locked face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/ParticleEmitterObject.h"
#include "Framework/NewFramework/Graphics/Particles/Particle.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"
#include "tests/Game/Objects/UserInterface/HudWidgetWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// A split card: a tower section of the cost and a quib section of the income and unlock round.
std::unique_ptr<SBattleCardInfo> FaceCard(int towerCost, int income, int unlockRound)
{
    auto card = std::make_unique<SBattleCardInfo>();
    card->m_sName = "3";
    auto tower = std::make_unique<SBattleCardTowerSection>();
    tower->m_iCost = towerCost;
    tower->m_iUpgrades = {2, 1};
    tower->m_sText = "TACKS";
    card->m_Sections[eBattleCardType_Tower] = std::move(tower);
    auto quib = std::make_unique<SBattleCardQuibSection>();
    quib->m_iSectionType = eBattleCardType_Quib;
    quib->m_iCost = 40;
    quib->m_iIncomeChange = income;
    quib->m_iUnlockRound = unlockRound;
    card->m_Sections[eBattleCardType_Quib] = std::move(quib);
    return card;
}

class BattleCardDisplayItemTest : public ::testing::Test
{
protected:
    BattleCardDisplayItemTest() { bag.m_pGameProfile = &profile; }
    ~BattleCardDisplayItemTest() override
    {
        bag.Nullify();
        CLogging::DestroySingleton();
    }

    CGameSystemPointers bag{IBasePointers()};
    CGameProfile profile;
};
} // namespace

TEST_F(BattleCardDisplayItemTest, TheTowerCostFollowsTheSidesMultipliers)
{
    profile.m_UITowerCostMultipliers = {0.5f, 1.5f};
    const auto card = FaceCard(1000, 3, 4);
    CBattleCardDisplayItem item(&bag, card.get(), eBCDT_Split, eBCDS_Full, true, false);
    ASSERT_NE(item.GetCostText(eBCDP_Tower), nullptr);
    EXPECT_EQ(item.GetCostText(eBCDP_Tower)->GetText(), "$750");
    EXPECT_EQ(item.GetCostText(eBCDP_Quib)->GetText(), "$40");
    EXPECT_EQ(item.GetTiersText()->GetText(), "2-1");

    // A new multiplier rebuilds the face; the same one does not.
    profile.m_UITowerCostMultipliers = {2.0f};
    item.UpdateCardTowerCost();
    EXPECT_EQ(item.GetCostText(eBCDP_Tower)->GetText(), "$2000");
    CTextObject* kept = item.GetCostText(eBCDP_Tower);
    item.UpdateCardTowerCost();
    EXPECT_EQ(item.GetCostText(eBCDP_Tower), kept);
}

TEST_F(BattleCardDisplayItemTest, TheIncomeShowsItsIconAndColour)
{
    struct SCase
    {
        int income;
        const char* icon;
        const char* text;
        CRGBA colour;
    };
    const SCase cases[] = {
        {0, "eco_neg_icon", "$0", g_UIRedText},
        {-4, "eco_neg_icon", "$4", g_UIRedText},
        {1, "eco_pos_icon", "$1", g_UIGreenText},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.income);
        const auto card = FaceCard(100, row.income, 0);
        CBattleCardDisplayItem item(&bag, card.get(), eBCDT_Split, eBCDS_Full, false, false);
        EXPECT_EQ(item.GetEcoIconName(), row.icon);
        ASSERT_NE(item.GetIncomeText(), nullptr);
        EXPECT_EQ(item.GetIncomeText()->GetText(), row.text);
        EXPECT_EQ(item.GetIncomeText()->GetColourTop(), row.colour);
    }

    // A locked card's income is neither green nor red.
    const auto card = FaceCard(100, 5, 0);
    CBattleCardDisplayItem locked(&bag, card.get(), eBCDT_Split, eBCDS_Full, false, false);
    locked.Lock(eBCLT_Locked);
    EXPECT_NE(locked.GetIncomeText()->GetColourTop(), g_UIGreenText);
    EXPECT_EQ(locked.GetIncomeText()->GetColourTop(), CRGBA(64, 1, 83, 255));
}

TEST_F(BattleCardDisplayItemTest, ThePadlockTellsTheRoundOutsideAMatch)
{
    const auto card = FaceCard(100, 1, 6);
    CBattleCardDisplayItem collection(&bag, card.get(), eBCDT_Split, eBCDS_Full, false, false);
    ASSERT_NE(collection.GetRoundLockText(), nullptr);
    EXPECT_EQ(collection.GetRoundLockText()->GetText(), "8");
    EXPECT_TRUE(collection.IsRoundLockShown()) << "outside a match it is built visible";

    // A mini card has no texts and no padlock.
    CBattleCardDisplayItem mini(&bag, card.get(), eBCDT_Split, eBCDS_Mini, false, false);
    EXPECT_EQ(mini.GetRoundLockText(), nullptr);
    EXPECT_EQ(mini.GetCostText(eBCDP_Tower), nullptr);
    EXPECT_EQ(mini.GetIncomeText(), nullptr);
}

TEST_F(BattleCardDisplayItemTest, CantAffordTakesOnlyTheThreePanels)
{
    const auto card = FaceCard(100, 1, 0);
    CBattleCardDisplayItem item(&bag, card.get(), eBCDT_Split, eBCDS_Full, true, false);
    for (const std::ptrdiff_t bad : {std::ptrdiff_t{3}, std::ptrdiff_t{-1}})
    {
        CCaptureLog log;
        item.ShowCantAfford(true, bad);
        EXPECT_TRUE(log.HasLineContaining("Invalid index")) << bad;
    }
    EXPECT_FALSE(item.IsCantAffordShown(eBCDP_Tower));
    EXPECT_FALSE(item.IsCantAffordShown(eBCDP_Quib));
    item.ShowCantAfford(true, eBCDP_Quib);
    EXPECT_TRUE(item.IsCantAffordShown(eBCDP_Quib));
    EXPECT_FALSE(item.IsCantAffordShown(eBCDP_Tower));

    // A tower-only card has no quib shade to show.
    CBattleCardDisplayItem tower(&bag, card.get(), eBCDT_Tower, eBCDS_Full, true, false);
    tower.ShowCantAfford(true, eBCDP_Quib);
    EXPECT_FALSE(tower.IsCantAffordShown(eBCDP_Quib));
    tower.ShowCantAfford(true, eBCDP_Tower);
    EXPECT_TRUE(tower.IsCantAffordShown(eBCDP_Tower));
}

TEST_F(BattleCardDisplayItemTest, OverlaysSurviveAnUnchangedDisplayAndMarkersExcludeEachOther)
{
    const auto card = FaceCard(100, 1, 0);
    CBattleCardDisplayItem item(&bag, card.get(), eBCDT_Split, eBCDS_Full, false, false);
    item.SetCheck(true);
    item.UpdateCardType(eBCDT_Split);
    item.Lock(eBCLT_Unlocked);
    item.SetNew(true);
    EXPECT_FALSE(item.IsNew()) << "a visible tick keeps the new marker hidden";
    item.SetCheck(false);
    item.SetNew(true);
    EXPECT_TRUE(item.IsNew());
    item.SetCheck(true);
    EXPECT_FALSE(item.IsNew()) << "the tick hides the marker";

    // A real change rebuilds and resets the overlays.
    item.UpdateCardType(eBCDT_Tower);
    item.SetNew(true);
    EXPECT_TRUE(item.IsNew());
}

TEST_F(BattleCardDisplayItemTest, DimmingSurvivesARebuild)
{
    const auto card = FaceCard(100, 1, 0);
    CBattleCardDisplayItem item(&bag, card.get(), eBCDT_Split, eBCDS_Full, false, false);
    const CVec4 grey(0.2f, 0.2f, 0.2f, 1.0f);
    item.Dim(true, grey);
    item.UpdateCardSize(eBCDS_Mini);
    EXPECT_TRUE(item.IsDimmed());
    EXPECT_EQ(item.GetDimColour().x, 0.2f);
    EXPECT_EQ(item.GetDisplaySize(), eBCDS_Mini);
    item.Dim(false);
    EXPECT_EQ(item.GetDimColour().x, 1.0f);
}

TEST_F(BattleCardDisplayItemTest, ALockedFaceReadsNoCard)
{
    CBattleCardDisplayItem mystery(&bag, nullptr, eBCDT_Split, eBCDS_Full, false, true);
    EXPECT_EQ(mystery.GetLayer(eBCDL_Back).size(), 1u);
    for (int layer = eBCDL_PowerBackground; layer < eBCDL_Count; ++layer)
        EXPECT_TRUE(mystery.GetLayer(static_cast<eBattleCardDrawLayer>(layer)).empty()) << layer;
}

TEST_F(BattleCardDisplayItemTest, TheNaturalDisplayShowsEverySection)
{
    const auto split = FaceCard(1, 1, 0);
    EXPECT_EQ(CBattleCardDisplayItem::NaturalDisplayType(*split), eBCDT_Split);
    split->m_Sections[eBattleCardType_Quib].reset();
    EXPECT_EQ(CBattleCardDisplayItem::NaturalDisplayType(*split), eBCDT_Tower);
    split->m_Sections[eBattleCardType_Tower].reset();
    split->m_Sections[eBattleCardType_Power] = std::make_unique<SBattleCardSection>();
    EXPECT_EQ(CBattleCardDisplayItem::NaturalDisplayType(*split), eBCDT_Power);
}

namespace
{
// The names of the layouts in a layer of the face, in drawing order.
std::vector<std::string> LayoutsIn(const CBattleCardDisplayItem& item, eBattleCardDrawLayer layer)
{
    std::vector<std::string> names;
    for (CBasePositionableObject* piece : item.GetLayer(layer))
    {
        const auto* layout = dynamic_cast<CCompoundSprite*>(piece);
        if (layout == nullptr || layout->GetDefinition() == nullptr)
            continue;
        // The texture manager keeps a layout under its file name followed by its folder.
        const std::string& key = layout->GetDefinition()->name;
        names.push_back(key.substr(0, key.find(".json") + 5));
    }
    return names;
}

// A shipped-looking split card: its sprite, backgrounds and avatars named as the pack names them.
std::unique_ptr<SBattleCardInfo> ArtCard(uint64_t quibFeatures)
{
    auto card = FaceCard(200, 2, 0);
    card->m_sCardSprite = "split";
    SBattleCardSection& tower = *card->m_Sections[eBattleCardType_Tower];
    tower.m_sBackgroundSprite = "tower";
    tower.m_sAvatarSprite = "tower_icon_tack_tower";
    auto& quib = static_cast<SBattleCardQuibSection&>(*card->m_Sections[eBattleCardType_Quib]);
    quib.m_uType = 1;
    quib.m_sBackgroundSprite = "quib";
    quib.m_sAvatarSprite = "red_quib.json";
    quib.m_uFeatures = quibFeatures;
    return card;
}

// Builds faces over the shipped sheets and layouts.
class BattleCardFaceArtTest : public ::testing::Test
{
protected:
    BattleCardFaceArtTest()
    {
        // The tiers text of a split card.
        world.fonts->AddFont(
            SLocalisedFontInfo("vudadure_20", "vudadure_20", 1.0f, false, false, false, CRGBA(0, 0, 0, 255), 0.1f));
    }
    ~BattleCardFaceArtTest() override { CLogging::DestroySingleton(); }
    CHudWidgetWorld world;
};
} // namespace

TEST_F(BattleCardFaceArtTest, EachDisplayLoadsTheFrameAndBackgroundsNamedAfterTheCard)
{
    struct SCase
    {
        eBattleCardDisplayType type;
        eBattleCardDisplaySize size;
        bool inGame;
        const char* frame;
        std::vector<std::string> backgrounds;
    };
    const SCase cases[] = {
        {eBCDT_Split, eBCDS_Full, false, "split_card_split.json", {"bg_quib.json", "bg_tower.json"}},
        {eBCDT_Split, eBCDS_Mini, false, "mini_split_card_split.json", {"bg_quib.json", "bg_tower.json"}},
        {eBCDT_Tower, eBCDS_Full, true, "full_card_split.json", {"bg_full_tower.json"}},
        {eBCDT_Quib, eBCDS_Mini, true, "mini_full_card_split.json", {"bg_full_quib.json"}},
    };
    const auto card = ArtCard(0);
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.frame);
        CCaptureLog log;
        CBattleCardDisplayItem item(world.bag.get(), card.get(), row.type, row.size, row.inGame, false);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        const std::vector<std::string> frame = LayoutsIn(item, eBCDL_Frame);
        ASSERT_FALSE(frame.empty());
        EXPECT_EQ(frame.front(), row.frame);
        EXPECT_EQ(LayoutsIn(item, eBCDL_Back), row.backgrounds);
        // The frame decides the card's size.
        EXPECT_GT(item.GetW(), 0.0f);
        EXPECT_GT(item.GetH(), item.GetW());
        EXPECT_EQ(item.GetCardShader(), DEFAULT_SHADER_ID);
    }
}

TEST_F(BattleCardFaceArtTest, APowerCardInAMatchHasItsInGameFrame)
{
    auto card = std::make_unique<SBattleCardInfo>();
    card->m_sCardSprite = "power";
    auto power = std::make_unique<SBattleCardSection>();
    power->m_iSectionType = eBattleCardType_Power;
    power->m_sBackgroundSprite = "power_bg_quib";
    power->m_sAvatarSprite = "power_avatar_quibpower_boost.json";
    power->m_iCost = 300;
    card->m_Sections[eBattleCardType_Power] = std::move(power);
    struct SCase
    {
        eBattleCardDisplaySize size;
        bool inGame;
        const char* frame;
    };
    const SCase cases[] = {
        {eBCDS_Full, true, "full_power_card_power_ingame.json"},
        {eBCDS_Full, false, "full_power_card_power.json"},
        {eBCDS_Mini, true, "mini_full_power_card_power.json"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.frame);
        CCaptureLog log;
        CBattleCardDisplayItem item(world.bag.get(), card.get(), eBCDT_Power, row.size, row.inGame, false);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        ASSERT_FALSE(LayoutsIn(item, eBCDL_Frame).empty());
        EXPECT_EQ(LayoutsIn(item, eBCDL_Frame).front(), row.frame);
        ASSERT_EQ(item.GetLayer(eBCDL_PowerBackground).size(), 1u);
        auto* background = dynamic_cast<CSprite*>(item.GetLayer(eBCDL_PowerBackground).front());
        ASSERT_NE(background, nullptr);
        EXPECT_NE(background->GetSpriteInfoStruct(), nullptr) << "the power sheet's background";
        EXPECT_EQ(LayoutsIn(item, eBCDL_PowerAvatar), std::vector<std::string>{"power_avatar_quibpower_boost.json"});
    }
}

TEST_F(BattleCardFaceArtTest, TheQuibAvatarShowsCamoAndRegrowthByItsFrame)
{
    struct SCase
    {
        uint64_t features;
        bool camo;
        bool regen;
    };
    const SCase cases[] = {
        {0, false, false},
        {eBattleCardFeature_Camo, true, false},
        {eBattleCardFeature_Regen, false, true},
        {eBattleCardFeature_Camo | eBattleCardFeature_Regen, true, true},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.features);
        const auto card = ArtCard(row.features);
        CBattleCardDisplayItem item(world.bag.get(), card.get(), eBCDT_Split, eBCDS_Full, false, false);
        ASSERT_EQ(item.GetLayer(eBCDL_QuibAvatar).size(), 1u);
        const auto* avatar = dynamic_cast<CCompoundSprite*>(item.GetLayer(eBCDL_QuibAvatar).front());
        ASSERT_NE(avatar, nullptr);
        ASSERT_NE(avatar->GetDefinition(), nullptr);
        EXPECT_EQ(avatar->GetDefinition()->name.rfind("red_quib.json", 0), 0u);
        ASSERT_EQ(avatar->GetParts().size(), 3u);
        EXPECT_TRUE(avatar->GetParts()[0]->m_bVisible) << "the quib itself";
        EXPECT_EQ(avatar->GetParts()[1]->m_bVisible, row.camo);
        EXPECT_EQ(avatar->GetParts()[2]->m_bVisible, row.regen);
    }
}

TEST_F(BattleCardFaceArtTest, ALockedCardIsColourizedAndAnUnlockableOneGlows)
{
    const auto card = ArtCard(0);
    struct SCase
    {
        eBattleCardLockType lock;
        uint64_t shader;
        CRGBA colour;
        bool marks;
    };
    const SCase cases[] = {
        {eBCLT_Unlocked, DEFAULT_SHADER_ID, CARDVORNIX_default_colour, false},
        {eBCLT_Unlockable, COLOURIZE_SHADER_ID, CARDVORNIX_locked_colour, true},
        {eBCLT_Locked, COLOURIZE_SHADER_ID, CARDVORNIX_locked_colour, false},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.lock);
        CBattleCardDisplayItem item(world.bag.get(), card.get(), eBCDT_Split, eBCDS_Full, false, false);
        item.Lock(row.lock);
        EXPECT_EQ(item.GetCardShader(), row.shader);
        EXPECT_EQ(item.GetCardColour(), row.colour);
        auto* frame = dynamic_cast<CCompoundSprite*>(item.GetLayer(eBCDL_Frame).front());
        ASSERT_NE(frame, nullptr);
        ASSERT_FALSE(frame->GetParts().empty());
        for (CSprite* part : frame->GetParts())
            EXPECT_EQ(part->GetShader(), row.shader) << "the frame's parts";
        for (CBasePositionableObject* piece : item.GetLayer(eBCDL_TowerAvatar))
            EXPECT_EQ(dynamic_cast<CSprite*>(piece)->GetShader(), row.shader) << "the tower's avatar";
        const std::vector<std::string> back = LayoutsIn(item, eBCDL_Back);
        EXPECT_EQ(!back.empty() && back.front() == "card_unlockable_glow.json", row.marks) << "the glow goes first";
        const std::vector<std::string> frames = LayoutsIn(item, eBCDL_Frame);
        EXPECT_EQ(std::find(frames.begin(), frames.end(), "card_unlockable_border.json") != frames.end(), row.marks);
    }
    EXPECT_EQ(COLOURIZE_SHADER_ID, StringHelper::CalculateFNV("colourize_single", 2166136261ull, 16777619ull));
}

TEST_F(BattleCardFaceArtTest, AMysteryCardShowsTheLockedFaceLayout)
{
    CBattleCardDisplayItem full(world.bag.get(), nullptr, eBCDT_Split, eBCDS_Full, false, true);
    EXPECT_EQ(LayoutsIn(full, eBCDL_Back), std::vector<std::string>{"locked_card.json"});
    CBattleCardDisplayItem mini(world.bag.get(), nullptr, eBCDT_Split, eBCDS_Mini, false, true);
    EXPECT_EQ(LayoutsIn(mini, eBCDL_Back), std::vector<std::string>{"locked_card_mini.json"});
}

TEST_F(BattleCardFaceArtTest, EveryLayoutPieceIsPosedOpaqueAsSoonAsItIsBuilt)
{
    // A part keeps its actor's look wherever its timeline does not change it (most of the face's
    // layouts never play): an actor that leaves out its alpha is read as transparent and the
    // piece would not show on screen.
    const auto card = ArtCard(eBattleCardFeature_Camo);
    struct SCase
    {
        eBattleCardDisplayType type;
        eBattleCardDisplaySize size;
    };
    const SCase cases[] = {
        {eBCDT_Split, eBCDS_Full}, {eBCDT_Split, eBCDS_Mini}, {eBCDT_Quib, eBCDS_Mini}, {eBCDT_Tower, eBCDS_Full}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << row.type << " size " << row.size);
        CBattleCardDisplayItem item(world.bag.get(), card.get(), row.type, row.size, true, false);
        int layouts = 0;
        for (const eBattleCardDrawLayer layer : {eBCDL_Back, eBCDL_QuibAvatar, eBCDL_Frame, eBCDL_Badges})
        {
            for (CBasePositionableObject* piece : item.GetLayer(layer))
            {
                auto* layout = dynamic_cast<CCompoundSprite*>(piece);
                if (layout == nullptr || layout->GetDefinition() == nullptr)
                    continue;
                ++layouts;
                ASSERT_FALSE(layout->GetParts().empty()) << layout->GetDefinition()->name;
                for (CSprite* part : layout->GetParts())
                {
                    if (!part->m_bVisible)
                        continue;
                    EXPECT_EQ(static_cast<int>(part->GetCornerColour(SPRITE_CORNER_TOP_LEFT).A()), 255)
                        << layout->GetDefinition()->name;
                }
            }
        }
        EXPECT_GE(layouts, 2) << "a frame and a background at least";
    }
    CBattleCardDisplayItem mystery(world.bag.get(), nullptr, eBCDT_Split, eBCDS_Mini, true, true);
    ASSERT_EQ(mystery.GetLayer(eBCDL_Back).size(), 1u);
    auto* back = dynamic_cast<CCompoundSprite*>(mystery.GetLayer(eBCDL_Back).front());
    ASSERT_NE(back, nullptr);
    ASSERT_FALSE(back->GetParts().empty());
    EXPECT_EQ(static_cast<int>(back->GetParts().front()->GetCornerColour(SPRITE_CORNER_TOP_LEFT).A()), 255)
        << "the locked face";
}

TEST_F(BattleCardFaceArtTest, APromotedCardSparklesRisingOverItsFaceAndFadingInAndOut)
{
    const auto card = ArtCard(0);
    CBattleCardDisplayItem plain(world.bag.get(), card.get(), eBCDT_Split, eBCDS_Full, false, false);
    EXPECT_EQ(plain.GetSparkles(), nullptr);
    CBattleCardDisplayItem mini(world.bag.get(), card.get(), eBCDT_Split, eBCDS_Mini, false, false);
    mini.SetPriorityCard(true);
    EXPECT_EQ(mini.GetSparkles(), nullptr) << "a mini card has no sparkles";

    CBattleCardDisplayItem item(world.bag.get(), card.get(), eBCDT_Split, eBCDS_Full, false, false);
    item.SetPriorityCard(true);
    item.UpdateCardDisplay(eBCDT_Split, eBCDS_Full, true);
    ASSERT_NE(item.GetSparkles(), nullptr);
    const std::vector<CBasePositionableObject*>& highlight = item.GetLayer(eBCDL_Highlight);
    EXPECT_NE(std::find(highlight.begin(), highlight.end(), item.GetSparkles()), highlight.end());
    PARTICLES::CParticleEmitter* emitter = item.GetSparkles()->GetEmitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_NE(emitter->m_pSpriteInfo, nullptr) << "the sparkle cell of the card sheet";

    // Two sparkles every fifth of a second, each somewhere over the card, rising.
    SGameTime frame;
    frame.fDeltaTime = 0.05f;
    for (int step = 0; step < 20; ++step)
        item.Process(frame);
    size_t alive = 0;
    for (const std::unique_ptr<PARTICLES::CParticle>& particle : emitter->GetParticles())
    {
        if (particle->IsDead())
            continue;
        ++alive;
        EXPECT_GE(particle->m_fLifetime, 0.25f);
        EXPECT_LE(particle->m_fLifetime, 1.25f);
        EXPECT_GE(particle->GetScale().x, 0.5f);
        EXPECT_LE(particle->GetScale().x, 1.5f);
        EXPECT_LT(particle->m_vVelocity.y, 0.0f) << "towards the top of the card";
        EXPECT_LE(std::abs(particle->m_vVelocity.x), -particle->m_vVelocity.y * std::tan(5.5f * 3.14159f / 180.0f));
        // Born within 43 and 65 of (0, 5), then rising at most 8 points a second.
        EXPECT_LE(std::abs(particle->GetX()), 44.0f);
        EXPECT_LE(std::abs(particle->GetY() - 5.0f), 65.0f + 8.0f * particle->m_fAge + 0.1f);
        // Faint at both ends of its life, full in the middle.
        const float t = particle->m_fAge / particle->m_fLifetime;
        const float u = 2.0f * std::min(t, 1.0f - t);
        const float eased = u < 0.5f ? 2.0f * u * u : 1.0f - 2.0f * (1.0f - u) * (1.0f - u);
        EXPECT_NEAR(particle->GetCornerColour(SPRITE_CORNER_TOP_LEFT).A(), 255.0f * eased, 1.5f);
    }
    EXPECT_GE(alive, 4u);
    EXPECT_LE(alive, 2u * 6u);

    // A rebuild without the priority look takes the sparkles and their particles away.
    item.SetPriorityCard(false);
    item.UpdateCardDisplay(eBCDT_Split, eBCDS_Full, true);
    EXPECT_EQ(item.GetSparkles(), nullptr);
}
