#include "Game/Objects/UI/BattleCards/BattleCardDisplayItem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/GlobalGameValues.h"
#include "Game/Objects/Profile/GameProfile.h"

const CRGBA CARDVORNIX_default_colour(255, 255, 255, 255);
const CRGBA CARDVORNIX_locked_colour(128, 2, 167, 255);
const CRGBA CARDVORNIX_affordable_colour(185, 132, 41, 255);
const CVec4 default_dim_colour_mul(0.5f, 0.5f, 0.5f, 1.0f);

namespace
{
constexpr const char* kCardSheet = "battle_cards";
constexpr const char* kHudSheet = "in_game_hud";
constexpr const char* kStrokeFont = "vudadure_20_black_stroke";

// The panel colours of the plain faces, by panel.
const CRGBA kPanelColours[eBCDP_Count] = {CRGBA(52, 96, 160, 255), CRGBA(170, 60, 50, 255), CRGBA(120, 70, 160, 255)};
const CRGBA kFrameColour(235, 225, 200, 255);

// The product of the side's tower cost multipliers, 1 without a match.
float TowerCostMultiplier(const CGameSystemPointers* pointers)
{
    const CGameProfile* profile = pointers != nullptr ? pointers->m_pGameProfile : nullptr;
    float product = 1.0f;
    if (profile != nullptr)
    {
        for (const float factor : profile->m_UITowerCostMultipliers)
            product *= factor;
    }
    return product;
}

CRGBA Scaled(CRGBA colour, float factor)
{
    const auto channel = [factor](unsigned char value)
    { return static_cast<unsigned char>(static_cast<float>(value) * factor); };
    return CRGBA(channel(colour.R()), channel(colour.G()), channel(colour.B()), 255);
}

// Colours every sprite and text below the node.
void ApplyColour(CBasePositionableObject& node, const CVec4& colour)
{
    for (const CBasePositionableObject& shown : node.GetChildren())
    {
        auto& child = const_cast<CBasePositionableObject&>(shown);
        if (auto* sprite = dynamic_cast<CSprite*>(&child))
            sprite->SetSecondaryColourMultiply(colour);
        else if (auto* text = dynamic_cast<CTextObject*>(&child))
            text->SetColourMultiply(colour);
        ApplyColour(child, colour);
    }
}

CRGBA Multiplied(CRGBA colour, const CVec4& by)
{
    const auto channel = [](unsigned char value, float factor)
    { return static_cast<unsigned char>(std::clamp(static_cast<float>(value) * factor, 0.0f, 255.0f)); };
    return CRGBA(channel(colour.R(), by.x), channel(colour.G(), by.y), channel(colour.B(), by.z),
                 channel(colour.A(), by.w));
}
} // namespace

CBattleCardDisplayItem::CBattleCardDisplayItem()
{
    m_root.SetParent(this);
}

CBattleCardDisplayItem::CBattleCardDisplayItem(CGameSystemPointers* pointers, const SBattleCardInfo* card,
                                               eBattleCardDisplayType type, eBattleCardDisplaySize size, bool inGame,
                                               bool showLockedFace)
    : m_pointers(pointers), m_card(card), m_displayType(type), m_displaySize(size), m_showLockedFace(showLockedFace),
      m_inGame(inGame)
{
    m_root.SetParent(this);
    UpdateCardDisplay(type, size, true);
}

CBattleCardDisplayItem::~CBattleCardDisplayItem()
{
    ClearFace();
    m_root.SetParent(nullptr);
}

eBattleCardDisplayType CBattleCardDisplayItem::NaturalDisplayType(const SBattleCardInfo& card)
{
    const bool tower = card.GetTowerSection() != nullptr;
    const bool quib = card.GetQuibSection() != nullptr;
    const bool power = card.GetPowerSection() != nullptr;
    if (tower && !quib && !power)
        return eBCDT_Tower;
    if (quib && !tower && !power)
        return eBCDT_Quib;
    if (power && !tower && !quib)
        return eBCDT_Power;
    return eBCDT_Split;
}

CVec2 CBattleCardDisplayItem::CardSize(eBattleCardDisplaySize size)
{
    return size == eBCDS_Mini ? CVec2(25.0f, 40.0f) : CVec2(70.0f, 112.0f);
}

void CBattleCardDisplayItem::ClearFace()
{
    for (auto& layer : m_layers)
        layer.clear();
    m_root.DeleteChildren();
    m_glow = m_tick = m_newMarker = m_stroke = m_roundLock = m_lockedFace = nullptr;
    m_cantAfford.fill(nullptr);
    m_costTexts.fill(nullptr);
    m_incomeText = m_roundLockText = m_tiersText = nullptr;
    m_ecoIconName.clear();
    m_quads.clear();
}

CRGBA CBattleCardDisplayItem::CardColour() const
{
    const bool priorityLook = m_priorityCard && m_displaySize == eBCDS_Full;
    return !priorityLook && m_lockType != eBCLT_Unlocked ? CARDVORNIX_locked_colour : CARDVORNIX_default_colour;
}

CColouredQuad* CBattleCardDisplayItem::Quad(CBasePositionableObject* parent, CVec2 position, CVec2 size, CRGBA colour,
                                            eBattleCardDrawLayer layer, bool visible)
{
    auto* quad = new CColouredQuad(CVec2(), size);
    quad->SetXY(position);
    quad->SetColour(colour, COLOURED_CORNER_ALL);
    quad->m_bVisible = visible;
    m_quads.emplace_back(quad, colour);
    quad->SetParent(parent);
    m_layers[layer].push_back(quad);
    return quad;
}

CTextObject* CBattleCardDisplayItem::Text(CBasePositionableObject* parent, CVec2 position, const char* font,
                                          const std::string& text, CRGBA colour, float scale,
                                          eBattleCardDrawLayer layer)
{
    std::shared_ptr<CFont> face;
    if (m_pointers != nullptr && m_pointers->m_pFontManager != nullptr)
        face = m_pointers->m_pFontManager->GetFont(font);
    auto* node = new CTextObject(position, face, text);
    node->SetColour(colour, 0);
    node->SetScale(scale, scale);
    node->SetParent(parent);
    m_layers[layer].push_back(node);
    return node;
}

void CBattleCardDisplayItem::UpdateCardDisplay(eBattleCardDisplayType type, eBattleCardDisplaySize size, bool force)
{
    if (force || type != m_displayType || size != m_displaySize)
    {
        ClearFace();
        m_displayType = type;
        m_displaySize = size;
        Build();
    }
    if (m_dimmed)
        ApplyDim();
}

void CBattleCardDisplayItem::Build()
{
    const CVec2 size = CardSize(m_displaySize);
    const bool full = m_displaySize == eBCDS_Full;

    // A mystery card shows its back only; the record is not read.
    if (m_showLockedFace || m_card == nullptr)
    {
        m_lockedFace = Quad(&m_root, CVec2(), size, CARDVORNIX_locked_colour, eBCDL_Back, true);
        return;
    }

    // The frame behind everything of the card (its own layer draws over the backgrounds).
    Quad(&m_root, CVec2(), size, Scaled(CardColour(), 0.92f), eBCDL_Back, true);

    const bool split = m_displayType == eBCDT_Split;
    if (m_displayType == eBCDT_Split || m_displayType == eBCDT_Quib)
    {
        if (CBasePositionableObject* panel = CreateSection(m_card->GetQuibSection(), eBCDP_Quib))
        {
            panel->SetXY(0.0f, split ? (full ? 26.0f : 8.0f) : 0.0f);
            BuildQuibExtras(panel);
        }
    }
    if (m_displayType == eBCDT_Split || m_displayType == eBCDT_Tower)
    {
        m_towerCostMultiplier = TowerCostMultiplier(m_pointers);
        if (CBasePositionableObject* panel = CreateSection(m_card->GetTowerSection(), eBCDP_Tower))
        {
            panel->SetXY(0.0f, split ? (full ? -25.0f : -10.0f) : 0.0f);
            BuildTowerExtras(panel);
        }
    }
    if (m_displayType == eBCDT_Power)
    {
        if (CBasePositionableObject* panel = CreateSection(m_card->GetPowerSection(), eBCDP_Power))
        {
            if (m_inGame)
            {
                const CVec2 shade = full ? CVec2(66.0f, size.y) : CVec2(23.0f, size.y - 5.0f);
                m_cantAfford[eBCDP_Power] = Quad(panel, CVec2(), shade, CRGBA(255, 0, 0, 128), eBCDL_Shade, false);
            }
        }
    }

    // The markers of a full card, hidden until the screens ask for them.
    m_stroke = Quad(&m_root, CVec2(), size + CVec2(4.0f, 4.0f), CRGBA(255, 255, 255, 90), eBCDL_Highlight, false);
    if (full)
    {
        m_glow = Quad(&m_root, CVec2(), size * 1.1f, CRGBA(255, 240, 120, 90), eBCDL_Highlight, false);
        m_tick =
            Quad(&m_root, CVec2(0.0f, -25.0f), CVec2(16.0f, 16.0f), CRGBA(60, 200, 60, 255), eBCDL_Highlight, false);
        m_newMarker =
            Quad(&m_root, CVec2(32.0f, -51.0f), CVec2(12.0f, 12.0f), CRGBA(255, 80, 40, 255), eBCDL_Badges, false);
    }
}

CBasePositionableObject* CBattleCardDisplayItem::CreateSection(const SBattleCardSection* section,
                                                               eBattleCardDisplayPanel panelKind)
{
    // A display type asks for the sections the card has; a card without any shows its frame only.
    if (section == nullptr)
        return nullptr;
    const bool full = m_displaySize == eBCDS_Full;
    const bool split = m_displayType == eBCDT_Split;
    const CVec2 card = CardSize(m_displaySize);
    auto* panel = new CBasePositionableObject();
    panel->SetParent(&m_root);

    // The background: a quad of the panel's colour over the panel's share of the card.
    const CVec2 area(card.x - 4.0f, split ? card.y * 0.5f - 3.0f : card.y - 4.0f);
    Quad(panel, CVec2(), area, kPanelColours[panelKind], panelKind == eBCDP_Power ? eBCDL_PowerBackground : eBCDL_Back,
         true);

    // The avatar, where the sheet has it.
    CTextureManager* textures = m_pointers != nullptr ? m_pointers->m_pTextureManager : nullptr;
    const char* sheet = panelKind == eBCDP_Tower  ? kHudSheet
                        : panelKind == eBCDP_Quib ? "card_vornix_quibs"
                                                  : "power_cards";
    const SSpriteInfo* avatar = textures != nullptr && !section->m_sAvatarSprite.empty()
                                    ? textures->GetSpriteInfoPtr(sheet, section->m_sAvatarSprite)
                                    : nullptr;
    if (avatar != nullptr)
    {
        auto* sprite = new CSprite(CVec2(), avatar, false);
        float scale = full ? 1.0f : 0.37f;
        if (split)
            scale *= 0.9f;
        sprite->SetScale(scale, scale);
        sprite->SetParent(panel);
        m_layers[panelKind == eBCDP_Tower  ? eBCDL_TowerAvatar
                 : panelKind == eBCDP_Quib ? eBCDL_QuibAvatar
                                           : eBCDL_PowerAvatar]
            .push_back(sprite);
    }
    if (!full)
        return panel;

    const CRGBA textColour = m_lockType != eBCLT_Unlocked ? CARDVORNIX_locked_colour : CARDVORNIX_default_colour;
    const bool power = m_displayType == eBCDT_Power;
    CTextObject* title = Text(panel, CVec2(0.0f, split ? 22.0f : 47.0f) - CVec2(0.0f, split ? 12.0f : 8.0f),
                              kStrokeFont, section->m_sText, textColour, power ? 0.67f : 0.7f, eBCDL_Text);
    title->SetWrap(power ? 100.0f : 90.0f, false);

    // The cost: a tower's follows the side's multipliers.
    int cost = section->m_iCost;
    if (panelKind == eBCDP_Tower)
        cost = static_cast<int>(std::trunc(static_cast<float>(section->m_iCost) * m_towerCostMultiplier));
    const float costY = panelKind == eBCDP_Quib && split ? 54.0f : -53.0f;
    const CRGBA costColour = m_priorityCard ? CARDVORNIX_default_colour : textColour;
    m_costTexts[panelKind] =
        Text(&m_root, CVec2(0.0f, costY), kStrokeFont, StringHelper::Format("$%i", cost), costColour, 0.7f, eBCDL_Text);
    if (power)
        Text(&m_root, CVec2(0.0f, 54.0f), kStrokeFont, StringHelper::Format("$%i", section->m_iCost), costColour, 0.7f,
             eBCDL_Text);
    return panel;
}

void CBattleCardDisplayItem::BuildQuibExtras(CBasePositionableObject* panel)
{
    const SBattleCardQuibSection* quib = m_card->GetQuibSection();
    const bool full = m_displaySize == eBCDS_Full;
    const bool split = m_displayType == eBCDT_Split;
    const CGameProfile* profile = m_pointers != nullptr ? m_pointers->m_pGameProfile : nullptr;
    const CGameRules* rules = m_pointers != nullptr ? m_pointers->m_pGameRules : nullptr;
    if (full)
    {
        const int income = quib->m_iIncomeChange;
        m_ecoIconName = income < 1 ? "eco_neg_icon" : "eco_pos_icon";
        CRGBA colour = income > 0 ? g_UIGreenText : g_UIRedText;
        if (m_lockType != eBCLT_Unlocked)
        {
            const CRGBA base = m_priorityCard ? CARDVORNIX_locked_colour : CardColour();
            colour = Scaled(base, income > 0 || m_priorityCard ? 0.5f : 0.25f);
        }
        const float y = split ? -18.0f : -43.0f;
        CTextureManager* textures = m_pointers != nullptr ? m_pointers->m_pTextureManager : nullptr;
        float iconWidth = 10.0f;
        if (const SSpriteInfo* icon =
                textures != nullptr ? textures->GetSpriteInfoPtr(kCardSheet, m_ecoIconName) : nullptr)
        {
            auto* sprite = new CSprite(CVec2(-12.0f, y), icon, false);
            sprite->SetParent(panel);
            m_layers[eBCDL_Icons].push_back(sprite);
        }
        else
        {
            Quad(panel, CVec2(-12.0f, y), CVec2(iconWidth, iconWidth), income < 1 ? g_UIRedText : g_UIGreenText,
                 eBCDL_Icons, true);
        }
        m_incomeText = Text(panel, CVec2(8.0f, y), kStrokeFont, StringHelper::Format("$%i", std::abs(income)), colour,
                            0.7f, eBCDL_Text);
    }

    m_roundLock = new CBasePositionableObject();
    m_roundLock->SetParent(panel);
    if (m_inGame)
    {
        const CVec2 shade = !full   ? CVec2(23.0f, 19.0f)
                            : split ? CVec2(66.0f, 52.0f)
                                    : CVec2(66.0f, CardSize(m_displaySize).y);
        Quad(m_roundLock, CVec2(), shade, CRGBA(0, 0, 0, 128), eBCDL_Shade, false);
        if (full)
        {
            Quad(m_roundLock, CVec2(), CVec2(14.0f, 16.0f), CRGBA(210, 170, 40, 255), eBCDL_Padlock, false);
            const unsigned reducers =
                profile != nullptr ? static_cast<unsigned>(profile->m_QuibRoundReducers.size()) : 0;
            const unsigned round = rules != nullptr
                                       ? SQuibSetInfo::CalculateUnlockRound(
                                             *rules, reducers, static_cast<unsigned>(std::max(0, quib->m_iUnlockRound)))
                                       : static_cast<unsigned>(std::max(0, quib->m_iUnlockRound));
            m_roundLockText = Text(m_roundLock, CVec2(-1.0f, 4.0f), "vudadure_24", StringHelper::Format("%d", round),
                                   CRGBA(0, 0, 0, 255), 1.0f, eBCDL_Text);
            m_roundLockText->m_bVisible = false;
        }
        m_cantAfford[eBCDP_Quib] = Quad(panel, CVec2(), shade, CRGBA(255, 0, 0, 128), eBCDL_Shade, false);
    }
    else if (full)
    {
        // Outside a match the padlock tells the base unlock round.
        Quad(m_roundLock, CVec2(26.0f, -16.0f), CVec2(7.0f, 8.0f), CRGBA(210, 170, 40, 255), eBCDL_Padlock, true);
        m_roundLockText =
            Text(m_roundLock, CVec2(25.5f, -14.0f), "vudadure_24", StringHelper::Format("%d", quib->m_iUnlockRound + 2),
                 CRGBA(0, 0, 0, 255), 0.5f, eBCDL_Text);
    }
}

void CBattleCardDisplayItem::BuildTowerExtras(CBasePositionableObject* panel)
{
    const SBattleCardTowerSection* tower = m_card->GetTowerSection();
    const bool full = m_displaySize == eBCDS_Full;
    const bool split = m_displayType == eBCDT_Split;
    if (full)
    {
        m_tiersText =
            Text(&m_root, split ? CVec2(29.0f, -49.0f) : CVec2(25.0f, -44.0f), split ? "vudadure_20" : kStrokeFont,
                 StringHelper::Format("%i-%i", tower->m_iUpgrades[0], tower->m_iUpgrades[1]), CardColour(),
                 split ? 0.6f : 0.7f, eBCDL_Text);
    }
    if (m_inGame)
    {
        const CVec2 shade = !full   ? CVec2(23.0f, 19.0f)
                            : split ? CVec2(66.0f, 52.0f)
                                    : CVec2(66.0f, CardSize(m_displaySize).y);
        m_cantAfford[eBCDP_Tower] = Quad(panel, CVec2(), shade, CRGBA(255, 0, 0, 128), eBCDL_Shade, false);
    }
}

void CBattleCardDisplayItem::ChangeDisplay(const SBattleCardInfo& card, eBattleCardDisplayType type,
                                           eBattleCardDisplaySize size)
{
    m_card = &card;
    m_showLockedFace = false;
    UpdateCardDisplay(type, size, true);
}

void CBattleCardDisplayItem::UpdateCardTowerCost()
{
    const float multiplier = TowerCostMultiplier(m_pointers);
    if (multiplier != m_towerCostMultiplier)
        UpdateCardDisplay(m_displayType, m_displaySize, true);
}

void CBattleCardDisplayItem::Lock(eBattleCardLockType lockType)
{
    if (lockType == m_lockType)
        return;
    m_lockType = lockType;
    UpdateCardDisplay(m_displayType, m_displaySize, true);
}

void CBattleCardDisplayItem::SetPriorityCard(bool priority)
{
    m_priorityCard = priority;
    UpdateCardDisplay(m_displayType, m_displaySize, false);
}

void CBattleCardDisplayItem::SetGlow(bool show)
{
    if (m_glow != nullptr)
        m_glow->m_bVisible = show;
}

void CBattleCardDisplayItem::SetCheck(bool show)
{
    if (m_tick == nullptr)
        return;
    m_tick->m_bVisible = show;
    if (show && m_newMarker != nullptr)
        m_newMarker->m_bVisible = false;
}

void CBattleCardDisplayItem::SetNew(bool show)
{
    if (m_newMarker == nullptr || m_newMarker->m_bVisible == show)
        return;
    // A visible tick keeps the marker hidden.
    m_newMarker->m_bVisible = show && !(m_tick != nullptr && m_tick->m_bVisible);
}

bool CBattleCardDisplayItem::IsNew() const
{
    return m_newMarker != nullptr && m_newMarker->m_bVisible;
}

void CBattleCardDisplayItem::SetHighlight(bool show)
{
    if (m_stroke != nullptr)
        m_stroke->m_bVisible = show;
}

void CBattleCardDisplayItem::ShowRoundLock(bool show)
{
    if (m_roundLock == nullptr)
        return;
    m_roundLock->m_bVisible = show;
    for (const CBasePositionableObject& child : m_roundLock->GetChildren())
        const_cast<CBasePositionableObject&>(child).m_bVisible = show;
}

bool CBattleCardDisplayItem::IsRoundLockShown() const
{
    return m_roundLock != nullptr && m_roundLock->m_bVisible && !m_roundLock->GetChildren().empty() &&
           m_roundLock->GetChildren().front().m_bVisible;
}

void CBattleCardDisplayItem::ShowCantAfford(bool show, std::ptrdiff_t panel)
{
    if (panel < 0 || panel >= eBCDP_Count)
    {
        BR_ASSERT(false, "Invalid index");
        return;
    }
    if (CBasePositionableObject* shade = m_cantAfford[static_cast<size_t>(panel)])
        shade->m_bVisible = show;
}

bool CBattleCardDisplayItem::IsCantAffordShown(eBattleCardDisplayPanel panel) const
{
    return m_cantAfford[panel] != nullptr && m_cantAfford[panel]->m_bVisible;
}

void CBattleCardDisplayItem::Dim(bool dimmed)
{
    Dim(dimmed, default_dim_colour_mul);
}

void CBattleCardDisplayItem::Dim(bool dimmed, const CVec4& colour)
{
    if (dimmed == m_dimmed)
        return;
    m_dimmed = dimmed;
    m_dimColour = dimmed ? colour : CVec4(1.0f, 1.0f, 1.0f, 1.0f);
    ApplyDim();
}

void CBattleCardDisplayItem::ApplyDim()
{
    ApplyColour(m_root, m_dimColour);
    // The plain quads of the face take the multiplier into their colour.
    for (const auto& [quad, colour] : m_quads)
        quad->SetColour(Multiplied(colour, m_dimColour), COLOURED_CORNER_ALL);
}

void CBattleCardDisplayItem::AddChild(CBasePositionableObject* node, eBattleCardDrawLayer layer)
{
    if (node == nullptr)
        return;
    node->SetParent(this);
    m_layers[layer].push_back(node);
}

void CBattleCardDisplayItem::DrawLayer(eBattleCardDrawLayer layer)
{
    for (CBasePositionableObject* node : m_layers[layer])
    {
        if (node->GetVisibleConcat())
            node->Draw(true);
    }
}

void CBattleCardDisplayItem::Draw(bool drawChildren)
{
    if (!m_bVisible)
        return;
    for (int layer = 0; layer < eBCDL_Count; ++layer)
        DrawLayer(static_cast<eBattleCardDrawLayer>(layer));
    if (!drawChildren)
        return;
    for (const CBasePositionableObject& child : GetChildren())
    {
        if (&child != &m_root && child.m_bVisible)
            const_cast<CBasePositionableObject&>(child).Draw(true);
    }
}

void CBattleCardDisplayItem::DeleteChildren()
{
    std::vector<CBasePositionableObject*> doomed;
    for (const CBasePositionableObject& child : GetChildren())
    {
        if (&child != &m_root)
            doomed.push_back(const_cast<CBasePositionableObject*>(&child));
    }
    for (auto& layer : m_layers)
        std::erase_if(layer, [&doomed](CBasePositionableObject* node)
                      { return std::find(doomed.begin(), doomed.end(), node) != doomed.end(); });
    for (CBasePositionableObject* child : doomed)
    {
        child->SetParent(nullptr);
        child->DeleteChildren();
        delete child;
    }
    // The round lock is forgotten, as its panel may be rebuilt.
    m_roundLock = nullptr;
}
