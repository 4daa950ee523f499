#include "Game/Screens/Generic/Menu/Guilds/GuildWarChestScreen.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Objects/TickerTextObject.h"
#include "Framework/NewFramework/Math/Types/Rect.h"
#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/PrizeDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/UserInterface/CyclingPopper.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/ProgressBar.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildWarChestMath.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kChestsFolder = "Assets/JSON/UILayout/Clan Chests/";
constexpr const char* kChestClansFolder = "Assets/JSON/UILayout/Clans/";
constexpr const char* kChestGreyFont = "vudadure_30_grey_stroke";
constexpr const char* kChestYellowFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kChestBlackFont = "vudadure_30_black_stroke";
// Our chest art is centred on its origin; the padlock, the arrows and the week's time are placed
// for a chest that stands this far above its node, level with the arrows.
constexpr float kChestRaise = -50.0f;

CPoppingObject* HiddenPopper(CGameSystemPointers* pointers, CBasePositionableObject* parent, CVec2 position = CVec2())
{
    auto* node = new CPoppingObject(pointers, POPPED_OUT, TRANSITION_BACK_OUT, TRANSITION_QUAD_OUT, 0.2f);
    node->SetXY(position);
    if (parent != nullptr)
        parent->AddChild(node);
    return node;
}

CValueDisplay* ChestValue(CGameSystemPointers* pointers, const char* font, long long value, int type,
                          CBasePositionableObject* parent, CVec2 position)
{
    CFontManager* fonts = pointers ? pointers->m_pFontManager : nullptr;
    auto* display =
        new CValueDisplay(value, fonts ? fonts->GetFont(font) : nullptr, pointers, SPRITE_ALIGNMENT_CENTRE,
                          SPRITE_ALIGNMENT_LEFT, static_cast<CValueDisplay::eValueDisplayType>(type), "", "", false);
    display->SetXY(position);
    if (parent != nullptr)
        parent->AddChild(display);
    return display;
}

// A text laid out at once: its size is read while the page is built, before it is first drawn.
CTextObject* MeasuredText(CGameSystemPointers* pointers, const char* font, const std::string& text,
                          CBasePositionableObject* parent, CVec2 position,
                          SPRITE_ALIGNMENT alignX = SPRITE_ALIGNMENT_CENTRE)
{
    CTextObject* object = CardPopupParts::Text(pointers, font, text, parent, position, alignX);
    object->RefreshVertices();
    return object;
}

// A prize display stacks its pieces downwards from their top edges. Pictures are centred on their
// place, so each stands half its height below the top it is given; the height taken is returned.
float PlaceByTop(CBasePositionableObject& node, float top)
{
    const float height = std::abs(node.GetH());
    node.SetY(top + height / 2.0f);
    return height;
}

// A value display centres its icon on its place and lifts its number a little, so its top is the
// higher of the two; the height taken is returned.
float PlaceByTop(CValueDisplay& display, float top)
{
    float upper = 0.0f;
    float lower = 0.0f;
    for (const CBasePositionableObject* piece : {static_cast<const CBasePositionableObject*>(display.GetIcon()),
                                                 static_cast<const CBasePositionableObject*>(display.GetText())})
    {
        if (piece == nullptr)
            continue;
        const float half = std::abs(piece->GetH()) / 2.0f;
        upper = std::min(upper, piece->GetY() - half);
        lower = std::max(lower, piece->GetY() + half);
    }
    display.SetY(top - upper);
    return lower - upper;
}

// A text wider than the room it has is scaled down to it.
void FitTextWidth(CTextObject& text, float room)
{
    const float width = text.GetW();
    if (room > 0.0f && width > room)
        text.SetScale(room / width, room / width);
}

// The assertion of a prize kind that cannot be shown.
void AssertUnshownPrize(uint32_t type)
{
    switch (type)
    {
    case PrizeType::Uninitialised:
        BR_ASSERT(false, "Attempt to create display for Uninitialised prize type");
        break;
    case PrizeType::ArenaEntry:
    case PrizeType::OneUseTower:
    case PrizeType::ClubAccess:
    case PrizeType::Spins:
    case PrizeType::DecalUnlock:
    case PrizeType::CardUnlock:
    case PrizeType::TowerUnlock:
    {
        CPrizeDataList names;
        BR_ASSERT(false, ("UNSUPPORTED PRIZE TYPE: " + names.FlagToString(0, type)).c_str());
        break;
    }
    default:
        BR_ASSERT(false, "UNSUPPORTED PRIZE TYPE");
        break;
    }
}
} // namespace

CGuildWarChestScreen::CGuildWarChestScreen(CGameSystemPointers* pointers)
    : CGuildHubSubScreen("GuildWarChestScreen", pointers)
{
}

CGuildWarChestScreen::~CGuildWarChestScreen() = default;

// --- Building ---

void CGuildWarChestScreen::Init(IScreenData* data)
{
    // 1. The base and the hub's record and nodes (nothing without them), fonts and sheets.
    if (!InitFromHub(data))
        return;
    for (const char* font : {kChestBlackFont, "vudadure_20", kChestYellowFont, kChestGreyFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* texture : {"chests", "clans_sheet", "clan_symbol", "profile_edges"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, texture);
    CGameSystemPointers* p = m_pGamePointers;

    // 2. The root and the main group.
    CreateRoot();
    m_pMainGroup = m_pRoot->AddChild(std::make_unique<CExplodedPoppingObject>(
        p, CExplodedPoppingObject::POP_RANDOM, 0.2f, POPPED_OUT, TRANSITION_BACK_OUT, TRANSITION_LINEAR, 0.2f));

    // 3. The record's chest, the reached tier and the next one.
    const NGuild::SWarChestInfo chest = m_pGuildInfo->sWarChestInfo;
    const NGuild::SWarChestTier& reached = chest.sTier;
    const NGuild::SWarChestTier next = NGuild::SSettings::GetNextTier(chest.iClanKeys);

    // 4. The keys bar.
    CSprite* empty = CardPopupParts::Sprite(p, "clans_sheet", "clans_keys_bar_empty", nullptr);
    CSprite* full = CardPopupParts::Sprite(p, "clans_sheet", "clans_keys_bar_full", nullptr);
    const CVec2 barSize = empty->GetWH();
    m_pKeysBar = new CProgressBar(barSize, empty, PROGRESS_BAR_CLIPPED, full, PROGRESS_BAR_HORIZONTAL);
    m_vBarSize = barSize;
    // Each item is placed after it joins the group, whose wrapper stays at the origin.
    m_pMainGroup->AddChild(m_pKeysBar);
    m_pMainGroup->AddItem(m_pKeysBar);
    const auto rect = mScreenPoints.find(10);
    if (rect != mScreenPoints.end())
        m_pKeysBar->SetXY(rect->second.x + 20.0f, rect->second.y + rect->second.height / 2.0f);
    m_pKeysBar->SetProgress(GuildWarChestMath::KeysProgress(chest.iClanKeys, reached, next), true);

    // 5. The tier numbers and thresholds at the bar's ends; a missing tier shows 0 and 0. The bar
    // is centred on its place, so its right end is half its width out and its left end as far in.
    const float bar = barSize.y + 10.0f;
    m_fBarRightReach = barSize.x / 2.0f;
    const auto ends = [&](const NGuild::SWarChestTier& tier, float y)
    {
        const bool real = tier.iLevel >= 0;
        const CValueDisplay* number =
            ChestValue(p, kChestGreyFont, real ? tier.iLevel + 1 : 0, 12, m_pKeysBar, CVec2(barSize.x / 2.0f, y));
        ChestValue(p, kChestGreyFont, real ? tier.iKeys : 0, 11, m_pKeysBar, CVec2(20.0f - barSize.x / 2.0f, y));
        // The number's icon is centred on the bar's end, so half of it stands beyond.
        m_fBarRightReach = std::max(m_fBarRightReach, barSize.x / 2.0f + std::abs(number->GetW()) / 2.0f);
    };
    ends(reached, bar);
    ends(next, -bar);

    // 6. The chests, the reached one glowing and the higher ones locked.
    m_pChestArea = m_pMainGroup->AddChild(std::make_unique<CBasePositionableObject>());
    m_pMainGroup->AddItem(m_pChestArea);
    for (const NGuild::SWarChestTier& tier : NGuild::SSettings::WarChestTiers)
    {
        CPoppingObject* node = HiddenPopper(p, m_pChestArea);
        CCompoundSprite* glow = nullptr;
        if (tier.iLevel == reached.iLevel)
            glow = CardPopupParts::Layout(p, kChestsFolder, "chest_glow.json", node, CVec2(0.0f, kChestRaise));
        const CCompoundSprite* graphic =
            CardPopupParts::Layout(p, kChestsFolder, tier.sGraphic, node, CVec2(0.0f, kChestRaise));
        m_fChestSpan = std::max(m_fChestSpan, std::abs(graphic->GetW()));
        CSprite* padlock = nullptr;
        if (tier.iLevel > reached.iLevel)
            padlock = CardPopupParts::Sprite(p, "chests", "clans_padlock", node, CVec2(-20.0f, -60.0f));
        m_vChestNodes.push_back(node);
        m_vGlows.push_back(glow);
        m_vPadlocks.push_back(padlock);
    }

    // 7. The week timer.
    const NLeaderboard::CCurrentLeaderboardIDEvent week = NLeaderboard::GetLeaderboardInfo(p);
    m_pWeekTimer = ChestValue(p, kChestGreyFont, static_cast<long long>(week.m_uCountdownMS / 1000), 10, m_pChestArea,
                              CVec2(0.0f, 15.0f));
    m_pWeekTimer->m_bVisible = week.m_bSuccess;

    // 8. The arrows.
    const auto arrow = [&](const char* name, float x, float scaleX)
    {
        CPoppingObject* holder = HiddenPopper(p, m_pChestArea, CVec2(x, -50.0f));
        CSpriteButton* button =
            CardPopupParts::SpriteButton(p, this, name, "shared_sheet", "scroll_arrow_shared", holder, CVec2());
        button->SetScale(scaleX, 0.5f);
        holder->PopIn(0.0f);
        m_fChestSpan = std::max(m_fChestSpan, 2.0f * (std::abs(x) + std::abs(button->GetW()) / 2.0f));
        return holder;
    };
    m_pLeftArrow = arrow("LeftArrow", -90.0f, 0.5f);
    m_pRightArrow = arrow("RightArrow", 90.0f, -0.5f);

    // 9. The rewards panel and one prize column per tier.
    m_pRewardsPanel = CardPopupParts::Layout(p, kChestClansFolder, "rewards.json", m_pMainGroup);
    m_pMainGroup->AddItem(m_pRewardsPanel);
    m_vRewardsSize = m_pRewardsPanel->GetSize();
    const float top = -std::max(m_vRewardsSize.y, 120.0f) / 2.0f;
    for (const NGuild::SWarChestTier& tier : NGuild::SSettings::WarChestTiers)
    {
        CPoppingObject* column = HiddenPopper(p, m_pRewardsPanel, CVec2(0.0f, tier.vPrizes.size() < 2 ? 30.0f : 0.0f));
        CTextObject* title = MeasuredText(p, kChestYellowFont, "Chest    Contains", column, CVec2(0.0f, top + 12.0f));
        FitTextWidth(*title, m_vRewardsSize.x - 10.0f);
        ChestValue(p, kChestGreyFont, tier.iLevel + 1, 12, column, CVec2(0.0f, top + 32.0f));
        BuildPrizeColumn(tier, column, top + 32.0f);
        m_vPrizeColumns.push_back(column);
    }

    // 10. The heroes line.
    m_pHeroesNode = m_pMainGroup->AddChild(std::make_unique<CBasePositionableObject>());
    m_pMainGroup->AddItem(m_pHeroesNode);
    if (const auto heroesRect = mScreenPoints.find(9); heroesRect != mScreenPoints.end())
        m_pHeroesNode->SetXY(heroesRect->second.x + 10.0f, heroesRect->second.y + 10.0f);
    m_pHeroesLabel =
        MeasuredText(p, kChestYellowFont, chest.vHeroIDs.empty() ? "No heroes this week" : "Heroes: ", m_pHeroesNode,
                     CVec2(), SPRITE_ALIGNMENT_LEFT);
    std::string names;
    for (const std::string& id : chest.vHeroIDs)
    {
        const auto member = m_pGuildInfo->mMembers.find(id);
        if (member == m_pGuildInfo->mMembers.end())
            continue;
        if (!names.empty())
            names += ", ";
        names += CProfanityFilter::GetCensored(p ? p->m_pProfanityFilterConfig : nullptr, member->second.sStats.Name);
    }
    CFontManager* fonts = p ? p->m_pFontManager : nullptr;
    const float panelW = m_pStripInset != nullptr ? m_pStripInset->GetW() : 300.0f;
    m_pHeroesTicker = m_pHeroesNode->AddChild(
        std::make_unique<CTickerTextObject>(fonts ? fonts->GetFont(kChestBlackFont) : nullptr, names,
                                            std::max(0.0f, panelW - m_pHeroesLabel->GetW() - 20.0f), 30.0f));
    // Its window starts where it stands, as the label's does.
    m_pHeroesTicker->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
    m_pHeroesTicker->SetX(m_pHeroesLabel->GetW() + 5.0f);

    // 11. In it pops, on the chest being worked towards.
    m_pMainGroup->PopIn(0.0f);
    m_iSelected = static_cast<int>(GuildWarChestMath::FirstSelectedChest(reached.iLevel, m_vChestNodes.size()));
    if (!m_vChestNodes.empty())
    {
        m_vChestNodes[m_iSelected]->PopIn(0.0f);
        m_vPrizeColumns[m_iSelected]->PopIn(0.0f);
    }
    ShowArrows();
}

void CGuildWarChestScreen::ShowArrows()
{
    const int last = static_cast<int>(m_vChestNodes.size()) - 1;
    if (m_iSelected <= 0)
        m_pLeftArrow->PopOut(0.0f);
    else
        m_pLeftArrow->PopIn(0.0f);
    if (m_iSelected >= last)
        m_pRightArrow->PopOut(0.0f);
    else
        m_pRightArrow->PopIn(0.0f);
}

void CGuildWarChestScreen::BuildPrizeColumn(const NGuild::SWarChestTier& tier, CPoppingObject* column, float top)
{
    CPrizeDataList* prizes = NGuild::SSettings::pWarChestPrizes.get();
    if (prizes == nullptr)
        return;
    const size_t count = tier.vPrizes.size();
    const int64_t multiplier = m_pGuildInfo->sWarChestInfo.iHeroBonus;
    size_t c = 0;
    float h = std::round(top + 25.0f);
    CCyclingPopper* cycler = nullptr;
    for (const std::string& id : tier.vPrizes)
    {
        SPrizeInfo* prize = prizes->GetInfo(id, true);
        if (prize == nullptr)
            continue;
        // 1. The display; 2. medallions in the column, the rest cycling in one place.
        CBasePositionableObject* display =
            CreatePrizeDisplay(prize, prize->type == PrizeType::Medallions && c + 1 < count, false, 0, true);
        if (prize->type == PrizeType::Medallions)
        {
            display->SetY(h);
            column->AddChild(display);
        }
        else
        {
            if (cycler == nullptr)
            {
                cycler = column->AddChild(std::make_unique<CCyclingPopper>(
                    m_pGamePointers ? m_pGamePointers->m_pTransitions : nullptr, 5.0f));
                cycler->SetY(h);
            }
            // Under the popper first: its wrapper takes the display's place there.
            cycler->AddChild(display);
            cycler->AddItem(display);
        }
        h += display->GetH();
        // 3. The heroes' bonus line.
        if ((prize->type & NGuild::SSettings::uiHeroPrizes) != 0)
        {
            c += 2;
            CBasePositionableObject* hero = CreatePrizeDisplay(prize, c < count, true, multiplier, true);
            hero->SetY(h);
            column->AddChild(hero);
            h += hero->GetH();
        }
        else
            ++c;
    }
}

CBasePositionableObject* CGuildWarChestScreen::CreatePrizeDisplay(SPrizeInfo* prize, bool plus, bool hero,
                                                                  long long heroMultiplier, bool label)
{
    CGameSystemPointers* p = m_pGamePointers;
    auto* node = new CBasePositionableObject();
    if (prize == nullptr)
        return node;
    // 1. The hero line and the amount; every y below is a piece's top edge.
    float y = 0.0f;
    long long amount = prize->quantity;
    if (hero)
    {
        const long long capped = GuildWarChestMath::CappedHeroMultiplier(heroMultiplier);
        // At the display's top: raised 5 points it covered the line above, with our fonts' line heights.
        CTextObject* text =
            MeasuredText(p, kChestYellowFont, StringHelper::Format("%.1fx Hero Bonus!", capped / 10.0), node, CVec2());
        text->SetAlignmentY(SPRITE_ALIGNMENT_TOP);
        FitTextWidth(*text, m_vRewardsSize.x - 10.0f);
        amount = GuildWarChestMath::HeroBonus(prize->quantity, capped);
        y = std::abs(text->GetH()) + 5.0f;
    }
    // 2. The content by kind.
    switch (prize->type)
    {
    case PrizeType::Medallions:
    case PrizeType::Energy:
    {
        CValueDisplay* value =
            ChestValue(p, kChestGreyFont, amount, prize->type == PrizeType::Medallions ? 1 : 4, node, CVec2());
        y += PlaceByTop(*value, y);
        break;
    }
    case PrizeType::GuildSymbol:
    case PrizeType::ProfileSkin:
    {
        const bool symbol = prize->type == PrizeType::GuildSymbol;
        CCompoundSprite* picture = CardPopupParts::Layout(
            p, symbol ? "Assets/JSON/UILayout/Clan Symbol/" : "Assets/JSON/UILayout/Lobby Screen/Profiles/",
            prize->icon, node, CVec2());
        const float scale = !symbol ? 0.4f : prize->id.find("Shield_") != std::string::npos ? 0.4f : 0.7f;
        picture->SetScale(scale, scale);
        const float pictureW = std::abs(picture->GetW());
        float height = PlaceByTop(*picture, y);
        if (label)
        {
            CTextObject* text = MeasuredText(p, kChestBlackFont, symbol ? "Symbol\nPiece" : "Profile\nSkin", node,
                                             CVec2(0.0f, y), SPRITE_ALIGNMENT_LEFT);
            text->SetAlignmentY(SPRITE_ALIGNMENT_TOP);
            // The picture stands left of its label, and the pair is centred in the column.
            const float pictureX = symbol ? -(pictureW / 2.0f + 5.0f) : -30.0f;
            const float left = std::min(pictureX - pictureW / 2.0f, 0.0f);
            const float right = std::max(pictureX + pictureW / 2.0f, std::abs(text->GetW()));
            const float shift = -(left + right) / 2.0f;
            picture->SetX(pictureX + shift);
            text->SetX(shift);
            height = std::max(height, std::abs(text->GetH()));
        }
        y += std::max(height, 20.0f);
        break;
    }
    default:
        AssertUnshownPrize(prize->type);
        break;
    }
    // 3. The plus to the next prize.
    if (plus)
    {
        // Right under the amount: raised 3 points it lay on it.
        CTextObject* sign = MeasuredText(p, kChestBlackFont, "+", node, CVec2(0.0f, y));
        sign->SetAlignmentY(SPRITE_ALIGNMENT_TOP);
        y += std::abs(sign->GetH());
    }
    node->SetH(y);
    return node;
}

void CGuildWarChestScreen::Uninit()
{
    UninitScene();
    m_pMainGroup = nullptr;
    m_pKeysBar = nullptr;
    m_pChestArea = nullptr;
    m_pRewardsPanel = nullptr;
    m_pWeekTimer = nullptr;
    m_vChestNodes.clear();
    m_vPrizeColumns.clear();
    m_vPadlocks.clear();
    m_vGlows.clear();
    m_pHeroesNode = nullptr;
    m_pHeroesLabel = nullptr;
    m_pHeroesTicker = nullptr;
    m_pLeftArrow = m_pRightArrow = nullptr;
}

// --- Per frame ---

void CGuildWarChestScreen::Process(const SGameTime& time)
{
    if (!ProcessScene(time))
        return;
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        HandleButton(button);

    // The layout against the hub's two panels. Scales come from the sizes as built: the sizes read
    // now already carry the scales set on earlier frames.
    if (m_pPlayerBox != nullptr)
    {
        const SRect panel = GuildScreenParts::WorldRect(*m_pPlayerBox);
        const float middle = panel.y + panel.height / 2.0f;
        const float room = panel.height - 10.0f;
        const float length = m_vBarSize.x + 40.0f;
        const float barScale = length > 0.0f ? std::min(length, room) / length : 1.0f;
        const float panelH = m_vRewardsSize.y;
        const float panelScale = panelH > 0.0f ? std::min(panelH, room) / panelH : 1.0f;
        const float panelW = m_vRewardsSize.x * panelScale;
        m_pRewardsPanel->SetScale(panelScale, panelScale);
        m_pRewardsPanel->SetXY(panel.x + panel.width - 0.7f * panelW - 5.0f, middle);
        const float right = m_pRewardsPanel->GetX() - panelW / 2.0f;
        // A box too narrow for the bar with its end labels, the chests with their arrows and the
        // rewards side by side shrinks the bar and the chests alike, so none lies on another.
        const float across = right - (panel.x + 10.0f);
        const float barReach = m_vBarSize.x / 2.0f + m_fBarRightReach;
        const float wanted = barReach * barScale + m_fChestSpan;
        const float fit = wanted > across && wanted > 0.0f ? std::max(0.0f, across) / wanted : 1.0f;
        const float barW = m_vBarSize.x * barScale * fit;
        m_pKeysBar->SetScale(barScale * fit, barScale * fit);
        m_pKeysBar->SetXY(panel.x + 10.0f + barW / 2.0f, middle);
        const float left = m_pKeysBar->GetX() + m_fBarRightReach * barScale * fit;
        m_pChestArea->SetScale(fit, fit);
        m_pChestArea->SetXY((left + right) / 2.0f, middle + 40.0f);
    }
    // The heroes line from the strip's left edge; the ticker fills what the label leaves.
    if (m_pStripInset != nullptr)
    {
        const SRect strip = GuildScreenParts::WorldRect(*m_pStripInset);
        m_pHeroesNode->SetXY(strip.x + 10.0f, strip.y + strip.height / 2.0f - 5.0f);
        m_pHeroesTicker->SetX(m_pHeroesLabel->GetW() + 5.0f);
        m_pHeroesTicker->SetWindowWidth(std::max(0.0f, strip.width - m_pHeroesLabel->GetW() - 20.0f));
    }
    const NLeaderboard::CCurrentLeaderboardIDEvent week = NLeaderboard::GetLeaderboardInfo(m_pGamePointers);
    m_pWeekTimer->SetValue(static_cast<long long>(week.m_uCountdownMS / 1000));
    m_pWeekTimer->m_bVisible = week.m_bSuccess;
}

void CGuildWarChestScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
        m_pPendingButton = button;
    else
        HandleButton(button);
}

void CGuildWarChestScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr || m_vChestNodes.empty())
        return;
    const std::string name = button->GetName();
    int step = 0;
    if (name == "LeftArrow")
        step = -1;
    else if (name == "RightArrow")
        step = 1;
    else
        return;
    const int last = static_cast<int>(m_vChestNodes.size()) - 1;
    const int index = std::clamp(m_iSelected + step, 0, last);
    m_vChestNodes[m_iSelected]->PopOut(0.0f);
    m_vPrizeColumns[m_iSelected]->PopOut(0.0f);
    m_iSelected = index;
    ShowArrows();
    m_vChestNodes[m_iSelected]->PopIn(0.2f);
    m_vPrizeColumns[m_iSelected]->PopIn(0.2f);
}

bool CGuildWarChestScreen::SubScreenHidden()
{
    return m_pMainGroup == nullptr || m_pMainGroup->GetPoppingState() == POPPED_OUT;
}

namespace
{
const CScreenRegistration kGuildWarChestScreenRegistration("GuildWarChestScreen", MakeScreen<CGuildWarChestScreen>);
} // namespace
