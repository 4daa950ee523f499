#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/ParticleEmitterObject.h"
#include "Framework/NewFramework/Graphics/Particles/Particle.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/StateObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Graphics/Render/RenderTypes.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/UserInterface/BattleCards/CardSparkles.h"

const CRGBA CARDVORNIX_default_colour(255, 255, 255, 255);
const CRGBA CARDVORNIX_locked_colour(128, 2, 167, 255);
const CRGBA CARDVORNIX_affordable_colour(185, 132, 41, 255);
const CVec4 default_dim_colour_mul(0.5f, 0.5f, 0.5f, 1.0f);
const uint64_t COLOURIZE_SHADER_ID = StringHelper::CalculateFNV("colourize_single", 2166136261ull, 16777619ull);
const uint64_t COLOURIZE_SHADER_2_ID = StringHelper::CalculateFNV("colourize_single_temp", 2166136261ull, 16777619ull);

namespace
{
constexpr const char* kCardSheet = "battle_cards";
constexpr const char* kHudSheet = "in_game_hud";
constexpr const char* kStrokeFont = "vudadure_20_black_stroke";
constexpr const char* kCardFolder = "Assets/JSON/UILayout/Battle Cards/";
constexpr const char* kQuibAvatarFolder = "Assets/JSON/UILayout/Battle Cards/Quibs/";
// Quib types above this (the blimps) have a plain sprite for an avatar.
constexpr uint64_t kLastLayoutQuibType = 4095;

// The features a section shows as icons, in the order they are listed.
struct SFeatureIcon
{
    uint64_t flag;
    const char* sprite;
};
constexpr SFeatureIcon kFeatureIcons[] = {
    {eBattleCardFeature_Tight, "cluster_icon"},  {eBattleCardFeature_Camo, "camo_icon"},
    {eBattleCardFeature_DIVU, "divu_icon"},      {eBattleCardFeature_Lead, "lead_icon"},
    {eBattleCardFeature_Regen, "regen_icon"},    {eBattleCardFeature_PopCamo, "camo_icon"},
    {eBattleCardFeature_PopDIVU, "divu_icon"},   {eBattleCardFeature_PopLead, "lead_icon"},
    {eBattleCardFeature_PopRegen, "regen_icon"},
};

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

void CBattleCardDisplayItem::RegisterColourizeShaders()
{
    const std::pair<const char*, CRGBA> shaders[] = {{"colourize_single", CARDVORNIX_locked_colour},
                                                     {"colourize_single_temp", CARDVORNIX_affordable_colour}};
    for (const auto& [name, colour] : shaders)
    {
        CRenderSystem::AddShader(name, "", "");
        // The render system frees the value with std::free once the render thread has it.
        auto* gradient = static_cast<float*>(std::malloc(4 * sizeof(float)));
        if (gradient == nullptr)
            continue;
        gradient[0] = colour.R() / 255.0f;
        gradient[1] = colour.G() / 255.0f;
        gradient[2] = colour.B() / 255.0f;
        gradient[3] = colour.A() / 255.0f;
        CRenderSystem::SetShaderParameter(StringHelper::CalculateFNV(name, 2166136261ull, 16777619ull),
                                          "gradientColour", gradient, 4 * sizeof(float), 0);
    }
}

void CBattleCardDisplayItem::ClearFace()
{
    for (auto& layer : m_layers)
        layer.clear();
    // The sparkles go first: their particles hang under the card root.
    delete m_sparkles;
    m_sparkles = nullptr;
    m_root.DeleteChildren();
    m_glow = m_tick = m_newMarker = m_stroke = m_roundLock = m_lockedFace = m_lightBeam = nullptr;
    m_cantAfford.fill(nullptr);
    m_costTexts.fill(nullptr);
    m_incomeText = m_roundLockText = m_tiersText = nullptr;
    m_ecoIconName.clear();
    m_quads.clear();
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

CCompoundSprite* CBattleCardDisplayItem::Layout(CBasePositionableObject* parent, const char* folder,
                                                const std::string& file, eBattleCardDrawLayer layer)
{
    CTextureManager* textures = m_pointers != nullptr ? m_pointers->m_pTextureManager : nullptr;
    SCompoundSprite* definition = textures != nullptr ? textures->LoadCompound(folder, file, false) : nullptr;
    auto* node = new CCompoundSprite(CVec2(), definition, nullptr);
    if (parent != nullptr)
        node->SetParent(parent);
    if (layer < eBCDL_Count)
        m_layers[layer].push_back(node);
    return node;
}

CSprite* CBattleCardDisplayItem::Sprite(CBasePositionableObject* parent, const char* sheet, const std::string& name,
                                        eBattleCardDrawLayer layer)
{
    CTextureManager* textures = m_pointers != nullptr ? m_pointers->m_pTextureManager : nullptr;
    const SSpriteInfo* info = textures != nullptr && !name.empty() ? textures->GetSpriteInfoPtr(sheet, name) : nullptr;
    auto* node = new CSprite(CVec2(), info, false);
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
    const bool full = m_displaySize == eBCDS_Full;
    const bool mini = !full;
    const CVec2 size = CardSize(m_displaySize);
    SetWH(size);

    // The card's look: a priority card keeps its colours; a locked one turns purple.
    const bool priorityLook = m_priorityCard && full;
    const bool locked = m_lockType == eBCLT_Unlockable || m_lockType == eBCLT_Locked;
    m_cardColour = !priorityLook && locked ? CARDVORNIX_locked_colour : CARDVORNIX_default_colour;
    m_cardShader = !priorityLook && locked ? COLOURIZE_SHADER_ID : DEFAULT_SHADER_ID;

    // A mystery card shows its back only; the record is not read.
    if (m_showLockedFace || m_card == nullptr)
    {
        m_lockedFace = Layout(&m_root, kCardFolder, full ? "locked_card.json" : "locked_card_mini.json", eBCDL_Back);
        return;
    }

    // The frame; its layout is named after the card's sprite and the display.
    const char* pattern = m_displayType == eBCDT_Split ? "split_card_%s.json" : "full_card_%s.json";
    if (m_displayType == eBCDT_Power)
        pattern = m_inGame && full ? "full_power_card_%s_ingame.json" : "full_power_card_%s.json";
    std::string frameName = StringHelper::Format(pattern, m_card->m_sCardSprite.c_str());
    if (mini)
        frameName = "mini_" + frameName;
    CCompoundSprite* frame = Layout(nullptr, kCardFolder, frameName, eBCDL_Frame);
    frame->CalculateBounds(false);
    const CVec2 extent = frame->GetLocalMaxXY() - frame->GetLocalMinXY();
    if (frame->GetDefinition() != nullptr && extent.x > 0.0f && extent.y > 0.0f)
        SetWH(extent);
    frame->SetShader(m_cardShader);

    // The light beam behind a promoted card, drawn additively.
    if (priorityLook)
    {
        auto* beam = new CStateObject();
        beam->AddStateBefore(CHANGE_STATE_BLEND_FUNC, 0x20002u);
        beam->AddStateAfter(CHANGE_STATE_BLEND_FUNC, 0x400080u);
        beam->SetParent(&m_root);
        m_layers[eBCDL_Back].push_back(beam);
        m_lightBeam = Layout(beam, kCardFolder, "unlock_card_glow_lightbeam.json", eBCDL_Count);
    }

    if (full && (m_card->m_iCardSet == 1 || m_card->m_iCardSet == 2))
        Layout(&m_root, kCardFolder, m_card->m_iCardSet == 1 ? "card_set_number_1.json" : "card_set_number_2.json",
               eBCDL_Frame)
            ->SetShader(m_cardShader);

    if (m_lockType == eBCLT_Unlockable)
    {
        Layout(&m_root, kCardFolder, "card_unlockable_border.json", eBCDL_Frame);
        CCompoundSprite* glow = Layout(&m_root, kCardFolder, "card_unlockable_glow.json", eBCDL_Frame);
        // The glow goes under everything else of the card.
        m_layers[eBCDL_Frame].pop_back();
        m_layers[eBCDL_Back].insert(m_layers[eBCDL_Back].begin(), glow);
    }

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
                const CVec2 shade = full ? CVec2(66.0f, GetH()) : CVec2(23.0f, GetH() - 5.0f);
                m_cantAfford[eBCDP_Power] = Quad(panel, CVec2(), shade, CRGBA(255, 0, 0, 128), eBCDL_Shade, false);
            }
        }
    }

    // The frame over the panels.
    frame->SetParent(&m_root);

    // The markers of a full card, hidden until the screens ask for them.
    if (full)
    {
        m_glow = Sprite(&m_root, kCardSheet, StringHelper::Format("card_glow_%s", m_card->m_sCardSprite.c_str()),
                        eBCDL_Highlight);
        m_glow->SetScale(2.0f, 2.0f);
        m_glow->m_bVisible = false;
        m_tick = Sprite(&m_root, kCardSheet, "card_tick", eBCDL_Highlight);
        m_tick->SetXY(0.0f, -25.0f);
        m_tick->m_bVisible = false;
        CCompoundSprite* marker = Layout(&m_root, "Assets/JSON/UILayout/", "notification_animation.json", eBCDL_Badges);
        marker->SetXY(32.0f, -51.0f);
        marker->PlayLoopingRecursive(0.0f);
        marker->m_bVisible = false;
        m_newMarker = marker;
    }
    m_stroke = Layout(&m_root, kCardFolder, full ? "full_card_stroke.json" : "mini_card_stroke.json", eBCDL_Highlight);
    m_stroke->m_bVisible = false;

    // The promoted card's badge: the card of the week while it is the spotlight card.
    if (priorityLook)
    {
        CSprite* icon = Sprite(&m_root, "lobby_screen", "icon_cotw", eBCDL_Badges);
        icon->SetXY(-34.0f, -55.0f);
        const CBattleCardDataList* cards = m_pointers != nullptr ? m_pointers->m_pBattleCardDataList : nullptr;
        const bool spotlight = cards != nullptr && cards->GetSpotlightCard(BRManager::GetTimeMS()) == m_card;
        CTextObject* label =
            Text(&m_root, icon->GetXY(), kStrokeFont, spotlight ? "Card of\nthe Week" : "Early\nAccess",
                 CARDVORNIX_default_colour, 1.0f, eBCDL_Text);
        label->SetAngle(-30.0f);
        BuildSparkles();
    }
}

void CBattleCardDisplayItem::BuildSparkles()
{
    m_sparkles =
        CardSparkles::Make(m_pointers != nullptr ? m_pointers->m_pTextureManager : nullptr, &m_root, 0.75f, 0.5f);
    m_layers[eBCDL_Highlight].push_back(m_sparkles);
}

void CBattleCardDisplayItem::Process(const SGameTime& time)
{
    if (m_sparkles != nullptr)
        CardSparkles::Process(*m_sparkles, time.fDeltaTime);
}

CBasePositionableObject* CBattleCardDisplayItem::CreateSection(const SBattleCardSection* section,
                                                               eBattleCardDisplayPanel panelKind)
{
    // A display type asks for the sections the card has; a card without any shows its frame only.
    if (section == nullptr)
        return nullptr;
    const bool full = m_displaySize == eBCDS_Full;
    const bool split = m_displayType == eBCDT_Split;
    const bool power = m_displayType == eBCDT_Power;
    const bool locked = m_lockType == eBCLT_Unlockable || m_lockType == eBCLT_Locked;
    const uint64_t shader = locked ? COLOURIZE_SHADER_ID : DEFAULT_SHADER_ID;
    const CRGBA textColour = locked ? CARDVORNIX_locked_colour : CARDVORNIX_default_colour;
    auto* panel = new CBasePositionableObject();
    panel->SetParent(&m_root);

    // The background: a sprite of the power sheet, or a layout named after the section's.
    CSprite* background = nullptr;
    if (panelKind == eBCDP_Power)
        background = Sprite(panel, "power_cards", section->m_sBackgroundSprite, eBCDL_PowerBackground);
    else
        background =
            Layout(panel, kCardFolder,
                   StringHelper::Format(split ? "bg_%s.json" : "bg_full_%s.json", section->m_sBackgroundSprite.c_str()),
                   eBCDL_Back);
    if (!full)
        background->SetScale(0.37f, 0.37f);
    background->SetShader(shader);

    // The avatar: a power's layout, a quib's animated layout (its frame tells camo and regrowth),
    // or a sprite of the tower's or a blimp's sheet.
    CSprite* avatar = nullptr;
    const auto* quib = dynamic_cast<const SBattleCardQuibSection*>(section);
    if (panelKind == eBCDP_Power)
        avatar = Layout(panel, kCardFolder, section->m_sAvatarSprite, eBCDL_PowerAvatar);
    else if (quib != nullptr && quib->m_uType <= kLastLayoutQuibType)
    {
        CCompoundSprite* layout = Layout(panel, kQuibAvatarFolder, section->m_sAvatarSprite, eBCDL_QuibAvatar);
        const int frame = ((quib->m_uFeatures & eBattleCardFeature_Camo) != 0 ? 1 : 0) +
                          ((quib->m_uFeatures & eBattleCardFeature_Regen) != 0 ? 2 : 0);
        layout->SetTime(0.05f * static_cast<float>(frame));
        avatar = layout;
    }
    else if (panelKind == eBCDP_Tower)
        avatar = Sprite(panel, kHudSheet, section->m_sAvatarSprite, eBCDL_TowerAvatar);
    else if (panelKind == eBCDP_Quib)
        avatar = Sprite(panel, "card_vornix_quibs", section->m_sAvatarSprite, eBCDL_QuibAvatar);
    else
        LOG_ERROR("Unhandled card section of type %i", section->m_iSectionType);
    if (avatar != nullptr)
    {
        float scale = 1.0f;
        if (!full)
            scale = m_displayType == eBCDT_Quib && quib != nullptr ? 0.37f * 1.35f : 0.37f;
        if (split)
            scale *= 0.9f;
        avatar->SetScale(scale, scale);
        if (power && m_inGame)
            avatar->SetXY(avatar->GetX(), 0.0f);
        avatar->SetShader(shader);
    }
    if (!full)
        return panel;

    // The section's title, below; a power card in a match repeats it at the top.
    CTextObject* title = Text(panel, CVec2(0.0f, split ? 22.0f : 47.0f), kStrokeFont, section->m_sText, textColour,
                              power ? 0.67f : 0.7f, eBCDL_Text);
    title->SetAlignmentY(SPRITE_ALIGNMENT_BOTTOM);
    title->SetWrap(power ? 100.0f : 90.0f, false);
    if (power && m_inGame)
    {
        CTextObject* top =
            Text(panel, CVec2(0.0f, -47.0f), kStrokeFont, section->m_sText, textColour, 0.67f, eBCDL_Text);
        top->SetAlignmentY(SPRITE_ALIGNMENT_TOP);
        top->SetWrap(100.0f, false);
    }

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

    // The feature icons, two to a row.
    auto* icons = new CBasePositionableObject();
    icons->SetXY(-30.0f, split ? -22.0f : (power && m_inGame ? -37.0f : -47.0f));
    icons->SetParent(panel);
    m_layers[eBCDL_Icons].push_back(icons);
    int shown = 0;
    for (const SFeatureIcon& feature : kFeatureIcons)
    {
        if ((section->m_uFeatures & feature.flag) == 0)
            continue;
        CTextureManager* textures = m_pointers != nullptr ? m_pointers->m_pTextureManager : nullptr;
        const SSpriteInfo* info =
            textures != nullptr ? textures->GetSpriteInfoPtr(kCardSheet, feature.sprite) : nullptr;
        auto* icon =
            new CSprite(CVec2(9.0f * static_cast<float>(shown % 2), 9.0f * static_cast<float>(shown / 2)), info, false);
        icon->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        icon->SetShader(shader);
        icon->SetParent(icons);
        ++shown;
    }
    return panel;
}

void CBattleCardDisplayItem::BuildQuibExtras(CBasePositionableObject* panel)
{
    const SBattleCardQuibSection* quib = m_card->GetQuibSection();
    const bool full = m_displaySize == eBCDS_Full;
    const bool split = m_displayType == eBCDT_Split;
    const bool priorityLook = m_priorityCard && full;
    const CGameProfile* profile = m_pointers != nullptr ? m_pointers->m_pGameProfile : nullptr;
    const CGameRules* rules = m_pointers != nullptr ? m_pointers->m_pGameRules : nullptr;
    if (full)
    {
        const int income = quib->m_iIncomeChange;
        m_ecoIconName = income < 1 ? "eco_neg_icon" : "eco_pos_icon";
        CRGBA colour = income > 0 ? g_UIGreenText : g_UIRedText;
        if (m_lockType != eBCLT_Unlocked)
        {
            const CRGBA base = priorityLook ? CARDVORNIX_locked_colour : m_cardColour;
            colour = Scaled(base, income > 0 || priorityLook ? 0.5f : 0.25f);
        }
        const float y = split ? -18.0f : -43.0f;
        CSprite* icon = Sprite(panel, kCardSheet, m_ecoIconName, eBCDL_Icons);
        icon->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
        icon->SetShader(priorityLook ? COLOURIZE_SHADER_ID : m_cardShader);
        m_incomeText =
            Text(panel, CVec2(), kStrokeFont, StringHelper::Format("$%i", std::abs(income)), colour, 0.7f, eBCDL_Text);
        m_incomeText->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
        // Icon and text form one centred row.
        const float iconWidth = icon->GetW();
        const float width = iconWidth + m_incomeText->GetW() * 0.7f + 1.0f;
        icon->SetXY(-width * 0.5f, y);
        m_incomeText->SetXY(-width * 0.5f + iconWidth + 1.0f, y);
    }

    m_roundLock = new CBasePositionableObject();
    m_roundLock->SetParent(panel);
    if (m_inGame)
    {
        const CVec2 shade = !full ? CVec2(23.0f, 19.0f) : split ? CVec2(66.0f, 52.0f) : CVec2(66.0f, GetH());
        Quad(m_roundLock, CVec2(), shade, CRGBA(0, 0, 0, 128), eBCDL_Shade, false);
        if (full)
        {
            CSprite* padlock = Sprite(m_roundLock, kHudSheet, "quib_padlock", eBCDL_Padlock);
            padlock->m_bVisible = false;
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
        CSprite* padlock = Sprite(m_roundLock, kHudSheet, "quib_padlock", eBCDL_Padlock);
        padlock->SetXY(26.0f, -16.0f);
        padlock->SetScale(0.5f, 0.5f);
        padlock->SetShader(priorityLook ? COLOURIZE_SHADER_ID : m_cardShader);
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
                 StringHelper::Format("%i-%i", tower->m_iUpgrades[0], tower->m_iUpgrades[1]), m_cardColour,
                 split ? 0.6f : 0.7f, eBCDL_Text);
    }
    if (m_inGame)
    {
        const CVec2 shade = !full ? CVec2(23.0f, 19.0f) : split ? CVec2(66.0f, 52.0f) : CVec2(66.0f, GetH());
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
