#include "Game/Screens/Generic/Menu/Guilds/GuildSymbolCreatorScreen.h"

#include <algorithm>
#include <cstdio>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Click.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Factories/GuildSymbolComponentDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Guilds/Guild.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/AnchoredObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"
#include "Game/Screens/Generic/Menu/Guilds/LocalGuildEvents.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kSymbolFolder = "Assets/JSON/UILayout/Clan Symbol/";
constexpr const char* kSymbolClansFolder = "Assets/JSON/UILayout/Clans/";
constexpr const char* kSymbolTitleFont = "vudadure_30_black_stroke";
constexpr const char* kSymbolButtonFont = "vudadure_30_yellow_grey_stroke";
constexpr size_t kSymbolDarkLayout = 1;
constexpr size_t kSymbolSelectLayout = 2;

CGuildSymbolComponentDataList* SymbolLayerList(size_t layer)
{
    return layer < NGuild::SSettings::pSymbolDataList.size() ? NGuild::SSettings::pSymbolDataList[layer].get()
                                                             : nullptr;
}
} // namespace

CGuildSymbolCreatorScreen::CGuildSymbolCreatorScreen(CGameSystemPointers* pointers)
    : CPopupScreenBase("GuildSymbolCreatorScreen", pointers)
{
    // A back press stops at this popup.
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CGuildSymbolCreatorScreen::~CGuildSymbolCreatorScreen() = default;

CUIListController_Scroller* CGuildSymbolCreatorScreen::GetScroller(size_t layer) const
{
    return layer < m_pScrollers.size() ? m_pScrollers[layer].get() : nullptr;
}

int CGuildSymbolCreatorScreen::GetItemComponent(unsigned layer, unsigned position) const
{
    const auto items = m_ItemMap.find(layer);
    if (items == m_ItemMap.end())
        return -1;
    const auto item = items->second.find(position);
    return item == items->second.end() ? -1 : static_cast<int>(item->second);
}

int CGuildSymbolCreatorScreen::PositionOfScroll(float scrollX)
{
    return static_cast<int>(MATHS::roundf(1.0f - scrollX / kPickerItemW));
}

// --- Layout ---

void CGuildSymbolCreatorScreen::Init(IScreenData* data)
{
    // 1. The base and the fonts.
    CPopupScreenBase::Init(data);
    for (const char* font : {kSymbolTitleFont, kSymbolTitleFont, kSymbolTitleFont, kSymbolButtonFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    auto layout = [textures](const char* folder, const std::string& file)
    { return textures != nullptr && !file.empty() ? textures->LoadCompound(folder, file, true) : nullptr; };
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;

    // 2. The record and the flag.
    if (auto* creator = ReceivedData(data))
    {
        m_pGuildInfo = creator->pGuildInfo;
        m_bUpdateOnSave = creator->bUpdateOnSave;
    }
    if (m_pGuildInfo == nullptr)
    {
        LOG_ERROR("GuildSymbolCreatorScreen - opened without a clan record");
        return;
    }
    m_SavedSymbol = m_pGuildInfo->sMetadata.Symbol;
    std::vector<std::string>& layers = m_pGuildInfo->sMetadata.Symbol.Layers;
    layers.resize(NGuild::SGuildSymbol::kLayerCount);

    // 3. The panel and its inset.
    auto* panel = m_pRoot->AddChild(
        std::make_unique<CCompoundSprite>(CVec2(), layout(kSymbolClansFolder, "clans_popup.json"), nullptr));
    const float panelW = std::max(panel->GetW(), 360.0f);
    const float panelH = std::max(panel->GetH(), 240.0f);
    const float top = -panelH / 2.0f;
    panel->AddChild(UIHelpers::CreateInset(CVec2(0.0f, 20.0f), CVec2(panelW * 0.9f, panelH * 0.7f), textures,
                                           "lobby_screen", "recess_blue"));

    // 4. The title banner and the heading.
    auto* title = new CTextObject(CVec2(0.0f, top), FindFont(kSymbolTitleFont), "CLAN SYMBOL");
    title->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    auto frame = [textures](const char* name)
    { return textures != nullptr ? textures->GetSpriteInfoPtr("clans_sheet", name) : nullptr; };
    auto* mid = panel->AddChild(std::make_unique<CSprite>(CVec2(0.0f, top), frame("clans_top_banner_mid"), false));
    mid->SetScaleX((title->GetW() + 20.0f) / (mid->GetW() > 0.0f ? mid->GetW() : 1.0f));
    const float halfBanner = (title->GetW() + 20.0f) / 2.0f;
    auto* left = panel->AddChild(std::make_unique<CSprite>(CVec2(), frame("clans_top_banner_end"), false));
    left->SetXY(-halfBanner - left->GetW() / 2.0f, top);
    auto* right = panel->AddChild(std::make_unique<CSprite>(CVec2(), frame("clans_top_banner_end"), false));
    right->SetXY(halfBanner + right->GetW() / 2.0f, top);
    right->SetScaleX(-1.0f);
    panel->AddChild(title);
    UIHelpers::AddText(FindFont(kSymbolTitleFont), "Create a Clan Symbol", CVec2(0.0f, top + 30.0f), 1.0f,
                       SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, panel);

    // 5. The preview: each layer's component, the first of its layer when the record names none.
    auto* preview = panel->AddChild(std::make_unique<CBasePositionableObject>());
    preview->SetXY(-100.0f, -10.0f);
    for (size_t i = 0; i < NGuild::SGuildSymbol::kLayerCount; ++i)
    {
        CGuildSymbolComponentDataList* list = SymbolLayerList(i);
        SGuildSymbolComponentInfo* info = nullptr;
        if (list != nullptr && !layers[i].empty())
            info = list->GetInfo(layers[i], true);
        if (info == nullptr && list != nullptr && list->GetCount() > 0)
        {
            info = list->GetInfo(0u);
            layers[i] = info != nullptr ? info->sID : layers[i];
        }
        auto* sprite = preview->AddChild(std::make_unique<CCompoundSprite>(
            CVec2(), info != nullptr ? layout(kSymbolFolder, info->aSpriteNames[kSymbolDarkLayout]) : nullptr,
            nullptr));
        m_pPreviewLayers[i] = sprite;
    }
    preview->AddChild(
        std::make_unique<CCompoundSprite>(CVec2(), layout(kSymbolFolder, "clan_symbol_mask.json"), nullptr));

    // 6. The pickers of the design layers, one row each.
    auto* frameList =
        panel->AddChild(std::make_unique<CUIList>(m_pGamePointers, CVec2(50.0f, 20.0f), CVec2(kPickerRowW, 138.0f)));
    frameList->m_iMaxColumns = 1;
    frameList->m_vCellSize = CVec2(kPickerRowW, 46.0f);
    for (unsigned L = 1; L < NGuild::SGuildSymbol::kLayerCount; ++L)
    {
        // 6.1 The row and its band.
        auto* row = new CUIListItem(CVec2(kPickerRowW, 46.0f));
        auto* band = row->AddChild(std::make_unique<CColouredQuad>(CVec2(), CVec2(kPickerRowW, kPickerItemH)));
        band->SetColour(21, 48, 91, 255, 4);
        frameList->AddItem(row);
        // 6.2 The picker, clipped to its band.
        auto* picker = row->AddChild(std::make_unique<CUIList>(m_pGamePointers, CVec2(-kPickerRowW / 2.0f, 0.0f),
                                                               CVec2(kPickerRowW, kPickerItemH)));
        picker->m_iMaxRows = 1;
        picker->m_vCellSize = CVec2(kPickerItemW, kPickerItemH);
        picker->SetAlignmentX(static_cast<SPRITE_ALIGNMENT>(1));
        picker->SetScissor(true, CVec2(), CVec2(kPickerRowW, kPickerItemH));
        m_pLists[L] = picker;
        // 6.3 The current component; 6.4 the items the player may pick.
        CGuildSymbolComponentDataList* list = SymbolLayerList(L);
        const SGuildSymbolComponentInfo* current = list != nullptr ? list->GetInfo(layers[L], false) : nullptr;
        const size_t count = list != nullptr ? list->GetCount() : 0;
        for (unsigned c = 0; c < count; ++c)
        {
            const SGuildSymbolComponentInfo* info = list->GetInfo(c);
            if (info == nullptr || !(info->IsAvailableTo(profile) || info == current))
                continue;
            auto* item = new CUIListItem(CVec2(kPickerItemW, kPickerItemH));
            if (L == 1)
                item->AddChild(std::make_unique<CColouredQuad>(CVec2(), CVec2(38.6f, kPickerItemH)));
            auto* sprite = item->AddChild(std::make_unique<CCompoundSprite>(
                CVec2(), layout(kSymbolFolder, info->aSpriteNames[kSymbolDarkLayout]), nullptr));
            sprite->SetScale(0.5f, 0.5f);
            m_ItemMap[L][static_cast<unsigned>(picker->GetItems().size())] = info->uiIndex;
            picker->AddItem(item);
        }
        // 6.5 Its scroller.
        auto scroller = std::make_shared<CUIListController_Scroller>(m_pGamePointers, true, false);
        scroller->AddListener(this);
        scroller->m_bMomentumEnabled = true;
        scroller->SetRestrictScrollMode(CUIListController_Scroller::RESTRICT_SCROLL_VIEW, CVec2(52.6f, 0.0f),
                                        CVec2(40.0f, 0.0f));
        scroller->m_bSnapToCells = true;
        picker->AddController(scroller);
        m_pScrollers[L] = scroller;
        // 6.6 The current component in the middle slot.
        unsigned j = static_cast<unsigned>(picker->GetItems().size());
        for (const auto& [position, index] : m_ItemMap[L])
        {
            if (current != nullptr && index == current->uiIndex)
            {
                j = position;
                break;
            }
        }
        scroller->SetScroll(CVec2((1.0f - static_cast<float>(j)) * kPickerItemW, 0.0f));
        scroller->ApplyControllerEffects(picker);
        // 6.7 The frame; 6.8 the arrows; 6.9 the highlight.
        row->AddChild(
            std::make_unique<CCompoundSprite>(CVec2(), layout(kSymbolFolder, "clans_symbol_design_box.json"), nullptr));
        for (int direction = 0; direction < 2; ++direction)
        {
            char name[40];
            std::snprintf(name, sizeof(name), "ArrowButton_%u_%i", L, direction);
            const SSpriteInfo* arrow =
                textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", direction == 0 ? "left_arrow_small"
                                                                                                : "right_arrow_small")
                                    : nullptr;
            auto* button = row->AddChild(std::make_unique<CSpriteButton>(
                m_pInput, name, CVec2(direction == 0 ? -78.9f : 78.9f, 0.0f), arrow, true));
            button->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
        }
        row->AddChild(std::make_unique<CCompoundSprite>(
            CVec2(), layout(kSymbolFolder, "clan_selector_design_highlight.json"), nullptr));
    }

    // 7. The palette of colours.
    auto* palette =
        panel->AddChild(std::make_unique<CUIList>(m_pGamePointers, CVec2(-100.0f, 60.0f), CVec2(80.0f, 60.0f)));
    palette->SetAlignmentX(static_cast<SPRITE_ALIGNMENT>(0));
    palette->m_iMaxColumns = 4;
    palette->m_vCellSize = CVec2(20.0f, 20.0f);
    m_pLists[0] = palette;
    if (CGuildSymbolComponentDataList* colours = SymbolLayerList(0))
    {
        for (unsigned c = 0; c < colours->GetCount(); ++c)
        {
            const SGuildSymbolComponentInfo* info = colours->GetInfo(c);
            if (info == nullptr || !info->IsAvailableTo(profile))
                continue;
            auto* item = new CUIListItem(CVec2(kPickerItemW, kPickerItemH));
            auto* sprite = item->AddChild(std::make_unique<CCompoundSprite>(
                CVec2(), layout(kSymbolFolder, info->aSpriteNames[kSymbolSelectLayout]), nullptr));
            const unsigned position = static_cast<unsigned>(palette->GetItems().size());
            m_ItemMap[0][position] = info->uiIndex;
            palette->AddItem(item);
            if (info->sID == layers[0])
            {
                m_pColourHighlight = sprite->AddChild(std::make_unique<CCompoundSprite>(
                    CVec2(), layout(kSymbolFolder, "clan_selector_colour_highlight.json"), nullptr));
                m_iHighlighted = static_cast<int>(position);
            }
        }
    }
    auto click = std::make_shared<CUIListController_Click>(m_pGamePointers, true, 10.0f);
    click->AddListener(this);
    palette->AddController(click);

    // 8. "Back" and "Save" in the screen's lower corners, on the screen's corner rather than the
    // centred popup's.
    CBasePositionableObject* corners = GuildScreenParts::ScreenCornerLayer(m_pRoot.get());
    auto addButton = [&](const char* name, const char* folder, const char* file, unsigned char anchor, CVec2 offset,
                         const char* text)
    {
        auto* anchored = corners->AddChild(std::make_unique<CAnchoredObject>(anchor, offset));
        auto* button = anchored->AddChild(
            std::make_unique<CFlashingButton>(m_pInput, name, CVec2(), layout(folder, file), true, "TAP"));
        button->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
        UIHelpers::AddText(FindFont(kSymbolButtonFont), text, CVec2(0.0f, 0.0f), 1.0f, SPRITE_ALIGNMENT_CENTRE,
                           SPRITE_ALIGNMENT_CENTRE, button);
    };
    addButton("Back", "Assets/JSON/UILayout/Main Menu/", "back_button.json", 6, CVec2(45.0f, -25.0f), "BACK");
    addButton("Save", "Assets/JSON/UILayout/Lobby Screen/", "ready_button_active.json", 10, CVec2(-60.0f, -30.0f),
              "SAVE");
}

void CGuildSymbolCreatorScreen::Uninit()
{
    CPopupScreenBase::Uninit();
    m_pLists = {};
    m_pPreviewLayers = {};
    m_pColourHighlight = nullptr;
    m_pPendingButton = nullptr;
}

// --- Per frame ---

void CGuildSymbolCreatorScreen::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot != nullptr)
        m_pRoot->Process_r(time);
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        HandleButton(button->GetName());
}

void CGuildSymbolCreatorScreen::Input(const SGameTime& time)
{
    CPopupScreenBase::Input(time);
    if (m_eSubState != SUBSTATE_SHOWN)
        return;
    for (CUIList* list : m_pLists)
    {
        if (list != nullptr)
            list->Input(time, true);
    }
    InputAll(time);
}

void CGuildSymbolCreatorScreen::Draw()
{
    CPopupScreenBase::Draw();
}

bool CGuildSymbolCreatorScreen::HandleBackButton()
{
    if (m_pGuildInfo != nullptr)
        m_pGuildInfo->sMetadata.Symbol = m_SavedSymbol;
    ChangeState(SUBSTATE_HIDING);
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
    return true;
}

// --- Buttons ---

void CGuildSymbolCreatorScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
        m_pPendingButton = button;
    else
        HandleButton(button->GetName());
}

void CGuildSymbolCreatorScreen::HandleButton(const std::string& name)
{
    if (name == "Save" && m_pGuildInfo != nullptr)
    {
        // The edit stays in the record; the opener rebuilds from it on the event.
        if (m_bUpdateOnSave)
            NGuild::UpdateGuild(m_pEventManager,
                                m_pApp != nullptr ? m_pApp->GetGoogleReachable() : static_cast<eREACH_Availability>(0),
                                NGuild::SGuildInfo(*m_pGuildInfo));
        ChangeState(SUBSTATE_HIDING);
        if (m_pEventManager != nullptr)
        {
            NGuild::CLocalGuildInfoModifiedEvent event(m_pGuildInfo->sGuildID);
            m_pEventManager->SendEvent(event);
        }
    }
    else if (name.find("ArrowButton") != std::string::npos)
    {
        // "ArrowButton_<layer>_<direction>".
        unsigned layer = 0;
        int direction = 0;
        const size_t first = name.find('_');
        if (first == std::string::npos || std::sscanf(name.c_str() + first + 1, "%u_%d", &layer, &direction) != 2 ||
            layer == 0 || layer >= NGuild::SGuildSymbol::kLayerCount || m_pScrollers[layer] == nullptr)
            return;
        CUIListController_Scroller* scroller = m_pScrollers[layer].get();
        const int position = PositionOfScroll(scroller->GetScroll().x);
        int target = direction != 0 ? position + 1 : position - 1;
        const CGuildSymbolComponentDataList* list = SymbolLayerList(layer);
        const int last = list != nullptr ? static_cast<int>(list->GetCount()) - 1 : 0;
        target = std::clamp(target, 0, std::max(0, last));
        scroller->SetAutoScrollTarget(CVec2((1.0f - static_cast<float>(target)) * kPickerItemW, 0.0f), true, -1.0f);
    }
    else if (name == "Back")
    {
        HandleBackButton();
        return;
    }
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
}

// --- Lists ---

void CGuildSymbolCreatorScreen::UIListTouch(CUIList* list, int index)
{
    if (list == nullptr || list != m_pLists[0] || m_pGuildInfo == nullptr || index < 0)
        return;
    const int component = GetItemComponent(0, static_cast<unsigned>(index));
    CGuildSymbolComponentDataList* colours = SymbolLayerList(0);
    const SGuildSymbolComponentInfo* info =
        component >= 0 && colours != nullptr ? colours->GetInfo(static_cast<unsigned>(component)) : nullptr;
    if (info == nullptr || info->sID == m_pGuildInfo->sMetadata.Symbol.Layers[0])
        return;
    ShowInPreview(0, info->aSpriteNames[kSymbolDarkLayout]);
    m_pGuildInfo->sMetadata.Symbol.Layers[0] = info->sID;
    MoveHighlightTo(index);
}

void CGuildSymbolCreatorScreen::UIListScrollChanged(CUIList* list, CVec2 scroll)
{
    if (list == nullptr || m_pGuildInfo == nullptr)
        return;
    unsigned layer = 0;
    for (unsigned L = 1; L < m_pLists.size(); ++L)
    {
        if (m_pLists[L] == list)
            layer = L;
    }
    if (layer == 0)
        return;
    const int count = static_cast<int>(list->GetItems().size());
    if (count == 0)
        return;
    const int position = std::clamp(PositionOfScroll(scroll.x), 0, count - 1);
    const int component = GetItemComponent(layer, static_cast<unsigned>(position));
    CGuildSymbolComponentDataList* components = SymbolLayerList(layer);
    const SGuildSymbolComponentInfo* info =
        component >= 0 && components != nullptr ? components->GetInfo(static_cast<unsigned>(component)) : nullptr;
    if (info == nullptr || info->sID == m_pGuildInfo->sMetadata.Symbol.Layers[layer])
        return;
    ShowInPreview(layer, info->aSpriteNames[kSymbolDarkLayout]);
    m_pGuildInfo->sMetadata.Symbol.Layers[layer] = info->sID;
}

void CGuildSymbolCreatorScreen::ShowInPreview(unsigned layer, const std::string& layout)
{
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    if (layer >= m_pPreviewLayers.size() || m_pPreviewLayers[layer] == nullptr || textures == nullptr || layout.empty())
        return;
    m_pPreviewLayers[layer]->Load(textures->LoadCompound(kSymbolFolder, layout, true), true, true);
}

void CGuildSymbolCreatorScreen::MoveHighlightTo(int index)
{
    m_iHighlighted = index;
    CUIList* palette = m_pLists[0];
    CUIListItem* item = palette != nullptr ? palette->GetItem(index) : nullptr;
    if (item == nullptr || item->GetChildren().empty())
        return;
    if (m_pColourHighlight == nullptr)
    {
        CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
        m_pColourHighlight = new CCompoundSprite(
            CVec2(),
            textures != nullptr ? textures->LoadCompound(kSymbolFolder, "clan_selector_colour_highlight.json", true)
                                : nullptr,
            nullptr);
    }
    else if (m_pColourHighlight->GetParent() != nullptr)
        m_pColourHighlight->GetParent()->RemoveChild(m_pColourHighlight);
    const_cast<CBasePositionableObject&>(item->GetChildren().front()).AddChild(m_pColourHighlight);
}

namespace
{
const CScreenRegistration kGuildSymbolCreatorScreenRegistration("GuildSymbolCreatorScreen",
                                                                MakeScreen<CGuildSymbolCreatorScreen>);
} // namespace
