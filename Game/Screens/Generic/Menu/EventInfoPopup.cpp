#include "Game/Screens/Generic/Menu/EventInfoPopup.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Screens/ScreenButtons.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kInfoLayoutFolder = "Assets/JSON/UILayout/";
constexpr const char* kInfoDefaultBackground = "event_info_popup.json";
constexpr const char* kInfoImageBackground = "event_info_popup_withImage.json";
constexpr const char* kInfoTitleFont = "vudadure_30_yellow_grey_stroke";
// The message is white: the title font's glyphs are yellow, and tinting cannot whiten them, so it
// is drawn in the same face with white glyphs.
constexpr const char* kInfoMessageFont = "vudadure_30_grey_stroke";
// The room a button's label leaves at each side of the button's face.
constexpr float kInfoLabelMargin = 10.0f;
constexpr const char* kInfoSmallFont = "vudadure_24";
constexpr const char* kInfoMultiplierFont = "vudadure_30_black_stroke";
constexpr float kInfoBackdropDarkness = 200.0f;

bool InfoIsMultiplierKind(const std::string& type)
{
    return type == CVornixSpecialEvents::MULT_ENERGY || type == CVornixSpecialEvents::MULT_MEDALLIONS ||
           type == CVornixSpecialEvents::MULT_AD_REWARDS;
}

std::string InfoReplaceLineBreaks(std::string text)
{
    for (size_t at = text.find("<BR>"); at != std::string::npos; at = text.find("<BR>", at + 1))
        text.replace(at, 4, "\n");
    return text;
}
} // namespace

CEventInfoPopup::CEventInfoPopup(CGameSystemPointers* pointers) : CPopupScreenBase("EventInfoPopup", pointers)
{
    m_fBackdropAlpha = kInfoBackdropDarkness;
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

void CEventInfoPopup::Init(IScreenData* data)
{
    // 1. The delegate and the event, found by its id when the data names one.
    const auto* info = ReceivedData(data);
    const CSpecialEvents* events = CSpecialEvents::Get();
    const CSpecialEvents::SpecialEvent* event = nullptr;
    if (info != nullptr && events != nullptr)
    {
        m_pForwardedDelegate = info->m_pButtonDelegate;
        m_sEventType = info->m_sEventType;
        const uint64_t now = BRManager::GetUnsignedTimeMS();
        event = info->m_sEventId.empty() ? events->FindActiveSpecialEvent(m_sEventType, now)
                                         : events->FindActiveEventById(info->m_sEventId, now);
    }

    // 2. Not active: nothing is built and the popup leaves in its first frame.
    if (event == nullptr)
    {
        LOG_ERROR("EventInfoPopup tried to show, but the event is not active!!");
        m_bCloseRequest = true;
        // The engine screen's own start still runs, so the screen comes to run and can leave.
        CQuibsBaseScreen::Init(data);
        return;
    }

    // 3. Seen; the base, fonts and the data's textures.
    if (CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr)
    {
        profile->SetSeenEvent(event->id, true);
        profile->Save(m_pFileIO, {});
    }
    m_uEndTime = event->end;
    CPopupScreenBase::Init(data);
    m_bBuilt = true;
    for (const char* font : {kInfoMessageFont, kInfoSmallFont, kInfoMultiplierFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const std::string& texture : info->m_TexturesToLoad)
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, texture);
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    const auto exists = [this](const std::string& folder, const std::string& file)
    { return m_pFileIO != nullptr && m_pFileIO->FileExists(folder + file, m_pFileIO->m_assetPolicy); };
    const auto load = [textures](const std::string& folder, const std::string& file) -> SCompoundSprite*
    { return textures != nullptr ? textures->LoadCompound(folder, file, true) : nullptr; };

    // 4. The background.
    const std::string backgroundFolder =
        info->m_sBackgroundFolder.empty() ? kInfoLayoutFolder : info->m_sBackgroundFolder;
    SCompoundSprite* background = nullptr;
    if (!info->m_sBackgroundFile.empty() && exists(backgroundFolder, info->m_sBackgroundFile))
        background = load(backgroundFolder, info->m_sBackgroundFile);
    else
        LOG_ERROR("CEventInfoPopup::Init - Background file doesnt exist %s/%s", backgroundFolder.c_str(),
                  info->m_sBackgroundFile.c_str());
    const bool ownBackgroundLoaded = background != nullptr;

    // 5. The image; the background made for an image falls back without one.
    const std::string imageFolder = info->m_sImageFolder.empty() ? kInfoLayoutFolder : info->m_sImageFolder;
    SCompoundSprite* image = nullptr;
    if (!info->m_sImageFile.empty())
    {
        if (exists(imageFolder, info->m_sImageFile))
            image = load(imageFolder, info->m_sImageFile);
        if (image == nullptr)
        {
            LOG_ERROR("CEventInfoPopup::Init - Image file doesnt exist %s/%s", imageFolder.c_str(),
                      info->m_sImageFile.c_str());
            if (info->m_sBackgroundFile == kInfoImageBackground)
                background = nullptr;
        }
    }

    // 6. The default background when there is none.
    if (background == nullptr)
        background = load(kInfoLayoutFolder, kInfoDefaultBackground);
    CBasePositionableObject* root = m_pRoot.get();
    auto* card = root->AddChild(std::make_unique<CCompoundSprite>(info->m_vBackgroundPosition, background, nullptr));
    CAnimationSystem::AnimateLooping_r(card);
    const float b = card->GetHalfSize().y * card->GetScale().y;
    const float bw = card->GetW() * card->GetScale().x;

    // 7. Buttons, countdown and extras by the event's kind.
    const std::string countdownStart = "Offer Ends: 7d 0h 0m";
    bool hasCountdown = false;
    if (InfoIsMultiplierKind(m_sEventType) || m_sEventType == CVornixSpecialEvents::IAP_SALE)
    {
        AddButton("Later", "LATER!", CVec2(0.0f, b - 25.0f));
        AddButton("GoToStore", "GO TO STORE", CVec2(0.0f, b - 25.0f));
        hasCountdown = true;
        if (const auto* multiplier = dynamic_cast<const CVornixSpecialEvents::MultiplierEvent*>(event))
        {
            m_sMultiplierText = StringHelper::Format("x%d", static_cast<int>(multiplier->multiplier));
            root->AddChild(
                std::make_unique<CTextObject>(CVec2(128.0f, -38.0f), FindFont(kInfoMultiplierFont), m_sMultiplierText));
        }
    }
    else if (m_sEventType == CVornixSpecialEvents::STOREITEM_IAP_SALE)
    {
        AddButton("Later", "LATER", CVec2(0.0f, b - 25.0f));
        AddButton("BuyNow", "BUY NOW!", CVec2(0.0f, b - 25.0f));
        hasCountdown = true;
    }
    else if (m_sEventType == CVornixSpecialEvents::LIMITED_TIME_ROOM)
    {
        AddButton("Later", "LATER!", CVec2(0.0f, b - 50.0f));
        AddButton("EnterBattle", "ENTER BATTLE", CVec2(0.0f, b - 50.0f));
        hasCountdown = true;
        if (const auto* room = dynamic_cast<const CVornixSpecialEvents::LimitedTimeRoomEvent*>(event))
            m_sRoomId = room->roomID;
    }
    else
    {
        AddButton("OK", "OK!", CVec2(0.0f, b - 35.0f));
        if (image != nullptr)
        {
            auto* shown = root->AddChild(std::make_unique<CCompoundSprite>(
                CVec2(info->m_vImageOffset.x, info->m_vImageOffset.y - 35.0f), image, nullptr));
            shown->SetScale(info->m_vImageScale.x, info->m_vImageScale.y);
            CAnimationSystem::AnimateLooping_r(shown);
        }
    }
    if (hasCountdown)
    {
        const bool room = m_sEventType == CVornixSpecialEvents::LIMITED_TIME_ROOM;
        m_pCountdownText = root->AddChild(std::make_unique<CTextObject>(
            CVec2(0.0f, 40.0f - b), FindFont(kInfoSmallFont), room ? "Event Ends: 7d 0h 0m" : countdownStart));
        m_pCountdownText->SetScale(0.9f, 0.9f);
    }

    // 8. Title and messages.
    auto* title = root->AddChild(std::make_unique<CTextObject>(
        CVec2(info->m_vTitleOffset.x, 5.0f - b + info->m_vTitleOffset.y), FindFont(kInfoTitleFont), info->m_sTitle));
    title->SetAlignmentY(SPRITE_ALIGNMENT_TOP);
    title->SetScale(info->m_vTitleScale.x, info->m_vTitleScale.y);
    const bool plainKind = !hasCountdown;
    const float t = plainKind && image == nullptr && !ownBackgroundLoaded ? -40.0f : 53.0f;
    auto* message = root->AddChild(
        std::make_unique<CTextObject>(CVec2(info->m_vMessageOffset.x, t + info->m_vMessageOffset.y),
                                      FindFont(kInfoMessageFont), InfoReplaceLineBreaks(info->m_sMessage)));
    message->SetColour(CRGBA(255, 255, 255, 255), 0);
    if (bw > 0.0f)
        message->SetWrap(0.9f * bw, true);
    message->SetScale(info->m_vMessageScale.x, info->m_vMessageScale.y);
    auto* second = root->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, t + 30.0f), FindFont(kInfoSmallFont),
                                                                InfoReplaceLineBreaks(info->m_sSecondMessage)));
    if (bw > 0.0f)
        second->SetWrap(0.75f * bw, true);
    second->SetScale(0.9f, 0.9f);
}

void CEventInfoPopup::AddButton(const std::string& name, const std::string& label, CVec2 position)
{
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    auto frame = [textures](const char* cell)
    { return textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", cell) : nullptr; };
    auto* button = m_pRoot->AddChild(
        std::make_unique<CSpriteChangeButton>(m_pInput, name, CVec2(), frame("unlock_button_small"),
                                              frame("unlock_button_small_pressed"), nullptr, "TAP", true));
    // Of two buttons the first goes left, the second right.
    const bool pair = name != "OK";
    const bool first = name == "Later";
    const float offset = button->GetHalfSize().x * button->GetScale().x + 20.0f;
    button->SetXY(pair ? (first ? -offset : offset) : position.x, position.y);
    button->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
    // A label longer than the button's face shrinks to fit it rather than spilling past its edges.
    // Centred on the face: the label stood 6 points up for art with a raised face over a lip, and
    // on our flat art that put it against the top edge.
    auto* text = button->AddChild(std::make_unique<CTextObject>(CVec2(), FindFont(kInfoTitleFont), label));
    // A text has no size until it is laid out, which ScaleToFit does before measuring.
    const float room = 2.0f * (button->GetHalfSize().x - kInfoLabelMargin);
    if (room > 0.0f)
        text->ScaleToFit(room, 0.0f);
}

void CEventInfoPopup::Show()
{
    // Without its event there is no slide to run.
    if (!m_bBuilt)
    {
        CQuibsBaseScreen::Show();
        return;
    }
    CPopupScreenBase::Show();
}

std::string CEventInfoPopup::GetCountdownText() const
{
    return m_pCountdownText != nullptr ? m_pCountdownText->GetText() : std::string();
}

void CEventInfoPopup::Process(const SGameTime& time)
{
    // The base's frame work needs its initialisation: a popup that built nothing only leaves.
    if (!m_bBuilt)
    {
        if (m_pScreenManager != nullptr)
            m_pScreenManager->Unload(this);
        return;
    }

    // 1. The slide and the nodes.
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);

    // 2. The countdown; a room's popup closes at the event's end, an offer's stays.
    if (m_pCountdownText != nullptr)
    {
        const bool room = m_sEventType == CVornixSpecialEvents::LIMITED_TIME_ROOM;
        const int64_t remaining = static_cast<int64_t>(m_uEndTime) - BRManager::GetTimeMS();
        if (remaining > 0)
        {
            const CLoc* loc = m_pGamePointers != nullptr ? m_pGamePointers->m_pLoc : nullptr;
            const int seconds = static_cast<int>(std::min<int64_t>(remaining / 1000, INT32_MAX));
            const std::string span =
                loc != nullptr ? loc->GetDurationDisplayFull(seconds, true, 2) : std::to_string(seconds);
            m_pCountdownText->SetText((room ? "Event Ends : " : "Limited Time Offer : ") + span);
        }
        else
        {
            m_pCountdownText->SetText("LAST CHANCE!");
            if (room)
                m_bCloseRequest = true;
        }
    }

    // 3. A close asked for while the popup slid in happens once it is open.
    if (m_eSubState == SUBSTATE_SHOWN && m_bCloseRequest)
        ChangeState(SUBSTATE_HIDING);
}

void CEventInfoPopup::Input(const SGameTime& time)
{
    if (m_bBuilt && m_eSubState == SUBSTATE_SHOWN)
        InputAll(time);
}

bool CEventInfoPopup::HandleBackButton()
{
    if (m_bBuilt)
        ChangeState(SUBSTATE_HIDING);
    return true;
}

void CEventInfoPopup::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button == nullptr)
        return;
    if (m_pForwardedDelegate != nullptr)
        m_pForwardedDelegate->ButtonPressed(button, cb);
    const std::string& name = button->GetName();
    ChangeState(SUBSTATE_HIDING);
    if (name == "GoToStore")
        GoToStore();
    else if (name == "EnterBattle")
        GoToRoom();
    else if (name == "BuyNow")
        GoToTower();
}

CBaseScreen* CEventInfoPopup::FindScreen(const std::string& name) const
{
    CBaseScreen* root = FindRootScreen(const_cast<CEventInfoPopup*>(this), m_pScreenManager);
    return root != nullptr ? root->GetScreenRecursive(name) : nullptr;
}

CMainMenuScreen* CEventInfoPopup::FindMainMenu() const
{
    return dynamic_cast<CMainMenuScreen*>(FindScreen("MainMenuScreen"));
}

void CEventInfoPopup::GoToStore()
{
    // 1. The store's record.
    auto data = std::make_unique<SStoreScreenData>();
    // 2. From the room list, back to it.
    if (auto* rooms = dynamic_cast<CMainMenuSubScreen*>(FindScreen("RoomSelectScreen")))
    {
        data->m_sReturnScreen = "RoomSelectScreen";
        if (rooms->CloseToScreen("StoreScreen", data.get()))
            data.release(); // the room list took it
        return;
    }
    // 3. From the main menu.
    if (CMainMenuScreen* menu = FindMainMenu())
    {
        menu->m_sHitButton = "Store";
        menu->m_pPendingScreenData = std::move(data);
        menu->ChangeState(CMainMenuScreen::eMM_LeaveMenu);
    }
}

void CEventInfoPopup::GoToRoom()
{
    // 1. The room; a room the list does not know has no game mode to go to.
    CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
    const RoomInfo* room = rooms != nullptr && !m_sRoomId.empty() ? rooms->GetRoomByName(m_sRoomId) : nullptr;
    if (room == nullptr)
    {
        LOG_WARNING("EventInfoPopup: the room '%s' is not in the room list", m_sRoomId.c_str());
        return;
    }
    CMainMenuScreen* menu = FindMainMenu();
    if (menu == nullptr)
        return;
    // 2. The room list is open already.
    if (FindScreen("RoomSelectScreen") != nullptr)
        return;
    // 3. Matchmaking in the room's mode.
    auto data = std::make_unique<SMatchMakingScreenData>();
    data->eGameMode = static_cast<eGameModes>(room->gameMode);
    data->bPrivateMatch = false;
    data->sRoomName = m_sRoomId;
    menu->m_sHitButton = ToString(data->eGameMode) + "Mode";
    menu->m_pPendingScreenData = std::move(data);
    menu->ChangeState(CMainMenuScreen::eMM_LeaveSubMenu);
}

void CEventInfoPopup::GoToTower()
{
    // 1. The sale's tower.
    const CSpecialEvents* events = CSpecialEvents::Get();
    const uint64_t now = BRManager::GetUnsignedTimeMS();
    const auto* sale = events != nullptr
                           ? dynamic_cast<const CVornixSpecialEvents::StoreItemIAPSaleEvent*>(
                                 events->FindActiveSpecialEvent(CVornixSpecialEvents::STOREITEM_IAP_SALE, now))
                           : nullptr;
    const CPremiumItemsManager* catalogue =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pPremiumItemsManager : nullptr;
    if (sale == nullptr || catalogue == nullptr)
        return;
    const std::string tower = catalogue->GetItemCostDataByProductId(sale->storeID, false).m_TowerType;
    if (tower.empty())
        return;
    // 2. The shop's record.
    auto data = std::make_unique<STowersShopScreenData>();
    data->m_sTower = tower;
    data->m_bFlag = true;
    data->m_bStartPremiumPurchase = true;
    // 3. From the room list.
    if (auto* rooms = dynamic_cast<CMainMenuSubScreen*>(FindScreen("RoomSelectScreen")))
    {
        if (rooms->CloseToScreen("TowersShopScreen", data.get()))
            data.release();
        return;
    }
    // 4. From the main menu.
    if (CMainMenuScreen* menu = FindMainMenu())
    {
        menu->m_sHitButton = "TowerDeepLink";
        menu->m_pPendingScreenData = std::move(data);
        menu->ChangeState(CMainMenuScreen::eMM_LeaveMenu);
    }
}

namespace
{
const CScreenRegistration kEventInfoPopupRegistration("EventInfoPopup", MakeScreen<CEventInfoPopup>);
} // namespace
