#include "Game/Screens/Generic/Menu/GettingIntoGame/CustomClubScreen.h"

#include <algorithm>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Math/Types/AnchoredPosition.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/HideEarnMedallionsEvent.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/RuleListItem.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/TowerListItem.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kClubFolder = "Assets/JSON/UILayout/Custom Club/";
constexpr const char* kClubButtonFont = "vudadure_30_yellow_grey_stroke";
constexpr float kClubSlideSeconds = 0.25f;
constexpr float kCooldownSeconds = 4.0f;
const CVec2 kCardSize(187.0f, 230.0f);
constexpr int kFirstTowerBit = 1;
constexpr int kLastTowerBit = 22;

std::shared_ptr<CFont> ClubFont(CFontManager* fonts, const char* name)
{
    return fonts != nullptr ? fonts->GetFont(name) : nullptr;
}

SMatchMakingScreenData& MatchmakingData()
{
    static SMatchMakingScreenData data;
    return data;
}

// The object under the key, made an object when it is missing or something else: the screen
// only sets its own keys in it.
nlohmann::json& ObjectAt(JSONObject& parent, const char* key)
{
    nlohmann::json& value = parent[key];
    if (!value.is_object())
    {
        if (!value.is_null())
            LOG_ERROR("Custom club room: \"%s\" was not an object; replaced", key);
        value = nlohmann::json::object();
    }
    return value;
}
} // namespace

const std::vector<std::string>& CCustomClubScreen::RuleIds()
{
    static const std::vector<std::string> ids = {"Speed",      "Bananza",      "RandomTrio",
                                                 "MegaBoosts", "PlayWithFire", "SuddenDeath"};
    return ids;
}

SMatchMakingScreenData& CCustomClubScreen::StoredMatchmakingData()
{
    return MatchmakingData();
}

void CCustomClubScreen::ResetStoredMatchmakingData()
{
    MatchmakingData() = SMatchMakingScreenData();
}

CCustomClubScreen::CCustomClubScreen(CGameSystemPointers* pointers) : CRootedScreen("CustomClubScreen", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CCustomClubScreen::~CCustomClubScreen()
{
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    CObserver<CustomClubRulesChangedEvent>::Subscribe(nullptr);
    if (m_pTransitions != nullptr && m_iSlideTransition >= 0)
        m_pTransitions->DeleteTransition(m_iSlideTransition);
    m_Root.DeleteChildren();
}

RoomInfo* CCustomClubScreen::FindRoom() const
{
    // Opened without matchmaking data there is no room to ask for; the list asserts on an empty name.
    CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
    if (rooms == nullptr || MatchmakingData().sRoomName.empty())
        return nullptr;
    return rooms->GetInfo(MatchmakingData().sRoomName, false);
}

void CCustomClubScreen::Init(IScreenData* data)
{
    // 1. The matchmaking data, with the index of its room.
    CQuibsBaseScreen::Init(data);
    if (const auto* matchmaking = ReceivedData(data))
    {
        MatchmakingData() = *matchmaking;
        if (const RoomInfo* room = FindRoom())
            MatchmakingData().uRoomIndex = room->index;
    }
    if (FindRoom() == nullptr)
        LOG_ERROR("Custom club: no room named '%s'", MatchmakingData().sRoomName.c_str());

    // 2. Assets.
    for (const char* font : {kClubButtonFont, "vudadure_36", "info_gold_stroke", "info_white_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet :
         {"shared_sheet", "lobby_screen", "custom_club", "championship", "rule_icons", "shop_towers", "rules_popup"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);

    // 3. The root in the middle, the slide, and the three groups off screen.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const auto w = static_cast<float>(globals->screenWidth.load());
    const auto h = static_cast<float>(globals->screenHeight.load());
    m_Root.SetXY(w * 0.5f, h * 0.5f);
    if (m_pTransitions != nullptr)
        m_iSlideTransition = m_pTransitions->CreateTransition(0, true);
    m_pLeftGroup = new CBasePositionableObject();
    m_pLeftGroup->SetXY(-w, 0.0f);
    m_pMiddleGroup = new CBasePositionableObject();
    m_pMiddleGroup->SetXY(0.0f, -h);
    m_pRightGroup = new CBasePositionableObject();
    m_pRightGroup->SetXY(w, 0.0f);
    for (CBasePositionableObject* group : {m_pLeftGroup, m_pMiddleGroup, m_pRightGroup})
        m_Root.AddChild(group);

    // 4.-7. The rules and towers.
    if (m_pTextureManager != nullptr)
    {
        BuildRules(m_pMiddleGroup);
        BuildTowers(m_pMiddleGroup);
    }

    // 8. The default rule set.
    CRuleSetDataList* ruleSets = m_pGamePointers != nullptr ? m_pGamePointers->m_pRuleSetDataList : nullptr;
    m_pCurrentRuleSet = ruleSets != nullptr ? ruleSets->GetDefaultRules() : nullptr;

    // 9. Back from matchmaking: the room's rules and towers again.
    if (MatchmakingData().sReturnScreen == "ZelkMatchmakingScreen")
        RestoreAfterMatchmaking();

    // 10. The card.
    CreateCard();

    // 11. The buttons.
    if (m_pTextureManager != nullptr)
        BuildButtons();

    // 12. The menu's title and earn buttons go; the options start on.
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(std::make_unique<CHideTitleEvent>());
        m_pEventManager->SendEvent(std::make_unique<CHideEarnEnergyEvent>());
        m_pEventManager->SendEvent(std::make_unique<CHideEarnMedallionsEvent>());
    }
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
    CObserver<CustomClubRulesChangedEvent>::Subscribe(m_pEventManager);
    m_bPowerGlobalCooldown = true;
    UpdateCustomRoom();
}

void CCustomClubScreen::BuildRules(CBasePositionableObject* group)
{
    // The box with its heading; the six rules fill one row.
    m_pRulesBox = group->AddChild(std::make_unique<CCompoundSprite>(
        CVec2(-85.0f, -70.0f), m_pTextureManager->LoadCompound(kClubFolder, "RulesBox.json", true), nullptr));
    const float boxW = m_pRulesBox->GetW() * m_pRulesBox->GetScale().x;
    const float boxH = m_pRulesBox->GetH() * m_pRulesBox->GetScale().y;
    std::shared_ptr<CFont> big = ClubFont(m_pFontManager, "vudadure_36");
    auto* heading =
        m_pRulesBox->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 30.0f - boxH), big, "Select up to 3 rules!"));
    heading->SetScale(0.9f, 0.9f);
    heading->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    heading->RefreshVertices();
    m_pRulesList =
        m_pRulesBox->AddChild(std::make_unique<CUIList>(m_pGamePointers, CVec2(0.0f, 8.0f), CVec2(boxW - 5.0f, boxH)));
    const CVec2 itemSize(0.94f * (boxW - 5.0f) / 6.0f, boxH);
    m_pRulesList->m_vCellSize = itemSize;
    m_pRulesList->m_iMaxColumns = 6;

    CRuleSetDataList* ruleSets = m_pGamePointers != nullptr ? m_pGamePointers->m_pRuleSetDataList : nullptr;
    for (const std::string& id : RuleIds())
    {
        const SRuleSetInfo* info = ruleSets != nullptr ? ruleSets->GetInfo(id) : nullptr;
        auto* item = new CRuleListItem(
            itemSize, id,
            m_pTextureManager->GetSpriteInfoPtr("rule_icons", info != nullptr ? info->DisplayIcon : std::string()),
            m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "on_icon_shared"), nullptr, m_pGamePointers, this);
        item->SetScale(0.85f, 0.85f);
        m_pRulesList->AddItem(item);
    }
    m_pRulesList->UpdateLayout();
}

void CCustomClubScreen::BuildTowers(CBasePositionableObject* group)
{
    // The box with its heading; 27 cells in three rows of nine.
    auto* box = group->AddChild(std::make_unique<CCompoundSprite>(
        CVec2(-85.0f, 40.0f), m_pTextureManager->LoadCompound(kClubFolder, "TowersBox.json", true), nullptr));
    const float boxW = box->GetW() * box->GetScale().x;
    const float boxH = box->GetH() * box->GetScale().y;
    auto* heading = box->AddChild(std::make_unique<CTextObject>(
        CVec2(0.0f, 30.0f - boxH), ClubFont(m_pFontManager, "vudadure_36"), "Restrict Towers!"));
    heading->SetScale(0.8f, 0.8f);
    heading->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    heading->RefreshVertices();
    const CVec2 listSize(boxW - 35.0f, boxH - 25.0f);
    m_pTowersList = box->AddChild(std::make_unique<CUIList>(m_pGamePointers, CVec2(0.0f, -1.0f), listSize));
    const CVec2 itemSize(listSize.x / 9.0f, listSize.y / 3.0f);
    m_pTowersList->m_vCellSize = itemSize;
    m_pTowersList->m_iMaxColumns = 9;

    CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    SSpriteInfo* overlay = m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "white_bg_box_restricted");
    for (int bit = kFirstTowerBit; bit <= kLastTowerBit; ++bit)
    {
        const uint64_t flag = uint64_t{1} << bit;
        const std::string name = towers != nullptr ? towers->FlagToString(0, flag) : std::string();
        const STowerInfo* info = towers != nullptr ? towers->GetTowerInfo(flag) : nullptr;
        m_pTowersList->AddItem(std::make_unique<CTowerListItem>(
            itemSize, flag, name,
            m_pTextureManager->GetSpriteInfoPtr("shop_towers", info != nullptr ? info->icon : std::string()), overlay,
            m_pInput, this));
        // The first row shows towers only in its first two and last two cells.
        if (bit == kFirstTowerBit + 1)
        {
            for (int gap = 0; gap < 5; ++gap)
                m_pTowersList->AddItem(std::make_unique<CUIListItem>(itemSize));
        }
    }
    m_pTowersList->UpdateLayout();
}

void CCustomClubScreen::RestoreAfterMatchmaking()
{
    // 1. Back from matchmaking, Back leads to the play modes again.
    MatchmakingData().sReturnScreen = "SelectPlayScreen";
    // 2. The room's rule set.
    const RoomInfo* room = FindRoom();
    CRuleSetDataList* ruleSets = m_pGamePointers != nullptr ? m_pGamePointers->m_pRuleSetDataList : nullptr;
    if (room == nullptr || ruleSets == nullptr)
        return;
    m_pCurrentRuleSet = ruleSets->GetInfo(room->ruleSet);
    // 3. Its rules ticked; with three, the others greyed.
    const std::vector<CRuleListItem*> rules = GetRuleItems();
    if (m_pCurrentRuleSet != nullptr)
    {
        const std::vector<std::string>& names = m_pCurrentRuleSet->RuleNames;
        for (CRuleListItem* item : rules)
        {
            if (std::find(names.begin(), names.end(), item->GetRuleName()) == names.end())
                continue;
            item->Clicked();
            m_SelectedRules.insert(item->GetRuleName());
        }
    }
    if (m_SelectedRules.size() > 2)
    {
        for (CRuleListItem* item : rules)
        {
            if (!item->IsChecked())
                item->SetGrayed(true);
        }
    }
    // 4. Its restricted towers.
    m_uRestrictedTowerMask = 0;
    CTowerFactory* towers = m_pGamePointers->m_pTowerFactory;
    const std::vector<CTowerListItem*> items = GetTowerItems();
    for (CTowerListItem* item : items)
    {
        for (const std::string& name : room->restrictedTowers)
        {
            if (towers == nullptr || towers->StringToFlag(0, name) != item->GetTowerFlag())
                continue;
            if (!item->IsDisabled())
                item->SetRestricted(!item->IsRestricted());
            m_RestrictedTowers.insert(item->GetTowerFlag());
            m_uRestrictedTowerMask |= item->GetTowerFlag();
        }
    }
    // 5. With 21 restricted, the last free one cannot be.
    if (m_RestrictedTowers.size() > kMaxRestrictedTowers - 1)
    {
        for (CTowerListItem* item : items)
        {
            if (!item->IsRestricted())
                item->SetDisabled(true);
        }
    }
}

void CCustomClubScreen::CreateCard()
{
    UpdateCustomRoom();
    const RoomInfo* room = FindRoom();
    m_sCardFrameLayout = room != nullptr && room->IsClubRoom() ? "ingame_rule_box.json" : "ingame_rule_box_blue.json";
    if (m_pTextureManager == nullptr)
        return;
    m_pCardFrame = m_pRightGroup->AddChild(std::make_unique<CCompoundSprite>(
        CVec2(155.0f, 8.0f),
        m_pTextureManager->LoadCompound("Assets/JSON/UILayout/In Game Pop Ups/", m_sCardFrameLayout, true), nullptr));
    BuildCard(true);
}

void CCustomClubScreen::BuildCard(bool shown)
{
    if (m_pCardFrame == nullptr)
        return;
    m_pRoomCard = m_pCardFrame->AddChild(std::make_unique<CPoppingObject>(
        m_pTransitions, shown ? POPPED_IN : POPPED_OUT, TRANSITION_BACK_OUT, TRANSITION_QUAD_OUT, kClubSlideSeconds));
    if (const RoomInfo* room = FindRoom())
        room->CreateRoomCard(m_pGamePointers, m_pRoomCard, kCardSize, false, false);
    if (!shown)
        m_pRoomCard->PopIn();
}

void CCustomClubScreen::BuildButtons()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const auto w = static_cast<float>(globals->screenWidth.load());
    const auto h = static_cast<float>(globals->screenHeight.load());
    std::shared_ptr<CFont> font = ClubFont(m_pFontManager, kClubButtonFont);
    auto caption = [&](CBasePositionableObject* button, const char* text, CVec2 at, float scale)
    {
        auto* made = button->AddChild(std::make_unique<CTextObject>(at, font, text));
        made->SetScale(scale, scale);
        made->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        made->RefreshVertices();
        return made;
    };
    auto flashing = [&](const char* name, const char* folder, const char* layout, CBasePositionableObject* group)
    {
        auto* button = group->AddChild(std::make_unique<CFlashingButton>(
            m_pInput, name, CVec2(0.0f, 0.0f), m_pTextureManager->LoadCompound(folder, layout, true), true, "TAP"));
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        button->SetButtonAreaMargin({0.0f, 0.0f, 10.0f, 15.0f});
        return button;
    };
    m_pBackButton = flashing("Back", "Assets/JSON/UILayout/Main Menu/", "back_button.json", m_pLeftGroup);
    // Our font runs wider than the plank left room for after its arrow.
    UIHelpers::FitLabelInButton(caption(m_pBackButton, "BACK", CVec2(15.0f, 5.0f), 1.0f));
    m_pChallengeButton = flashing("Challenge", "Assets/JSON/UILayout/", "prize_info_icon.json", m_pRightGroup);
    caption(m_pChallengeButton, "CREATE\nMATCH", CVec2(-30.0f, 0.0f), 0.8f);
    m_pAdvancedRulesButton = m_pMiddleGroup->AddChild(std::make_unique<CSpriteButton>(
        m_pInput, "AdvancedRules", CVec2(0.0f, 0.0f),
        m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "leaderboard_button"), true));
    m_pAdvancedRulesButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    caption(m_pAdvancedRulesButton, "ADVANCED\nSETTINGS", CVec2(0.0f, -3.0f), 0.8f);

    auto size = [](const CBasePositionableObject* button)
    { return CVec2(button->GetW() * button->GetScale().x, button->GetH() * button->GetScale().y); };
    m_vBackSize = size(m_pBackButton);
    m_vChallengeSize = size(m_pChallengeButton);
    m_vAdvancedSize = size(m_pAdvancedRulesButton);
    // Our corner art is centred on its button's place: half a button in from the corner puts its
    // edge 5 points from the window's, and keeps CREATE MATCH clear of ADVANCED SETTINGS.
    ScreenAnchors::Back =
        AnchoredPosition(AnchoredPosition::Left | AnchoredPosition::Bottom,
                         CVec2(-w / 2.0f + m_vBackSize.x / 2.0f + 5.0f, -h / 2.0f - m_vBackSize.y + 2.0f));
    ScreenAnchors::Challenge =
        AnchoredPosition(AnchoredPosition::Right | AnchoredPosition::Bottom,
                         CVec2(-w / 2.0f - m_vChallengeSize.x / 2.0f - 5.0f, -h / 2.0f - m_vBackSize.y + 2.0f));
    ScreenAnchors::AdvancedRules =
        AnchoredPosition(AnchoredPosition::Bottom, CVec2(0.0f, -h / 2.0f - m_vAdvancedSize.y - 7.0f));
    PlaceButtons();
}

void CCustomClubScreen::PlaceButtons()
{
    auto place = [](CBasePositionableObject* button, const AnchoredPosition& at)
    {
        if (button != nullptr)
            button->SetXY(static_cast<float>(at.m_x), static_cast<float>(at.m_y));
    };
    place(m_pBackButton, ScreenAnchors::Back);
    place(m_pChallengeButton, ScreenAnchors::Challenge);
    place(m_pAdvancedRulesButton, ScreenAnchors::AdvancedRules);
}

void CCustomClubScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    CObserver<CustomClubRulesChangedEvent>::Subscribe(nullptr);
}

void CCustomClubScreen::Show()
{
    CQuibsBaseScreen::Show();
    ReShow();
}

void CCustomClubScreen::StartSlide(float from, float to, eSubState state)
{
    if (m_pTransitions != nullptr && m_iSlideTransition >= 0)
        m_pTransitions->ChangeTransition(m_iSlideTransition, from, to, kClubSlideSeconds, TRANSITION_QUAD_IN, 0, true);
    m_eSubState = state;
}

bool CCustomClubScreen::ReShow()
{
    StartSlide(1.0f, 0.0f, SUBSTATE_SLIDING_IN);
    return true;
}

void CCustomClubScreen::Close()
{
    StartSlide(0.0f, 1.0f, SUBSTATE_SLIDING_OUT);
}

bool CCustomClubScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    m_sPendingScreenName = name;
    m_pPendingScreenData.reset(data);
    // Under the store the screen stays loaded, and the store's close slides it in again.
    if (name == "StoreScreen")
        m_bUnloadOnClose = false;
    Close();
    return true;
}

void CCustomClubScreen::CloseToMenu()
{
    Close();
    m_sPendingScreenName.clear();
}

void CCustomClubScreen::ChangeSubState(eSubState state)
{
    if (state == SUBSTATE_SLIDING_IN)
        ReShow();
    else if (state == SUBSTATE_SLIDING_OUT)
        Close();
    else
        m_eSubState = state;
}

bool CCustomClubScreen::HandleBackButton()
{
    if (!GetChildren().empty() || m_eSubState != SUBSTATE_ACTIVE)
        return false;
    CloseToMenu();
    return true;
}

void CCustomClubScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    if (auto* flashing = dynamic_cast<CFlashingButton*>(button))
    {
        m_pPendingButton = flashing;
        return;
    }
    HandleButton(*button);
}

void CCustomClubScreen::Input(const SGameTime& time)
{
    if (m_pPendingButton == nullptr)
        InputAll(time);
}

void CCustomClubScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    if (m_eSubState == SUBSTATE_SLIDING_IN || m_eSubState == SUBSTATE_SLIDING_OUT)
    {
        ProcessTransition();
        if (m_pTransitions == nullptr || m_pTransitions->IsEnded(m_iSlideTransition))
            TransitionFinished();
    }
    else
    {
        ProcessSubState();
    }
    m_Root.Process_r(time);
}

void CCustomClubScreen::ProcessTransition()
{
    const float v = m_pTransitions != nullptr ? m_pTransitions->GetCurrentValue(m_iSlideTransition) : 0.0f;
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const auto w = static_cast<float>(globals->screenWidth.load());
    const auto h = static_cast<float>(globals->screenHeight.load());
    m_pLeftGroup->SetXY(-w * v, 0.0f);
    m_pRightGroup->SetXY(w * v, 0.0f);
    m_pMiddleGroup->SetXY(0.0f, -h * v);
}

void CCustomClubScreen::TransitionFinished()
{
    // 1. In.
    if (m_eSubState == SUBSTATE_SLIDING_IN)
    {
        m_eSubState = SUBSTATE_ACTIVE;
        return;
    }
    // 2. Out, towards the pending screen or home.
    m_eSubState = SUBSTATE_IDLE;
    CBaseScreen* parent = GetParent();
    if (!m_sPendingScreenName.empty())
    {
        OpenScreen(parent != nullptr ? parent : this, m_sPendingScreenName, m_pPendingScreenData.get(), -1.0f);
        m_pPendingScreenData.reset();
    }
    else
    {
        CBaseScreen* root = this;
        while (root->GetParent() != nullptr)
            root = root->GetParent();
        if (auto* menu = root->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen"))
        {
            const std::string& back = MatchmakingData().sReturnScreen;
            menu->ReturnToSubMenu(back == "MainMenuScreen" ? std::string() : back);
        }
    }
    m_sPendingScreenName.clear();
    const bool unload = m_bUnloadOnClose;
    m_bUnloadOnClose = true;
    if (unload && parent != nullptr)
        parent->Unload(this);
}

void CCustomClubScreen::ProcessSubState()
{
    if (m_eSubState != SUBSTATE_ACTIVE)
        return;
    // 1. A flashing button acts once its flash has ended.
    if (m_pPendingButton != nullptr && !m_pPendingButton->IsFlashing())
    {
        CFlashingButton* pressed = m_pPendingButton;
        m_pPendingButton = nullptr;
        HandleButton(*pressed);
    }
    // 2.-3. A card that has popped out is rebuilt from the room as it now stands.
    if (m_pRoomCard != nullptr && m_pRoomCard->GetPoppingState() != POPPED_OUT)
        return;
    if (m_pRoomCard != nullptr)
    {
        m_pRoomCard->DeleteChildren();
        // The frame hands the card back, and it goes when the answer does.
        const auto card = m_pCardFrame->TakeChild(m_pRoomCard);
        m_pRoomCard = nullptr;
    }
    UpdateCustomRoom();
    BuildCard(false);
}

CBaseScreen* CCustomClubScreen::OpenScreen(CBaseScreen* parent, const std::string& name, IScreenData* data, float depth)
{
    CQuibsBaseScreen* screen = GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (screen == nullptr)
        return nullptr;
    parent->Load(screen, data, depth, 0);
    return screen;
}

void CCustomClubScreen::HandleButton(CBaseButton& button)
{
    const std::string& name = button.GetName();
    if (name == "Back")
    {
        CloseToMenu();
        return;
    }
    if (name == "Challenge")
    {
        UpdateCustomRoom();
        auto* data = new SMatchMakingScreenData(MatchmakingData());
        data->sReturnScreen = "CustomClubScreen";
        CloseToScreen("ZelkMatchmakingScreen", data);
        return;
    }
    if (name == "AdvancedRules")
    {
        CustomClubAdvancedRulesScreenData data(m_bPowerGlobalCooldown, m_bFourthTowers);
        OpenScreen(this, "CustomClubAdvancedRulesScreen", &data, -10.0f);
        return;
    }
    if (name.find("Rules_") != std::string::npos)
    {
        for (CRuleListItem* item : GetRuleItems())
        {
            if (static_cast<CBaseButton*>(item->GetButton()) == &button)
                ChangeRule(*item);
        }
        return;
    }
    if (name.find("Tower_") != std::string::npos)
    {
        for (CTowerListItem* item : GetTowerItems())
        {
            if (static_cast<CBaseButton*>(item->GetButton()) == &button)
                ChangeTower(*item);
        }
    }
}

void CCustomClubScreen::ChangeRule(CRuleListItem& item)
{
    // 1. A selected rule can always go; another joins while fewer than three are selected.
    const SRuleSetInfo* before = m_pCurrentRuleSet;
    if (item.IsChecked() || m_SelectedRules.size() < kMaxRules)
        item.Clicked();
    // 2. The selection follows the item.
    if (item.IsChecked())
        m_SelectedRules.insert(item.GetRuleName());
    else
        m_SelectedRules.erase(item.GetRuleName());
    // 3. The rule set of the selection; none selected is the default.
    CRuleSetDataList* ruleSets = m_pGamePointers != nullptr ? m_pGamePointers->m_pRuleSetDataList : nullptr;
    SRuleSetInfo* found = nullptr;
    if (ruleSets != nullptr)
        found = m_SelectedRules.empty() ? ruleSets->GetDefaultRules() : ruleSets->GetRulesetFromCombo(m_SelectedRules);
    // 5. A selection no rule set covers keeps the rule set it had, so the room stays playable.
    if (found == nullptr)
    {
        BR_ASSERT(false, "Selected custom combo is no allowed!");
        return;
    }
    m_pCurrentRuleSet = found;
    // 4. Grey what cannot join; a changed rule set pops the card out.
    for (CRuleListItem* other : GetRuleItems())
    {
        std::set<std::string> combination = m_SelectedRules;
        combination.insert(other->GetRuleName());
        other->SetGrayed(combination.size() > kMaxRules || ruleSets->GetRulesetFromCombo(combination) == nullptr);
    }
    if (m_pCurrentRuleSet != before)
    {
        PopCardOut();
        if (m_pRulesBox != nullptr)
            m_pRulesBox->SetTime(0.0f);
    }
}

void CCustomClubScreen::ChangeTower(CTowerListItem& item)
{
    // 1. A disabled tower does not change.
    const uint64_t before = m_uRestrictedTowerMask;
    if (!item.IsDisabled())
        item.SetRestricted(!item.IsRestricted());
    // 2. The set and its mask.
    if (item.IsRestricted())
        m_RestrictedTowers.insert(item.GetTowerFlag());
    else
        m_RestrictedTowers.erase(item.GetTowerFlag());
    m_uRestrictedTowerMask = 0;
    for (uint64_t flag : m_RestrictedTowers)
        m_uRestrictedTowerMask |= flag;
    // 3. At least one tower stays free.
    const size_t count = m_RestrictedTowers.size();
    for (CTowerListItem* other : GetTowerItems())
    {
        if (!other->IsRestricted())
            other->SetDisabled(count + 1 > kMaxRestrictedTowers);
    }
    // 4. A changed mask pops the card out.
    if (m_uRestrictedTowerMask != before)
        PopCardOut();
}

void CCustomClubScreen::PopCardOut()
{
    if (m_pRoomCard != nullptr)
        m_pRoomCard->PopOut();
}

void CCustomClubScreen::UpdateCustomRoom()
{
    RoomInfo* room = FindRoom();
    if (room == nullptr)
        return;
    if (m_pCurrentRuleSet != nullptr)
        room->ruleSet = m_pCurrentRuleSet->name;
    room->restrictedTowers.clear();
    CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    for (uint64_t flag : m_RestrictedTowers)
    {
        if (towers != nullptr)
            room->restrictedTowers.insert(towers->FlagToString(0, flag));
    }
    ObjectAt(room->additionalRules, "Rules")["PowerGlobalCooldown"] =
        m_bPowerGlobalCooldown ? static_cast<double>(kCooldownSeconds) : 0.0;
    ObjectAt(room->additionalRules, "LobbyRules")["CanRollLottery"] = m_bFourthTowers;
}

void CCustomClubScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    PlaceButtons();
}

void CCustomClubScreen::HandleEvent(CustomClubRulesChangedEvent* event, bool& /*handled*/)
{
    m_bPowerGlobalCooldown = event->powerGlobalCooldown;
    m_bFourthTowers = event->fourthTowers;
    UpdateCustomRoom();
}

std::vector<CRuleListItem*> CCustomClubScreen::GetRuleItems() const
{
    std::vector<CRuleListItem*> items;
    if (m_pRulesList == nullptr)
        return items;
    for (CUIListItem* entry : m_pRulesList->GetItems())
    {
        if (auto* item = dynamic_cast<CRuleListItem*>(entry))
            items.push_back(item);
    }
    return items;
}

std::vector<CTowerListItem*> CCustomClubScreen::GetTowerItems() const
{
    std::vector<CTowerListItem*> items;
    if (m_pTowersList == nullptr)
        return items;
    for (CUIListItem* entry : m_pTowersList->GetItems())
    {
        if (auto* item = dynamic_cast<CTowerListItem*>(entry))
            items.push_back(item);
    }
    return items;
}

namespace
{
const CScreenRegistration kCustomClubScreenRegistration("CustomClubScreen", MakeScreen<CCustomClubScreen>);
} // namespace
