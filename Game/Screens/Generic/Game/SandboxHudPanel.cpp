// The sandbox panel's own parts: the background with its four insets, the tower list that places
// towers for free, the quib grid with its toggles and round controls, the two view buttons and
// the power inset.
#include "Game/Screens/Generic/Game/SandboxHud.h"

#include <algorithm>
#include <cctype>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Click.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_DragOff.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/StatusEffects/CamoStatusEffect.h"
#include "Game/Objects/StatusEffects/RegenStatusEffect.h"
#include "Game/Objects/UserInterface/QuibButton.h"
#include "Game/Objects/UserInterface/ToggleButton.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"
#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/Screens/Tablet/TowerSelectionScreen_Tablet.h"

namespace
{
constexpr const char* kSandboxPanelFont = "vudadure_22_black_stroke";
constexpr const char* kSandboxHudSheet = "in_game_hud";
constexpr const char* kSandboxPopUpSheet = "in_game_pop_ups";
constexpr const char* kSandboxTowerIconFile = "Assets/JSON/ScreenDefinitions/TowerSelectionScreen/TowerIcons.json";
// The placement opens under the HUD on the in-game screen.
constexpr float kSandboxPlacementDepth = -2.0f;
// The tower menu hangs in front of the HUD's own children.
constexpr float kSandboxTabletTowerMenuDepth = -3.0f;
constexpr float kSandboxPhoneTowerMenuDepth = -1.0f;
// The quib grid: five to a row, 40 points apart.
constexpr int kSandboxQuibColumns = 5;
constexpr float kSandboxQuibSpacing = 40.0f;
constexpr float kSandboxToggleLabelRoom = 40.0f;
// A drag off the tower list in any direction carries its tower: the list moves only by its page
// buttons, so no other gesture wants the drag, and the player's map lies right of the panel, above
// or below the tile as often as level with it.
constexpr float kSandboxDragOffAngle = 91.0f;

void ShowSandboxPart(CBasePositionableObject* node, bool shown)
{
    if (node != nullptr)
        node->m_bVisible = shown;
}

void EnableSandboxButton(CBaseButton* button, bool enabled)
{
    if (button != nullptr)
        button->SetDisabled(!enabled);
}

// The grid's previews fill this share of their box whatever the quib's own size: the light quibs
// are tiny beside the box and the heavy ones would spill over it.
constexpr float kSandboxPreviewFill = 0.8f;

void FitSandboxQuibPreview(CQuibButton& button)
{
    CQuib* quib = button.GetQuib();
    if (quib == nullptr)
        return;
    // A quib's graphics are set after its own bounds were measured.
    quib->CalculateBounds(false);
    const CVec2 low = quib->GetLocalMinXY();
    const CVec2 high = quib->GetLocalMaxXY();
    const float extent = std::max(high.x - low.x, high.y - low.y);
    const float room = kSandboxPreviewFill * std::min(button.GetW(), button.GetH());
    if (extent <= 0.0f || room <= 0.0f)
        return;
    const float scale = room / extent;
    quib->SetScale(scale, scale);
    quib->SetXY(-0.5f * scale * (low.x + high.x), -0.5f * scale * (low.y + high.y));
}

// Shown and usable, or neither.
template <class TButton> void OfferSandboxButton(TButton* button, bool offered)
{
    if (button == nullptr)
        return;
    button->m_bVisible = offered;
    button->SetDisabled(!offered);
}
} // namespace

const char* const CSandboxHud::kTowerNames[24] = {
    "RodoDiridi",   "TackTower",        "SniperRazevi",   "BoomerangThrower", "RazeviVillage",   "ZiriroRive",
    "MortarTower",  "RozoroduDor",      "ZizivRazevi",    "BombTower",        "IceTower",        "GlueGunner",
    "SpikeFactory", "DazeZiraz",        "RazeviEngineer", "Quibchipper",      "RazeviBuccaneer", "RazeviAce",
    "RerirAruved",  "RazeviApprentice", "RazeviSub",      "CobraRazevi",      "RazeviFarmer",    "DodaRerozo"};

CSandboxTowerItem::CSandboxTowerItem(CTowerSelectionButtons* tile) : CUIListItem(CVec2(0.0f, 0.0f)), m_pTile(tile)
{
    if (m_pTile != nullptr)
        AddChild(m_pTile);
}

// ---------------------------------------------------------------------------------------------
// Building

void CSandboxHud::CreateSandboxHud()
{
    const CMap* map = m_Data.firstSide != nullptr ? m_Data.firstSide->m_pMap : nullptr;
    if (map == nullptr && m_pGamePointers != nullptr)
        map = m_pGamePointers->m_pMap;
    const RectStruct bounds = map != nullptr ? map->GetBounds() : RectStruct{};
    const float w = bounds.maxX - bounds.minX;
    const float h = bounds.maxY - bounds.minY;
    const float left = m_Data.playfield[0];

    auto inset = [this](CBasePositionableObject* parent, CVec2 position, CVec2 size)
    {
        CNineSlice* made = UIHelpers::CreateInset(position, size, m_pTextureManager, kSandboxPopUpSheet, "recess_blue");
        made->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        parent->AddChild(made);
        return made;
    };
    m_pBackground = UIHelpers::CreateBG(CVec2(left - 10.0f, -5.0f), CVec2(w + 10.0f, h + 10.0f), m_pTextureManager,
                                        "shared_sheet", "notes_");
    m_pBackground->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pRoot->AddChild(m_pBackground);
    m_pTowerInset = inset(m_pBackground, CVec2(15.0f, 10.0f), CVec2(w - 20.0f, 150.0f));
    m_pAbilityInset = inset(m_pBackground, CVec2(15.0f, 162.0f), CVec2(w - 20.0f, 40.0f));
    m_pQuibInset = inset(m_pBackground, CVec2(15.0f, 60.0f), CVec2(w - 20.0f, 142.0f));
    m_pQuibInset->m_bVisible = false;

    // The two view buttons share a spot; one shows at a time.
    auto viewButton = [this](const char* name, const char* frame, float x)
    {
        auto* button = m_pBackground->AddChild(std::make_unique<CSpriteButton>(
            m_pInput, name, CVec2(x, 204.0f),
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSandboxHudSheet, frame) : nullptr,
            false));
        button->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        return button;
    };
    m_pTowersButton = viewButton("SandboxTowers", "tower_button", w - 5.0f);
    OfferSandboxButton(m_pTowersButton, false);
    m_pQuibsButton = viewButton("SandboxQuibs", "quib_button", w - 5.0f);
    m_pPowerInset = inset(m_pBackground, CVec2(15.0f, 250.0f), CVec2(w - 20.0f, 48.0f));

    CreateTowerSelection(m_pTowerInset);
    CreateAbilityBar(m_pAbilityInset);
    CreateSandboxQuibs(m_pQuibInset);
    CreatePowerUI(m_pPowerInset);
}

void CSandboxHud::CreateTowerSelection(CBasePositionableObject* parent)
{
    const CVec2 size(parent->GetW(), parent->GetH());
    SSpriteInfo* up =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSandboxHudSheet, "up_arrow") : nullptr;
    SSpriteInfo* down =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSandboxHudSheet, "down_arrow") : nullptr;
    const CVec2 upSize = up != nullptr ? CVec2(up->fW, up->fH) : CVec2(20.0f, 20.0f);
    const CVec2 downSize = down != nullptr ? CVec2(down->fW, down->fH) : CVec2(20.0f, 20.0f);

    // 1. The page buttons: invisible hit areas carrying turned arrows.
    auto page = [this, parent](const char* name, CVec2 position, CVec2 frameSize, SSpriteInfo* frame, CSprite*& arrow)
    {
        auto* button = parent->AddChild(std::make_unique<CColouredButton>(m_pInput, name, position, frameSize, false));
        button->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        button->SetColour(0, 200, 0, 0, COLOURED_CORNER_ALL);
        button->SetScale(0.75f, 0.75f);
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        arrow = button->AddChild(std::make_unique<CSprite>(CVec2(frameSize.x * 0.5f, 0.0f), frame, false));
        arrow->SetAngle(90.0f);
        return button;
    };
    m_pTowersRight = page("TowersRight", CVec2(size.x - upSize.x, size.y * 0.5f), upSize, up, m_pTowersRightArrow);
    m_pTowersLeft = page("TowersLeft", CVec2(0.0f, size.y * 0.5f), downSize, down, m_pTowersLeftArrow);
    m_pTowersLeft->SetColour(200, 0, 0, 0, COLOURED_CORNER_ALL);
    m_pTowersLeft->SetDisabled(true);
    m_pTowersLeftArrow->m_bVisible = false;

    // 2. The list: three rows growing to the right, moved only by the page buttons.
    m_pTowerList =
        parent->AddChild(std::make_unique<CUIList>(this, CVec2(18.0f, 6.0f), CVec2(kTowerPageWidth, 135.0f)));
    m_pTowerList->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pTowerList->m_bVertical = false;
    m_pTowerList->m_iMaxRows = 3;
    m_pTowerList->m_vCellSize = CVec2(44.0f, 45.0f);
    m_pTowerList->SetScissor(true, CVec2(0.0f, 0.0f), CVec2(kTowerPageWidth, 145.0f));
    m_pTowerScroller = std::make_shared<CUIListController_Scroller>(this, true, false);
    m_pTowerScroller->m_bDragSuspended = true;
    m_pTowerList->AddController(m_pTowerScroller);
    auto dragOff = std::make_shared<CUIListController_DragOff>(this, CVec2(1.0f, 0.0f), kSandboxDragOffAngle, 10.0f);
    dragOff->AddListener(this);
    m_pTowerList->AddController(dragOff);
    auto click = std::make_shared<CUIListController_Click>(this, true, 10.0f);
    click->AddListener(this);
    m_pTowerList->AddController(click);

    // 3. The icons.
    std::string text;
    if (m_pFileIO != nullptr)
    {
        std::unique_ptr<IFile> file =
            m_pFileIO->OpenFile(kSandboxTowerIconFile, m_pFileIO->m_assetPolicy, eFileOpenMode_Read);
        if (file == nullptr || !file->ReadString(text))
            LOG_ERROR("%s could not be read", kSandboxTowerIconFile);
    }
    const CTowerSelectionScreen_Tablet::tTowerIcons icons =
        CTowerSelectionScreen_Tablet::ParseTowerIcons(text, kSandboxTowerIconFile);

    // 4. A free tile per tower type; the farmers show no price.
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kSandboxPanelFont) : nullptr;
    CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    auto frame = [this](const std::string& name)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSandboxHudSheet, name) : nullptr; };
    for (const char* name : kTowerNames)
    {
        const auto icon = icons.find(name);
        const std::string iconName = icon != icons.end() ? icon->second : std::string(name);
        if (icon == icons.end())
            LOG_ERROR("%s has no icon for \"%s\"", kSandboxTowerIconFile, name);
        const uint64_t type = towers != nullptr ? towers->StringToFlag(CTowerFactory::eCategory_TowerType, name) : 0;
        auto* tile = new CTowerSelectionButtons(type, nullptr, frame(iconName), frame("tower_thumbs_box"),
                                                frame("energy_icon"), name, iconName, font, true);
        tile->m_pGamePointers = m_pGamePointers;
        tile->m_Availability = CTowerTileTexts::eAvailable;
        const bool farmer = std::string(name) == "RazeviFarmer" || std::string(name) == "DodaRerozo";
        const int price = farmer ? 0 : GetTowerPrice(type);
        tile->UpdateCost(price);
        // A type our content does not define has no price to show and nothing to place.
        if (price < 0)
            tile->m_Availability = CTowerTileTexts::eHidden;
        m_pTowerList->AddItem(std::make_unique<CSandboxTowerItem>(tile));
    }
}

void CSandboxHud::CreateSandboxQuibs(CBasePositionableObject* parent)
{
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kSandboxPanelFont) : nullptr;
    CQuibFactory* quibs = m_pGamePointers != nullptr ? m_pGamePointers->m_pQuibFactory : nullptr;

    // 1. A one-quib set and its button for every quib type but the test one, five to a row.
    int cell = 0;
    for (uint32_t bit = 0; quibs != nullptr && bit < 32; ++bit)
    {
        const uint32_t flag = 1u << bit;
        const std::string name = quibs->FlagToString(CQuibFactory::eCategory_QuibType, flag);
        // The table ends where names stop.
        if (name.empty() || name == "INVALID")
            break;
        if (name == "TestQuib")
            continue;
        auto set = std::make_unique<SQuibSetInfo>();
        set->QuibType = flag;
        set->Quantity = 1;
        auto* button = parent->AddChild(
            std::make_unique<CQuibButton>(m_pInput, "QuibSet", m_pTextureManager, set.get(), quibs, font, font));
        button->SetXY(30.0f + kSandboxQuibSpacing * static_cast<float>(cell % kSandboxQuibColumns),
                      26.0f + kSandboxQuibSpacing * static_cast<float>(cell / kSandboxQuibColumns));
        for (const eButtonMode mode :
             {BUTTON_MODE_CLICK, BUTTON_MODE_HELD_INSIDE, BUTTON_MODE_RELEASED_INSIDE, BUTTON_MODE_DRAGGED_OUT})
            button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, mode, this});
        button->m_uAvailability = 0;
        FitSandboxQuibPreview(*button);
        button->Unlock();
        button->HideCostAndCount();
        OfferSandboxButton(button, false);
        m_QuibButtons.push_back(button);
        m_QuibSets.push_back(std::move(set));
        ++cell;
    }

    // 2.-3. The toggles, with their labels above them.
    auto toggle = [&](const char* name, float x)
    {
        auto* made = parent->AddChild(std::make_unique<CToggleButton>(m_pInput, name, m_pTextureManager, font, 0));
        made->SetXY(x, -20.0f);
        made->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        made->Unlock();
        OfferSandboxButton(made, false);
        auto* label = made->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 0.0f), font, name));
        label->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        label->RefreshVertices();
        // The two toggles stand 42 points apart: wider labels would run into each other.
        if (label->GetW() > kSandboxToggleLabelRoom)
            label->SetScale(kSandboxToggleLabelRoom / label->GetW(), kSandboxToggleLabelRoom / label->GetW());
        label->SetY(MATHS::roundf(-made->GetH() * made->GetScale().y * 0.5f - label->GetH() * 0.5f - 2.0f));
        label->SetColour(g_UIGreenText, 0);
        return made;
    };
    m_pCamoToggle = toggle("Camo", 30.0f);
    m_pRegrowToggle = toggle("Regen", 72.0f);

    // 4. The round field: a small inset holding the round, a hit area over it.
    CNineSlice* field = UIHelpers::CreateInset(CVec2(134.0f, -20.0f), CVec2(112.0f, 32.0f), m_pTextureManager,
                                               kSandboxPopUpSheet, "recess_blue");
    field->SetScale(0.5f, 0.5f);
    parent->AddChild(field);
    m_pRoundEditButton = field->AddChild(
        std::make_unique<CColouredButton>(m_pInput, "Text_Edit", CVec2(0.0f, 0.0f), CVec2(112.0f, 32.0f), false));
    m_pRoundEditButton->SetColour(200, 200, 200, 0, COLOURED_CORNER_ALL);
    m_pRoundEditButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pRoundEditButton->SetDisabled(true);
    std::shared_ptr<CFont> roundFont =
        m_pFontManager != nullptr ? m_pFontManager->GetFont("vudadure_24_black_stroke") : nullptr;
    m_pRoundText = field->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 0.0f), roundFont, m_sRoundString));
    m_pRoundText->SetScale(2.2f, 2.2f);
    m_pRoundCaption =
        m_pRoundEditButton->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, -32.0f), font, "Set Round:"));
    m_pRoundCaption->SetScale(1.8f, 1.8f);

    // 5. The start button.
    SSpriteInfo* roundFrame = m_pTextureManager != nullptr
                                  ? m_pTextureManager->GetSpriteInfoPtr(kSandboxPopUpSheet, "round_button")
                                  : nullptr;
    m_pStartRoundButton = parent->AddChild(
        std::make_unique<CSpriteButton>(m_pInput, "Start_Sandbox_Round", CVec2(184.0f, -22.0f), roundFrame, false));
    m_pStartRoundButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pStartRoundButton->SetScale(0.6f, 0.6f);
    for (const char* part : {"play_icon", "button_tab_shine"})
    {
        SSpriteInfo* info =
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSandboxPopUpSheet, part) : nullptr;
        m_pStartRoundButton->AddChild(
            std::make_unique<CSprite>(CVec2(std::string(part) == "play_icon" ? 2.0f : 0.0f, 0.0f), info, false));
    }
    OfferSandboxButton(m_pStartRoundButton, false);
}

void CSandboxHud::CreatePowerUI(CBasePositionableObject* parent)
{
    const CVec2 size(parent->GetW(), parent->GetH());
    constexpr float s = 38.0f;
    constexpr int shown = 4;

    // 1.-2. The filter button with its caption beside it.
    auto frame = [this](const char* sheet, const char* name)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr; };
    m_pPowerFilterButton = parent->AddChild(std::make_unique<CSpriteChangeButton>(
        m_pInput, "PowerFilter", CVec2(0.0f, -42.0f), frame("shared_sheet", "leaderboard_button"),
        frame("shared_sheet", "leaderboard_button_pressed"), frame("shared_sheet", "leaderboard_button_selected"),
        "TAP", false));
    m_pPowerFilterButton->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pPowerFilterButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    std::shared_ptr<CFont> font =
        m_pFontManager != nullptr ? m_pFontManager->GetFont("vudadure_30_yellow_grey_stroke") : nullptr;
    m_pFilterText = m_pPowerFilterButton->AddChild(std::make_unique<CTextObject>(
        CVec2(m_pPowerFilterButton->GetW() * m_pPowerFilterButton->GetScale().x, 0.0f), font, "FILTER:\n"));
    m_pFilterText->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_pFilterText->SetScale(0.85f, 0.85f);

    // 3. The list: one row, four buttons showing.
    m_pPowerUIList = parent->AddChild(std::make_unique<CUIList>(this, CVec2(24.0f, 4.0f), CVec2(shown * s, s)));
    m_pPowerUIList->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pPowerUIList->m_bVertical = false;
    m_pPowerUIList->m_iMaxRows = 1;
    m_pPowerUIList->m_vCellSize = CVec2(s + 4.0f, s);
    m_pPowerUIList->SetScissor(true, CVec2(0.0f, 0.0f), CVec2(shown * (s + 4.0f), s));
    m_pPowerScroller = std::make_shared<CUIListController_Scroller>(this, true, false);
    m_pPowerScroller->SetRestrictScrollMode(CUIListController_Scroller::RESTRICT_SCROLL_VIEW, CVec2(0.0f, 0.0f),
                                            CVec2(s * 0.5f, 0.0f));
    m_pPowerScroller->m_bSnapToCells = true;
    m_pPowerUIList->AddController(m_pPowerScroller);

    // 4. The page buttons.
    SSpriteInfo* up = frame(kSandboxHudSheet, "up_arrow");
    SSpriteInfo* down = frame(kSandboxHudSheet, "down_arrow");
    const CVec2 arrow = up != nullptr ? CVec2(up->fW, up->fH) : CVec2(20.0f, 20.0f);
    auto page = [&](const char* name, float x, SSpriteInfo* sprite, float spriteX, unsigned char red)
    {
        auto* button =
            parent->AddChild(std::make_unique<CColouredButton>(m_pInput, name, CVec2(x, size.y * 0.5f), arrow, false));
        button->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        button->SetColour(red, red == 0 ? 200 : 0, 0, 0, COLOURED_CORNER_ALL);
        button->SetScale(0.75f, 0.75f);
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        auto* turned = button->AddChild(std::make_unique<CSprite>(CVec2(spriteX, 0.0f), sprite, false));
        turned->SetAngle(90.0f);
    };
    page("PowersRight", size.x - arrow.x + 6.0f, up, arrow.x * 0.5f - 2.0f, 0);
    page("PowersLeft", 0.0f, down, arrow.x * 0.5f + 2.0f, 200);

    // 5.
    RefreshPowerButtons();
}

void CSandboxHud::UpdateFilterText()
{
    if (m_pFilterText == nullptr)
        return;
    std::string name;
    CPowerFactory* powers = m_pGamePointers != nullptr ? m_pGamePointers->m_pPowerFactory : nullptr;
    if (powers != nullptr)
        name = powers->FlagToString(CPowerFactory::eCategory_Category, m_PowerCategory);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    m_pFilterText->SetText("FILTER:\n" + name);
    m_pFilterText->RefreshVertices();
}

void CSandboxHud::PagePowers(bool right)
{
    if (m_pPowerScroller == nullptr)
        return;
    const float step = 38.0f + 2.0f;
    m_pPowerScroller->SetAutoScrollTarget(m_pPowerScroller->GetScroll() + CVec2(right ? -step : step, 0.0f), true,
                                          -1.0f);
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
}

void CSandboxHud::PageAbilities(bool right)
{
    if (m_pAbilityScroller == nullptr)
        return;
    m_pAbilityScroller->SetAutoScrollTarget(
        m_pAbilityScroller->GetScroll() + CVec2(right ? -kAbilityItemSize : kAbilityItemSize, 0.0f), true, -1.0f);
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
}

// ---------------------------------------------------------------------------------------------
// Views

void CSandboxHud::ShowQuibView(bool quibs)
{
    m_bQuibView = quibs;
    ShowSandboxPart(m_pTowerInset, !quibs);
    ShowSandboxPart(m_pAbilityInset, !quibs);
    ShowSandboxPart(m_pQuibInset, quibs);
    OfferSandboxButton(m_pQuibsButton, !quibs);
    OfferSandboxButton(m_pTowersButton, quibs);
    for (CQuibButton* button : m_QuibButtons)
        OfferSandboxButton(button, quibs);
    if (!quibs)
        ReleaseQuibSet();
    if (m_pAbilityList != nullptr)
        m_pAbilityList->m_bEnabled = !quibs;
    OfferSandboxButton(m_pCamoToggle, quibs);
    OfferSandboxButton(m_pRegrowToggle, quibs);
    EnableSandboxButton(m_pRoundEditButton, quibs);
    OfferSandboxButton(m_pStartRoundButton, quibs);
    EnableSandboxButton(m_pTowersLeft, !quibs && m_pTowersLeftArrow != nullptr && m_pTowersLeftArrow->m_bVisible);
    EnableSandboxButton(m_pTowersRight, !quibs && m_pTowersRightArrow != nullptr && m_pTowersRightArrow->m_bVisible);
}

void CSandboxHud::PageTowers(bool right)
{
    ShowSandboxPart(m_pTowersLeftArrow, right);
    EnableSandboxButton(m_pTowersLeft, right);
    ShowSandboxPart(m_pTowersRightArrow, !right);
    EnableSandboxButton(m_pTowersRight, !right);
    if (m_pTowerScroller == nullptr || m_pTowerList == nullptr)
        return;
    m_pTowerScroller->SetScroll(CVec2(right ? -kTowerPageScroll : 0.0f, 0.0f));
    m_pTowerList->UpdateLayout();
}

// ---------------------------------------------------------------------------------------------
// Quibs

void CSandboxHud::PressQuibButton(CQuibButton* button, SButtonCB& cb)
{
    if (button == nullptr || button->GetSet() == nullptr)
        return;
    if (button->m_uAvailability != 0)
    {
        ReleaseQuibSet();
        return;
    }
    switch (cb.eMode)
    {
    case BUTTON_MODE_RELEASED_INSIDE:
    case BUTTON_MODE_DRAGGED_OUT:
        ReleaseQuibSet();
        break;
    case BUTTON_MODE_HELD_INSIDE:
        if (!IsAutoSending())
            HoldQuibSet(button->GetSet());
        break;
    default:
        SendQuibs(button->GetSet());
        break;
    }
}

void CSandboxHud::UpdateQuibs()
{
    const bool camo = m_pCamoToggle != nullptr && m_pCamoToggle->IsOn();
    const bool regrow = m_pRegrowToggle != nullptr && m_pRegrowToggle->IsOn();
    for (CQuibButton* button : m_QuibButtons)
    {
        CQuib* quib = button->GetQuib();
        // The heavy types show as they are.
        if (quib == nullptr || button->GetSet() == nullptr || button->GetSet()->QuibType > 4095)
            continue;
        if (camo)
            quib->AddStatusEffect(new CCamoStatusEffect(), false);
        else
            quib->RemoveStatusEffect(1024);
        if (regrow)
            quib->AddStatusEffect(new CRegenStatusEffect(), false);
        else
            quib->RemoveStatusEffect(512);
    }
}

// ---------------------------------------------------------------------------------------------
// Towers

void CSandboxHud::UIListClick(CUIList* list, int index)
{
    if (list != m_pTowerList || index < 0)
        return;
    // A click while placing ends the running placement first.
    if (m_bPlacing)
    {
        auto* placement = dynamic_cast<CTowerPlacementScreen*>(FindScreen("TowerPlacementScreen"));
        if (placement != nullptr && placement->GetState() != SCREEN_RUNNING)
            return;
        if (placement != nullptr)
            placement->CancelPlacement();
        m_bPlacing = false;
    }
    auto* item = dynamic_cast<CSandboxTowerItem*>(list->GetItem(index));
    if (item != nullptr && m_pInput != nullptr && m_pInput->PrimaryInputIsMouse())
        StartPlacement(item->GetTile(), true);
}

void CSandboxHud::UIListDraggedOffItem(CUIList* list, int index)
{
    if (list != m_pTowerList || index < 0 || m_bPlacing)
        return;
    auto* item = dynamic_cast<CSandboxTowerItem*>(list->GetItem(index));
    if (item != nullptr && item->GetTile() != nullptr && item->GetTile()->m_Availability == CTowerTileTexts::eAvailable)
        StartPlacement(item->GetTile(), false);
}

void CSandboxHud::StartPlacement(CTowerSelectionButtons* tile, bool followMouse)
{
    if (tile == nullptr || m_pGamePointers == nullptr)
        return;
    // 1.-3. A running placement, the HUD's quit prompt and an open tower menu make way.
    auto* running = dynamic_cast<CTowerPlacementScreen*>(FindScreen("TowerPlacementScreen"));
    if (running != nullptr && running->GetState() == SCREEN_RUNNING)
        running->CancelPlacement();
    if (m_Data.gameHud != nullptr)
        m_Data.gameHud->HideQuitIfVisible();
    if (CBaseScreen* menu = FindScreen("TowerUpgradeScreen"))
    {
        if (menu->GetParent() != nullptr)
            menu->GetParent()->Unload(menu);
    }

    // 4. What to place, where the pointer is.
    STowerPlacementData data;
    if (m_pGamePointers->m_pTowerFactory != nullptr)
        data.towerName =
            m_pGamePointers->m_pTowerFactory->FlagToString(CTowerFactory::eCategory_TowerType, tile->m_TowerType);
    if (m_pInput != nullptr)
    {
        const bool hovering = m_pInput->IsTouch(0, TOUCHSTATE_HOVER);
        data.pointerPosition = m_pInput->GetPosition(0, hovering ? TOUCHTYPE_HOVER : TOUCHTYPE_CURRENT);
    }
    data.followMouse = followMouse;
    data.trashSide = 1;
    data.side = 1;

    // 5.-6. On the in-game screen, under the HUD.
    CBaseScreen* game = FindScreen("GameScreen");
    CQuibsBaseScreen* placement =
        GetScreenForParadigm("TowerPlacementScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (game == nullptr || placement == nullptr)
    {
        LOG_ERROR("SandboxHud: no GameScreen to place \"%s\" on", data.towerName.c_str());
        delete placement;
        return;
    }
    // Placing is set before the load: a placement refused while it loads reports its end at once,
    // and that report must clear the flag, or every later drag would be ignored.
    m_bPlacing = true;
    game->LoadWithData(placement, data, kSandboxPlacementDepth, {});
}

void CSandboxHud::HandleEvent(CTowerPlacementDone* event, bool& /*handled*/)
{
    if (!m_bPlacing || event == nullptr || (event->m_bPlaced && event->m_bKeepPlacing))
        return;
    // The placed tower may bring an ability.
    RefreshAbilityButtons();
    m_bPlacing = false;

    // After a mouse drop, the tower menu on the new tower.
    CBaseTower* tower = event->m_pTower;
    if (m_pInput == nullptr || !m_pInput->PrimaryInputIsMouse() || !event->m_bPlaced || tower == nullptr ||
        !tower_placement::is_ordinary_selectable_tower(*tower))
        return;
    CBaseScreen* hud = FindScreen("GameHudScreen");
    if (hud == nullptr)
        return;
    tower->SetSelected(true);
    m_pInput->ResetInput();
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    CQuibsBaseScreen* menu = GetScreenForParadigm("TowerUpgradeMenu", paradigm, m_pGamePointers);
    if (menu == nullptr)
        return;
    STowerUpgradeData data;
    data.tower = tower;
    hud->LoadWithData(menu, data,
                      paradigm == UIParadigm_Tablet ? kSandboxTabletTowerMenuDepth : kSandboxPhoneTowerMenuDepth, {});
}
