#include "Game/Screens/Generic/Menu/Powers/PowersManagementScreen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/HideEarnMedallionsEvent.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Events/ShowPlayerStatsOverlay.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Powers/PowerTreesModule.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/AnchoredObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PowerTreeDisplay.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Generic/Menu/Powers/PowerUnlockPopup.h"
#include "Game/Screens/Generic/Menu/Store/ConvertXpPopupScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kManagementSheet = "shared_sheet";
constexpr const char* kManagementLobbySheet = "lobby_screen";
constexpr const char* kManagementTextFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kManagementValueFont = "vudadure_22_grey_stroke";
constexpr const char* kSlotButtonPrefix = "change_category_slot_";

// The one-time notices: the feature key and the numbers of its title and message.
struct SPowersFeatureNotice
{
    const char* key;
    uint32_t title;
    uint32_t message;
};
constexpr SPowersFeatureNotice kTutorialNotice{"POWERS_TUTORIAL_FEATURE", 382, 383};
constexpr SPowersFeatureNotice kEconomyNotice{"POWERS_ECONOMY_FEATURE", 384, 385};
constexpr SPowersFeatureNotice kSabotageNotice{"POWERS_SABOTAGE_FEATURE", 386, 387};

// The notices' texts while the language files hold none under those numbers.
const char* PowersNoticeFallback(uint32_t id)
{
    switch (id)
    {
    case 382:
        return "POWERS";
    case 383:
        return "Earn XP in matches to unlock powers along each category's tree, then equip them into your three "
               "loadout slots.";
    case 384:
        return "ECO POWERS";
    case 385:
        return "Eco powers are here: boost your own economy in a match.";
    case 386:
        return "SABOTAGE POWERS";
    case 387:
        return "Sabotage powers are here: hold back your opponent in a match.";
    default:
        return "";
    }
}

// The base power at the root of each tree category's tree.
uint64_t PowersTreeRoot(uint64_t category)
{
    switch (category)
    {
    case 2:
        return 10;
    case 3:
        return 38;
    case 4:
        return 24;
    case 5:
        return 51;
    case 6:
        return 64;
    default:
        return 0;
    }
}

std::string PowersUpperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string PowersReplacePlaceholder(std::string name, const char* with)
{
    const size_t at = name.find("%s");
    if (at != std::string::npos)
        name.replace(at, 2, with);
    return name;
}

// The widest the screen is laid out: the layout height at the widest aspect, or the screen.
float PowersScreenWidth()
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    return std::max(static_cast<float>(display->screenHeight.load()) * display->layoutAspectRatio,
                    static_cast<float>(display->screenWidth.load()));
}
} // namespace

CPowersManagementScreen::CPowersManagementScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("PowersManagementScreen", pointers), m_pOwnTransitions(std::make_unique<CTransitions>())
{
}

CPowersManagementScreen::~CPowersManagementScreen()
{
    CObserver<CTransitionHelperEvent_TransitionEnded>::Unsubscribe(m_pEventManager);
    CObserver<PowerClickedEvent>::Unsubscribe(m_pEventManager);
    CObserver<PowerUnlockedEvent>::Unsubscribe(m_pEventManager);
    CObserver<PowerSelectedEvent>::Unsubscribe(m_pEventManager);
    CObserver<PowerDeselectedEvent>::Unsubscribe(m_pEventManager);
    CObserver<CQueuedPurchasesUpdated>::Unsubscribe(m_pEventManager);
    CObserver<CQueuedPurchasesCompleted>::Unsubscribe(m_pEventManager);
    m_pSequencer.reset();
    if (m_pRootNode)
        m_pRootNode->DeleteChildren();
    if (m_pTreeGroup)
    {
        // The tree display is owned apart from its group.
        if (m_pTree)
            m_pTree->SetParent(nullptr);
        m_pTreeGroup->DeleteChildren();
    }
}

// --- Set-up ---

void CPowersManagementScreen::Init(IScreenData* data)
{
    // The engine's set-up, then the category asked for. The tween sequencer runs on the shared
    //    table, which the screen has once it is in the screen tree.
    CQuibsBaseScreen::Init(data);
    m_pSequencer = std::make_unique<CTransitionHelper>(m_pTransitions ? m_pTransitions : m_pOwnTransitions.get(),
                                                       "PowersManagementScreenTransitions", m_pEventManager);
    if (const auto* asked = ReceivedData(data))
    {
        if (std::find(VALID_POWER_CATEGORIES.begin(), VALID_POWER_CATEGORIES.end(), asked->category) !=
            VALID_POWER_CATEGORIES.end())
            m_uiCurrentCategory = asked->category;
    }

    // Sheet and fonts.
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, kManagementLobbySheet);
    for (const char* font : {"vudadure_30_black_stroke", "vudadure_44", kManagementTextFont, kManagementValueFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    auto font = [this](const char* name) { return m_pFontManager ? m_pFontManager->GetFont(name) : nullptr; };

    // The screen's copy of the loadout slots.
    CPowerTreesModule* trees = Trees();
    for (uint32_t slot = 0; slot < 3 && trees != nullptr; ++slot)
    {
        SSlot& copy = m_Slots[slot];
        copy.category = trees->GetPowerCategoryForSlot(slot);
        const bool valid = std::find(VALID_POWER_CATEGORIES.begin(), VALID_POWER_CATEGORIES.end(), copy.category) !=
                           VALID_POWER_CATEGORIES.end();
        copy.power = valid ? trees->GetPowerSelectedForCategory(copy.category) : 0;
        copy.hasPower = copy.power != 0;
    }

    // The header: backdrop, title, the category's two images, the two experience displays.
    const float W = PowersScreenWidth();
    m_pRootNode = std::make_unique<CBasePositionableObject>();
    auto* headerGroup = new CAnchoredObject(AnchoredPosition::Top | AnchoredPosition::CentreX, CVec2(0.0f, 25.0f));
    headerGroup->SetParent(m_pRootNode.get());
    m_pHeader = new CBasePositionableObject();
    m_pHeader->SetParent(headerGroup);
    auto frame = [this](const char* sheet, const std::string& name) -> SSpriteInfo*
    { return m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr; };
    auto* banner = new CSprite(CVec2(), frame(kManagementLobbySheet, "leaderboard_header"), false);
    if (banner->GetW() > 0.0f)
        banner->SetScaleX(W / banner->GetW());
    banner->SetParent(m_pHeader);
    m_pTitle = PopupLayouts::MakeText(font(kManagementTextFont), "", CVec2(0.0f, -6.0f), SPRITE_ALIGNMENT_CENTRE,
                                      SPRITE_ALIGNMENT_CENTRE, m_pHeader);
    m_pTitle->SetScale(1.2f, 1.2f);
    m_pLeftImage = new CSprite(CVec2(-115.0f, 0.0f), nullptr, false);
    m_pLeftImage->SetAlignmentX(SPRITE_ALIGNMENT_RIGHT);
    m_pLeftImage->SetParent(m_pHeader);
    m_pRightImage = new CSprite(CVec2(115.0f, 0.0f), nullptr, false);
    m_pRightImage->SetParent(m_pHeader);
    m_pCategoryXP = new CValueDisplay(0, font(kManagementValueFont), m_pGamePointers, SPRITE_ALIGNMENT_CENTRE,
                                      SPRITE_ALIGNMENT_CENTRE, CValueDisplay::VALUE_DISPLAY_GROUPED_GREEN,
                                      GetPowerXPDisplayPrefix(Factory(), m_uiCurrentCategory), "", true);
    m_pCategoryXP->SetXY(-100.0f, 35.0f);
    m_pCategoryXP->SetParent(m_pHeader);
    m_pUniversalXP = new CValueDisplay(0, font(kManagementValueFont), m_pGamePointers, SPRITE_ALIGNMENT_CENTRE,
                                       SPRITE_ALIGNMENT_CENTRE, CValueDisplay::VALUE_DISPLAY_GROUPED_CYAN,
                                       "UNIVERSAL XP: ", "", true);
    m_pUniversalXP->SetXY(100.0f, 35.0f);
    m_pUniversalXP->SetParent(m_pHeader);

    // The tree, drawn and run by the screen itself; clicks only report the power.
    m_pTreeGroup = std::make_unique<CAnchoredObject>(AnchoredPosition::CentreY | AnchoredPosition::CentreX, CVec2());
    m_pTreeNode = new CBasePositionableObject();
    m_pTreeNode->SetParent(m_pTreeGroup.get());
    m_pTree = std::make_unique<CPowerTreeDisplay>("LobbyPowerTree", false, m_pInput, m_pTextureManager, Factory(),
                                                  m_pEventManager);
    m_pTree->SetWH(CVec2(W, 230.0f));
    m_pTree->SetParent(m_pTreeNode);
    m_pTree->Refresh();
    m_pTree->SetSelectable(false);
    RefreshDisplay(true);
    m_pTree->Refresh();

    // The arrows.
    auto* arrowGroup = new CAnchoredObject(AnchoredPosition::CentreY | AnchoredPosition::CentreX, CVec2());
    arrowGroup->SetParent(m_pRootNode.get());
    auto* arrows = new CBasePositionableObject();
    arrows->SetParent(arrowGroup);
    for (const auto& [name, cell, x] : {std::tuple{"previous_category", "arrow_yellow_left", -200.0f},
                                        std::tuple{"next_category", "arrow_yellow_right", 200.0f}})
    {
        CSpriteButton* arrow = MakeSpriteButton(name, cell, CVec2(x, 0.0f), arrows);
        arrow->SetScale(1.3f, 1.3f);
    }

    // The loadout slots.
    auto* loadoutGroup = new CAnchoredObject(AnchoredPosition::Bottom | AnchoredPosition::CentreX, CVec2());
    loadoutGroup->SetParent(m_pRootNode.get());
    auto* loadout = new CBasePositionableObject();
    loadout->SetParent(loadoutGroup);
    CNineSlice* panel =
        UIHelpers::CreateBG(CVec2(0.0f, -35.0f), CVec2(140.0f, 60.0f), m_pTextureManager, kManagementSheet, "notes_");
    panel->SetParent(loadout);
    CTextObject* label = PopupLayouts::MakeText(font(kManagementTextFont), "POWERS LOADOUT", CVec2(0.0f, -30.0f + 6.0f),
                                                SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, panel);
    label->SetScale(0.6f, 0.6f);
    for (int slot = 0; slot < 3; ++slot)
    {
        auto* node = new CBasePositionableObject();
        node->SetXY(42.0f * static_cast<float>(slot) - 42.0f, -28.0f);
        node->SetScale(0.7f, 0.7f);
        node->SetParent(loadout);
        auto* button = new CColouredButton(m_pInput, kSlotButtonPrefix + std::to_string(slot), CVec2(),
                                           CVec2(49.0f, 49.0f), false);
        button->SetColour(255, 255, 255, 0, COLOURED_CORNER_ALL);
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        button->SetParent(node);
        (new CSprite(CVec2(), frame(kManagementSheet, "powers_recess"), false))->SetParent(node);
        m_SlotGlows[slot] = new CSprite(CVec2(), frame(kManagementSheet, "powers_recess_glow"), false);
        m_SlotGlows[slot]->m_bVisible = m_Slots[slot].category == m_uiCurrentCategory;
        m_SlotGlows[slot]->SetParent(node);
        m_SlotIcons[slot] = new CSprite(CVec2(1.5f, 1.5f), PowerIcon(m_Slots[slot].power), false);
        m_SlotIcons[slot]->SetScale(1.08f, 1.08f);
        m_SlotIcons[slot]->m_bVisible = m_Slots[slot].hasPower;
        m_SlotIcons[slot]->SetParent(node);
    }

    // The converter and the store.
    auto* buttonGroup = new CAnchoredObject(AnchoredPosition::Bottom | AnchoredPosition::Right, CVec2());
    buttonGroup->SetParent(m_pRootNode.get());
    auto* buttons = new CBasePositionableObject();
    buttons->SetXY(-74.0f, -20.0f);
    buttons->SetParent(buttonGroup);
    m_pConvertButton = new CSpriteChangeButton(
        m_pInput, "convert_xp", CVec2(0.0f, -40.0f), frame(kManagementSheet, "button_green"),
        frame(kManagementSheet, "button_green"), frame(kManagementSheet, "button_green_greyed"), "TAP", false);
    m_pConvertButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pConvertButton->SetParent(buttons);
    CTextObject* convertLabel =
        PopupLayouts::MakeText(font(kManagementTextFont), "XP CONVERTER", CVec2(0.0f, -4.0f), SPRITE_ALIGNMENT_CENTRE,
                               SPRITE_ALIGNMENT_CENTRE, m_pConvertButton);
    convertLabel->SetScale(0.85f, 0.85f);
    UIHelpers::FitLabelInButton(convertLabel);
    m_pConvertButton->SetDisabled(trees == nullptr || trees->GetPowerXPForCategory(m_uiCurrentCategory) == 0, true);
    m_pStoreButton = MakeSpriteButton("Store", "button_gold", CVec2(0.0f, -2.0f), buttons);
    CTextObject* storeLabel = PopupLayouts::MakeText(font(kManagementTextFont), "GET XP BOOSTER", CVec2(0.0f, -4.0f),
                                                     SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pStoreButton);
    storeLabel->SetScale(0.85f, 0.85f);
    UIHelpers::FitLabelInButton(storeLabel);

    // The back button in the bottom-left corner.
    m_pBackButton = PopupLayouts::MakeBackButton({.textures = m_pTextureManager,
                                                  .input = m_pInput,
                                                  .font = font(kManagementTextFont),
                                                  .labelPosition = {18.0f, -2.0f},
                                                  .labelAlignY = SPRITE_ALIGNMENT_CENTRE});
    const CVec2 backScale = m_pBackButton->GetScale();
    auto* backGroup = new CAnchoredObject(AnchoredPosition::Bottom | AnchoredPosition::Left,
                                          CVec2(std::round(m_pBackButton->GetW() * 0.5f * backScale.x + 5.0f),
                                                std::round(2.0f - m_pBackButton->GetH() * 0.5f * backScale.y)));
    backGroup->SetParent(m_pRootNode.get());
    m_pBackButton->SetParent(backGroup);

    // Listeners, tween groups and events.
    m_pBackButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    BuildTweenGroups();
    CObserver<CTransitionHelperEvent_TransitionEnded>::Subscribe(m_pEventManager);
    CObserver<PowerClickedEvent>::Subscribe(m_pEventManager);
    CObserver<PowerUnlockedEvent>::Subscribe(m_pEventManager);
    CObserver<PowerSelectedEvent>::Subscribe(m_pEventManager);
    CObserver<PowerDeselectedEvent>::Subscribe(m_pEventManager);
    CObserver<CQueuedPurchasesUpdated>::Subscribe(m_pEventManager);
    CObserver<CQueuedPurchasesCompleted>::Subscribe(m_pEventManager);
}

CSpriteButton* CPowersManagementScreen::MakeSpriteButton(const std::string& name, const std::string& cell,
                                                         CVec2 position, CBasePositionableObject* parent)
{
    const SSpriteInfo* frame =
        m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr(kManagementSheet, cell) : nullptr;
    auto* button = new CSpriteButton(m_pInput, name, position, frame, true);
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    button->SetParent(parent);
    return button;
}

void CPowersManagementScreen::BuildTweenGroups()
{
    const float W = PowersScreenWidth();
    const CVec2 back = m_pBackButton->GetXY();
    const float backShift = m_pBackButton->GetW() + 25.0f;
    const CVec2 header = m_pHeader->GetXY();
    const CVec2 tree = m_pTreeNode->GetXY();
    CTransitionHelper& s = *m_pSequencer;

    s.AddPositionChange(eGroup_Intro, m_pBackButton, 0.2f, 0.0f, CVec2(back.x - backShift, back.y), back,
                        TRANSITION_QUAD_IN, true);
    s.AddPositionChange(eGroup_Intro, m_pHeader, 0.2f, 0.2f, CVec2(header.x, header.y - 75.0f), header,
                        TRANSITION_QUAD_IN, true);
    s.AddPositionChange(eGroup_Intro, m_pTreeNode, 0.2f, 0.15f, CVec2(tree.x - W, tree.y), tree, TRANSITION_BOUNCE_IN,
                        true);
    s.AddButtonEnable(eGroup_Intro, m_pBackButton, 0.2f);

    s.AddPositionChange(eGroup_Outro, m_pBackButton, 0.1f, 0.0f, back, CVec2(back.x - backShift, back.y),
                        TRANSITION_QUAD_IN, true);
    s.AddPositionChange(eGroup_Outro, m_pHeader, 0.2f, 0.15f, header, CVec2(header.x, header.y - 75.0f),
                        TRANSITION_QUAD_IN, true);
    s.AddPositionChange(eGroup_Outro, m_pTreeNode, 0.2f, 0.15f, tree, CVec2(tree.x - W, tree.y), TRANSITION_BOUNCE_OUT,
                        true);
    s.AddButtonDisable(eGroup_Outro, m_pBackButton, 0.0f);

    s.AddPositionChange(eGroup_NextOut, m_pTreeNode, 0.2f, 0.0f, tree, CVec2(tree.x - W, tree.y), TRANSITION_BOUNCE_OUT,
                        true);
    s.AddPositionChange(eGroup_NextIn, m_pTreeNode, 0.2f, 0.0f, CVec2(tree.x + W, tree.y), tree, TRANSITION_BOUNCE_IN,
                        true);
    s.AddPositionChange(eGroup_PreviousOut, m_pTreeNode, 0.2f, 0.0f, tree, CVec2(tree.x + W, tree.y),
                        TRANSITION_BOUNCE_OUT, true);
    s.AddPositionChange(eGroup_PreviousIn, m_pTreeNode, 0.2f, 0.0f, CVec2(tree.x - W, tree.y), tree,
                        TRANSITION_BOUNCE_IN, true);
}

void CPowersManagementScreen::Uninit()
{
    m_pPendingButton = nullptr;
    CQuibsBaseScreen::Uninit();
}

void CPowersManagementScreen::Show()
{
    // Slide in; the title and the currency overlay make way.
    CQuibsBaseScreen::Show();
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideTitleEvent>());
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideEarnMedallionsEvent>());
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideEarnEnergyEvent>());
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowPlayerStatsOverlay>(false, 0, 0));
    if (m_pSequencer)
        m_pSequencer->Start(eGroup_Intro, 1.0f, false);

    // The first notice due, else the first category no slot holds.
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile == nullptr)
        return;
    if (!profile->KnowsAboutAndHasSeenFeature(kTutorialNotice.key))
    {
        profile->AddFeature(kTutorialNotice.key, false);
        ShowFeatureAlert(kTutorialNotice.key, kTutorialNotice.title, kTutorialNotice.message);
    }
    else if (!profile->HasSeenFeature(kEconomyNotice.key))
    {
        SelectPowerCategory(6, true);
        ShowFeatureAlert(kEconomyNotice.key, kEconomyNotice.title, kEconomyNotice.message);
    }
    else if (!profile->HasSeenFeature(kSabotageNotice.key))
    {
        SelectPowerCategory(5, true);
        ShowFeatureAlert(kSabotageNotice.key, kSabotageNotice.title, kSabotageNotice.message);
    }
    else
    {
        const CPowerTreesModule& trees = profile->PowerTrees;
        for (uint32_t category : VALID_POWER_CATEGORIES)
        {
            if (!trees.GetSlotForPowerCategory(category))
            {
                m_uiCurrentCategory = category;
                break;
            }
        }
        RefreshDisplay(true);
    }
}

void CPowersManagementScreen::ShowFeatureAlert(const std::string& key, uint32_t titleText, uint32_t messageText)
{
    // The alert reads its data while it is loaded.
    SAlertScreenData alert(nullptr, "", "");
    alert.delegate = this;
    alert.title = LocalisedText(titleText);
    alert.message = LocalisedText(messageText);
    alert.wrapFactor = 0.9f;
    alert.scale = 1.0f;
    alert.buttonNameSuffix = key;
    if (CQuibsBaseScreen* screen =
            GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
        LoadWithData(screen, alert, -10.0f, 0);
}

// --- Display ---

void CPowersManagementScreen::SelectPowerCategory(uint64_t category, bool rebuild)
{
    m_uiCurrentCategory = category;
    RefreshDisplay(rebuild);
}

void CPowersManagementScreen::RefreshDisplay(bool rebuild)
{
    CPowerFactory* factory = Factory();
    CPowerTreesModule* trees = Trees();
    if (factory == nullptr || trees == nullptr || m_pTitle == nullptr)
        return;
    const uint64_t category = m_uiCurrentCategory;

    // The title.
    m_pTitle->SetText(PowersUpperCase(factory->FlagToString(CPowerFactory::eCategory_CategoryDisplayName, category)) +
                      "S");

    // The two images either side of the title, extending outwards.
    const std::string image = factory->FlagToString(CPowerFactory::eCategory_CategoryImage, category);
    const std::string leftName = PowersReplacePlaceholder(image, "left");
    const std::string rightName = PowersReplacePlaceholder(image, "right");
    // The new title's drawn width (its laid-out size carries its scale), not the one its last
    // drawing left.
    m_pTitle->RefreshVertices();
    const float w = m_pTitle->GetW();
    auto frame = [this](const std::string& name) -> SSpriteInfo*
    { return m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr(kManagementSheet, name) : nullptr; };
    m_pLeftImage->SetTexture(frame(leftName), true);
    m_pLeftImage->SetX(-w / 2.0f - 5.0f);
    m_pRightImage->SetTexture(frame(rightName), true);
    m_pRightImage->SetX(w / 2.0f + 5.0f);
    const bool ownRightImage = rightName.find("right") != std::string::npos;
    m_pRightImage->SetScaleX(ownRightImage ? 1.0f : -1.0f);
    m_pRightImage->SetAlignmentX(ownRightImage ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT);

    // The experience.
    m_pCategoryXP->SetPrefixString(GetPowerXPDisplayPrefix(factory, category), false);
    m_pCategoryXP->SetValue(trees->GetPowerXPForCategory(category));
    m_pUniversalXP->SetValue(trees->UniversalXP);

    // The slots.
    for (int slot = 0; slot < 3; ++slot)
    {
        // The slots are built after the tree's first refresh.
        if (m_SlotGlows[slot] == nullptr || m_SlotIcons[slot] == nullptr)
            continue;
        const SSlot& copy = m_Slots[slot];
        const bool filled = copy.category != 0;
        m_SlotGlows[slot]->m_bVisible = filled && copy.category == category;
        m_SlotIcons[slot]->m_bVisible = filled && copy.hasPower;
        if (filled && copy.hasPower)
            m_SlotIcons[slot]->SetTexture(PowerIcon(copy.power), true);
    }

    // The tree.
    if (!rebuild || !m_pTree)
        return;
    SPowerTreeData data;
    const uint64_t root = PowersTreeRoot(category);
    BR_ASSERT(root != 0, "BAD");
    data.root = static_cast<uint32_t>(root);
    for (uint64_t path = 0; path < 3; ++path)
    {
        std::vector<uint32_t> powers;
        for (uint64_t step = 1; step <= 4; ++step)
            powers.push_back(static_cast<uint32_t>(root + path * 4 + step));
        data.paths.push_back(powers);
    }
    data.shown = true;
    for (const SSlot& copy : m_Slots)
    {
        if (copy.hasPower && copy.category == category)
        {
            data.hasSelection = true;
            data.selected = static_cast<uint32_t>(copy.power);
        }
    }
    data.unlocked = trees->GetPowersUnlockedForCategory(category);
    data.affordable = trees->GetPowersAffordable(factory, category);
    data.available = trees->GetPowersAvailable(factory, category);
    m_pTree->SetData(data);
    m_pTree->Refresh();
}

std::string CPowersManagementScreen::GetPowerXPDisplayPrefix(CPowerFactory* factory, uint64_t category)
{
    if (factory == nullptr)
        return " XP: ";
    return PowersUpperCase(factory->FlagToString(CPowerFactory::eCategory_CategoryDisplayName, category)) + " XP: ";
}

// --- Buttons and keys ---

void CPowersManagementScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    // An alert's button reaches here once its own flash is over: only a button still flashing waits.
    const auto* flashing = dynamic_cast<CFlashingButton*>(button);
    if (flashing != nullptr && flashing->IsFlashing())
        m_pPendingButton = button;
    else
        HandleButton(button);
}

void CPowersManagementScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    const auto current = std::find(VALID_POWER_CATEGORIES.begin(), VALID_POWER_CATEGORIES.end(), m_uiCurrentCategory);
    if (name == "Back")
    {
        CloseToMenu();
    }
    else if (name == "previous_category")
    {
        m_uiCurrentCategory = current == VALID_POWER_CATEGORIES.end() || current == VALID_POWER_CATEGORIES.begin()
                                  ? VALID_POWER_CATEGORIES.back()
                                  : *(current - 1);
        RefreshDisplay(false);
        if (m_pSequencer)
            m_pSequencer->Start(eGroup_PreviousOut, 1.0f, false);
    }
    else if (name == "next_category")
    {
        m_uiCurrentCategory = current == VALID_POWER_CATEGORIES.end() || current + 1 == VALID_POWER_CATEGORIES.end()
                                  ? VALID_POWER_CATEGORIES.front()
                                  : *(current + 1);
        RefreshDisplay(false);
        if (m_pSequencer)
            m_pSequencer->Start(eGroup_NextOut, 1.0f, false);
    }
    else if (name == "Store")
    {
        CloseTo("Store");
    }
    else if (name == "convert_xp")
    {
        ConvertXpPopupScreenData data(m_uiCurrentCategory);
        if (CQuibsBaseScreen* screen =
                GetScreenForParadigm("ConvertXpPopupScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
            LoadWithData(screen, data, -1.0f, 0);
    }
    else if (name.find(kSlotButtonPrefix) != std::string::npos)
    {
        // The slot from the name's digits after the prefix; anything else is no slot.
        const std::string digits = name.substr(std::string(kSlotButtonPrefix).size());
        if (digits.empty() || digits.size() > 2 ||
            !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            return;
        const int slot = std::stoi(digits);
        if (slot > 2 || !m_Slots[slot].hasPower || m_Slots[slot].category == 0)
            return;
        m_uiCurrentCategory = m_Slots[slot].category;
        RefreshDisplay(false);
        RefreshDisplay(true);
    }
    else if (name.find("AlertOk") != std::string::npos)
    {
        const std::string key = name.size() > 7 ? name.substr(7) : std::string();
        CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
        if (profile != nullptr &&
            (key == kTutorialNotice.key || key == kEconomyNotice.key || key == kSabotageNotice.key))
            profile->SeenNewFeature(key);
    }
}

bool CPowersManagementScreen::HandleBackButton()
{
    auto* menu = dynamic_cast<CMainMenuScreen*>(GetParent());
    if (m_iState != 1 || m_pPendingButton != nullptr || (menu != nullptr && menu->GetPopupsOpen()) || PopupsOpen())
        return false;
    CloseToMenu();
    return true;
}

bool CPowersManagementScreen::PopupsOpen()
{
    for (const char* name : {"PowerUnlockPopupScreen", "ConvertXpPopupScreen", "ConfirmationScreen", "AlertScreen"})
    {
        if (GetScreenRecursive(name) != nullptr)
            return true;
    }
    return false;
}

// --- Closing ---

void CPowersManagementScreen::CloseTo(const std::string& target)
{
    m_sCloseTarget = target;
    m_iState = 2;
    if (m_pSequencer)
        m_pSequencer->Start(eGroup_Outro, 1.0f, false);
}

void CPowersManagementScreen::CloseToMenu()
{
    CloseTo("Back");
}

void CPowersManagementScreen::Close()
{
    CloseTo("");
}

bool CPowersManagementScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    if (m_iState != 1 || name != "StoreScreen")
        return false;
    m_sPendingScreenName = name;
    m_pPendingScreenData.reset(data);
    if (auto* store = dynamic_cast<SStoreScreenData*>(data))
    {
        store->m_sReturnScreen.clear();
        store->m_sReturnSubMenu = "Powers";
    }
    CloseTo("Store");
    return true;
}

void CPowersManagementScreen::FinishClosing()
{
    // Into the store, filtered to power items.
    if (m_sCloseTarget == "Store")
    {
        auto* menu = m_pScreenManager
                         ? dynamic_cast<CMainMenuScreen*>(m_pScreenManager->GetScreenRecursive("MainMenuScreen"))
                         : nullptr;
        if (menu != nullptr)
        {
            auto store = std::make_unique<SStoreScreenData>();
            store->m_sReturnScreen = GetName();
            store->m_TagFilter[0] = StoreTags::POWERS;
            store->m_TagFilter[1] = 0;
            store->m_TagFilter[2] = 0;
            menu->m_sPendingHitButton = "Store";
            menu->m_pPendingScreenData = std::move(store);
            menu->ChangeState(CMainMenuScreen::eMM_OpenPendingScreen);
        }
    }
    // Back to the hub.
    else if (m_sCloseTarget == "Back")
    {
        if (auto* menu = dynamic_cast<CMainMenuScreen*>(GetParent()))
        {
            menu->m_sPendingHitButton = "PowersTowersQuibsMenu";
            menu->ChangeState(CMainMenuScreen::eMM_ReturnToPendingSubMenu);
        }
        CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
        if (profile != nullptr && profile->m_uEnergy >= 5)
            CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideEarnEnergyEvent>());
        CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideEarnMedallionsEvent>());
    }
    // The overlay comes back and the screen goes.
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowPlayerStatsOverlay>(true, 0, 0));
    if (m_pScreenManager)
        m_pScreenManager->Unload(this);
}

// --- Per frame ---

void CPowersManagementScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    m_pOwnTransitions->ProcessTransitions(time.fDeltaTime);
    if (m_pSequencer)
        m_pSequencer->Process(time);
    if (m_pRootNode)
        m_pRootNode->Process_r(time);
    if (m_pTreeGroup && !PopupsOpen())
        m_pTreeGroup->Process_r(time);
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        HandleButton(button);
    UpdateConvertButton();
}

void CPowersManagementScreen::UpdateConvertButton()
{
    CPowerTreesModule* trees = Trees();
    if (m_pConvertButton == nullptr || trees == nullptr)
        return;
    const bool disable = trees->GetPowerXPForCategory(m_uiCurrentCategory) == 0;
    if (disable != m_pConvertButton->IsDisabled())
        m_pConvertButton->SetDisabled(disable, true);
}

void CPowersManagementScreen::Input(const SGameTime& time)
{
    if (PopupsOpen())
        return;
    InputAll(time);
}

void CPowersManagementScreen::Draw()
{
    if (m_pRootNode)
        m_pRootNode->Draw(true);
    if (m_pTreeGroup)
        m_pTreeGroup->Draw(true);
}

// --- Events ---

void CPowersManagementScreen::HandleEvent(CTransitionHelperEvent_TransitionEnded* event)
{
    if (event == nullptr || event->m_pTransitionHelper != m_pSequencer.get())
        return;
    switch (event->m_iGroup)
    {
    case eGroup_Intro:
        m_iState = 1;
        break;
    case eGroup_Outro:
        FinishClosing();
        break;
    case eGroup_NextOut:
        RefreshDisplay(true);
        m_pSequencer->Start(eGroup_NextIn, 1.0f, false);
        break;
    case eGroup_PreviousOut:
        RefreshDisplay(true);
        m_pSequencer->Start(eGroup_PreviousIn, 1.0f, false);
        break;
    default:
        break;
    }
}

void CPowersManagementScreen::HandleEvent(PowerClickedEvent* event)
{
    if (event == nullptr || GetScreenRecursive("PowerUnlockPopupScreen") != nullptr)
        return;
    PowerUnlockPopupScreenData data(event->m_PowerType);
    if (CQuibsBaseScreen* screen =
            GetScreenForParadigm("PowerUnlockPopupScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
        LoadWithData(screen, data, -1.0f, 0);
}

void CPowersManagementScreen::HandleEvent(PowerUnlockedEvent* /*event*/)
{
    RefreshDisplay(true);
}

void CPowersManagementScreen::HandleEvent(PowerSelectedEvent* event)
{
    CPowerFactory* factory = Factory();
    for (SSlot& copy : m_Slots)
    {
        if (event == nullptr || copy.hasPower)
            continue;
        const SPowerInfo* info = factory ? factory->GetPowerInfo(event->m_PowerType) : nullptr;
        copy.hasPower = true;
        copy.power = event->m_PowerType;
        copy.category = info ? info->Category : 0;
        break;
    }
    RefreshDisplay(true);
}

void CPowersManagementScreen::HandleEvent(PowerDeselectedEvent* event)
{
    for (SSlot& copy : m_Slots)
    {
        if (event != nullptr && copy.hasPower && copy.power == event->m_PowerType)
            copy = SSlot{};
    }
    RefreshDisplay(true);
}

void CPowersManagementScreen::HandleEvent(CQueuedPurchasesUpdated* /*event*/)
{
    RefreshDisplay(true);
}

void CPowersManagementScreen::HandleEvent(CQueuedPurchasesCompleted* /*event*/)
{
    RefreshDisplay(true);
}

// --- Helpers ---

CPowerTreesModule* CPowersManagementScreen::Trees() const
{
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    return profile ? &profile->PowerTrees : nullptr;
}

CPowerFactory* CPowersManagementScreen::Factory() const
{
    return m_pGamePointers ? m_pGamePointers->m_pPowerFactory : nullptr;
}

std::string CPowersManagementScreen::LocalisedText(uint32_t id) const
{
    return LocTextOr(m_pLoc, id, PowersNoticeFallback(id));
}

const SSpriteInfo* CPowersManagementScreen::PowerIcon(uint64_t power) const
{
    CPowerFactory* factory = Factory();
    const SPowerInfo* info = power != 0 && factory ? factory->GetPowerInfo(power) : nullptr;
    if (info == nullptr || m_pTextureManager == nullptr)
        return nullptr;
    return m_pTextureManager->GetSpriteInfoPtr(kManagementSheet, info->Icon);
}

namespace
{
const CScreenRegistration kPowersManagementScreenRegistration("PowersManagementScreen",
                                                              MakeScreen<CPowersManagementScreen>);
} // namespace
