#include "Game/Screens/Generic/Menu/Powers/PowerUnlockPopup.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <initializer_list>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Game/Events/PowerDeselectedEvent.h"
#include "Game/Events/PowerSelectedEvent.h"
#include "Game/Events/PowerUnlockedEvent.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Powers/PowerTreesModule.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kUnlockTitleFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kUnlockBodyFont = "vudadure_24";
constexpr const char* kUnlockPriceFont = "vudadure_22_grey_stroke";
constexpr const char* kUnlockSheet = "lobby_screen";
constexpr const char* kUnlockSharedSheet = "shared_sheet";
constexpr const char* kEquipButtonPrefix = "EquipPower_";
// The close button sits on the upper edge at the panel's right corner, clear of the centred title.
constexpr float kCloseX = 140.0f;

// The localisation numbers of the popup's questions and notices.
constexpr uint32_t kUniversalUnlockTitleText = 376;
constexpr uint32_t kUniversalUnlockMessageText = 377;
constexpr uint32_t kNotEnoughXPTitleText = 378;
constexpr uint32_t kNotEnoughXPMessageText = 379;

// The texts shown while the language files hold none under those numbers.
const char* UnlockFallbackText(uint32_t id)
{
    switch (id)
    {
    case kUniversalUnlockTitleText:
        return "NOT ENOUGH %s XP";
    case kUniversalUnlockMessageText:
        return "You don't have enough %s XP to unlock %s. Use %s Universal XP to cover the rest?";
    case kNotEnoughXPTitleText:
        return "NOT ENOUGH %s XP";
    case kNotEnoughXPMessageText:
        return "You need more XP to unlock this power. Play matches to earn XP!";
    default:
        return "";
    }
}

// Fills the text's placeholders (%s, %d, %u, %lld and the like) in order with the values, as text:
// the format comes from the language files and is never handed to printf.
std::string FillUnlockText(const std::string& format, std::initializer_list<std::string> values)
{
    std::string out;
    auto value = values.begin();
    for (size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] != '%' || i + 1 >= format.size())
        {
            out += format[i];
            continue;
        }
        if (format[i + 1] == '%')
        {
            out += '%';
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < format.size() && std::strchr("lhzjt0123456789.-+ #", format[end]) != nullptr)
            ++end;
        if (end >= format.size() || std::strchr("sdiuxXfgeEc", format[end]) == nullptr)
        {
            out += format[i];
            continue;
        }
        if (value != values.end())
            out += *value++;
        i = end;
    }
    return out;
}

std::string UpperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The slot number after the button name's prefix: digits only, 0 to 2.
bool ParseEquipSlot(const std::string& name, int& slot)
{
    const std::string digits = name.substr(std::string(kEquipButtonPrefix).size());
    if (digits.empty() || digits.size() > 3 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return false;
    slot = std::stoi(digits);
    return slot <= 2;
}
} // namespace

PowerUnlockPopupScreen::PowerUnlockPopupScreen(CGameSystemPointers* pointers)
    : CPopupScreenBase("PowerUnlockPopupScreen", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

PowerUnlockPopupScreen::~PowerUnlockPopupScreen()
{
    StopUsingAsset(CAssetBag::ASSET_TEXTURE, kUnlockSheet);
}

// --- Set-up ---

void PowerUnlockPopupScreen::Init(IScreenData* data)
{
    CPopupScreenBase::Init(data);

    // Fonts, sheet and the power's definition.
    for (const char* font : {kUnlockBodyFont, kUnlockTitleFont, kUnlockPriceFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, kUnlockSheet);
    if (const auto* popupData = ReceivedData(data))
        m_uiPower = popupData->power;
    else
        LOG_ERROR("PowerUnlockPopupScreen opened without its data");
    CPowerFactory* factory = Factory();
    m_pInfo = factory != nullptr ? factory->GetPowerInfo(m_uiPower) : nullptr;
    CPowerTreesModule* trees = Trees();
    if (m_pInfo == nullptr || trees == nullptr)
    {
        LOG_ERROR("PowerUnlockPopupScreen has no power definition or no profile to show power %llu",
                  static_cast<unsigned long long>(m_uiPower));
        return;
    }

    // Background, close button, title, description and icon.
    BuildHeader();

    // The three panels; each is built, and popped in when it applies now.
    BuildUnlockPanel(*trees);
    BuildEquipPanel(*trees);
    BuildEquippedPanel();

    if (m_pInput)
        m_pInput->ResetInput();
}

void PowerUnlockPopupScreen::BuildHeader()
{
    CNineSlice* background = UIHelpers::CreateBG(CVec2(0.0f, -12.0f), CVec2(280.0f, 176.0f), m_pTextureManager,
                                                 kUnlockSharedSheet, "notes_");
    background->SetParent(m_pRoot.get());

    CTextureManager* textures = m_pTextureManager;
    auto frame = [textures](const char* sheet, const std::string& name) -> const SSpriteInfo*
    { return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr; };

    m_pCloseButton =
        new CSpriteButton(m_pInput, "Close", CVec2(kCloseX, -92.0f), frame(kUnlockSheet, "small_round_button"), true);
    m_pCloseButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pCloseButton->SetParent(m_pRoot.get());
    (new CSprite(CVec2(), frame(kUnlockSheet, "white_close_icon"), false))->SetParent(m_pCloseButton);

    m_pTitle =
        PopupLayouts::MakeText(FindFont(kUnlockTitleFont), UpperCase(PowerDisplayName(m_uiPower)), CVec2(0.0f, -87.0f),
                               SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());

    CNineSlice* inset = UIHelpers::CreateInset(CVec2(29.0f, -30.0f), CVec2(186.0f, 80.0f), m_pTextureManager,
                                               kUnlockSheet, "recess_blue");
    inset->SetParent(m_pRoot.get());
    m_pDescription = PopupLayouts::MakeText(FindFont(kUnlockBodyFont), m_pInfo->Description, CVec2(),
                                            SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, inset);
    m_pDescription->SetWrap(176.0f, true);

    auto* recess = new CSprite(CVec2(-97.0f, -30.0f), frame(kUnlockSharedSheet, "powers_recess"), false);
    recess->SetScale(1.1f, 1.1f);
    recess->SetParent(m_pRoot.get());
    CCompoundSprite* glow = PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager,
                                                       "Assets/JSON/UILayout/Store/", "white_glow.json");
    glow->PlayLoopingRecursive(0.0f);
    glow->SetParent(recess);
    auto* icon = new CSprite(CVec2(2.0f, 1.0f), frame(kUnlockSharedSheet, m_pInfo->Icon), false);
    icon->SetScale(1.07f, 1.07f);
    icon->SetParent(recess);
}

void PowerUnlockPopupScreen::BuildUnlockPanel(CPowerTreesModule& trees)
{
    // The power's state, and the required powers still locked, lowest type first.
    const std::vector<uint64_t> unlocked = trees.GetUnlockedPowers();
    const bool isUnlocked = std::find(unlocked.begin(), unlocked.end(), m_uiPower) != unlocked.end();
    std::vector<uint64_t> missing;
    for (uint64_t required : m_pInfo->RequiresUnlocked)
    {
        if (std::find(unlocked.begin(), unlocked.end(), required) == unlocked.end())
            missing.push_back(required);
    }
    std::sort(missing.begin(), missing.end());

    // The unlock button with the price, or the power to unlock first.
    m_pUnlockPanel = new CPoppingObject(m_pGamePointers, isUnlocked ? POPPED_OUT : POPPED_IN, TRANSITION_BACK_OUT,
                                        TRANSITION_QUAD_OUT, 0.2f);
    m_pUnlockPanel->SetParent(m_pRoot.get());
    if (missing.empty())
    {
        const SSpriteInfo* frame =
            m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr(kUnlockSheet, "unlock_button_small") : nullptr;
        m_pUnlockButton = new CSpriteButton(m_pInput, "UnlockPower", CVec2(0.0f, 34.0f), frame, true);
        m_pUnlockButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        m_pUnlockButton->SetParent(m_pUnlockPanel);
        // The word stands left of its button, on the button's row: above it, it lay over the
        // description's inset, which reaches down to the row.
        const float buttonHalfW = m_pUnlockButton->GetW() * 0.5f;
        PopupLayouts::MakeText(FindFont(kUnlockTitleFont), "UNLOCK", CVec2(-buttonHalfW - 6.0f, 34.0f),
                               SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE, m_pUnlockPanel);
        const int64_t price = trees.GetPowerUnlockCost(m_pInfo, Factory());
        m_pUnlockText = PopupLayouts::MakeText(FindFont(kUnlockPriceFont), std::to_string(price) + " XP", CVec2(),
                                               SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pUnlockButton);
    }
    else
    {
        m_pUnlockText = PopupLayouts::MakeText(
            FindFont(kUnlockBodyFont),
            FillUnlockText("Unlock %s before unlocking this power!", {PowerDisplayName(missing.front())}),
            CVec2(0.0f, 30.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pUnlockPanel);
        m_pUnlockText->SetWrap(240.0f, true);
        m_pUnlockText->SetColour(g_UIBlackText, 0);
    }
}

void PowerUnlockPopupScreen::BuildEquipPanel(CPowerTreesModule& trees)
{
    // One slot button for the slot of the power's category, else one per slot.
    const std::vector<uint64_t> unlocked = trees.GetUnlockedPowers();
    const std::vector<uint64_t> selected = trees.GetSelectedPowers();
    const bool isUnlocked = std::find(unlocked.begin(), unlocked.end(), m_uiPower) != unlocked.end();
    const bool isEquipped = std::find(selected.begin(), selected.end(), m_uiPower) != selected.end();
    m_pEquipPanel = new CPoppingObject(m_pGamePointers, isUnlocked && !isEquipped ? POPPED_IN : POPPED_OUT,
                                       TRANSITION_BACK_OUT, TRANSITION_QUAD_OUT, 0.2f);
    m_pEquipPanel->SetParent(m_pRoot.get());

    std::vector<std::pair<uint32_t, CVec2>> slots;
    if (const std::optional<uint32_t> own = trees.GetSlotForPowerCategory(m_pInfo->Category))
        slots.push_back({*own, CVec2(0.0f, 24.0f)});
    else
    {
        for (uint32_t slot = 0; slot < 3; ++slot)
            slots.push_back({slot, CVec2((static_cast<float>(slot) - 1.0f) * 70.0f, 24.0f)});
    }

    CTextureManager* textures = m_pTextureManager;
    auto frame = [textures](const std::string& name) -> const SSpriteInfo*
    { return textures != nullptr ? textures->GetSpriteInfoPtr(kUnlockSharedSheet, name) : nullptr; };
    for (const auto& [slot, position] : slots)
    {
        auto* button = new CSpriteButton(m_pInput, kEquipButtonPrefix + std::to_string(slot), position,
                                         frame("round_button"), true);
        button->SetScale(0.65f, 0.65f);
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        button->SetParent(m_pEquipPanel);
        const uint64_t current = trees.GetPowerSelectedForCategory(trees.GetPowerCategoryForSlot(slot));
        const SPowerInfo* currentInfo =
            current != 0 && Factory() != nullptr ? Factory()->GetPowerInfo(current) : nullptr;
        if (currentInfo != nullptr)
            (new CSprite(CVec2(), frame(currentInfo->Icon), false))->SetParent(button);
        (new CSprite(CVec2(), frame("button_tab_shine"), false))->SetParent(button);
        CTextObject* label = PopupLayouts::MakeText(FindFont(kUnlockTitleFont), "Replace", CVec2(0.0f, 16.0f),
                                                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, button);
        label->SetScale(0.8f, 0.8f);
        m_EquipButtons.push_back(button);
    }
}

void PowerUnlockPopupScreen::BuildEquippedPanel()
{
    // The notice that the power is in the loadout.
    const std::vector<uint64_t> selected = Trees()->GetSelectedPowers();
    const bool isEquipped = std::find(selected.begin(), selected.end(), m_uiPower) != selected.end();
    m_pEquippedPanel = new CPoppingObject(m_pGamePointers, isEquipped ? POPPED_IN : POPPED_OUT, TRANSITION_BACK_OUT,
                                          TRANSITION_QUAD_OUT, 0.2f);
    m_pEquippedPanel->SetParent(m_pRoot.get());
    m_pEquippedText = PopupLayouts::MakeText(
        FindFont(kUnlockBodyFont), FillUnlockText("%s is currently equipped", {PowerDisplayName(m_uiPower)}),
        CVec2(0.0f, 30.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pEquippedPanel);
    m_pEquippedText->SetWrap(240.0f, true);
    m_pEquippedText->SetColour(g_UIBlackText, 0);
}

void PowerUnlockPopupScreen::Uninit()
{
    m_pPendingButton = nullptr;
    m_pCloseButton = nullptr;
    m_pUnlockButton = nullptr;
    m_EquipButtons.clear();
    m_pUnlockPanel = m_pEquipPanel = m_pEquippedPanel = nullptr;
    m_pTitle = m_pDescription = m_pUnlockText = m_pEquippedText = nullptr;
    CPopupScreenBase::Uninit();
}

// --- Buttons ---

void PowerUnlockPopupScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    // A question's button reaches here once its own flash is over, and its screen may go before
    // the next frame: only a button still flashing waits.
    const auto* flashing = dynamic_cast<CFlashingButton*>(button);
    if (flashing != nullptr && flashing->IsFlashing())
        m_pPendingButton = button;
    else
        HandleButton(button);
    if (m_pInput)
        m_pInput->ResetInput();
}

void PowerUnlockPopupScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr || m_pInfo == nullptr)
        return;
    const std::string& name = button->GetName();
    if (name == "Close")
    {
        ChangeState(SUBSTATE_HIDING);
    }
    else if (name == "UnlockPower" || name == "ConfirmYes_UniversalUnlock")
    {
        const PayForPowerResult result = TryPayForPower(name != "UnlockPower");
        if (result.paid)
        {
            UnlockPower(result);
            EquipPower(-1);
        }
    }
    else if (name.find(kEquipButtonPrefix) != std::string::npos)
    {
        // The slot comes from the name's text after the prefix; anything but 0 to 2 is refused.
        int slot = -1;
        if (name.rfind(kEquipButtonPrefix, 0) != 0 || !ParseEquipSlot(name, slot))
        {
            LOG_ERROR("PowerUnlockPopupScreen: button %s names no loadout slot 0 to 2", name.c_str());
            return;
        }
        if (EquipPower(slot))
            ChangeState(SUBSTATE_HIDING);
    }
}

bool PowerUnlockPopupScreen::HandleBackButton()
{
    if (m_eSubState == SUBSTATE_SHOWN && m_pPendingButton == nullptr)
        ChangeState(SUBSTATE_HIDING);
    return true;
}

// --- Paying and equipping ---

PayForPowerResult PowerUnlockPopupScreen::TryPayForPower(bool useUniversalXP)
{
    PayForPowerResult result;
    CPowerTreesModule* trees = Trees();
    if (trees == nullptr || m_pInfo == nullptr)
        return result;
    result.price = trees->GetPowerUnlockCost(m_pInfo, Factory());
    const uint64_t category = m_pInfo->Category;
    const int64_t categoryXP = trees->GetPowerXPForCategory(category);

    // A free power.
    if (result.price == 0)
    {
        result.paid = true;
        return result;
    }
    // The category's experience alone.
    if (categoryXP >= result.price)
    {
        trees->AddPowerXPForCategory(category, -result.price);
        result.categoryXPSpent = result.price;
        result.paid = true;
        return result;
    }
    // Not enough even with universal experience.
    const int64_t universalPart = std::min(trees->UniversalXP, result.price - categoryXP);
    if (categoryXP + universalPart < result.price)
    {
        SAlertScreenData alert(nullptr, FillUnlockText(LocalisedText(kNotEnoughXPTitleText), {CategoryDisplayName()}),
                               LocalisedText(kNotEnoughXPMessageText));
        OpenChild("AlertScreen", alert);
        return result;
    }
    // Universal experience is spent only once the player agreed.
    if (!useUniversalXP)
    {
        PromptUniversalXPUnlock(0, universalPart);
        return result;
    }
    // Both.
    trees->AddPowerXPForCategory(category, -categoryXP);
    trees->AddUniversalPowerXP(-universalPart);
    result.categoryXPSpent = categoryXP;
    result.universalXPSpent = universalPart;
    result.paid = true;
    return result;
}

void PowerUnlockPopupScreen::PromptUniversalXPUnlock(int64_t /*unused*/, int64_t universalXPNeeded)
{
    const std::string category = CategoryDisplayName();
    SConfirmationScreenData data(
        this, nullptr, FillUnlockText(LocalisedText(kUniversalUnlockTitleText), {category}),
        FillUnlockText(LocalisedText(kUniversalUnlockMessageText),
                       {category, PowerDisplayName(m_uiPower), std::to_string(universalXPNeeded)}));
    data.buttonNameSuffix = "_UniversalUnlock";
    OpenChild("ConfirmationScreen", data);
}

void PowerUnlockPopupScreen::UnlockPower(const PayForPowerResult& result)
{
    CPowerTreesModule* trees = Trees();
    if (trees == nullptr || m_pInfo == nullptr)
        return;
    // The unlock.
    trees->AddPowerUnlockedForCategory(m_pInfo->Category, m_uiPower);

    // From unlocking to equipping.
    if (m_pUnlockPanel)
        m_pUnlockPanel->PopOut();
    if (m_pEquipPanel)
        m_pEquipPanel->PopIn();

    // The report.
    CPowerFactory* factory = Factory();
    REZodedudadData data("unlockedPower");
    data.AddPair("power", factory ? factory->FlagToString(CPowerFactory::eCategory_PowerType, m_uiPower) : "")
        .AddPair("category", factory ? factory->FlagToString(CPowerFactory::eCategory_Category, m_pInfo->Category) : "")
        .AddPair("unlock_cost", static_cast<long long>(result.price))
        .AddPair("category_xp_spent", static_cast<long long>(result.categoryXPSpent))
        .AddPair("universal_xp_spent", static_cast<long long>(result.universalXPSpent));
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);

    // The announcement and the save.
    CEventManager::SendEvent(m_pEventManager, std::make_unique<PowerUnlockedEvent>(m_uiPower, m_pInfo->Category));
    SaveProfile();
}

bool PowerUnlockPopupScreen::EquipPower(int slot)
{
    CPowerTreesModule* trees = Trees();
    if (trees == nullptr || m_pInfo == nullptr)
        return false;
    // Only an unlocked power.
    const std::vector<uint64_t> unlocked = trees->GetUnlockedPowers();
    if (std::find(unlocked.begin(), unlocked.end(), m_uiPower) == unlocked.end())
    {
        LOG_ERROR("Trying to equip power we haven't unlocked.");
        return false;
    }
    // The slot and the category it gives up.
    const uint64_t category = m_pInfo->Category;
    uint64_t replaced = category;
    if (slot == -1)
    {
        const std::optional<uint32_t> own = trees->GetSlotForPowerCategory(category);
        if (!own)
            return false;
        slot = static_cast<int>(*own);
    }
    else if (slot < 0 || slot > 2)
    {
        LOG_ERROR("PowerUnlockPopupScreen: no loadout slot %d", slot);
        return false;
    }
    else
    {
        replaced = trees->GetPowerCategoryForSlot(static_cast<uint32_t>(slot));
    }

    // The power leaving the slot, and the new one.
    CEventManager::SendEvent(m_pEventManager,
                             std::make_unique<PowerDeselectedEvent>(trees->GetPowerSelectedForCategory(replaced)));
    trees->SetPowerCategoryForSlot(category, static_cast<uint32_t>(slot));
    trees->SetPowerSelectedForCategory(category, m_uiPower);

    // The announcement, the save and the equipped notice.
    CEventManager::SendEvent(m_pEventManager, std::make_unique<PowerSelectedEvent>(m_uiPower));
    SaveProfile();
    if (m_pEquipPanel)
        m_pEquipPanel->PopOut();
    if (m_pEquippedPanel)
        m_pEquippedPanel->PopIn();
    return true;
}

// --- Per frame ---

void PowerUnlockPopupScreen::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        HandleButton(button);
}

void PowerUnlockPopupScreen::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN || m_pPendingButton != nullptr)
        return;
    InputAll(time);
}

// --- Helpers ---

CPowerTreesModule* PowerUnlockPopupScreen::Trees() const
{
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    return profile != nullptr ? &profile->PowerTrees : nullptr;
}

CPowerFactory* PowerUnlockPopupScreen::Factory() const
{
    return m_pGamePointers != nullptr ? m_pGamePointers->m_pPowerFactory : nullptr;
}

std::string PowerUnlockPopupScreen::PowerDisplayName(uint64_t power) const
{
    CPowerFactory* factory = Factory();
    return factory != nullptr ? factory->FlagToString(CPowerFactory::eCategory_DisplayName, power) : std::string();
}

std::string PowerUnlockPopupScreen::CategoryDisplayName() const
{
    CPowerFactory* factory = Factory();
    if (factory == nullptr || m_pInfo == nullptr)
        return std::string();
    return factory->FlagToString(CPowerFactory::eCategory_CategoryDisplayName, m_pInfo->Category);
}

std::string PowerUnlockPopupScreen::LocalisedText(uint32_t id) const
{
    CLoc* loc = m_pGamePointers != nullptr ? m_pGamePointers->m_pLoc : nullptr;
    return LocTextOr(loc, id, UnlockFallbackText(id));
}

void PowerUnlockPopupScreen::SaveProfile()
{
    if (CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr)
        profile->Save(m_pFileIO, nullptr);
}

void PowerUnlockPopupScreen::OpenChild(const std::string& name, IScreenData& data)
{
    // The popup reads its data while it is loaded.
    CQuibsBaseScreen* screen = GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (screen != nullptr)
        Load(screen, &data, -1.0f, 0);
}

namespace
{
const CScreenRegistration kPowerUnlockPopupScreenRegistration("PowerUnlockPopupScreen",
                                                              MakeScreen<PowerUnlockPopupScreen>);
} // namespace
