#include "Game/Screens/Generic/Menu/GettingIntoGame/SelectPlayScreen.h"

#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Math/Types/AnchoredPosition.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/HideEarnMedallionsEvent.h"
#include "Game/Events/ShowEarnEnergyEvent.h"
#include "Game/Events/ShowEarnMedallionsEvent.h"
#include "Game/Events/ShowTitleEvent.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kSelectPlayFont = "vudadure_30_yellow_grey_stroke";
constexpr uint64_t kMSPerHour = 3600000;
constexpr uint32_t kEnergyThatHidesEarnButton = 5;
constexpr const char* kSelectPlaySchoolFeature = "Sandbox_Battleschool";
// The club's picture beside the question's title, in from the panel's left edge: the message
// fills the panel's middle.
const CVec2 kClubPictureAt(-118.0f, -63.0f);
} // namespace

std::vector<CSelectPlayScreen::SModeButton> CSelectPlayScreen::GetModeButtons(bool privateMatch)
{
    std::vector<SModeButton> buttons;
    if (privateMatch)
        buttons.push_back({"CustomClub", "CUSTOM CLUB", "custom_club_button.json"});
    else
        buttons.push_back({"ArenaMode", "BATTLE ARENAS", "arena_button.json"});
    buttons.push_back({"CardBattleMode", "CARD BATTLES", "card_battles_button.json"});
    buttons.push_back({"AssaultMode", "ASSAULT MODE", "assault_mode_button_flip.json"});
    buttons.push_back({"DefenseMode", "DEFENSE MODE", "defensive_mode_button_flip.json"});
    if (!privateMatch)
        buttons.push_back({"TrainingScreen", "BATTLE SCHOOL", "battle_school_button_flip.json"});
    return buttons;
}

std::string CSelectPlayScreen::ClubInfoMessage(uint64_t resetPeriodMS)
{
    const uint64_t hours = resetPeriodMS / kMSPerHour;
    const std::string period = StringHelper::Format(hours == 1 ? "%d hour" : "%d hours", static_cast<int>(hours));
    return StringHelper::Format("This is a super special Club Room.\nNon-members can try Club Rooms once every %s. If "
                                "you love them, then Join the Club!",
                                period.c_str());
}

CSelectPlayScreen::CSelectPlayScreen(CGameSystemPointers* pointers)
    : CMenuModeScreen("SelectPlayScreen", pointers, true)
{
}

void CSelectPlayScreen::Init(IScreenData* data)
{
    // 1. Base; the variant.
    CQuibsBaseScreen::Init(data);
    if (const auto* select = ReceivedData(data))
        m_bPrivate = select->bPrivateMatch;

    // 2. Assets, resizes.
    StartUsingAsset(CAssetBag::ASSET_FONT, kSelectPlayFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, "vudadure_22_black_stroke");
    StartUsingAsset(CAssetBag::ASSET_FONT, "vudadure_20_black_stroke");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "shared_sheet");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);

    // 3. Layout values: the rows are a little tighter on narrow layouts.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const int layoutW = globals->screenWidth.load();
    const int layoutH = globals->screenHeight.load();
    m_fWidth = static_cast<float>(layoutW);
    const float layoutScale = globals->layoutScale > 0.0f ? globals->layoutScale : 1.0f;
    const bool wide = static_cast<float>(layoutW) / layoutScale >= static_cast<float>(globals->wideLayoutWidth);
    const bool tablet = globals->uiParadigm == UIParadigm_Tablet;
    const float scale = tablet || (globals->uiParadigm == UIParadigm_Phone && wide) ? 0.8f : 0.75f;
    const bool narrow = !tablet && !(globals->uiParadigm == UIParadigm_Phone && wide);
    const float step = 40.0f * scale - (narrow ? 4.0f : 0.0f);
    const float y0 = static_cast<float>(layoutH / 2) - 12.0f;

    // 4. The mode buttons, alternating left and right of the centre line.
    const std::vector<SModeButton> modes = GetModeButtons(m_bPrivate);
    for (size_t i = 0; i < modes.size(); ++i)
    {
        const bool odd = (i + 1) % 2 == 1;
        const float x = static_cast<float>(layoutW / 2) + (odd ? -25.0f : 25.0f);
        const float y = i == 0 ? (m_bPrivate ? y0 + 3.0f : y0) : y0 + 3.0f + static_cast<float>(i) * step;
        CreateButton(modes[i].name, modes[i].label, modes[i].layout, false, CVec2(x, y), scale);
    }

    // 5. A limited-time arena room open now: its quib and "OPEN!" on Battle Arenas.
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    AddOpenRoomBadge(profile != nullptr && profile->HasCurrentClubRoomMembership());

    // Battle School's sandbox is news until the player has been told of it once.
    CFlashingButton* school = GetButton("TrainingScreen");
    SCompoundSprite* glow =
        school != nullptr && m_pTextureManager != nullptr
            ? m_pTextureManager->LoadCompound("Assets/JSON/UILayout/", "notification_animation.json", true)
            : nullptr;
    if (glow != nullptr && profile != nullptr && !profile->KnowsAboutAndHasSeenFeature(kSelectPlaySchoolFeature))
    {
        m_pSchoolNotification =
            school->AddChild(std::make_unique<CCompoundSprite>(CVec2(-90.0f, 0.0f), glow, m_pEventManager));
        m_pSchoolNotification->SetScale(0.85f, 0.85f);
        CAnimationSystem::AnimateLooping_r(m_pSchoolNotification);
        profile->AddFeature(kSelectPlaySchoolFeature, true);
    }

    // The free club entry's countdown on Custom Club.
    CFlashingButton* club = GetButton("CustomClub");
    if (club != nullptr && profile != nullptr && !profile->HasCurrentClubRoomMembership() &&
        !profile->HasFreeClubMemberEntry())
    {
        const std::string wait = StringHelper::Format(
            "1 entry in %s",
            m_pLoc != nullptr
                ? m_pLoc->GetDurationDisplayFull(static_cast<int>(profile->MSToNextFreeClubEntry() / 1000), true, 1)
                      .c_str()
                : "");
        std::shared_ptr<CFont> font =
            m_pFontManager != nullptr ? m_pFontManager->GetFont("vudadure_20_black_stroke") : nullptr;
        PopupLayouts::MakeText(font, wait, CVec2(static_cast<float>(layoutW / 2) - club->GetParent()->GetXY().x, 1.0f),
                               SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, club);
    }

    // 6. The Back button, anchored to the bottom left, in a group that slides with the rest.
    m_pBackHolder = m_Root.AddChild(std::make_unique<CBasePositionableObject>());
    m_pBackButton = CreateButton("Back", "BACK", "back_button.json", true, CVec2(0.0f, 0.0f), 1.0f);
    CBasePositionableObject* backNode = m_pBackButton->GetParent();
    m_Root.RemoveChild(backNode);
    m_pBackHolder->AddChild(backNode);
    const float bw = m_pBackButton->GetW() * m_pBackButton->GetScale().x;
    const float bh = m_pBackButton->GetH() * m_pBackButton->GetScale().y;
    ScreenAnchors::Back =
        AnchoredPosition(AnchoredPosition::Left | AnchoredPosition::Bottom, CVec2(bw + 3.0f, 2.0f - bh));
    backNode->SetXY(static_cast<float>(ScreenAnchors::Back.m_x), static_cast<float>(ScreenAnchors::Back.m_y));

    // 8. Every mode button off screen until the slide starts.
    if (m_pTransitions != nullptr)
    {
        for (const auto& slide : m_vSlides)
            m_pTransitions->Pause(slide.first);
    }

    // 9. One step to place everything, then the title.
    SGameTime zero;
    Process(zero);
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<CShowTitleEvent>());
}

CFlashingButton* CSelectPlayScreen::CreateButton(const std::string& name, const std::string& label,
                                                 const std::string& layout, bool isBack, CVec2 position, float scale)
{
    // 1. A node that carries the button's place and scale.
    auto* node = m_Root.AddChild(std::make_unique<CBasePositionableObject>());
    node->SetXY(position.x, position.y);
    node->SetScale(scale, scale);

    // 2. The button.
    SCompoundSprite* compound = m_pTextureManager != nullptr
                                    ? m_pTextureManager->LoadCompound(PopupLayouts::kMainMenuFolder, layout, false)
                                    : nullptr;
    auto* button =
        node->AddChild(std::make_unique<CFlashingButton>(m_pInput, name, CVec2(0.0f, 0.0f), compound, true, "TAP"));
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    button->SetButtonAreaMargin({0.0f, 0.0f, 10.0f, 15.0f});

    // 3. The label: near the window's centre line for mode buttons.
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kSelectPlayFont) : nullptr;
    const CVec2 at = isBack ? CVec2(22.0f, 5.0f)
                            : CVec2(std::round(static_cast<float>(static_cast<int>(m_fWidth) / 2) - position.x), -5.0f);
    CTextObject* text =
        PopupLayouts::MakeText(font, label, at, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM, button);
    if (isBack)
    {
        UIHelpers::FitLabelInButton(text);
        return button;
    }

    // 4. Mode buttons slide in from 1 (outside) to 0 (in place).
    AddModeButton(button, node);
    return button;
}

void CSelectPlayScreen::AddOpenRoomBadge(bool clubMember)
{
    CFlashingButton* arena = GetButton("ArenaMode");
    CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
    if (arena == nullptr || rooms == nullptr || m_pTextureManager == nullptr)
        return;
    // A club room is not advertised here: most players could not enter it.
    const RoomInfo* room =
        rooms->GetHighestRankLimitedTimeRoomForMode(m_pGamePointers, GM_Arena, clubMember, m_bPrivate);
    if (room == nullptr || room->IsClubRoom())
        return;
    const SSpriteInfo* icon =
        m_pTextureManager->FindSpriteInfoPtr("lobby_screen", CRoomDataList::GetMainMenuIcon(*room));
    if (icon == nullptr)
        return;
    const float halfW = arena->GetW() * 0.5f;
    arena->AddChild(std::make_unique<CSprite>(CVec2(halfW - 12.0f, -10.0f), icon, false));
    std::shared_ptr<CFont> font =
        m_pFontManager != nullptr ? m_pFontManager->GetFont("vudadure_22_black_stroke") : nullptr;
    m_pOpenBadgeText = PopupLayouts::MakeText(font, "OPEN!", CVec2(halfW, 4.0f), SPRITE_ALIGNMENT_CENTRE,
                                              SPRITE_ALIGNMENT_CENTRE, arena);
    if (m_pOpenBadgeText != nullptr)
        m_pOpenBadgeText->SetAngle(-15.0f);
}

void CSelectPlayScreen::Process(const SGameTime& time)
{
    CMenuModeScreen::Process(time);
    // A player who joined the Club from its popup goes on into the club room.
    if (m_eState == STATE_IDLE && m_bAwaitingClub && m_pGamePointers != nullptr &&
        m_pGamePointers->m_pPlayerProfile != nullptr &&
        m_pGamePointers->m_pPlayerProfile->HasCurrentClubRoomMembership())
    {
        m_bAwaitingClub = false;
        CloseTo("CustomClub");
    }
}

float CSelectPlayScreen::SlideCentre() const
{
    return static_cast<float>(static_cast<int>(m_fWidth) / 2);
}

void CSelectPlayScreen::PlaceBesideSlides(float last)
{
    CMenuModeScreen::PlaceBesideSlides(last);
    if (auto* menu = dynamic_cast<CMainMenuScreen*>(GetParent()))
    {
        for (CBasePositionableObject* group : {menu->GetDailySpinButtonGroup(), menu->GetClansButtonGroup()})
        {
            if (group != nullptr)
                group->SetXY(m_fWidth * last, group->GetXY().y);
        }
    }
}

void CSelectPlayScreen::ActOnPendingButton(const std::string& name)
{
    if (name == "ConfirmYes_ClubInfo")
    {
        CloseTo("CustomClub");
        return;
    }
    if (name == "ConfirmNo_ClubInfo")
        return;
    if (name == "CustomClub")
    {
        const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
        const bool member = profile != nullptr && profile->HasCurrentClubRoomMembership();
        const bool freeEntry = profile != nullptr && profile->HasFreeClubMemberEntry();
        if (!member && profile != nullptr && !profile->HasEverEnteredFreeClub())
            ShowClubInfo();
        else if (!member && !freeEntry)
        {
            if (m_pEventManager != nullptr)
                m_pEventManager->SendEvent(
                    std::make_unique<COpenMenuPopupEvent>("ClubJoinPopup", -10, nullptr, true, true));
            m_bAwaitingClub = true;
        }
        else
            CloseTo("CustomClub");
        return;
    }
    CloseTo(name);
}

void CSelectPlayScreen::ShowClubInfo()
{
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    SConfirmationScreenData data =
        MakeClubInfo(this, m_pTextureManager, profile != nullptr ? profile->FreeClubEntryPeriodMS : 0);
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    OpenScreen(root, "ConfirmationScreen", &data, -10.0f);
    for (CSprite* picture : data.sprites)
        delete picture;
}

SConfirmationScreenData CSelectPlayScreen::MakeClubInfo(IButtonDelegate* delegate, CTextureManager* textures,
                                                        uint64_t resetPeriodMS)
{
    SConfirmationScreenData data(delegate, nullptr, "Club Rooms", ClubInfoMessage(resetPeriodMS));
    data.buttonNameSuffix = "_ClubInfo";
    data.yesText = "OK";
    data.noText = "CANCEL";
    if (SSpriteInfo* picture =
            textures != nullptr ? textures->FindSpriteInfoPtr("shop_currency", "join_club_graphic") : nullptr)
        data.sprites.push_back(new CSprite(kClubPictureAt, picture, false));
    return data;
}

void CSelectPlayScreen::ActOnCloseTarget()
{
    CBaseScreen* parent = ParentOrSelf();
    auto* menu = dynamic_cast<CMainMenuScreen*>(parent);
    const std::string& target = m_sCloseTarget;
    if (target == "ArenaMode" || target == "AssaultMode" || target == "DefenseMode" || target == "CustomClub" ||
        target == "CardBattleMode")
    {
        if (menu != nullptr)
        {
            menu->m_sHitButton = target;
            menu->m_sHitButtonArg.clear();
            menu->m_bPrivateMatch = m_bPrivate;
            menu->ChangeState(CMainMenuScreen::eMM_LeaveSubMenu);
        }
    }
    else if (target == "Store")
    {
        OpenScreen(parent, "StoreScreen", m_pPendingScreenData.get(), -1.0f);
        m_pPendingScreenData.reset();
        if (menu != nullptr)
            menu->ChangeState(CMainMenuScreen::eMM_LeaveSubMenu);
    }
    else if (target == "Back")
    {
        if (m_bPrivate)
        {
            OpenScreen(parent, "PlayWithFriendsScreen", nullptr, -1.0f);
            m_pPendingScreenData.reset();
        }
        else
        {
            if (menu != nullptr)
                menu->ChangeState(CMainMenuScreen::eMM_ShowMenu);
            const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
            if (m_pEventManager != nullptr)
            {
                if (profile != nullptr && profile->m_uEnergy >= kEnergyThatHidesEarnButton)
                    m_pEventManager->SendEvent(std::make_unique<CHideEarnEnergyEvent>());
                m_pEventManager->SendEvent(std::make_unique<CHideEarnMedallionsEvent>());
            }
        }
    }
    else if (target == "TrainingScreen")
    {
        OpenScreen(parent, "TrainingScreen", nullptr, -1.0f);
        m_pPendingScreenData.reset();
    }
    if (GetParent() != nullptr)
        GetParent()->Unload(this);
}

bool CSelectPlayScreen::IsBackHeld()
{
    return MenuPopupsOpen();
}

bool CSelectPlayScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    if (m_eState != STATE_IDLE || name != "StoreScreen")
        return false;
    m_sPendingScreenName = name;
    m_pPendingScreenData.reset(data);
    if (auto* store = dynamic_cast<SStoreScreenData*>(data))
    {
        store->m_sReturnScreen.clear();
        store->m_sReturnSubMenu = m_bPrivate ? "SelectPlayScreen_Private" : "SelectPlayScreen";
    }
    CloseTo("Store");
    return true;
}

void CSelectPlayScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    if (TakeModePress(button))
        return;
    // The club explanation's answers.
    if (button->GetName() == "ConfirmYes_ClubInfo" || button->GetName() == "ConfirmNo_ClubInfo")
        ActOnPendingButton(button->GetName());
    else if (button->GetName() == "Store")
    {
        auto* store = new SStoreScreenData();
        if (!CloseToScreen("StoreScreen", store))
            delete store;
    }
}

void CSelectPlayScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    if (m_pBackButton != nullptr && m_pBackButton->GetParent() != nullptr)
        m_pBackButton->GetParent()->SetXY(static_cast<float>(ScreenAnchors::Back.m_x),
                                          static_cast<float>(ScreenAnchors::Back.m_y));
}

namespace
{
const CScreenRegistration kSelectPlayScreenRegistration("SelectPlayScreen", MakeScreen<CSelectPlayScreen>);
} // namespace
