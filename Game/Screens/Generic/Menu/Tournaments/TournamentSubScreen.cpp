#include "Game/Screens/Generic/Menu/Tournaments/TournamentSubScreen.h"

#include <bit>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"

namespace
{
// The most towers a tournament may restrict: one of the 22 must stay free.
constexpr size_t kMaxRestrictedTowerCount = 21;
} // namespace

CTournamentSubScreen::CTournamentSubScreen(const std::string& name, CGameSystemPointers* pointers)
    : CQuibsBaseScreen(name, pointers)
{
}

CTournamentSubScreen::~CTournamentSubScreen() = default;

std::vector<std::string> CTournamentSubScreen::StageTitles(int32_t maxPlayers)
{
    static const char* const kTitles[] = {"ROUND 1", "QUARTER FINAL", "SEMI FINAL", "FINAL"};
    // One round per halving of the players down to one; a bracket of more rounds than names
    // gets the last four.
    int32_t rounds = 0;
    for (int32_t players = maxPlayers; players > 1 && rounds < 4; players /= 2)
        ++rounds;
    return std::vector<std::string>(std::end(kTitles) - rounds, std::end(kTitles));
}

CTextObject* CTournamentSubScreen::AddModeHeader(CBasePositionableObject* header,
                                                 const Tournament::STournamentRules& rules,
                                                 const std::shared_ptr<CFont>& font) const
{
    // 1. The mode's icon.
    const char* iconName = "assault_icon";
    if (rules.gameMode == GM_Defense)
        iconName = "defensive_icon";
    else if (rules.gameMode == GM_CardBattle)
        iconName = "icon_card_vornix";
    else if (rules.gameMode != GM_Assault)
        LOG_ERROR("Unhandled game mode: %d", static_cast<int>(rules.gameMode));
    SSpriteInfo* info =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", iconName) : nullptr;
    auto* icon = header->AddChild(std::make_unique<CSprite>(CVec2(0.0f, 0.0f), info, false));
    icon->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
    // 2. The mode's name beside it, the pair centred.
    auto* name = icon->AddChild(std::make_unique<CTextObject>(CVec2(icon->GetW(), -5.0f), font,
                                                              StringHelper::ToUpper(ToDisplayString(rules.gameMode))));
    name->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    name->SetScale(0.9f, 0.9f);
    name->RefreshVertices();
    icon->SetX(-(icon->GetW() + name->GetW() * name->GetScale().x) * 0.5f);
    return name;
}

void CTournamentSubScreen::Init(IScreenData* data)
{
    // 1. The base screen.
    CQuibsBaseScreen::Init(data);
    // 2. Only the container's record will do: without it the page builds nothing.
    const auto* subData = ReceivedData(data);
    if (!BR_ASSERT(subData != nullptr && subData->container != nullptr && subData->tournament != nullptr,
                   "Bad screen data"))
        return;
    // 3. The record, the container, its return screen and its open manager.
    m_pTournament = subData->tournament;
    m_pContainer = subData->container;
    m_sReturnScreen = m_pContainer->GetReturnScreen();
    m_pOpenManager = m_pContainer->GetOpenManager();
    // 4. The open's theme, for a tournament of the active open.
    m_sThemeSheet.clear();
    m_sThemeLayoutFolder.clear();
    if (m_pOpenManager && m_pOpenManager->GetIncludesTournament(m_pTournament->id))
    {
        m_sThemeSheet = m_pOpenManager->GetThemeTexture();
        m_sThemeLayoutFolder = m_pOpenManager->GetThemeAssetsPath();
    }
}

CNineSlice* CTournamentSubScreen::CreateBackgroundNineSlice(CTextureManager* textures) const
{
    // The sheet and the cells' prefix.
    const std::string sheet = m_sThemeSheet.empty() ? "lobby_screen" : m_sThemeSheet;
    const std::string prefix = m_sThemeSheet.empty() ? "notes_" : "panel_";
    return CreatePanelNineSlice(textures, sheet, prefix);
}

CNineSlice* CTournamentSubScreen::CreatePanelNineSlice(CTextureManager* textures, const std::string& sheet,
                                                       const std::string& prefix)
{
    auto cell = [&](const char* name) -> SSpriteInfo*
    { return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, prefix + name) : nullptr; };
    // 2. The panel.
    SSpriteInfo* corner = cell("corner_01");
    SSpriteInfo* corner2 = cell("corner_02");
    auto* panel = new CNineSlice(corner, cell("top"), cell("edge"), cell("mid"), true);
    panel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    // 3. The fill between the corners.
    const CVec2 topLeft = corner != nullptr ? CVec2(corner->fW, corner->fH) : CVec2(0.0f, 0.0f);
    const CVec2 bottomRight = corner2 != nullptr ? CVec2(corner2->fW, corner2->fH) : CVec2(0.0f, 0.0f);
    panel->SetFillInsets(topLeft, bottomRight);
    // 4. One side and one corner frame serve both sides: the other is mirrored.
    panel->SetNineSliceSprite(NINE_SLICE_RIGHT, cell("edge"), CVec2(-1.0f, 1.0f), SPRITE_ALIGNMENT_LEFT,
                              SPRITE_ALIGNMENT_CENTRE);
    panel->SetNineSliceSprite(NINE_SLICE_BOTTOM, cell("bottom"), CVec2(1.0f, 1.0f), SPRITE_ALIGNMENT_LEFT,
                              SPRITE_ALIGNMENT_BOTTOM);
    panel->SetNineSliceSprite(NINE_SLICE_BOTTOM_LEFT, corner2, CVec2(1.0f, 1.0f), SPRITE_ALIGNMENT_LEFT,
                              SPRITE_ALIGNMENT_BOTTOM);
    panel->SetNineSliceSprite(NINE_SLICE_BOTTOM_RIGHT, corner2, CVec2(-1.0f, 1.0f), SPRITE_ALIGNMENT_LEFT,
                              SPRITE_ALIGNMENT_BOTTOM);
    return panel;
}

void CTournamentSubScreen::RefreshTowerButtons(CUIList* list, uint64_t mask, bool limit)
{
    if (list == nullptr)
        return;
    for (CUIListItem* entry : list->GetItems())
    {
        auto* item = dynamic_cast<CRestrictTowerListItem*>(entry);
        if (item == nullptr)
            continue;
        // 1. A tower of the mask is restricted; the call never lifts a restriction.
        if ((mask & item->GetTowerBit()) != 0)
            item->SetRestricted(true);
        // 2. Restricting one more would pass the limit: the free towers are greyed.
        if (limit && !item->IsRestricted())
        {
            const auto count = static_cast<size_t>(std::popcount(mask | item->GetTowerBit()));
            item->SetTowerDisabled(count > kMaxRestrictedTowerCount);
        }
    }
}

std::set<uint64_t> CTournamentSubScreen::MaskToTowers(uint64_t mask)
{
    std::set<uint64_t> towers;
    for (int bit = 0; bit < 64; ++bit)
    {
        const uint64_t flag = uint64_t{1} << bit;
        if ((mask & flag) != 0)
            towers.insert(flag);
    }
    return towers;
}

uint64_t CTournamentSubScreen::TowersToMask(const std::set<uint64_t>& towers)
{
    uint64_t mask = 0;
    for (uint64_t tower : towers)
        mask |= tower;
    return mask;
}

// ---------------------------------------------------------------------------------------------

CRestrictTowerListItem::CRestrictTowerListItem(CVec2 size, uint64_t towerBit, const std::string& towerName,
                                               SSpriteInfo* background, SSpriteInfo* icon, SCompoundSprite* overlay,
                                               CInput* input, IButtonDelegate* delegate)
    : CUIListItem(size), m_uTowerBit(towerBit)
{
    // The recess fills the item's width.
    const float scale = background != nullptr && background->fW > 0.0f ? size.x / background->fW : 1.0f;
    m_pBackground = AddChild(std::make_unique<CSprite>(CVec2(0.0f, 0.0f), background, false));
    m_pBackground->SetScale(scale, scale);
    m_pButton = AddChild(std::make_unique<CSpriteButton>(input, StringHelper::Format("Tower_%s", towerName.c_str()),
                                                         CVec2(0.0f, 0.0f), icon, false));
    m_pButton->SetScale(scale, scale);
    m_pButton->SetShader(static_cast<unsigned long>(SATURATION_SHADER_ID));
    if (delegate != nullptr)
        m_pButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, delegate});
    m_pOverlay = AddChild(std::make_unique<CCompoundSprite>(CVec2(0.0f, 0.0f), overlay, nullptr));
    m_pOverlay->SetScale(scale, scale);
    m_pOverlay->m_bVisible = false;
}

void CRestrictTowerListItem::SetRestricted(bool restricted)
{
    m_bRestricted = restricted;
    m_pOverlay->m_bVisible = restricted;
}

void CRestrictTowerListItem::Draw(bool drawChildren)
{
    const float saturation = IsGreyed() ? 0.0f : 1.0f;
    CRenderSystem::SetShaderFloats(SATURATION_SHADER_ID, "saturation", &saturation, 1);
    CUIListItem::Draw(drawChildren);
}

void CTournamentSubScreen::PlaceCopyButton(CSpriteButton* button, const CTextObject* code)
{
    if (button != nullptr && code != nullptr)
        button->SetX(code->GetW() + button->GetW());
}
