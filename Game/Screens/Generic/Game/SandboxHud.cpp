#include "Game/Screens/Generic/Game/SandboxHud.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/StatusEffects/CamoStatusEffect.h"
#include "Game/Objects/StatusEffects/RegenStatusEffect.h"
#include "Game/Objects/UserInterface/AbilityButton.h"
#include "Game/Objects/UserInterface/PowerButton.h"
#include "Game/Objects/UserInterface/QuibButton.h"
#include "Game/Objects/UserInterface/ToggleButton.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/TextInputScreen.h"
#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr float kSandboxPowerScale = 0.8f;
// Item spacing of the power list: a button's width and a gap.
constexpr float kSandboxPowerSpacing = 42.0f;
constexpr const char* kSandboxRoundFont = "vudadure_24_black_stroke";
constexpr const char* kSandboxAbilityFont = "vudadure_22_black_stroke";
constexpr const char* kSandboxAbilitySheet = "in_game_hud";
constexpr const char* kSandboxAbilityIconFile =
    "Assets/JSON/ScreenDefinitions/AbilitySelectionScreen/AbilityIcons.json";
constexpr float kSandboxAbilityScale = 0.8f;
// Quib types above this do not repeat while held.
constexpr uint32_t kSandboxRepeatableTypes = 2048;
} // namespace

CSandboxAbilityItem::CSandboxAbilityItem(CAbilityButton* button) : CUIListItem(CVec2(0.0f, 0.0f)), m_pButton(button)
{
    if (m_pButton != nullptr)
        AddChild(m_pButton);
}

void CSandboxAbilityItem::Process(const SGameTime& time)
{
    CUIListItem::Process(time);
    const CUIList* list = GetList();
    if (m_pButton == nullptr || list == nullptr)
        return;
    // The item's cell and the bar's window, both along the list's own x.
    const float spacing = list->m_vCellSize.x;
    const float left = GetX() - spacing / 2.0f;
    const float right = left + spacing;
    const float width = list->GetW();
    float windowLeft = 0.0f;
    if (list->GetAlignmentX() == SPRITE_ALIGNMENT_CENTRE)
        windowLeft = -width / 2.0f;
    else if (list->GetAlignmentX() == SPRITE_ALIGNMENT_RIGHT)
        windowLeft = -width;
    // A hair of slack for the scroll's float steps.
    constexpr float kSlack = 0.01f;
    const bool inView = m_bVisible && left >= windowLeft - kSlack && right <= windowLeft + width + kSlack;
    m_pButton->SetDisabled(!inView);
}

CSandboxHud::CSandboxHud(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("SandboxHud", pointers), m_pRoot(std::make_unique<CBasePositionableObject>()),
      m_pPowerList(std::make_unique<CBasePositionableObject>())
{
}

CSandboxHud::~CSandboxHud()
{
    CObserver<CTowerPlacementDone>::Subscribe(nullptr);
    CObserver<CTowerRemovedEvent>::Subscribe(nullptr);
    CObserver<CTowerAddedManualWeaponEvent>::Subscribe(nullptr);
    CObserver<CTowerRemovedManualWeaponEvent>::Subscribe(nullptr);
    CObserver<CRoundEndedEvent>::Subscribe(nullptr);
    CObserver<CLostGameEvent>::Subscribe(nullptr);
    m_PowerButtons.clear();
    m_pPowerList->DeleteChildren();
    m_pRoot->DeleteChildren();
}

bool CSandboxHud::IsSandboxGame() const
{
    const CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    return rules != nullptr && rules->GetInfo().SandboxGame == 1;
}

CBaseScreen* CSandboxHud::FindScreen(const std::string& name)
{
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    // The tree's own root may be the screen looked for (a match opened on its own).
    if (root->GetName() == name)
        return root;
    return root->GetScreenRecursive(name);
}

void CSandboxHud::Init(IScreenData* data)
{
    // 1.-3. Base and the record; the match holds the sheets and fonts the panel draws with (the
    // pop-up sheet among them), so a panel of its own waiting for them would hold the match's start.
    CQuibsBaseScreen::Init(data);
    if (const auto* sandbox = ReceivedData(data))
        m_Data = *sandbox;
    // 4. The panel, only in a sandbox game.
    if (IsSandboxGame())
        CreateSandboxHud();
    // 5. The observers. The side's manual weapon manager subscribed before this screen existed, so
    // it has taken a weapon in or out by the time the bar is rebuilt from it.
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr;
    CObserver<CTowerPlacementDone>::Subscribe(events);
    CObserver<CTowerRemovedEvent>::Subscribe(events);
    CObserver<CTowerAddedManualWeaponEvent>::Subscribe(events);
    CObserver<CTowerRemovedManualWeaponEvent>::Subscribe(events);
    CObserver<CRoundEndedEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
}

void CSandboxHud::Uninit()
{
    CQuibsBaseScreen::Uninit();
    CObserver<CTowerPlacementDone>::Subscribe(nullptr);
    CObserver<CTowerRemovedEvent>::Subscribe(nullptr);
    CObserver<CTowerAddedManualWeaponEvent>::Subscribe(nullptr);
    CObserver<CTowerRemovedManualWeaponEvent>::Subscribe(nullptr);
    CObserver<CRoundEndedEvent>::Subscribe(nullptr);
    CObserver<CLostGameEvent>::Subscribe(nullptr);
    // A keyboard still open for the round field must not call back into a closed panel.
    if (auto* keyboard = dynamic_cast<CTextInputScreen*>(FindScreen("TextInputScreen"));
        keyboard != nullptr && keyboard->GetDelegate() == this)
        keyboard->SetDelegate(nullptr);
    m_pBackground = m_pTowerInset = m_pAbilityInset = m_pQuibInset = m_pPowerInset = nullptr;
    m_pRoundCaption = nullptr;
    m_pTowersButton = m_pQuibsButton = m_pStartRoundButton = nullptr;
    m_pTowerList = nullptr;
    m_pTowersLeft = m_pTowersRight = nullptr;
    m_pTowersLeftArrow = m_pTowersRightArrow = nullptr;
    m_QuibButtons.clear();
    m_pCamoToggle = m_pRegrowToggle = nullptr;
    m_pRoundEditButton = nullptr;
    m_pAbilityList = nullptr;
    m_pAbilityLeft = nullptr;
    m_pAbilityRight = nullptr;
    m_pAbilityLeftArrow = nullptr;
    m_pAbilityRightArrow = nullptr;
    m_pRoundText = nullptr;
    m_pRoot->DeleteChildren();
}

void CSandboxHud::CreateAbilityBar(CBasePositionableObject* parent)
{
    const float s = kAbilityItemSize;
    const float width = static_cast<float>(kAbilityVisibleCount) * s;
    // 1. The list: one row, scissored to what shows.
    m_pAbilityList = parent->AddChild(std::make_unique<CUIList>(this, CVec2(18.0f, 2.0f), CVec2(width, s)));
    m_pAbilityList->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pAbilityList->m_bVertical = false;
    m_pAbilityList->m_iMaxRows = 1;
    m_pAbilityList->m_vCellSize = CVec2(s, s);
    m_pAbilityList->SetScissor(true, CVec2(0.0f, 0.0f), CVec2(width, s));
    // 2. Its scroller, horizontal, snapping to whole items.
    m_pAbilityScroller = std::make_shared<CUIListController_Scroller>(this, true, false);
    m_pAbilityScroller->SetRestrictScrollMode(CUIListController_Scroller::RESTRICT_SCROLL_VIEW, CVec2(0.0f, 0.0f),
                                              CVec2(s, 0.0f));
    m_pAbilityScroller->m_bSnapToCells = true;
    m_pAbilityList->AddController(m_pAbilityScroller);
    // 3. The icons the buttons show.
    LoadAbilityIcons();
    // 4. The page buttons: invisible hit areas with dimmed arrows until there is more to see.
    SSpriteInfo* up =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "up_arrow") : nullptr;
    SSpriteInfo* down =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "down_arrow") : nullptr;
    auto makePage = [this, parent](const char* name, CSprite*& arrow, SSpriteInfo* frame, float x)
    {
        auto* button = parent->AddChild(std::make_unique<CColouredButton>(
            m_pInput, name, CVec2(x, 2.0f + kAbilityItemSize / 2.0f), CVec2(20.0f, 20.0f), false));
        button->SetScale(0.65f, 0.65f);
        button->SetDisabled(true);
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        arrow = button->AddChild(std::make_unique<CSprite>(CVec2(10.0f, 0.0f), frame, false));
        arrow->SetAngle(90.0f);
        arrow->SetAlphaf(0.5f, SPRITE_CORNER_ALL);
        return button;
    };
    m_pAbilityRight = makePage("AbilityRight", m_pAbilityRightArrow, up, 18.0f + width + 5.0f);
    m_pAbilityLeft = makePage("AbilityLeft", m_pAbilityLeftArrow, down, 1.0f);
}

void CSandboxHud::LoadAbilityIcons()
{
    CWeaponFactory* weapons = m_pGamePointers != nullptr ? m_pGamePointers->m_pWeaponFactory : nullptr;
    CBaseFileIO* files = m_pGamePointers != nullptr ? m_pGamePointers->m_pFileIO : nullptr;
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    if (files == nullptr || weapons == nullptr)
        return;
    std::string text;
    std::unique_ptr<IFile> file = files->OpenFile(kSandboxAbilityIconFile, files->m_assetPolicy, eFileOpenMode_Read);
    if (file == nullptr || !file->ReadString(text))
    {
        LOG_ERROR("%s could not be read; the sandbox shows no abilities", kSandboxAbilityIconFile);
        return;
    }
    // A broken file is logged by the parser and keeps what it read before the fault.
    const CTowerSelectionScreen::tAbilityIcons groups =
        CTowerSelectionScreen::ParseAbilityIcons(text, kSandboxAbilityIconFile);
    for (const auto& [group, entries] : groups)
    {
        for (const CTowerSelectionScreen::SAbilityIconEntry& entry : entries)
        {
            if (entry.isTower)
                continue;
            const auto type =
                static_cast<uint32_t>(weapons->StringToFlag(CWeaponFactory::eCategory_WeaponType, entry.type));
            m_AbilityIcons[type] =
                textures != nullptr ? textures->GetSpriteInfoPtr(kSandboxAbilitySheet, entry.icon) : nullptr;
        }
    }
}

void CSandboxHud::RefreshAbilityButtons()
{
    // 1. The old bar goes.
    if (m_pAbilityList == nullptr)
        return;
    m_pAbilityList->DeleteItems(true);
    // 2. The side's abilities.
    CManualWeaponManager* manual = m_pGamePointers != nullptr ? m_pGamePointers->m_pManualWeaponManager : nullptr;
    if (manual == nullptr || manual->GetWeaponsByType().empty())
        return;
    // 3. A button per type whose first weapon's slot is on and that has an icon.
    CFontManager* fonts = m_pGamePointers->m_pFontManager;
    std::shared_ptr<CFont> font = fonts != nullptr ? fonts->GetFont(kSandboxAbilityFont) : nullptr;
    CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    for (const auto& [type, entries] : manual->GetWeaponsByType())
    {
        if (entries.empty() || entries.front().weapon == nullptr ||
            !manual->HasWeaponAbilityAvailable(entries.front().weapon))
            continue;
        const auto icon = m_AbilityIcons.find(entries.front().weapon->m_Type);
        if (icon == m_AbilityIcons.end() || icon->second == nullptr)
            continue;
        // The set is the manager's own list, which outlives the button: an emptied type stays
        // listed, and every change to it rebuilds the bar.
        auto* button = new CAbilityButton(m_pGamePointers->m_pInput, "Ability", m_pGamePointers->m_pTextureManager,
                                          font, icon->second->name, &entries, profile);
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        button->SetScale(kSandboxAbilityScale, kSandboxAbilityScale);
        m_pAbilityList->AddItem(new CSandboxAbilityItem(button));
    }
}

void CSandboxHud::HandleEvent(CTowerRemovedEvent* /*event*/, bool& /*handled*/)
{
    RefreshAbilityButtons();
}

void CSandboxHud::HandleEvent(CTowerAddedManualWeaponEvent* /*event*/, bool& /*handled*/)
{
    RefreshAbilityButtons();
}

void CSandboxHud::HandleEvent(CTowerRemovedManualWeaponEvent* /*event*/, bool& /*handled*/)
{
    RefreshAbilityButtons();
}

void CSandboxHud::SizeAbilityBar()
{
    if (m_pAbilityList == nullptr)
        return;
    const int count = static_cast<int>(m_pAbilityList->GetItems().size());
    const bool paged = count >= kAbilityVisibleCount;
    const int shown = paged ? kAbilityVisibleCount : count;
    m_pAbilityList->SetWH(CVec2(static_cast<float>(shown) * kAbilityItemSize, kAbilityItemSize));
    if (m_pAbilityScroller != nullptr)
        m_pAbilityScroller->SetEnabled(paged);
    for (CSprite* arrow : {m_pAbilityLeftArrow, m_pAbilityRightArrow})
    {
        if (arrow != nullptr)
            arrow->SetAlphaf(paged ? 1.0f : 0.5f, SPRITE_CORNER_ALL);
    }
    for (CColouredButton* button : {m_pAbilityLeft, m_pAbilityRight})
    {
        if (button != nullptr)
            button->SetDisabled(!paged);
    }
}

void CSandboxHud::Input(const SGameTime& time)
{
    const CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    if (profile != nullptr && profile->m_bGameOver)
        return;
    InputAll(time);
    if (m_pTowerInset == nullptr || m_pTowerInset->m_bVisible)
    {
        if (m_pTowerList != nullptr)
            m_pTowerList->Input(time, true);
        if (m_pAbilityList != nullptr)
            m_pAbilityList->Input(time, true);
    }
    for (CPowerButton* button : m_PowerButtons)
    {
        // A button scrolled out of the list's window takes no presses.
        const auto* item = dynamic_cast<const CUIListItem*>(button->GetParent());
        if (item == nullptr || item->IsInListArea())
            button->Input(time);
    }
}

void CSandboxHud::Process(const SGameTime& time)
{
    // 1. The panel.
    CQuibsBaseScreen::Process(time);
    m_pRoot->Process_r(time);
    m_pPowerList->Process_r(time);
    // 2. Endless cash on the second side.
    CGameProfile* second = m_Data.secondSide != nullptr ? m_Data.secondSide->m_pGameProfile : nullptr;
    if (second != nullptr && second->GetMoney() < kEndlessCash)
        second->AddMoney(kEndlessCash, MS_Tutorial);
    // 3. The rest only in a sandbox game.
    if (!IsSandboxGame())
        return;
    // 4. Held sends.
    m_Repeater.Advance(time.fDeltaTime, false,
                       [this]()
                       {
                           SendQuibs(m_pHeldSet);
                           return true;
                       });
    // 5. The ability bar's width.
    SizeAbilityBar();
}

void CSandboxHud::Draw()
{
    CQuibsBaseScreen::Draw();
    m_pRoot->Draw(true);
    m_pPowerList->Draw(true);
}

void CSandboxHud::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    if (button == m_pQuibsButton)
        ShowQuibView(true);
    else if (button == m_pTowersButton)
        ShowQuibView(false);
    else if (name == "QuibSet")
        PressQuibButton(dynamic_cast<CQuibButton*>(button), cb);
    else if (name == "Camo" || name == "Regen")
    {
        auto* toggle = dynamic_cast<CToggleButton*>(button);
        if (toggle == nullptr || toggle->IsLocked())
            return;
        toggle->Toggle();
        UpdateQuibs();
    }
    else if (name == "Text_Edit")
        OpenRoundKeyboard();
    else if (name == "Start_Sandbox_Round")
        StartSandboxRound();
    else if (name == "TowersRight")
        PageTowers(true);
    else if (name == "TowersLeft")
        PageTowers(false);
    else if (name == "PowerFilter")
        AdvancePowerCategory();
    else if (name == "PowersLeft" || name == "PowersRight")
        PagePowers(name == "PowersRight");
    else if (name == "Ability")
    {
        auto* ability = dynamic_cast<CAbilityButton*>(button);
        if (ability != nullptr && m_pAbilityInset != nullptr && m_pAbilityInset->m_bVisible &&
            ability->CalculateAvailableWeapons() > 0)
            ability->FireWeapon();
    }
    else if (name == "AbilityLeft" || name == "AbilityRight")
        PageAbilities(name == "AbilityRight");
}

// ---------------------------------------------------------------------------------------------
// Powers

void CSandboxHud::AdvancePowerCategory()
{
    switch (m_PowerCategory)
    {
    case ePowerCategory_Track:
        m_PowerCategory = ePowerCategory_Tower;
        break;
    case ePowerCategory_Tower:
        m_PowerCategory = ePowerCategory_Quib;
        break;
    case ePowerCategory_Quib:
        m_PowerCategory = ePowerCategory_Sabotage;
        break;
    default:
        m_PowerCategory = ePowerCategory_Track;
        break;
    }
    RefreshPowerButtons();
}

void CSandboxHud::RefreshPowerButtons()
{
    // The old list goes.
    m_PowerButtons.clear();
    m_pPowerList->DeleteChildren();
    if (m_pPowerUIList != nullptr)
        m_pPowerUIList->DeleteItems(true);
    UpdateFilterText();

    // Every power of the category.
    CPowerFactory* powers = m_pGamePointers != nullptr ? m_pGamePointers->m_pPowerFactory : nullptr;
    if (powers == nullptr)
        return;
    const std::vector<SPowerInfo*> infos = powers->GetPowersOfCategory(m_PowerCategory);

    // The second side tracks their cooldowns, so each can be fired here.
    CGameSystemPointers* second = m_Data.secondSide;
    if (second != nullptr && second->m_pGameProfile != nullptr)
        second->m_pGameProfile->BuildSandboxPowerTracker(infos);

    // A free-use button for each, in the panel's list once the panel stands.
    float x = 0.0f;
    for (const SPowerInfo* info : infos)
    {
        const uint64_t power = info->TypeName;
        auto made = std::make_unique<CPowerButton>(
            m_pInput, StringHelper::Format("Power_%llu", static_cast<unsigned long long>(power)), power,
            m_pGamePointers, second, "powers_button", true, false, true);
        made->SetScale(kSandboxPowerScale, kSandboxPowerScale);
        CPowerButton* button = nullptr;
        if (m_pPowerUIList != nullptr)
        {
            auto item = std::make_unique<CUIListItem>(CVec2(0.0f, 0.0f));
            button = item->AddChild(std::move(made));
            m_pPowerUIList->AddItem(std::move(item));
        }
        else
        {
            made->SetXY(x, 0.0f);
            x += kSandboxPowerSpacing;
            button = m_pPowerList->AddChild(std::move(made));
        }
        m_PowerButtons.push_back(button);
    }
}

// ---------------------------------------------------------------------------------------------
// Quibs

void CSandboxHud::SendQuibs(const SQuibSetInfo* set)
{
    if (set == nullptr || !IsSandboxGame() || m_pGamePointers == nullptr)
        return;
    CQuibFactory* quibs = m_pGamePointers->m_pQuibFactory;
    CQuibManager* manager = m_pGamePointers->m_pQuibManager;
    if (quibs == nullptr || manager == nullptr)
        return;
    // 1.-2. One quib of the set's type.
    const std::string name = quibs->FlagToString(CQuibFactory::eCategory_QuibType, set->QuibType) + ".quib";
    CQuib* quib = quibs->Construct(name);
    if (quib == nullptr)
        return;
    // 3. The quib may refuse an effect it is immune to.
    if (m_bCamo || (m_pCamoToggle != nullptr && m_pCamoToggle->IsOn()))
        quib->AddStatusEffect(new CCamoStatusEffect(), false);
    if (m_bRegrow || (m_pRegrowToggle != nullptr && m_pRegrowToggle->IsOn()))
        quib->AddStatusEffect(new CRegenStatusEffect(), false);
    // 4. Freshly spawned on the local side.
    manager->Add(std::unique_ptr<CQuib>(quib), true, true);
}

void CSandboxHud::HoldQuibSet(const SQuibSetInfo* set)
{
    m_pHeldSet = set;
    m_Repeater.Hold(set != nullptr && set->QuibType <= kSandboxRepeatableTypes);
}

void CSandboxHud::ReleaseQuibSet()
{
    m_Repeater.Release();
    m_pHeldSet = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Rounds

void CSandboxHud::TextInput(const std::string& text)
{
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kSandboxRoundFont) : nullptr;
    UpdateRoundText(FontHelper::GetAllowedTextForFont(text, font, {}));
}

void CSandboxHud::OpenRoundKeyboard()
{
    if (auto* game = dynamic_cast<CGameScreen*>(FindScreen("GameScreen")))
        game->OpenKeyboard(this, kRoundKeyboardLimit, TextInputRules::AllUpper);
}

void CSandboxHud::UpdateRoundText(const std::string& text)
{
    m_sRoundString = text;
    if (m_pRoundText == nullptr)
        return;
    bool blank = true;
    for (char c : text)
        blank = blank && std::isspace(static_cast<unsigned char>(c)) != 0;
    m_pRoundText->SetText(blank ? std::string() : text);
}

long CSandboxHud::ParseRound(const std::string& text)
{
    // Leading blanks and a sign, then digits up to the first other character; a number too
    // long to hold is out of range, like any other above 99.
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0)
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    {
        negative = text[at] == '-';
        ++at;
    }
    long value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at)
    {
        if (value > 1000)
            continue;
        value = value * 10 + (text[at] - '0');
    }
    return negative ? -value : value;
}

void CSandboxHud::StartSandboxRound()
{
    // 1.-2. One round at a time, on the in-game screen.
    if (m_bRoundRunning)
        return;
    auto* game = dynamic_cast<CGameScreen*>(FindScreen("GameScreen"));
    if (game == nullptr)
        return;
    // 3.-4. Only rounds 1 to 99.
    const long round = ParseRound(m_sRoundString);
    if (round < 1 || round > 99)
        return;
    m_bRoundRunning = true;
    game->StartSandboxRound(static_cast<int>(round));
}

void CSandboxHud::HandleEvent(CRoundEndedEvent* /*event*/, bool& /*handled*/)
{
    m_bRoundRunning = false;
}

void CSandboxHud::HandleEvent(CLostGameEvent* event, bool& /*handled*/)
{
    if (event == nullptr || event->m_Reason != kSurrendered)
        return;
    if (auto* game = dynamic_cast<CGameScreen*>(FindScreen("GameScreen")))
        game->ReturnToFrontEnd(true, false);
}

// ---------------------------------------------------------------------------------------------
// Towers

int CSandboxHud::GetTowerPrice(uint64_t towerType) const
{
    CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    STowerInfo* info = towers != nullptr ? towers->GetTowerInfo(towerType) : nullptr;
    if (info == nullptr || info->absent)
        return -1;
    const CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    float product = 1.0f;
    if (profile != nullptr)
    {
        for (float multiplier : profile->m_UITowerCostMultipliers)
            product *= multiplier;
    }
    const CGameRules* rules = m_pGamePointers->m_pGameRules;
    const int round = profile != nullptr ? profile->m_CurrentRound : 0;
    const uint32_t price =
        rules != nullptr ? rules->CalculateTowerBuyPrice(info->prototype.get(), info->baseCost, round) : info->baseCost;
    return static_cast<int>(static_cast<float>(price) * product);
}

namespace
{
const CScreenRegistration kSandboxHudRegistration("SandboxHud", MakeScreen<CSandboxHud>);
} // namespace
