// The create wizard's three pages: the settings page with its option rows, tick boxes, sliders,
// club rules and popups; the map page with a slot per round; the tower page with its grid; and
// the moving of every widget to and from the rules.
#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Collision/AABoundingBox2D.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/RadioButtons.h"
#include "Game/Objects/UserInterface/RuleListItem.h"
#include "Game/Objects/UserInterface/SliderControl.h"
#include "Game/Objects/UserInterface/StatefulButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentAdvancedSettingsScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentRuleInfoPopup.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_BaseSetup.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSetupRules.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentTexts.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/TournamentSettings.h"

namespace
{
const CVec2 c_vec2OuterMargins(10.0f, 10.0f);
const CVec2 c_vec2PowersSize(140.0f, 50.0f);
constexpr float kSetupPanelWidth = 470.0f;
constexpr float kSetupPanelHeight = 250.0f;
constexpr float kRowHeight = 33.0f;
constexpr float kRowPitch = 36.0f;
constexpr const char* kFont30 = "vudadure_30_yellow_grey_stroke";
// Our stroke font runs wider than the rows were drawn for: labels and captions are set smaller.
constexpr float kRowTextScale = 0.6f;
constexpr const char* kFont24 = "vudadure_24";
constexpr const char* kFont24Black = "vudadure_24_black_stroke";

const char* const RULE_IDS_DEFAULT[] = {"Speed", "Bananza", "RandomTrio", "MegaBoosts", "PlayWithFire"};
const char* const RULE_IDS_CARDBATTLE[] = {"Speed", "Bananza", "RandomCards", "MegaBoosts", "PlayWithFire"};
constexpr size_t kRuleCount = 5;
// More club rules than this are never combined.
constexpr size_t kMaxClubRules = 3;
constexpr const char* kClubRulesFeature = "Tournaments_ClubRules";

// A line of an info popup's notes. The font is white and the popup's paper light: its lines are
// set in ink.
void AddNoteText(CBasePositionableObject* content, const std::shared_ptr<CFont>& font, const std::string& text,
                 CVec2 at, float wrap, SPRITE_ALIGNMENT alignX)
{
    auto* line = content->AddChild(std::make_unique<CTextObject>(at, font, text));
    line->SetWrap(wrap, true);
    line->SetAlignmentX(alignX);
    line->SetColour(CRGBA(72, 46, 22, 255), 0);
    line->RefreshVertices();
}

// The info buttons' popups: title and body texts, and the popup's size.
struct SRuleInfo
{
    const char* button;
    uint32_t title;
    uint32_t body;
    CVec2 size;
};
const SRuleInfo kRuleInfos[] = {
    {"RoundLimitInfo", 271, 272, CVec2(300.0f, 150.0f)}, {"InitialLivesInfo", 273, 274, CVec2(300.0f, 196.0f)},
    {"HostOnlyInfo", 277, 278, CVec2(300.0f, 124.0f)},   {"BestOfInfo", 279, 280, CVec2(300.0f, 124.0f)},
    {"PowersInfo", 281, 282, CVec2(300.0f, 124.0f)},
};

constexpr const char* kMapArrowPrefix = "map_stage_";
} // namespace

// ---------------------------------------------------------------------------------------------
// Building a page

void CTournamentScreen_BaseSetup::InitForSetupStage(int32_t stage)
{
    const std::string caption = Tournament::ForwardCaption(stage, m_Rules.gameMode);
    if (caption.empty())
    {
        LOG_ERROR("Unhandled tournament setup stage: '%d'", stage);
        RestoreSettings();
        return;
    }
    if (m_pContainer != nullptr)
        m_pContainer->SetForwardButton("Assets/JSON/UILayout/", "ok_button_right.json", caption);
    if (stage == Tournament::Setup_Settings)
        BuildSettingsPage();
    else if (stage == Tournament::Setup_MapSelect)
        BuildMapSelectPage();
    else
        BuildRestrictTowersPage();
    RestoreSettings();
}

CTextObject* CTournamentScreen_BaseSetup::AddTitle(const std::string& title)
{
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kFont30) : nullptr;
    auto* text =
        m_pPanel->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 4.0f - kSetupPanelHeight * 0.5f), font, title));
    text->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    text->RefreshVertices();
    return text;
}

CNineSlice* CTournamentScreen_BaseSetup::AddRowInset(CVec2 position, CVec2 size)
{
    const CVec2 topLeft(c_vec2OuterMargins.x - kSetupPanelWidth * 0.5f + position.x,
                        position.y - kSetupPanelHeight * 0.5f);
    CNineSlice* inset = UIHelpers::CreateInset(topLeft, size, m_pTextureManager, "lobby_screen", "recess_light_blue");
    inset->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pPanel->AddChild(inset);
    return inset;
}

void CTournamentScreen_BaseSetup::AddInfoButton(CBasePositionableObject* parent, CTextObject* label,
                                                const std::string& name, bool labelOnTop, float rowHeight)
{
    SSpriteInfo* frame =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "white_info_icon") : nullptr;
    auto* button = parent->AddChild(std::make_unique<CSpriteButton>(m_pInput, name, CVec2(0.0f, 0.0f), frame, true));
    // A text's width already carries its scale.
    const float labelEnd = label->GetX() + label->GetW();
    button->SetXY(labelEnd + 10.0f + button->GetW() * 0.5f,
                  labelOnTop ? button->GetH() * 0.5f + 4.0f : rowHeight * 0.5f);
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
}

CRadioButtons* CTournamentScreen_BaseSetup::SetupRadioOption(
    const std::string& label, const std::vector<std::pair<std::string, std::string>>& options,
    const std::shared_ptr<CFont>& font, CVec2 position, float height, float widthAdjust, CVec2 spacing,
    const std::string& infoButtonName, bool labelOnTop)
{
    // 1. The inset of the row.
    CNineSlice* inset =
        AddRowInset(position, CVec2(kSetupPanelWidth - 2.0f * c_vec2OuterMargins.x + widthAdjust, height));
    // 2. The label.
    auto* text = inset->AddChild(
        std::make_unique<CTextObject>(CVec2(10.0f, labelOnTop ? 4.0f : height * 0.5f - 4.0f), font, label));
    text->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, labelOnTop ? SPRITE_ALIGNMENT_TOP : SPRITE_ALIGNMENT_CENTRE);
    text->SetScale(kRowTextScale, kRowTextScale);
    text->RefreshVertices();
    // 3. Its info button.
    if (!infoButtonName.empty())
        AddInfoButton(inset, text, infoButtonName, labelOnTop, height);
    // 4. The group.
    auto frame = [this](const char* name)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", name) : nullptr; };
    SSpriteInfo* normal = frame("radio_button_large");
    auto* group = inset->AddChild(
        std::make_unique<CRadioButtons>(m_pInput, normal, frame("radio_button_fill_large"), false, this));
    group->SetSpacing(spacing);
    const float optionWidth = normal != nullptr ? normal->fW : 0.0f;
    const float optionHeight = normal != nullptr ? normal->fH : 0.0f;
    if (labelOnTop)
        group->SetXY(optionWidth * 0.5f + 10.0f, height - optionHeight * 0.5f - 4.0f);
    else
        group->SetXY(135.0f, height * 0.5f);
    m_RadioGroups.push_back(group);
    // 5. The options, each with its caption inside its hit box.
    for (const auto& [id, caption] : options)
    {
        CStatefulButton* option = group->AddButton(id);
        if (option == nullptr)
            continue;
        const float w = option->GetW() * option->GetScale().x * 0.5f;
        const float h = option->GetH() * option->GetScale().y * 0.5f;
        option->SetBoundingGeometry(
            new AABoundingBox2D(CVec2(-(w + 5.0f), -(h + 5.0f)), CVec2(spacing.x - 20.0f + w, h + 5.0f)));
        auto* text2 = option->AddChild(std::make_unique<CTextObject>(CVec2(w + 4.0f, -4.0f), font, caption));
        text2->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        text2->SetScale(kRowTextScale, kRowTextScale);
        text2->RefreshVertices();
    }
    return group;
}

CPoppingObject* CTournamentScreen_BaseSetup::AddCheckbox(CBasePositionableObject* inset, const std::string& name,
                                                         CVec2 position, const std::shared_ptr<CFont>& font)
{
    auto frame = [this](const char* sheet, const char* cell)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, cell) : nullptr; };
    // An invisible button whose hit box reaches past the box over its caption.
    auto* button =
        inset->AddChild(std::make_unique<CColouredButton>(m_pInput, name, position, CVec2(33.0f, 33.0f), false));
    button->SetColour(0, 0, 0, 0, COLOURED_CORNER_ALL);
    button->SetBoundingGeometry(new AABoundingBox2D(CVec2(-16.5f, -16.5f), CVec2(16.5f + 20.0f, 16.5f)));
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    auto* box =
        button->AddChild(std::make_unique<CSprite>(CVec2(0.0f, 1.0f), frame("lobby_screen", "checkbox"), false));
    box->SetScale(0.8f, 0.8f);
    auto* tick = box->AddChild(
        std::make_unique<CPoppingObject>(m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr,
                                         POPPED_OUT, TRANSITION_BACK_OUT, TRANSITION_QUAD_OUT, 0.05f));
    tick->AddChild(std::make_unique<CSprite>(CVec2(0.0f, -5.0f), frame("shared_sheet", "on_icon_shared"), false));
    auto* caption = button->AddChild(std::make_unique<CTextObject>(CVec2(20.0f, -4.0f), font, "ON"));
    caption->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    caption->SetScale(kRowTextScale, kRowTextScale);
    caption->RefreshVertices();
    return tick;
}

CSliderControl* CTournamentScreen_BaseSetup::AddSliderRow(const std::string& label, float top, uint32_t minimum,
                                                          uint32_t maximum, const std::string& infoButtonName,
                                                          const std::shared_ptr<CFont>& font)
{
    CNineSlice* inset =
        AddRowInset(CVec2(0.0f, top), CVec2(kSetupPanelWidth - 2.0f * c_vec2OuterMargins.x, kRowHeight));
    auto frame = [this](const char* name)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", name) : nullptr; };
    auto* slider = inset->AddChild(
        std::make_unique<CSliderControl>(m_pInput, CVec2(267.0f, kRowHeight * 0.5f), frame("slider_bar"),
                                         frame("towers_store_button_blank"), CVec2(10.0f, 10.0f), 3.0f));
    slider->GetThumb()->SetScale(0.5f, 0.5f);
    // One step per value; a served range upside down is taken as one value.
    const uint32_t top2 = std::max(minimum, maximum);
    slider->SetSliderValues(static_cast<float>(minimum), static_cast<float>(top2), top2 - minimum + 1);
    auto* value =
        slider->AddChild(std::make_unique<CTextObject>(CVec2(slider->GetW() * 0.5f + 20.0f, -5.0f), font, ""));
    value->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    value->SetScale(kRowTextScale, kRowTextScale);
    slider->SetValueText(value);
    auto* text = inset->AddChild(std::make_unique<CTextObject>(CVec2(10.0f, kRowHeight * 0.5f - 4.0f), font, label));
    text->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    text->SetScale(kRowTextScale, kRowTextScale);
    text->RefreshVertices();
    AddInfoButton(inset, text, infoButtonName, false, kRowHeight);
    return slider;
}

void CTournamentScreen_BaseSetup::BuildSettingsPage()
{
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kFont30) : nullptr;
    const float innerWidth = kSetupPanelWidth - 2.0f * c_vec2OuterMargins.x;
    float top = c_vec2OuterMargins.y;
    // 1. Players, and best of 3 beside them.
    m_pPlayersGroup = SetupRadioOption("PLAYERS:", {{"4", "4"}, {"8", "8"}, {"16", "16"}}, font, CVec2(0.0f, top),
                                       kRowHeight, -188.0f, CVec2(44.0f, 0.0f), "", false);
    {
        const float start = innerWidth - 188.0f + 3.0f;
        CNineSlice* inset = AddRowInset(CVec2(start, top), CVec2(185.0f, kRowHeight));
        auto* label =
            inset->AddChild(std::make_unique<CTextObject>(CVec2(10.0f, kRowHeight * 0.5f - 4.0f), font, "BEST OF 3:"));
        label->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        label->SetScale(kRowTextScale, kRowTextScale);
        label->RefreshVertices();
        AddInfoButton(inset, label, "BestOfInfo", false, kRowHeight);
        m_pBestOfTick = AddCheckbox(inset, "best_of_3", CVec2(143.0f, 16.5f), font);
    }
    // 2. Game type.
    top += kRowPitch;
    m_pGameTypeGroup =
        SetupRadioOption("GAME TYPE:", {{"assault", "ASSAULT"}, {"defense", "DEFENSE"}, {"cards", "CARDS"}}, font,
                         CVec2(0.0f, top), kRowHeight, 0.0f, CVec2(88.0f, 0.0f), "", false);
    // 3. Private or public, and host only beside it.
    top += kRowPitch;
    m_pTournamentGroup = SetupRadioOption("TOURNAMENT:", {{"private", "PRIVATE"}, {"public", "PUBLIC"}}, font,
                                          CVec2(0.0f, top), kRowHeight, -150.0f, CVec2(88.0f, 0.0f), "", false);
    {
        const float start = innerWidth - 150.0f + 3.0f;
        CNineSlice* inset = AddRowInset(CVec2(start, top), CVec2(147.0f, kRowHeight));
        auto* label =
            inset->AddChild(std::make_unique<CTextObject>(CVec2(10.0f, kRowHeight * 0.5f - 4.0f), font, "HOST:"));
        label->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        label->SetScale(kRowTextScale, kRowTextScale);
        label->RefreshVertices();
        AddInfoButton(inset, label, "HostOnlyInfo", false, kRowHeight);
        m_pHostTick = AddCheckbox(inset, "host_only", CVec2(105.0f, 16.5f), font);
    }
    // 4. and 5. The sliders.
    top += kRowPitch;
    m_pRoundLimitSlider = AddSliderRow("ROUND LIMIT:", top, Tournament::Settings::uMapRoundLimitMin,
                                       Tournament::Settings::uMapRoundLimitMax, "RoundLimitInfo", font);
    top += kRowPitch;
    m_pLivesSlider = AddSliderRow("LIVES:", top, Tournament::Settings::uInitialLivesMin,
                                  Tournament::Settings::uInitialLivesMax, "InitialLivesInfo", font);
    // 6. Club rules, and the powers block beside them.
    top += kRowPitch;
    {
        CNineSlice* inset = AddRowInset(CVec2(0.0f, top), CVec2(kSetupPanelWidth - c_vec2OuterMargins.x * 0.5f -
                                                                    c_vec2PowersSize.x - 2.0f * c_vec2OuterMargins.x,
                                                                c_vec2PowersSize.y));
        auto* label = inset->AddChild(std::make_unique<CTextObject>(CVec2(10.0f, 4.0f), font, "CLUB RULES:"));
        label->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        label->SetScale(kRowTextScale, kRowTextScale);
        label->RefreshVertices();
        AddInfoButton(inset, label, "ClubRulesInfo", true, c_vec2PowersSize.y);
        // The five rules in one row under the label.
        m_pRulesList =
            inset->AddChild(std::make_unique<CUIList>(m_pGamePointers, CVec2(20.0f, 14.0f), CVec2(300.0f, 40.0f)));
        m_pRulesList->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        m_pRulesList->m_vCellSize = CVec2(60.0f, 40.0f);
        m_pRulesList->m_iMaxColumns = static_cast<int>(kRuleCount);
    }
    m_pPowersGroup =
        SetupRadioOption("POWERS:", {{"on", "ON"}, {"off", "OFF"}}, font,
                         CVec2(kSetupPanelWidth - c_vec2PowersSize.x - c_vec2OuterMargins.x, top), c_vec2PowersSize.y,
                         -(kSetupPanelWidth - c_vec2PowersSize.x), CVec2(50.0f, 0.0f), "PowersInfo", true);
    // 7. Advanced settings, below the panel.
    SSpriteInfo* frame = m_pTextureManager != nullptr
                             ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "leaderboard_button")
                             : nullptr;
    auto* advanced = m_pPanel->AddChild(
        std::make_unique<CSpriteButton>(m_pInput, "advanced_settings", CVec2(0.0f, 0.0f), frame, true));
    advanced->SetXY(0.0f, std::round(kSetupPanelHeight * 0.5f + advanced->GetH() * 0.5f + 4.0f));
    advanced->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    auto* caption = advanced->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, -3.0f), font, "ADVANCED\nSETTINGS"));
    caption->SetScale(0.8f, 0.8f);
    caption->RefreshVertices();
}

// ---------------------------------------------------------------------------------------------
// Buttons

void CTournamentScreen_BaseSetup::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button == nullptr || cb.eMode != BUTTON_MODE_CLICK)
        return;
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
    m_sLastButton = button->GetName();
    if (auto* flashing = dynamic_cast<CFlashingButton*>(button))
    {
        m_pDeferredButton = flashing;
        return;
    }
    HandleButton(button);
}

void CTournamentScreen_BaseSetup::HandleButton(CBaseButton* button)
{
    if (button == nullptr || m_bCreationOff || IsCreating())
        return;
    const std::string& name = button->GetName();
    if (name == "Back")
    {
        HideSubScreen(true);
        return;
    }
    // The settings page.
    if (name == "best_of_3")
    {
        m_Rules.mapsPerGame = m_Rules.mapsPerGame == 1 ? 3 : 1;
        if (m_pBestOfTick != nullptr)
            m_Rules.mapsPerGame == 3 ? m_pBestOfTick->PopIn() : m_pBestOfTick->PopOut();
        return;
    }
    if (name == "host_only")
    {
        m_Rules.creatorIsPlayer = !m_Rules.creatorIsPlayer;
        if (m_pHostTick != nullptr)
            m_Rules.creatorIsPlayer ? m_pHostTick->PopOut() : m_pHostTick->PopIn();
        return;
    }
    if (name == "assault" || name == "defense" || name == "cards")
    {
        SetupRulesForGameMode(name);
        return;
    }
    if (name == "advanced_settings")
    {
        OpenAdvancedSettings();
        return;
    }
    if (name == "ClubRulesInfo")
    {
        OpenClubRulesInfo();
        return;
    }
    for (const SRuleInfo& info : kRuleInfos)
    {
        if (name == info.button)
        {
            OpenRuleInfo(name);
            return;
        }
    }
    if (name.find("Rules_") != std::string::npos)
    {
        HandleRuleButton(button);
        return;
    }
    // The map and tower pages.
    if (name == "random_maps")
    {
        const int32_t rounds = Tournament::SetupRounds(m_Rules.maxPlayers);
        if (Tournament::RandomiseMaps(m_Rules.maps, m_MapPool, rounds))
            RefreshMaps();
        return;
    }
    if (name.rfind(kMapArrowPrefix, 0) == 0)
    {
        HandleMapArrow(name);
        return;
    }
    if (name.rfind("Tower_", 0) == 0)
        HandleTowerButton(button);
}

// ---------------------------------------------------------------------------------------------
// Popups

void CTournamentScreen_BaseSetup::OpenAdvancedSettings()
{
    CQuibsBaseScreen* popup = GetScreenForParadigm("TournamentAdvancedSettingsScreen",
                                                   CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (popup == nullptr)
        return;
    TournamentAdvancedSettingsScreenData data;
    data.powersEnabled = m_pPowersGroup != nullptr && m_pPowersGroup->GetSelectedID() == "on";
    data.boostsOnly = m_Rules.boostsOnly;
    data.powerGlobalCooldown = m_Rules.powerGlobalCooldown;
    data.fourthTower = m_Rules.fourthTower;
    CBaseScreen* parent = m_pScreenManager != nullptr ? static_cast<CBaseScreen*>(m_pScreenManager) : GetParent();
    (parent != nullptr ? parent : this)->LoadWithData(popup, data, -10.0f, 0);
}

void CTournamentScreen_BaseSetup::HandleEvent(TournamentAdvancedSettingsChangedEvent* event)
{
    if (event == nullptr)
        return;
    m_Rules.boostsOnly = event->boostsOnly;
    m_Rules.powerGlobalCooldown = event->powerGlobalCooldown;
    m_Rules.fourthTower = event->fourthTower;
}

void CTournamentScreen_BaseSetup::LoadRuleInfoPopup(const std::string& title, CBasePositionableObject* content,
                                                    CVec2 size)
{
    CQuibsBaseScreen* screen =
        GetScreenForParadigm("TournamentRuleInfoPopup", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    auto* popup = dynamic_cast<TournamentRuleInfoPopup*>(screen);
    if (popup == nullptr || m_pContainer == nullptr)
    {
        delete screen;
        content->DeleteChildren();
        delete content;
        return;
    }
    TournamentRuleInfoPopupData data;
    data.title = title;
    data.content = content;
    data.size = size;
    m_pContainer->LoadWithData(popup, data, -20.0f, 0);
}

void CTournamentScreen_BaseSetup::OpenRuleInfo(const std::string& name)
{
    for (const SRuleInfo& info : kRuleInfos)
    {
        if (name != info.button)
            continue;
        std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kFont24) : nullptr;
        auto* content = new CBasePositionableObject();
        AddNoteText(content, font, Tournament::ScreenText(m_pLoc, info.body), CVec2(0.0f, 0.0f), 270.0f,
                    SPRITE_ALIGNMENT_CENTRE);
        LoadRuleInfoPopup(Tournament::ScreenText(m_pLoc, info.title), content, info.size);
        return;
    }
}

void CTournamentScreen_BaseSetup::OpenClubRulesInfo()
{
    const std::string text = Tournament::ScreenText(m_pLoc, 276);
    // 1. The {sheet:frame} tags, in order.
    std::vector<std::pair<size_t, size_t>> tags;
    for (size_t from = 0;;)
    {
        const size_t open = text.find('{', from);
        const size_t close = text.find('}', from);
        if (open == std::string::npos || close == std::string::npos || close < open)
            break;
        tags.emplace_back(open, close);
        from = close + 1;
    }
    // 2. An icon and its description per tag.
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kFont24) : nullptr;
    auto* content = new CBasePositionableObject();
    float y = 40.0f;
    for (size_t k = 0; k < tags.size(); ++k)
    {
        const auto [open, close] = tags[k];
        const std::string tag = text.substr(open + 1, close - open - 1);
        const size_t colon = tag.find(':');
        const std::string sheet = colon == std::string::npos ? std::string() : tag.substr(0, colon);
        const std::string frame = colon == std::string::npos ? tag : tag.substr(colon + 1);
        SSpriteInfo* info = m_pTextureManager != nullptr && !sheet.empty()
                                ? m_pTextureManager->GetSpriteInfoPtr(sheet, frame)
                                : nullptr;
        const float iconY = y - 130.0f - (frame == "rulesIcon_PlayWithFire" ? 10.0f : 0.0f);
        content->AddChild(std::make_unique<CSprite>(CVec2(-155.0f, iconY), info, false));
        // The description runs to the character before the next tag, or to the end.
        const size_t end = k + 1 < tags.size() ? tags[k + 1].first - 1 : text.size();
        const std::string description = end > close + 1 ? text.substr(close + 1, end - close - 1) : std::string();
        AddNoteText(content, font, description, CVec2(-125.0f, y - 130.0f), 300.0f, SPRITE_ALIGNMENT_LEFT);
        y += 220.0f / static_cast<float>(tags.size() + 1);
    }
    // 3. The popup.
    LoadRuleInfoPopup(Tournament::ScreenText(m_pLoc, 275), content, CVec2(400.0f, 260.0f));
}

// ---------------------------------------------------------------------------------------------
// Club rules

SRuleSetInfo* CTournamentScreen_BaseSetup::ValidateRules(const std::set<std::string>& rules) const
{
    CRuleSetDataList* ruleSets = m_pGamePointers != nullptr ? m_pGamePointers->m_pRuleSetDataList : nullptr;
    if (ruleSets == nullptr)
        return nullptr;
    if (rules.empty())
        return ruleSets->GetDefaultRules();
    return ruleSets->GetRulesetFromCombo(rules);
}

void CTournamentScreen_BaseSetup::SetupRulesList()
{
    if (m_pRulesList == nullptr)
        return;
    // 1. A new list.
    m_pRulesList->DeleteItems(true);
    // 2. The rules of the game type.
    const bool cards = m_pGameTypeGroup != nullptr && m_pGameTypeGroup->GetSelectedID() == "cards";
    const char* const* ids = cards ? RULE_IDS_CARDBATTLE : RULE_IDS_DEFAULT;
    // 3. An item per rule.
    CRuleSetDataList* ruleSets = m_pGamePointers != nullptr ? m_pGamePointers->m_pRuleSetDataList : nullptr;
    auto frame = [this](const std::string& sheet, const std::string& cell)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, cell) : nullptr; };
    for (size_t k = 0; k < kRuleCount; ++k)
    {
        // A rule the game has no rule set for shows the default icon, without an error a page.
        const SRuleSetInfo* info = ruleSets != nullptr ? ruleSets->GetInfo(std::string(ids[k]), false) : nullptr;
        if (info == nullptr && ruleSets != nullptr)
            info = ruleSets->GetInfo(std::string("Default"), false);
        auto* item = new CRuleListItem(
            m_pRulesList->m_vCellSize, ids[k], frame("rule_icons", info != nullptr ? info->DisplayIcon : std::string()),
            frame("shared_sheet", "on_icon_shared"), frame("lobby_screen", "checkbox"), m_pGamePointers, this);
        item->SetIconOrientationAndOffset(CRuleListItem::ICON_BESIDE, CVec2(0.0f, -5.0f));
        m_pRulesList->AddItem(item);
        item->SetScale(0.8f, 0.8f);
    }
    // 4. The selection starts again from the old one.
    const std::set<std::string> old = m_SelectedRules;
    m_SelectedRules.clear();
    m_pCurrentRuleSet = ruleSets != nullptr ? ruleSets->GetDefaultRules() : nullptr;
    // 5. The old rules this list has are ticked again.
    for (const std::string& id : old)
    {
        CRuleListItem* found = nullptr;
        for (CUIListItem* entry : m_pRulesList->GetItems())
        {
            auto* item = dynamic_cast<CRuleListItem*>(entry);
            if (item != nullptr && item->GetRuleName() == id)
                found = item;
        }
        if (found != nullptr)
        {
            found->Clicked();
            SetRule(id, true);
        }
        else
        {
            SetRule(id, false);
        }
    }
    RefreshRulesGrayState();
}

void CTournamentScreen_BaseSetup::SetupRulesForGameMode(const std::string& id)
{
    if (id == "assault" || id == "cards")
    {
        SetupRulesList();
        return;
    }
    if (id != "defense")
        return;
    // Defense takes no club rules.
    m_SelectedRules.clear();
    CRuleSetDataList* ruleSets = m_pGamePointers != nullptr ? m_pGamePointers->m_pRuleSetDataList : nullptr;
    m_pCurrentRuleSet = ruleSets != nullptr ? ruleSets->GetDefaultRules() : nullptr;
    SetupRulesList();
    if (m_pRulesList != nullptr)
    {
        for (CUIListItem* entry : m_pRulesList->GetItems())
        {
            auto* item = dynamic_cast<CRuleListItem*>(entry);
            if (item == nullptr)
                continue;
            if (item->IsChecked())
                item->Clicked();
            item->SetGrayed(true);
        }
    }
    m_Rules.isClubOnly = false;
    m_Rules.ruleSet = "Default";
}

void CTournamentScreen_BaseSetup::SetRule(const std::string& id, bool on)
{
    // 1. The selection with or without the rule.
    std::set<std::string> candidate = m_SelectedRules;
    if (on)
        candidate.insert(id);
    else
        candidate.erase(id);
    // 2.-3. Kept only when it makes another rule set.
    SRuleSetInfo* resolved = ValidateRules(candidate);
    if (resolved == nullptr || resolved == m_pCurrentRuleSet)
        return;
    m_SelectedRules = std::move(candidate);
    m_pCurrentRuleSet = resolved;
    RefreshRulesGrayState();
    m_Rules.isClubOnly = !m_SelectedRules.empty();
    m_Rules.ruleSet = resolved->name;
}

void CTournamentScreen_BaseSetup::RefreshRulesGrayState()
{
    if (m_pRulesList == nullptr)
        return;
    CRuleSetDataList* ruleSets = m_pGamePointers != nullptr ? m_pGamePointers->m_pRuleSetDataList : nullptr;
    for (CUIListItem* entry : m_pRulesList->GetItems())
    {
        auto* item = dynamic_cast<CRuleListItem*>(entry);
        if (item == nullptr)
            continue;
        std::set<std::string> candidate = m_SelectedRules;
        candidate.insert(item->GetRuleName());
        const bool none = ruleSets == nullptr || ruleSets->GetRulesetFromCombo(candidate) == nullptr;
        item->SetGrayed(none || candidate.size() > kMaxClubRules);
    }
}

void CTournamentScreen_BaseSetup::HandleRuleButton(CBaseButton* button)
{
    // 1. Not for a defense tournament, and only a rule's own button.
    if (m_pGameTypeGroup != nullptr && m_pGameTypeGroup->GetSelectedID() == "defense")
        return;
    CRuleListItem* item = nullptr;
    for (CUIListItem* entry : m_pRulesList != nullptr ? m_pRulesList->GetItems() : std::vector<CUIListItem*>())
    {
        auto* rule = dynamic_cast<CRuleListItem*>(entry);
        if (rule != nullptr && static_cast<CBaseButton*>(rule->GetButton()) == button)
            item = rule;
    }
    if (item == nullptr)
        return;
    // 2. The first time, the notice.
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr)
    {
        const auto seen = profile->NewFeatures.find(kClubRulesFeature);
        if (seen == profile->NewFeatures.end() || !seen->second)
        {
            OpenAlert(227, 228);
            profile->AddFeature(kClubRulesFeature, true);
            profile->Save(m_pFileIO, nullptr);
        }
    }
    // 3. A rule may always be unticked, and ticked while fewer than three are.
    if (item->IsChecked() || m_SelectedRules.size() < kMaxClubRules)
        item->Clicked();
    // 4. The selection follows when the combination has a rule set.
    SetRule(item->GetRuleName(), item->IsChecked());
}

void CTournamentScreen_BaseSetup::RestoreClubRules()
{
    if (m_pRulesList == nullptr)
        return;
    CRuleSetDataList* ruleSets = m_pGamePointers != nullptr ? m_pGamePointers->m_pRuleSetDataList : nullptr;
    // 1. The current rule set; a no-powers rule set holds no club rule.
    if (m_Rules.ruleSet.empty() || Tournament::IsNoPowersRuleSet(m_Rules.ruleSet))
    {
        m_pCurrentRuleSet = ruleSets != nullptr ? ruleSets->GetDefaultRules() : nullptr;
        if (m_Rules.ruleSet.empty())
            m_Rules.ruleSet = "Default";
    }
    else
    {
        m_pCurrentRuleSet = ruleSets != nullptr ? ruleSets->GetInfo(m_Rules.ruleSet) : nullptr;
    }
    if (m_pCurrentRuleSet == nullptr)
        return;
    // 2. Its rules ticked.
    for (CUIListItem* entry : m_pRulesList->GetItems())
    {
        auto* item = dynamic_cast<CRuleListItem*>(entry);
        if (item == nullptr)
            continue;
        const std::vector<std::string>& names = m_pCurrentRuleSet->RuleNames;
        if (std::find(names.begin(), names.end(), item->GetRuleName()) == names.end())
            continue;
        if (!item->IsChecked())
            item->Clicked();
        m_SelectedRules.insert(item->GetRuleName());
    }
    // 3. Greys what cannot join them.
    RefreshRulesGrayState();
}

// ---------------------------------------------------------------------------------------------
// Maps

void CTournamentScreen_BaseSetup::BuildMapSelectPage()
{
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kFont30) : nullptr;
    // 1. The title.
    AddTitle("MAP SELECT");
    // 2. The pool of the tournament room.
    const auto mapData = LoadMapPool();
    m_MapPool = mapData.first;
    m_MapNames = mapData.second;
    // 3. A slot per round, titled from the final back.
    const int32_t rounds = Tournament::SetupRounds(m_Rules.maxPlayers);
    const std::vector<std::string> titles = Tournament::MapStageTitles(rounds);
    auto frame = [this](const std::string& sheet, const std::string& cell)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, cell) : nullptr; };
    // 4. The slots.
    auto* group = m_pPanel->AddChild(std::make_unique<CBasePositionableObject>());
    group->SetXY(0.0f, -5.0f);
    const CVec2 insetSize(110.0f, 130.0f);
    for (int32_t round = 0; round < rounds; ++round)
    {
        CNineSlice* inset = UIHelpers::CreateInset(CVec2(static_cast<float>(round) * (insetSize.x + 5.0f), 0.0f),
                                                   insetSize, m_pTextureManager, "lobby_screen", "recess_blue");
        inset->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        group->AddChild(inset);
        const std::string map =
            m_MapPool.empty() ? std::string() : m_MapPool[static_cast<size_t>(round) % m_MapPool.size()];
        auto* thumb = inset->AddChild(
            std::make_unique<CSprite>(CVec2(0.0f, 0.0f), frame("map_preview_thumbs", map + "_thumb"), false));
        const CVec2 thumbSize(thumb->GetW(), thumb->GetH()); // before it is scaled
        const float scale = thumbSize.x > 0.0f ? 100.0f / thumbSize.x : 1.0f;
        thumb->SetScale(scale, scale);
        m_MapThumbs.push_back(thumb);
        auto* stage = inset->AddChild(
            std::make_unique<CTextObject>(CVec2(0.0f, -50.0f), font, titles[static_cast<size_t>(round)]));
        stage->SetScale(0.7f, 0.7f);
        stage->RefreshVertices();
        m_MapStageTexts.push_back(stage);
        auto* name = inset->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 55.0f), font, ""));
        name->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
        name->SetScale(0.7f, 0.7f);
        m_MapNameTexts.push_back(name);
        // The arrows: a tap on either half of the thumbnail steps its map.
        const float halfW = thumbSize.x * scale * 0.5f;
        const float halfH = thumbSize.y * scale * 0.5f;
        for (const bool left : {true, false})
        {
            const std::string id = left ? StringHelper::Format("map_stage_%d_left", static_cast<int>(round))
                                        : StringHelper::Format("map_stage_%d_right", static_cast<int>(round));
            constexpr float kArrowScale = 0.5f;
            auto* arrow = new CSpriteButton(m_pInput, id, CVec2(0.0f, 0.0f),
                                            frame("lobby_screen", left ? "left_arrow" : "right_arrow"), true);
            // Its outer edge on the thumbnail's edge, placed by a holder; its hit box (in its own
            // scaled units) covers that half of the thumbnail.
            const float half = arrow->GetW() * kArrowScale * 0.5f;
            arrow->SetScale(kArrowScale, kArrowScale);
            auto* holder = inset->AddChild(std::make_unique<CBasePositionableObject>());
            holder->SetX(left ? half - halfW : halfW - half);
            const float inner = (halfW - half) / kArrowScale;
            const float outer = half / kArrowScale;
            const float tall = halfH / kArrowScale;
            arrow->SetBoundingGeometry(left ? new AABoundingBox2D(CVec2(-outer, -tall), CVec2(inner, tall))
                                            : new AABoundingBox2D(CVec2(-inner, -tall), CVec2(outer, tall)));
            arrow->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
            holder->AddChild(arrow);
        }
    }
    // 5. Centred.
    group->SetX(-static_cast<float>(std::max(rounds - 1, 0)) * 0.5f * (insetSize.x + 5.0f));
    // 6. Randomise.
    auto* random = m_pPanel->AddChild(std::make_unique<CSpriteChangeButton>(
        m_pInput, "random_maps", CVec2(0.0f, kSetupPanelHeight * 0.5f - 35.0f),
        frame("shared_sheet", "rectangular_button_bg"), frame("shared_sheet", "rectangular_button_bg"),
        frame("shared_sheet", "rectangular_button_bg_greyed"), "TAP", true));
    random->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    auto* dice =
        random->AddChild(std::make_unique<CSprite>(CVec2(0.0f, 0.0f), frame("lobby_screen", "randomise_dice"), false));
    dice->SetScale(0.7f, 0.7f);
    dice->SetX(dice->GetW() * 0.7f * 0.5f - random->GetW() * 0.5f + 4.0f);
    std::shared_ptr<CFont> small = m_pFontManager != nullptr ? m_pFontManager->GetFont(kFont24Black) : nullptr;
    auto* caption =
        random->AddChild(std::make_unique<CTextObject>(CVec2(random->GetW() * 0.5f - 7.0f, 0.0f), small, "Randomize?"));
    caption->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    caption->SetScale(0.55f, 0.55f);
    caption->RefreshVertices();
    // A pool that cannot give every round its own map: said on the page in the place of the
    // randomise button, which has nothing to draw from, clear of the slots; creation refuses it.
    if (!Tournament::MapPoolCovers(m_MapPool, rounds))
    {
        m_pMapError = m_pPanel->AddChild(std::make_unique<CTextObject>(
            random->GetXY(), font, StringHelper::Format("Not enough maps for %d rounds", static_cast<int>(rounds))));
        m_pMapError->SetScale(0.8f, 0.8f);
        m_pMapError->RefreshVertices();
        random->SetDisabled(true);
        random->m_bVisible = false;
    }
}

void CTournamentScreen_BaseSetup::RefreshMaps()
{
    for (size_t round = 0; round < m_Rules.maps.size() && round < m_MapThumbs.size(); ++round)
    {
        const std::string& map = m_Rules.maps[round];
        // A map without a display name shows none.
        const std::string& name = m_MapNames[map];
        m_MapNameTexts[round]->SetText(name);
        m_MapNameTexts[round]->RefreshVertices();
        if (m_pTextureManager != nullptr)
            m_MapThumbs[round]->SetTexture(m_pTextureManager->GetSpriteInfoPtr("map_preview_thumbs", map + "_thumb"),
                                           true);
    }
}

void CTournamentScreen_BaseSetup::HandleMapArrow(const std::string& name)
{
    // The round's number follows the prefix; anything else is no round.
    const std::string rest = name.substr(std::string(kMapArrowPrefix).size());
    int round = -1;
    const size_t digits = rest.find_first_not_of("0123456789");
    if (digits != 0 && !rest.empty())
        round = std::atoi(rest.substr(0, digits).c_str());
    if (Tournament::StepMap(m_Rules.maps, m_MapPool, round, name.find("_left") != std::string::npos))
        RefreshMaps();
}

// ---------------------------------------------------------------------------------------------
// Towers

void CTournamentScreen_BaseSetup::BuildRestrictTowersPage()
{
    // 1.-2. The title and the grid.
    AddTitle("RESTRICT TOWERS");
    const CVec2 listSize(kSetupPanelWidth - 12.0f, kSetupPanelHeight - 25.0f);
    const float side = (listSize.x - 10.0f) / 8.0f;
    m_pTowerList = m_pPanel->AddChild(std::make_unique<CUIList>(m_pGamePointers, CVec2(0.0f, 20.0f), listSize));
    m_pTowerList->m_vCellSize = CVec2(side, side);
    m_pTowerList->m_iMaxColumns = 8;
    // 3. The 22 tower types; the third row starts with a gap and holds the last six.
    CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    auto frame = [this](const std::string& sheet, const std::string& cell)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, cell) : nullptr; };
    SCompoundSprite* cross = m_pTextureManager != nullptr
                                 ? m_pTextureManager->LoadCompound("Assets/JSON/UILayout/", "cross.json", true)
                                 : nullptr;
    for (int32_t bit = Tournament::kFirstTowerBit; bit <= Tournament::kLastTowerBit; ++bit)
    {
        const uint64_t flag = uint64_t{1} << bit;
        const std::string name = towers != nullptr ? towers->FlagToString(0, flag) : std::string();
        const STowerInfo* info = towers != nullptr ? towers->GetTowerInfo(flag) : nullptr;
        m_pTowerList->AddItem(std::make_unique<CRestrictTowerListItem>(
            CVec2(side, side), flag, name, frame("lobby_screen", "selected_tower_recess"),
            info != nullptr ? frame("shop_towers", info->icon) : nullptr, cross, m_pInput, this));
        if (m_pTowerList->GetItems().size() == 16)
            m_pTowerList->AddItem(std::make_unique<CUIListItem>(CVec2(side, side)));
    }
    m_pTowerList->UpdateLayout();
}

void CTournamentScreen_BaseSetup::HandleTowerButton(CBaseButton* button)
{
    CRestrictTowerListItem* item = nullptr;
    for (CUIListItem* entry : m_pTowerList != nullptr ? m_pTowerList->GetItems() : std::vector<CUIListItem*>())
    {
        auto* tower = dynamic_cast<CRestrictTowerListItem*>(entry);
        if (tower != nullptr && static_cast<CBaseButton*>(tower->GetButton()) == button)
            item = tower;
    }
    if (item == nullptr)
        return;
    // 1. The towers restricted now.
    std::set<uint64_t> restricted = MaskToTowers(m_uForcedTowerMask | m_Rules.restrictedTowerMask);
    // 2. A locked tower does not change.
    if (!item->IsTowerDisabled())
        item->SetRestricted(!item->IsRestricted());
    // 3.-4. The mask; a forced tower stays restricted.
    if (item->IsRestricted())
        restricted.insert(item->GetTowerBit());
    else
        restricted.erase(item->GetTowerBit());
    m_Rules.restrictedTowerMask = TowersToMask(restricted) | m_uForcedTowerMask;
    // 5. The grid follows; the last free tower is locked.
    if ((m_Rules.restrictedTowerMask & item->GetTowerBit()) != 0)
        item->SetRestricted(true);
    RefreshTowerButtons(m_pTowerList, m_Rules.restrictedTowerMask, true);
}

// ---------------------------------------------------------------------------------------------
// Settings memory

void CTournamentScreen_BaseSetup::StoreSettings()
{
    // 1. Players.
    if (m_pPlayersGroup != nullptr)
    {
        const int players = std::atoi(m_pPlayersGroup->GetSelectedID().c_str());
        if (Tournament::SetupRounds(players) > 0)
        {
            m_Rules.maxPlayers = players;
            m_Rules.minPlayers = players / 2;
        }
    }
    // 2. Game type.
    if (m_pGameTypeGroup != nullptr)
    {
        const std::string id = m_pGameTypeGroup->GetSelectedID();
        if (id == "assault")
            m_Rules.gameMode = GM_Assault;
        else if (id == "defense")
            m_Rules.gameMode = GM_Defense;
        else if (id == "cards")
            m_Rules.gameMode = GM_CardBattle;
        else
            LOG_ERROR("Unhandled game type: '%s'", id.c_str());
    }
    // 3. Private or public.
    if (m_pTournamentGroup != nullptr)
    {
        const std::string id = m_pTournamentGroup->GetSelectedID();
        if (id == "private")
            m_State.isPublic = false;
        else if (id == "public")
            m_State.isPublic = true;
        else
            LOG_ERROR("Unhandled tournament type: '%s'", id.c_str());
    }
    // 4.-5. The sliders, within the bounds served now.
    auto sliderValue = [](const CSliderControl* slider, uint32_t low, uint32_t high)
    {
        const long value = std::lround(slider->GetCurrentValue());
        return static_cast<uint32_t>(std::clamp<long>(value, low, std::max(low, high)));
    };
    if (m_pRoundLimitSlider != nullptr)
        m_Rules.roundLimit = sliderValue(m_pRoundLimitSlider, Tournament::Settings::uMapRoundLimitMin,
                                         Tournament::Settings::uMapRoundLimitMax);
    if (m_pLivesSlider != nullptr)
        m_Rules.initialLives =
            sliderValue(m_pLivesSlider, Tournament::Settings::uInitialLivesMin, Tournament::Settings::uInitialLivesMax);
    // 6. "Default" is sent as no rule set.
    if (m_pRulesList != nullptr && m_Rules.ruleSet == "Default")
        m_Rules.ruleSet.clear();
    // 7. Powers; without club rules, off means the mode's no-powers rule set. A no-powers rule
    // set left from an earlier pass is no club rule: it follows the mode and the powers again.
    if (m_pPowersGroup != nullptr)
    {
        const std::string id = m_pPowersGroup->GetSelectedID();
        if (Tournament::IsNoPowersRuleSet(m_Rules.ruleSet))
            m_Rules.ruleSet.clear();
        if (id == "on")
        {
            m_Rules.arePowersEnabled = true;
        }
        else if (id == "off")
        {
            m_Rules.arePowersEnabled = false;
            if (m_Rules.ruleSet.empty())
                m_Rules.ruleSet = Tournament::NoPowersRuleSet(m_Rules.gameMode);
        }
        else
        {
            LOG_ERROR("Unhandled powers mode: '%s'", id.c_str());
        }
    }
}

void CTournamentScreen_BaseSetup::RestoreSettings()
{
    // 1. Players.
    if (m_pPlayersGroup != nullptr)
        m_pPlayersGroup->SetSelectedID(StringHelper::Format("%d", static_cast<int>(m_Rules.maxPlayers)));
    // 2. Best of 3.
    if (m_pBestOfTick != nullptr)
        m_Rules.mapsPerGame == 3 ? m_pBestOfTick->PopIn() : m_pBestOfTick->PopOut();
    // 3. Game type, and its club rules.
    if (m_pGameTypeGroup != nullptr)
    {
        std::string id;
        if (m_Rules.gameMode == GM_CardBattle)
            id = "cards";
        else if (m_Rules.gameMode == GM_Defense)
            id = "defense";
        else if (m_Rules.gameMode == GM_Assault)
            id = "assault";
        else
            LOG_ERROR("Unhandled game type: '%d'", static_cast<int>(m_Rules.gameMode));
        m_pGameTypeGroup->SetSelectedID(id);
        SetupRulesForGameMode(id);
    }
    // 4. Private or public.
    if (m_pTournamentGroup != nullptr)
        m_pTournamentGroup->SetSelectedID(m_State.isPublic ? "public" : "private");
    // 5. Host only.
    if (m_pHostTick != nullptr)
        m_Rules.creatorIsPlayer ? m_pHostTick->PopOut() : m_pHostTick->PopIn();
    // 6. The sliders.
    if (m_pRoundLimitSlider != nullptr)
        m_pRoundLimitSlider->SetCurrentStep(
            m_Rules.roundLimit > Tournament::Settings::uMapRoundLimitMin
                ? static_cast<unsigned>(m_Rules.roundLimit - Tournament::Settings::uMapRoundLimitMin)
                : 0u);
    if (m_pLivesSlider != nullptr)
        m_pLivesSlider->SetCurrentStep(
            m_Rules.initialLives > Tournament::Settings::uInitialLivesMin
                ? static_cast<unsigned>(m_Rules.initialLives - Tournament::Settings::uInitialLivesMin)
                : 0u);
    // 7. Club rules.
    RestoreClubRules();
    // 8. Powers.
    if (m_pPowersGroup != nullptr)
        m_pPowersGroup->SetSelectedID(m_Rules.arePowersEnabled ? "on" : "off");
    // 9. Restricted towers.
    if (m_pTowerList != nullptr)
        RefreshTowerButtons(m_pTowerList, m_Rules.restrictedTowerMask, true);
    // 10. A map per round; a pool too small is never drawn from, and creation refuses the gap.
    if (m_iStage == Tournament::Setup_MapSelect && !m_MapThumbs.empty())
    {
        const int32_t rounds = Tournament::SetupRounds(m_Rules.maxPlayers);
        if (!Tournament::CompleteMaps(m_Rules.maps, m_MapPool, rounds))
            LOG_ERROR("The tournament room has %d maps, too few for the rounds", static_cast<int>(m_MapPool.size()));
        RefreshMaps();
    }
}
