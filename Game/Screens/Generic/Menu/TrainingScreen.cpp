#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/TrainingScreen.h"

#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Math/Types/AnchoredPosition.h"
#include "Game/Events/ShowTitleEvent.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kTrainingButtonFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kSandboxFeature = "Sandbox_SandboxMode";
} // namespace

CTrainingScreen::CTrainingScreen(CGameSystemPointers* pointers) : CMenuModeScreen("TrainingScreen", pointers, false) {}

float CTrainingScreen::RowSpacing()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    if (globals->uiParadigm == UIParadigm_Tablet)
        return 40.0f;
    if (globals->uiParadigm == UIParadigm_Phone)
    {
        const float scale = globals->layoutScale > 0.0f ? globals->layoutScale : 1.0f;
        if (static_cast<float>(globals->screenWidth.load()) / scale >= static_cast<float>(globals->wideLayoutWidth))
            return 40.0f;
    }
    return 36.0f;
}

SCompoundSprite* CTrainingScreen::Layout(const std::string& file) const
{
    return m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(PopupLayouts::kMainMenuFolder, file, false)
                                        : nullptr;
}

void CTrainingScreen::Init(IScreenData* data)
{
    // 1. Base, assets, resizes.
    CQuibsBaseScreen::Init(data);
    StartUsingAsset(CAssetBag::ASSET_FONT, kTrainingButtonFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, "vudadure_22_black_stroke");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "shared_sheet");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);

    // 2.-3. The four main buttons, in rows.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    // W and H are the whole screen's; W/2 and H/2 its integer halves, so the rows stand on the
    // centre line below the title, as the main menu's do.
    const int w = globals->screenWidth.load();
    const int h = globals->screenHeight.load();
    m_fWidth = static_cast<float>(w);
    const float s = RowSpacing();
    const float y = static_cast<float>(h / 2) - 5.0f;
    const float half = static_cast<float>(w / 2);
    CFlashingButton* sandbox =
        CreateButton("SandboxMode", "SANDBOX", Layout("main_menu_button_left.json"), CVec2(half - 25.0f, y), false);
    AddButtonIcon(sandbox, "shared_sheet", "sandbox_icon", true);
    AddButtonIcon(
        CreateButton("Tutorial", "TUTORIAL", Layout("main_menu_button_right.json"), CVec2(half + 25.0f, y + s), false),
        "lobby_screen", "icon_tutorial", false);
    AddButtonIcon(CreateButton("Practice", "PRACTICE", Layout("main_menu_button_left.json"),
                               CVec2(half - 25.0f, y + 2.0f * s), false),
                  "lobby_screen", "practice_icon", true);
    AddButtonIcon(CreateButton("CardBattleTutorial", "CARD BATTLE HELP", Layout("main_menu_button_right.json"),
                               CVec2(half + 25.0f, y + 3.0f * s), false),
                  "lobby_screen", "icon_cards_help", false);

    // 4. The sandbox's badges: Club only, and new on the first visit.
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile == nullptr || !profile->HasCurrentClubRoomMembership())
    {
        CSprite* badge = nullptr;
        SetupSprite(&badge, sandbox, CVec2(-38.0f, -8.0f), "shared_sheet", "club_members_only", SPRITE_ALIGNMENT_CENTRE,
                    SPRITE_ALIGNMENT_CENTRE);
    }
    if (profile != nullptr && !profile->KnowsAboutAndHasSeenFeature(kSandboxFeature))
    {
        SCompoundSprite* layout =
            m_pTextureManager != nullptr
                ? m_pTextureManager->LoadCompound(PopupLayouts::kLayoutFolder, "notification_animation.json", false)
                : nullptr;
        auto* marker = sandbox->AddChild(std::make_unique<CCompoundSprite>(CVec2(-90.0f, 0.0f), layout, nullptr));
        marker->SetScale(0.85f, 0.85f);
        marker->PlayLoopingRecursive(0.0f);
        profile->AddFeature(kSandboxFeature, true);
    }

    // 5. The back button, anchored to the bottom left, on a holder that slides with the rest.
    m_pBackButton = CreateButton("Back", "BACK", Layout("back_button.json"), CVec2(0.0f, 0.0f), true);
    const float bw = m_pBackButton->GetW() * m_pBackButton->GetScale().x;
    const float bh = m_pBackButton->GetH() * m_pBackButton->GetScale().y;
    ScreenAnchors::Back =
        AnchoredPosition(AnchoredPosition::Left | AnchoredPosition::Bottom, CVec2(bw + 3.0f, 2.0f - bh));
    m_pBackButton->SetXY(static_cast<float>(ScreenAnchors::Back.m_x), static_cast<float>(ScreenAnchors::Back.m_y));
    m_pBackHolder = m_Root.AddChild(std::make_unique<CBasePositionableObject>());
    m_Root.RemoveChild(m_pBackButton);
    m_pBackHolder->AddChild(m_pBackButton);

    // 6. Every button at the start of its slide.
    SGameTime zero;
    Process(zero);

    // 7. The title bar.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<CShowTitleEvent>());
}

CFlashingButton* CTrainingScreen::CreateButton(const std::string& name, const std::string& label,
                                               SCompoundSprite* layout, CVec2 position, bool isBack)
{
    position = CVec2(std::round(position.x), std::round(position.y));
    auto* button = m_Root.AddChild(std::make_unique<CFlashingButton>(m_pInput, name, position, layout, true, "TAP"));
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    button->SetButtonAreaMargin({0.0f, 0.0f, 10.0f, 15.0f});
    std::shared_ptr<CFont> font = FindFont(kTrainingButtonFont);
    const CVec2 at = isBack ? CVec2(22.0f, 5.0f) : CVec2(std::round(m_fWidth / 2.0f - position.x), -5.0f);
    CTextObject* text =
        PopupLayouts::MakeText(font, label, at, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM, button);
    // The main buttons' labels stand on the screen's centre line: a long one shrinks to stay on
    // its button.
    UIHelpers::FitLabelInButton(text);
    if (isBack)
        return button;
    // The main buttons slide in from 1 (outside) to 0 (in place).
    AddModeButton(button, button);
    return button;
}

void CTrainingScreen::AddButtonIcon(CFlashingButton* button, const std::string& sheet, const std::string& frame,
                                    bool left)
{
    if (button == nullptr)
        return;
    const CVec2 at = left ? CVec2(-91.5f, -1.0f) : CVec2(89.0f, -1.0f);
    CSprite* icon = nullptr;
    SetupSprite(&icon, button, at, sheet, frame, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    CSprite* shine = nullptr;
    SetupSprite(&shine, button, at, "lobby_screen", "button_tab_shine", SPRITE_ALIGNMENT_CENTRE,
                SPRITE_ALIGNMENT_CENTRE);
}

std::shared_ptr<CFont> CTrainingScreen::FindFont(const std::string& name) const
{
    return m_pFontManager != nullptr ? m_pFontManager->GetFont(name) : nullptr;
}

int CTrainingScreen::FindRoom(int mode, const std::string& word) const
{
    CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
    if (rooms == nullptr)
        return -1;
    const CPlayerProfileV1* profile = m_pGamePointers->m_pPlayerProfile;
    const bool member = profile != nullptr && profile->HasCurrentClubRoomMembership();
    for (const CRoomDataList::SActiveRoom& room :
         rooms->GetActiveRoomsForGameMode(static_cast<unsigned>(mode), member, true))
    {
        if (room.name.find(word) != std::string::npos)
            return static_cast<int>(room.index);
    }
    return -1;
}

void CTrainingScreen::OpenMatchmaking(int mode, const std::string& word)
{
    auto* menu = dynamic_cast<CMainMenuScreen*>(ParentOrSelf());
    if (menu != nullptr)
        menu->ChangeState(CMainMenuScreen::eMM_LeaveSubMenu);
    SMatchMakingScreenData data;
    data.eGameMode = static_cast<eGameModes>(mode);
    data.bPrivateMatch = true;
    data.sReturnScreen = GetName();
    // With no such room the match still opens, with the room left at its default.
    const int room = FindRoom(mode, word);
    if (room >= 0)
        data.uRoomIndex = static_cast<uint32_t>(room);
    OpenScreen(ParentOrSelf(), "ZelkMatchmakingScreen", &data, -1.0f);
    if (GetParent() != nullptr)
        GetParent()->Unload(this);
}

void CTrainingScreen::ActOnCloseTarget()
{
    CBaseScreen* parent = ParentOrSelf();
    auto* menu = dynamic_cast<CMainMenuScreen*>(parent);
    if (m_sCloseTarget == "Tutorial" || m_sCloseTarget == "CardBattleTutorial")
    {
        // The menu drops and then acts on its hit button, which starts the tutorial.
        if (menu != nullptr)
        {
            menu->m_sHitButton = m_sCloseTarget;
            menu->m_sHitButtonArg.clear();
            menu->ChangeState(CMainMenuScreen::eMM_LeaveSubMenu);
        }
    }
    else if (m_sCloseTarget == "Practice")
    {
        OpenMatchmaking(kTrainingMode, "Practice");
        return;
    }
    else if (m_sCloseTarget == "SandboxMode")
    {
        OpenMatchmaking(kSandboxMode, "Sandbox");
        return;
    }
    else if (m_sCloseTarget == "Store")
    {
        OpenScreen(parent, "StoreScreen", m_pPendingScreenData.get(), -1.0f);
        m_pPendingScreenData.reset();
        if (menu != nullptr)
            menu->ChangeState(CMainMenuScreen::eMM_LeaveSubMenu);
    }
    else if (m_sCloseTarget == "Back")
    {
        OpenScreen(parent, "SelectPlayScreen", nullptr, -1.0f);
    }
    if (GetParent() != nullptr)
        GetParent()->Unload(this);
}

bool CTrainingScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    if (m_eState != STATE_IDLE || name != "StoreScreen")
        return false;
    m_sPendingScreenName = name;
    m_pPendingScreenData.reset(data);
    if (auto* store = dynamic_cast<SStoreScreenData*>(data))
    {
        store->m_sItem.clear();
        store->m_sReturnScreen = "TrainingScreen";
    }
    CloseTo("Store");
    return true;
}

void CTrainingScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    // 1. The sandbox asks a non-member to join the Club.
    if (name == "SandboxMode" && (profile == nullptr || !profile->HasCurrentClubRoomMembership()))
    {
        SConfirmationScreenData data(this, nullptr, "Sandbox Mode",
                                     "Sandbox mode is only available to Club members.\nIf you want to get access, "
                                     "then join the Club!");
        data.buttonNameSuffix = "_ClubInfo";
        data.yesText = "OK";
        data.noText = "CANCEL";
        data.scale = 0.85f;
        CBaseScreen* root = this;
        while (root->GetParent() != nullptr)
            root = root->GetParent();
        OpenScreen(root, "ConfirmationScreen", &data, -10.0f);
        m_pPendingButton = nullptr;
        m_sCloseTarget.clear();
        return;
    }
    // 2. Its OK leads to the store's Club items.
    if (name == "ConfirmYes_ClubInfo")
    {
        auto* store = new SStoreScreenData();
        store->m_sReturnScreen = GetName();
        store->m_TagFilter[0] = StoreTags::CLUB;
        store->m_TagFilter[1] = 0;
        store->m_TagFilter[2] = 0;
        if (!CloseToScreen("StoreScreen", store))
            delete store;
        return;
    }
    // 3. Its CANCEL stays.
    if (name == "ConfirmNo_ClubInfo")
    {
        m_pPendingButton = nullptr;
        m_sCloseTarget.clear();
        return;
    }
    // 4. The others act once their flash is over.
    TakeModePress(button);
}

void CTrainingScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    if (m_pBackButton != nullptr)
        m_pBackButton->SetXY(static_cast<float>(ScreenAnchors::Back.m_x), static_cast<float>(ScreenAnchors::Back.m_y));
}

namespace
{
const CScreenRegistration kTrainingScreenRegistration("TrainingScreen", MakeScreen<CTrainingScreen>);
} // namespace
