#include "Game/Screens/Generic/Menu/Store/DecalShopScreen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_IncompatibleTypeException.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/HideEarnMedallionsEvent.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Events/MedallionsUpdated.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Framework/NewFramework/Math/Types/AnchoredPosition.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Game/Factories/ProfileSkinDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/DecalDisplay.h"
#include "Game/Objects/UserInterface/DecalShopItem.h"
#include "Game/Objects/UserInterface/ShopCardParts.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/FlipCard.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Store/ShopMedallions.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kDecalShopListFile = "Assets/JSON/decals.json";
constexpr const char* kDecalShopPremiumFile = "Assets/JSON/premium_items.json";
constexpr unsigned int kDecalShopAnalyticsDestination = 2;
constexpr const char* kDecalShopLayouts = "Assets/JSON/UILayout/Towers and Quibs/";
constexpr const char* kDecalShopMenuLayouts = "Assets/JSON/UILayout/Main Menu/";
constexpr const char* kDecalShopTitleFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kDecalShopNumberFont = "vudadure_30_grey_stroke";
constexpr const char* kDecalShopSmallFont = "vudadure_20";
constexpr float kDecalShopCardStep = 200.0f;
constexpr float kDecalShopListSeconds = 0.3f;
constexpr float kDecalShopButtonsSeconds = 0.2f;
constexpr float kDecalShopListDelay = 0.15f;
constexpr float kDecalShopButtonsDelay = 0.3f;
constexpr float kDecalShopActiveScale = 1.0f;
constexpr float kDecalShopIdleScale = 0.75f;
// The flare's timeline stays just inside its start, so it plays from the beginning.
constexpr float kDecalShopFlareStart = 0.0001f;

SDecalShopEntry ReadDecalShopEntry(const nlohmann::json& value)
{
    if (!value.is_object())
        throw JSON_IncompatibleTypeException("Decals", "object");
    SDecalShopEntry entry;
    JSON_PropertyReader reader;
    reader.m_pObject = value.get_ptr<const JSONObject*>();
    reader.m_bOptional = false;
    unsigned long long cost = 0, battleScore = 0;
    reader.Read(entry.m_Name, "Name");
    reader.Read(entry.m_DisplayName, "DisplayName");
    reader.ReadNonNegative(cost, "Cost");
    reader.m_bOptional = true;
    reader.ReadNonNegative(battleScore, "BattleScore");
    reader.Read(entry.m_PurchaseID, "PurchaseID");
    reader.Read(entry.m_PackID, "PackID");
    reader.Read(entry.m_bLimitedEdition, "IsLimitedEdition");
    reader.Read(entry.m_bCanBePurchased, "CanBePurchased");
    reader.Read(entry.m_bCheckSKUForEnable, "CheckSKUForEnable");
    if (cost > UINT32_MAX || battleScore > UINT32_MAX)
        throw JSON_IncompatibleTypeException(cost > UINT32_MAX ? "Cost" : "BattleScore", "32-bit count");
    entry.m_Cost = static_cast<uint32_t>(cost);
    entry.m_BattleScore = static_cast<uint32_t>(battleScore);
    return entry;
}

} // namespace

CDecalShopScreen::CDecalShopScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("DecalShopScreen", pointers) {}

CDecalShopScreen::~CDecalShopScreen()
{
    if (m_pRoot)
        m_pRoot->DeleteChildren();
    if (CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr)
    {
        for (int id : {m_iListTransition, m_iButtonsTransition})
        {
            if (id >= 0)
                transitions->DeleteTransition(id);
        }
    }
}

void CDecalShopScreen::Init(IScreenData* data)
{
    // 1. The screen data.
    CQuibsBaseScreen::Init(data);
    if (const auto* shop = ReceivedData(data))
        m_Data = *shop;

    // 2. The prices, then the list with its selected card.
    LoadPremiumItems();
    m_Entries.clear();
    if (m_pFileIO != nullptr)
    {
        CJSONWrapper files(m_pFileIO);
        m_Entries = ReadDecalList(nlohmann::json(files.ReadObject(kDecalShopListFile, false)), Profile(),
                                  m_pGamePointers ? m_pGamePointers->m_pPremiumItemsManager : nullptr);
    }
    int selected = -1;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i].m_Name == m_Data.m_sSelectedDecal)
            selected = static_cast<int>(i);
    }
    m_iOpeningScroll = OpeningScroll(selected);

    // 3. What it draws with, the root at the screen's centre and the row of cards.
    for (const char* font : {kDecalShopSmallFont, "vudadure_24", kDecalShopNumberFont, kDecalShopTitleFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    // The home button's art is on the shared screen sheet.
    for (const char* sheet :
         {"shared_sheet", "shared_screen", "lobby_screen", "shop_decals", "shop_towers", "profile_edges"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
    const auto* globals = CGlobalVariables::Instance();
    const int width = globals->screenWidth.load();
    const int height = globals->screenHeight.load();
    m_pRoot = std::make_unique<CBasePositionableObject>();
    m_pRoot->SetXY(static_cast<float>(width / 2), static_cast<float>(height / 2));
    m_pListHolder = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pListHolder->SetXY(0.0f, -15.0f);
    CreateDecalList(m_pListHolder);
    if (m_pScroller != nullptr)
        m_iTargetIndex = m_iCentreIndex = m_pScroller->GetCurrentItem();

    // 4. The button holders, off screen until the slide brings them in.
    for (int side = 0; side < 2; ++side)
    {
        m_pAnchors[side] = new CBasePositionableObject();
        m_pAnchors[side]->SetX(side == 0 ? -static_cast<float>(width) : static_cast<float>(width));
        m_pRoot->AddChild(m_pAnchors[side]);
    }
    // 5. Home, or back to where the shop was opened from; and the way to the tower shop.
    const bool back = !m_Data.m_sReturnScreen.empty() || !m_Data.m_sReturnSubMenu.empty();
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    auto layout = [textures](const char* folder, const char* file)
    { return textures != nullptr ? textures->LoadCompound(folder, file, true) : nullptr; };
    const float halfW = static_cast<float>(width) * 0.5f, halfH = static_cast<float>(height) * 0.5f;
    m_pHomeButton = new CFlashingButton(m_pInput, "Home", CVec2(),
                                        back ? layout(kDecalShopMenuLayouts, "back_button.json")
                                             : layout(kDecalShopMenuLayouts, "home_button.json"),
                                        true, "TAP");
    // Anchored from the bottom corners, in the root's frame at the screen's centre.
    ScreenAnchors::Home = AnchoredPosition(
        AnchoredPosition::Bottom | AnchoredPosition::Left,
        CVec2(std::round(m_pHomeButton->GetW() - halfW + 5.0f), std::round(2.0f - halfH - m_pHomeButton->GetH())));
    m_pHomeButton->SetXY(ScreenAnchors::Home.m_x, ScreenAnchors::Home.m_y);
    m_pTowersButton =
        new CFlashingButton(m_pInput, "Towers", CVec2(), layout(kDecalShopLayouts, "towers_button.json"), true, "TAP");
    ScreenAnchors::Towers = AnchoredPosition(
        AnchoredPosition::Bottom | AnchoredPosition::Right,
        CVec2(std::round(-halfW - m_pTowersButton->GetW() - 5.0f), std::round(2.0f - halfH - m_pTowersButton->GetH())));
    m_pTowersButton->SetXY(ScreenAnchors::Towers.m_x, ScreenAnchors::Towers.m_y);
    const struct
    {
        CFlashingButton* button;
        CBasePositionableObject* anchor;
        const char* label;
        float x;
    } corners[] = {{m_pHomeButton, m_pAnchors[0], back ? "BACK" : "HOME", 22.0f},
                   {m_pTowersButton, m_pAnchors[1], "TOWERS", -25.0f}};
    for (const auto& corner : corners)
    {
        corner.button->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = 9, .pDelegate = this});
        auto* label = corner.button->AddChild(
            std::make_unique<CTextObject>(CVec2(corner.x, 5.0f), FontNamed(kDecalShopTitleFont), corner.label));
        label->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
        UIHelpers::FitLabelInButton(label);
        corner.anchor->AddChild(corner.button);
    }
    // 6. The dark layer with a spinner while a store purchase is under way.
    m_pLoadingOverlay = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    const float wide = std::max(static_cast<float>(height) * globals->layoutAspectRatio,
                                static_cast<float>(globals->fullWidth.load()));
    auto* shade =
        m_pLoadingOverlay->AddChild(std::make_unique<CColouredQuad>(CVec2(), CVec2(wide, static_cast<float>(height))));
    shade->SetColour(0, 0, 0, 150, COLOURED_CORNER_ALL);
    m_pLoadingOverlay->AddChild(std::make_unique<CSpinner>(
        textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "loading_wheel") : nullptr));
    m_pLoadingOverlay->m_bVisible = false;
    // 7. The slides, waiting for Show.
    if (CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr)
    {
        m_iListTransition = transitions->CreateTransition(0.0f, 1.0f, TRANSITION_STEP_TIME, kDecalShopListSeconds,
                                                          TRANSITION_QUAD_IN_OUT, 0, true);
        m_iButtonsTransition = transitions->CreateTransition(0.0f, 1.0f, TRANSITION_STEP_TIME, kDecalShopButtonsSeconds,
                                                             TRANSITION_QUAD_IN_OUT, 0, true);
        transitions->Pause(m_iListTransition);
        transitions->Pause(m_iButtonsTransition);
    }

    // 8. The store's results.
    if (m_pStoreInterface)
        m_pStoreInterface->AddDelegate(this);

    // 4. The new decals have been seen.
    if (CPlayerProfileV1* profile = Profile(); profile != nullptr && profile->NewDecals)
    {
        profile->NewDecals = false;
        profile->Save(m_pFileIO, {});
    }
    // Everything at its off-screen start.
    Process(SGameTime());
}

void CDecalShopScreen::Show()
{
    CQuibsBaseScreen::Show();
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideTitleEvent>());
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideEarnMedallionsEvent>());
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideEarnEnergyEvent>());
    for (int i = 0; m_pScroller != nullptr && i < m_pScroller->GetItemCount(); ++i)
        RefreshDecalLock(dynamic_cast<CDecalShopItem*>(m_pScroller->GetItem(i)));
    if (CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr)
    {
        const struct
        {
            int id;
            float delay;
        } slides[] = {{m_iListTransition, kDecalShopListDelay}, {m_iButtonsTransition, kDecalShopButtonsDelay}};
        for (const auto& slide : slides)
        {
            if (!transitions->IsPaused(slide.id))
                continue;
            transitions->Resume(slide.id);
            transitions->DelayTransition(slide.id, TRANSITION_DELAY_TIME, slide.delay);
        }
    }
    Process(SGameTime());
}

void CDecalShopScreen::Process(const SGameTime& time)
{
    // 1. The nodes.
    if (m_pRoot)
        m_pRoot->Process_r(time);
    // 2. The slides; once both have ended the shop takes input, or acts on its close.
    if (m_eState == STATE_ENTERING || m_eState == STATE_LEAVING)
    {
        CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr;
        const float fallback = m_eState == STATE_ENTERING ? 1.0f : 0.0f;
        const float list = transitions != nullptr ? transitions->GetCurrentValue(m_iListTransition) : fallback;
        const float buttons = transitions != nullptr ? transitions->GetCurrentValue(m_iButtonsTransition) : fallback;
        const auto width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
        ShopCardParts::PlaceSlidingCorners(m_pAnchors[0], m_pAnchors[1], width, buttons);
        if (m_pListHolder != nullptr)
            m_pListHolder->SetX(MATHS::lerp(3.5f * width, 0.0f, list));
        const auto ended = [transitions](int id)
        { return transitions == nullptr || (!transitions->IsPaused(id) && transitions->IsEnded(id)); };
        if (ended(m_iListTransition) && ended(m_iButtonsTransition))
        {
            if (m_eState == STATE_LEAVING)
            {
                m_eState = STATE_COVERED; // acted on once
                Leave();
            }
            else
            {
                if (m_pInput != nullptr)
                    m_pInput->ResetInput();
                m_eState = STATE_IDLE;
            }
        }
    }
    // 3. A button whose flash has ended.
    if (CBaseButton* button = TakeButtonAfterFlash(m_pDeferredButton))
        HandleButton(button);
}

void CDecalShopScreen::Input(const SGameTime& time)
{
    if (m_eState != STATE_IDLE || m_pDeferredButton != nullptr || IsLoadingShown())
        return;
    // 1. The buttons, unless the list is being dragged.
    if (m_pScroller == nullptr || !m_pScroller->IsDragging())
        InputAll(time);
    if (m_pScroller == nullptr)
        return;
    // 2. A finished touch lets the list be dragged again.
    if (m_pInput != nullptr && !m_pInput->IsTouch(0, static_cast<eTouchState>(TOUCHSTATE_BEGAN | TOUCHSTATE_DOWN)))
        m_pScroller->SetEnableDragging(true);
    // 3. The list; a drag takes over from the automatic scroll.
    m_pScroller->Input(time);
    if (m_pScroller->IsDragging())
        m_bAutoScroll = false;
    else
        m_iCentreIndex = m_pScroller->GetCurrentItem();
}

void CDecalShopScreen::AutoScroll(const SGameTime& time)
{
    if (m_pScroller == nullptr)
        return;
    // The scroll position is minus the index of the card at the centre.
    const float position = m_pScroller->GetScrollPosition();
    const float distance = static_cast<float>(m_iTargetIndex) + position;
    const float reach = std::fabs(distance);
    const float step = std::clamp(-5.0f * distance * static_cast<float>(time.fDeltaTime), -reach, reach);
    m_pScroller->SetIncrementalScroll(position + step);
    if (m_pScroller->GetCurrentItem() == m_iTargetIndex)
        m_bAutoScroll = false;
}

void CDecalShopScreen::Draw()
{
    if (m_pRoot)
        m_pRoot->Draw(true);
}

void CDecalShopScreen::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button == nullptr)
        return;
    // A press on a card does not drag the list.
    if (cb.eMode == BUTTON_MODE_DOWN)
    {
        if (m_pScroller != nullptr)
            m_pScroller->SetEnableDragging(false);
        return;
    }
    if (cb.eMode != BUTTON_MODE_CLICK || m_pDeferredButton != nullptr)
        return;
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
        m_pDeferredButton = button;
    else
        HandleButton(button);
}

void CDecalShopScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    m_CloseTarget = name;
    if (name == "Home" || name == "Towers")
    {
        Close();
        return;
    }
    if (name == "Buy")
    {
        CDecalShopItem* item = nullptr;
        for (auto* at = dynamic_cast<CBasePositionableObject*>(button); at != nullptr && item == nullptr;
             at = at->GetParent())
            item = dynamic_cast<CDecalShopItem*>(at);
        PressCard(item);
        return;
    }
    if (name == "ConfirmYes")
    {
        OpenStoreForMedallions();
        return;
    }
    if (name.find("BuyProfileSkin_") != std::string::npos)
        BuyProfileSkin(SkinIdFromButton(name));
    else if (name.find("ActivateProfileSkin_") != std::string::npos)
        ToggleProfileSkin(SkinIdFromButton(name));
}

void CDecalShopScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    if (m_pHomeButton != nullptr)
        m_pHomeButton->SetXY(ScreenAnchors::Home.m_x, ScreenAnchors::Home.m_y);
    if (m_pTowersButton != nullptr)
        m_pTowersButton->SetXY(ScreenAnchors::Towers.m_x, ScreenAnchors::Towers.m_y);
}

void CDecalShopScreen::Uninit()
{
    CObserver<ScreenResizedEvent>::Unsubscribe(m_pEventManager);
    if (m_pStoreInterface)
        m_pStoreInterface->RemoveDelegate(this);
    if (CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr)
    {
        for (int* id : {&m_iListTransition, &m_iButtonsTransition})
        {
            if (*id >= 0)
                transitions->DeleteTransition(*id);
            *id = -1;
        }
    }
    m_pDeferredButton = nullptr;
    m_pPendingItem = nullptr;
    m_pScroller = nullptr;
    m_pListHolder = nullptr;
    m_pAnchors[0] = m_pAnchors[1] = nullptr;
    m_pHomeButton = m_pTowersButton = nullptr;
    m_pLoadingOverlay = nullptr;
    m_ProfileCards.clear();
    if (m_pRoot)
        m_pRoot->DeleteChildren();
    m_pRoot.reset();
    CQuibsBaseScreen::Uninit();
}

bool CDecalShopScreen::HandleBackButton()
{
    if (m_eState != STATE_IDLE || m_pDeferredButton != nullptr || IsLoadingShown())
        return false;
    CloseToMenu();
    return true;
}

// --- The list ---

std::vector<SDecalShopEntry> CDecalShopScreen::ReadDecalList(const nlohmann::json& file,
                                                             const CPlayerProfileV1* profile,
                                                             const CPremiumItemsManager* catalogue)
{
    std::vector<SDecalShopEntry> listed;
    try
    {
        if (!file.is_object() || !file.contains("Decals"))
            throw JSON_PropertyException("Decals", "missing");
        const nlohmann::json& decals = file.at("Decals");
        if (!decals.is_array())
            throw JSON_IncompatibleTypeException("Decals", "array");
        for (const nlohmann::json& value : decals)
        {
            const SDecalShopEntry entry = ReadDecalShopEntry(value);
            // 1. What the player owns is always listed; the rest only while it is offered.
            const bool owned = profile != nullptr && !profile->IsDecalLocked(entry.m_Name);
            if (!entry.m_bCanBePurchased && !owned)
                continue;
            if (!entry.m_PurchaseID.empty())
            {
                const bool enabled =
                    catalogue != nullptr && catalogue->IsSKUEnabledPurchaseAvailable(entry.m_PurchaseID);
                if (entry.m_bCheckSKUForEnable && !owned && !enabled)
                    continue;
            }
            else if (!entry.m_PackID.empty() && !owned)
            {
                continue;
            }
            listed.push_back(entry);
        }
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s: %s", kDecalShopListFile, error.what());
    }
    return listed;
}

int CDecalShopScreen::OpeningScroll(int selectedIndex)
{
    // The list counts the selected card from the card before it, so the first card and no card
    // at all both open on the second.
    return -std::max(selectedIndex, 1);
}

CDecalShopScreen::eCardControl CDecalShopScreen::GetCardControl(const SDecalShopEntry& entry) const
{
    const CPlayerProfileV1* profile = Profile();
    const bool owned = profile != nullptr && !profile->IsDecalLocked(entry.m_Name);
    eCardControl control = eCardControl::MedallionBuy;
    if (!entry.m_PurchaseID.empty())
        control = FindProductByName(entry.m_PurchaseID) != nullptr ? eCardControl::StoreBuy : eCardControl::None;
    else if (profile == nullptr || profile->BattleScore < entry.m_BattleScore)
        control = eCardControl::WaitBattleScore;
    // An owned decal's button becomes its switch; a card without a button has none.
    if (owned && (control == eCardControl::StoreBuy || control == eCardControl::MedallionBuy))
        return eCardControl::Toggle;
    return control;
}

std::string CDecalShopScreen::GetToggleLabel(const SDecalShopEntry& entry) const
{
    const CPlayerProfileV1* profile = Profile();
    if (profile == nullptr || profile->IsDecalLocked(entry.m_Name))
        return std::string();
    return profile->QuibDecal == entry.m_Name ? "ON" : "OFF";
}

// --- On screen ---

std::shared_ptr<CFont> CDecalShopScreen::FontNamed(const std::string& name) const
{
    return m_pFontManager != nullptr ? m_pFontManager->GetFont(name) : nullptr;
}

CDecalShopItem* CDecalShopScreen::FindItem(const std::string& decal) const
{
    for (int i = 0; m_pScroller != nullptr && i < m_pScroller->GetItemCount(); ++i)
    {
        auto* item = dynamic_cast<CDecalShopItem*>(m_pScroller->GetItem(i));
        if (item != nullptr && item->m_Name == decal)
            return item;
    }
    return nullptr;
}

void CDecalShopScreen::CreateDecalList(CBasePositionableObject* parent)
{
    // 1. A row a card apart, settling on whole cards.
    const auto* globals = CGlobalVariables::Instance();
    const auto height = static_cast<float>(globals->screenHeight.load());
    const float wide = std::max(height * globals->layoutAspectRatio, static_cast<float>(globals->fullWidth.load()));
    m_pScroller = parent->AddChild(std::make_unique<CDynamicScroller>(this, CVec2(), CVec2(wide, 280.0f)));
    m_pScroller->m_vStep = CVec2(kDecalShopCardStep, 0.0f);
    m_pScroller->m_fStepLength = kDecalShopCardStep;
    m_pScroller->SetRestrictScrollMode(RESTRICT_SCROLL_ITEM_AT_CENTRE, 0.0f, 0.5f);
    m_pScroller->m_bSnapToItems = true;
    m_pScroller->m_bMomentumEnabled = true;
    // 2. A card per listed decal: its face in front, an empty back.
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr;
    for (const SDecalShopEntry& entry : m_Entries)
    {
        auto* item = new CDecalShopItem(entry.m_Name, nullptr, entry.m_Cost, entry.m_PurchaseID,
                                        entry.m_bLimitedEdition, transitions);
        CBasePositionableObject* face = CreateDecalSide(entry, item);
        SCompoundSprite* flip = textures != nullptr
                                    ? textures->LoadCompound(kDecalShopLayouts, "blue_card_back_to_front.json", true)
                                    : nullptr;
        auto* card =
            new CFlipCard({new CCompoundSprite(CVec2(), flip, nullptr)}, {face, new CBasePositionableObject()}, {});
        card->SetScale(1.1f, 1.1f);
        card->ForceFlip(0);
        item->AddChild(card);
        item->m_OnRefresh = [this](CDecalShopItem* refreshed) { OnCardRefresh(refreshed); };
        m_pScroller->AddItem(item);
    }
    // 3. The selected card at the centre.
    m_pScroller->SetIncrementalScroll(static_cast<float>(m_iOpeningScroll));
}

bool CDecalShopScreen::CanShowMedallionAds() const
{
    return m_pGamePointers != nullptr && m_pGamePointers->m_pAdHandler != nullptr &&
           m_pGamePointers->m_pAdHandler->CanShowAds("medallions");
}

void CDecalShopScreen::GetFreeMedallions()
{
    // The reward itself comes from the advert's side.
    if (CanShowMedallionAds())
        m_pGamePointers->m_pAdHandler->ShowRewardedAd("medallions", "DecalShop");
}

CDecalShopItem* CDecalShopScreen::AttachFreeMedallionsCard(CDynamicScroller* scroller)
{
    if (scroller == nullptr)
        return nullptr;
    const ShopCardParts::SFreeMedallionsCard card = ShopCardParts::CreateFreeMedallionsCard(
        {.pInput = m_pInput,
         .pDelegate = this,
         .pTextures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr,
         .pFonts = m_pFontManager,
         .pEvents = m_pEventManager,
         .sButtonName = "Buy",
         .bCanShowAds = CanShowMedallionAds()});
    CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr;
    auto* item = new CDecalShopItem("", nullptr, 0, "", false, transitions);
    item->m_pFaceButton = card.pButton;
    item->AddChild(card.pCard);
    scroller->AddItem(item);
    return item;
}

CBasePositionableObject* CDecalShopScreen::CreateDecalSide(const SDecalShopEntry& entry, CDecalShopItem* item)
{
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    auto frame = [textures](const char* sheet, const char* name)
    { return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr; };
    const CPlayerProfileV1* profile = Profile();
    auto* face = new CBasePositionableObject();
    // 1. The flare, the decal on three quibs, and the tick of the active decal.
    auto* flare = face->AddChild(std::make_unique<CCompoundSprite>(
        CVec2(0.0f, -55.0f),
        textures != nullptr ? textures->LoadCompound(kDecalShopLayouts, "purchase_item_flare.json", true) : nullptr,
        nullptr));
    flare->m_bVisible = false;
    CBasePositionableObject* preview = Decal::CreateDisplay(entry.m_Name, GetAssetBag(), textures);
    if (preview != nullptr)
    {
        preview->SetXY(0.0f, -55.0f);
        if (profile != nullptr && profile->QuibDecal == entry.m_Name)
            preview->SetScale(kDecalShopActiveScale, kDecalShopActiveScale);
        face->AddChild(preview);
    }
    auto* tick = face->AddChild(
        std::make_unique<CSprite>(CVec2(55.0f, -85.0f), frame("lobby_screen", "small_tick_icon"), false));
    tick->m_bVisible = false;
    // 2. The title, the controls' holder and the limited-time note.
    auto* title = face->AddChild(
        std::make_unique<CTextObject>(CVec2(0.0f, 15.0f), FontNamed(kDecalShopTitleFont), entry.m_DisplayName));
    title->SetWrap(150.0f, true);
    auto* controls = face->AddChild(std::make_unique<CBasePositionableObject>());
    controls->SetXY(0.0f, 75.0f);
    const bool locked = profile == nullptr || profile->IsDecalLocked(entry.m_Name);
    CTextObject* limited = nullptr;
    if (entry.m_bLimitedEdition && locked)
    {
        limited = face->AddChild(
            std::make_unique<CTextObject>(CVec2(0.0f, -20.0f), FontNamed("vudadure_24"), "Limited Time Only!"));
    }
    item->m_Panels = {controls};
    // 3. The offer: through the store, for medallions, or the battle score still to reach.
    CSpriteChangeButton* buy = nullptr;
    auto buyButton = [&]
    {
        buy = controls->AddChild(std::make_unique<CSpriteChangeButton>(
            m_pInput, "Buy", CVec2(), frame("lobby_screen", "unlock_button_large"),
            frame("lobby_screen", "unlock_button_large_pressed"), nullptr, "TAP", true));
        buy->SetScale(0.9f, 0.9f);
        buy->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = 9, .pDelegate = this});
    };
    if (!entry.m_PurchaseID.empty())
    {
        if (FindProductByName(entry.m_PurchaseID) != nullptr)
        {
            buyButton();
            const auto price = m_DecalPrices.find(entry.m_PurchaseID);
            buy->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, -12.0f), FontNamed(kDecalShopTitleFont),
                                                        price != m_DecalPrices.end() ? price->second : std::string()));
            buy->AddChild(
                std::make_unique<CTextObject>(CVec2(0.0f, 10.0f), FontNamed(kDecalShopSmallFont), "Get this decal?"));
        }
    }
    else if (profile == nullptr || profile->BattleScore < entry.m_BattleScore)
    {
        auto* waitText = face->AddChild(std::make_unique<CBasePositionableObject>());
        waitText->SetXY(0.0f, 50.0f);
        auto* note = waitText->AddChild(
            std::make_unique<CTextObject>(CVec2(), FontNamed(kDecalShopSmallFont), "Decal unlocks at:"));
        note->SetWrap(300.0f, true);
        auto* scoreHolder = face->AddChild(std::make_unique<CBasePositionableObject>());
        scoreHolder->SetXY(0.0f, 80.0f);
        auto* score = scoreHolder->AddChild(std::make_unique<CBasePositionableObject>());
        score->AddChild(std::make_unique<CSprite>(CVec2(-20.0f, 0.0f), frame("lobby_screen", "points_icon"), false));
        auto* number = score->AddChild(
            std::make_unique<CTextObject>(CVec2(10.0f, -8.0f), FontNamed(kDecalShopNumberFont),
                                          StringHelper::Format("%d", static_cast<int>(entry.m_BattleScore))));
        number->SetColour(g_MoneyTextGreen, 0);
        item->m_Panels.push_back(note);
        item->m_Panels.push_back(score);
    }
    else
    {
        buyButton();
        ShopCardParts::AddMedalPrice(buy, FontNamed(kDecalShopTitleFont), frame("shared_sheet", "medal_icon_small"),
                                     CVec2(5.0f, -10.0f), 20.0f,
                                     StringHelper::Format("%d", static_cast<int>(entry.m_Cost)));
        buy->AddChild(
            std::make_unique<CTextObject>(CVec2(0.0f, 10.0f), FontNamed(kDecalShopSmallFont), "Get this decal?"));
    }
    // 4. What the card animates and relabels.
    item->m_pQuibDecals = preview;
    item->m_pFlare = flare;
    item->m_pAppliedTick = tick;
    item->m_pLimitedTimeText = limited;
    item->m_pFaceButton = buy;
    return face;
}

void CDecalShopScreen::RefreshDecalLock(CDecalShopItem* item)
{
    const CPlayerProfileV1* profile = Profile();
    // The free-medallions card has no decal to label.
    if (item == nullptr || profile == nullptr || item->m_Name.empty())
        return;
    // 1. A locked decal keeps its offer.
    if (profile->IsDecalLocked(item->m_Name))
    {
        item->m_fFullScale = kDecalShopIdleScale;
        return;
    }
    // 2. The offer gives way to the switch.
    if (item->m_pLimitedTimeText != nullptr)
        item->m_pLimitedTimeText->m_bVisible = false;
    const bool active = profile->QuibDecal == item->m_Name;
    item->m_fFullScale = active ? kDecalShopActiveScale : kDecalShopIdleScale;
    if (item->m_pQuibDecals != nullptr && item->m_eRefreshState == CDecalShopItem::REFRESH_IDLE)
        item->m_pQuibDecals->SetScale(item->m_fFullScale, item->m_fFullScale);
    if (item->m_pAppliedTick != nullptr)
        item->m_pAppliedTick->m_bVisible = active;
    CSpriteButton* button = item->m_pFaceButton;
    if (button == nullptr)
        return;
    // 3. "ON" for the active decal, "OFF" for another owned one.
    button->DeleteChildren();
    auto* state = button->AddChild(
        std::make_unique<CTextObject>(CVec2(0.0f, -10.0f), FontNamed(kDecalShopNumberFont), active ? "ON" : "OFF"));
    state->SetColour(active ? g_UIGreenText : g_UIRedText, 0);
    button->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 10.0f), FontNamed(kDecalShopSmallFont),
                                                   active ? "Tap to deactivate" : "Tap to activate"));
}

void CDecalShopScreen::OnCardRefresh(CDecalShopItem* item)
{
    if (item == nullptr)
        return;
    RefreshDecalLock(item);
    if (!item->m_JustBought)
        return;
    // A purchase: the flare plays once from its start, with the level-up sound.
    if (item->m_pFlare != nullptr)
    {
        item->m_pFlare->m_bVisible = true;
        item->m_pFlare->SetTime(kDecalShopFlareStart);
        if (CAnimationSystem* animation = item->m_pFlare->GetAnimationSystem())
            animation->PlayTill(animation->GetLength());
    }
    item->m_JustBought = false;
    C_GameSFXManager::PlayFromEnum(SFX_TOWER_LEVEL_UP);
}

bool CDecalShopScreen::IsLoadingShown() const
{
    return m_pLoadingOverlay != nullptr && m_pLoadingOverlay->m_bVisible;
}

void CDecalShopScreen::ShowLoading(bool shown)
{
    if (m_pLoadingOverlay != nullptr)
        m_pLoadingOverlay->m_bVisible = shown;
}

// --- Prices ---

std::string CDecalShopScreen::PriceWithSymbol(const std::string& price, const std::string& currencyCode)
{
    const std::string symbol = fw_get_currency_string_by_code(currencyCode);
    if (symbol.empty() || price.find(symbol) != std::string::npos)
        return price;
    return symbol + price;
}

void CDecalShopScreen::LoadPremiumItems()
{
    m_DecalPrices.clear();
    if (m_pFileIO == nullptr)
        return;
    try
    {
        CJSONWrapper files(m_pFileIO);
        const JSONObject file = files.ReadObject(kDecalShopPremiumFile, false);
        const auto items = file.find("Items");
        if (items == file.end())
            throw JSON_PropertyException("Items", "missing");
        if (!items->second.is_array())
            throw JSON_IncompatibleTypeException("Items", "array");
        for (const nlohmann::json& value : items->second)
        {
            // 1. The item's product id, its cost and what it unlocks.
            if (!value.is_object())
                throw JSON_IncompatibleTypeException("Items", "object");
            JSON_PropertyReader reader;
            reader.m_pObject = value.get_ptr<const JSONObject*>();
            std::string cost, productId, unlockType;
            reader.m_bOptional = true;
            reader.Read(cost, "Cost");
            reader.Read(unlockType, "UnlockType");
            reader.m_bOptional = false;
            reader.Read(productId, "ProductID");
            // 2. Decals only.
            if (unlockType != "Decal")
                continue;
            // 3. The store's own price, with its currency symbol.
            const SKesh5Product* row = FindProductByName(productId);
            if (row != nullptr && m_pStoreInterface != nullptr)
            {
                const SProductInfo* product = m_pStoreInterface->GetProductInfo(row->platformId);
                if (product != nullptr && !product->m_sPrice.empty())
                    cost = PriceWithSymbol(product->m_sPrice, product->m_sCurrencyCode);
            }
            // 4. Stored even when empty.
            BR_ASSERT(!cost.empty(), "Missing cost for decal");
            m_DecalPrices[productId] = cost;
        }
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s: %s", kDecalShopPremiumFile, error.what());
    }
}

// --- Actions ---

void CDecalShopScreen::PressBuy(const SDecalShopEntry& card)
{
    CPlayerProfileV1* profile = Profile();
    if (profile == nullptr)
        return;
    const SDecalShopEntry* entry = &card;
    const eCardControl control = GetCardControl(*entry);
    switch (control)
    {
    case eCardControl::None:
    case eCardControl::WaitBattleScore:
        return; // the card has no button
    case eCardControl::StoreBuy:
    {
        const SKesh5Product* row = FindProductByName(entry->m_PurchaseID);
        if (row == nullptr)
            return;
        const std::string product = row->platformId;
        m_sPendingDecal = entry->m_Name;
        m_sPendingProduct = product;
        profile->AddAttemptedPurchase(product);
        if (m_pStoreInterface)
            m_pStoreInterface->BuyProduct(product, GetName(), product);
        return;
    }
    case eCardControl::MedallionBuy:
        Buy(*entry);
        return;
    case eCardControl::Toggle:
        Apply(entry->m_Name);
        return;
    }
}

bool CDecalShopScreen::Buy(const SDecalShopEntry& entry)
{
    CPlayerProfileV1* profile = Profile();
    if (profile == nullptr)
        return false;
    // 1. Too few medallions: ask whether to get more.
    if (profile->Medallions < entry.m_Cost)
    {
        ShopMedallions::OpenNotEnough(*this, m_pGamePointers, m_pConfirmation, ShopMedallions::kNotEnoughToUnlockDecal);
        return false;
    }
    // 2. Spend, unlock and wear it.
    ShopMedallions::Spend(*profile, m_pGamePointers, entry.m_Cost,
                          StringHelper::Format("Decal %s", entry.m_Name.c_str()));
    profile->UnlockDecal(entry.m_Name);
    profile->QuibDecal = entry.m_Name;
    profile->Save(m_pFileIO, {});
    profile->TestAchievementProgress(m_pGamePointers->m_pAchievementInterface, nullptr);
    // 3. Told once the purchase is in the profile.
    if (m_pEventManager)
        m_pEventManager->SendEvent(std::make_unique<CMedallionsUpdated>(profile->Medallions));
    REZodedudadData event("medallionPurchase");
    event.AddPair("item_name", entry.m_Name)
        .AddPair("medallions", static_cast<int>(entry.m_Cost))
        .AddPair("current_energy", static_cast<int>(profile->m_uEnergy))
        .AddPair("max_energy", 0);
    REZodedudad::Instance()->SendDataEvent(event, true, AnalyticsEventGroups::Global, kDecalShopAnalyticsDestination);
    return true;
}

void CDecalShopScreen::Apply(const std::string& decal)
{
    CPlayerProfileV1* profile = Profile();
    if (profile == nullptr)
        return;
    profile->QuibDecal = profile->QuibDecal == decal ? std::string() : decal;
    profile->Save(m_pFileIO, {});
}

void CDecalShopScreen::PressCard(CDecalShopItem* item)
{
    if (item != nullptr && item->m_Name.empty())
    {
        GetFreeMedallions(); // the free-medallions card
        return;
    }
    CPlayerProfileV1* profile = Profile();
    if (item == nullptr || profile == nullptr)
        return;
    const auto entry = std::find_if(m_Entries.begin(), m_Entries.end(),
                                    [item](const SDecalShopEntry& listed) { return listed.m_Name == item->m_Name; });
    if (entry == m_Entries.end())
        return;
    const bool locked = profile->IsDecalLocked(item->m_Name);
    // 1. Through the store: the shop waits for the store's answer.
    if (locked && !item->m_PurchaseID.empty())
    {
        if (FindProductByName(item->m_PurchaseID) == nullptr)
            return;
        ShowLoading(true);
        m_pPendingItem = item;
        PressBuy(*entry);
        return;
    }
    // 2. For medallions.
    if (locked)
    {
        const std::string previous = profile->QuibDecal;
        if (Buy(*entry))
            ChangeItemToPurchased(item, previous);
        if (m_pInput != nullptr)
            m_pInput->ResetInput();
        return;
    }
    // 3. Owned: the switch, with the card that was on turning off.
    item->RefreshOut();
    if (profile->QuibDecal != item->m_Name)
    {
        if (CDecalShopItem* active = FindItem(profile->QuibDecal))
            active->RefreshOut();
    }
    Apply(item->m_Name);
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
}

void CDecalShopScreen::ChangeItemToPurchased(CDecalShopItem* item, const std::string& previousActive)
{
    if (item == nullptr)
        return;
    if (previousActive != item->m_Name)
    {
        if (CDecalShopItem* previous = FindItem(previousActive))
            previous->RefreshOut();
    }
    item->m_JustBought = true;
    item->RefreshOut();
}

void CDecalShopScreen::OpenStoreForMedallions()
{
    auto* data = new SStoreScreenData();
    data->m_sReturnScreen = GetName();
    data->m_TagFilter[0] = 8;
    data->m_TagFilter[1] = 2048;
    data->m_TagFilter[2] = 0;
    if (const CPremiumItemsManager* catalogue = m_pGamePointers ? m_pGamePointers->m_pPremiumItemsManager : nullptr)
        data->m_Items = catalogue->GetLandingItems("BuyMoreMedallions");
    if (!CloseToScreen("StoreScreen", data))
        delete data;
}

// --- Profile skins ---

std::string CDecalShopScreen::SkinIdFromButton(const std::string& buttonName)
{
    const size_t underscore = buttonName.find('_');
    return underscore == std::string::npos ? std::string() : buttonName.substr(underscore + 1);
}

CBaseScrollerItem* CDecalShopScreen::AttachProfileSkinCard(CDynamicScroller* scroller, SProfileSkinInfo* skin)
{
    if (scroller == nullptr || skin == nullptr)
        return nullptr;
    const CPlayerProfileV1* profile = Profile();
    const bool owned = profile != nullptr && profile->IsProfileSkinUnlocked(skin->ID);
    const bool active = profile != nullptr && profile->ProfileSkin == skin->ID;
    if (!owned && skin->Hide)
        return nullptr;
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    auto layout = [textures](const char* folder, const std::string& file)
    { return textures != nullptr && !file.empty() ? textures->LoadCompound(folder, file, true) : nullptr; };
    auto frame = [textures](const char* name)
    { return textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", name) : nullptr; };
    SProfileCard parts;
    // The glow with the skin's art, its name and description: the same on both sides.
    auto side = [&](bool ownedSide)
    {
        auto* face = new CBasePositionableObject();
        auto* glow = face->AddChild(std::make_unique<CCompoundSprite>(
            CVec2(0.0f, -55.0f), layout(kDecalShopLayouts, "towers_bg_glow_complete.json"), m_pEventManager));
        auto* art = glow->AddChild(std::make_unique<CCompoundSprite>(
            CVec2(), layout("Assets/JSON/UILayout/Lobby Screen/Profiles/", skin->DisplayIcon), m_pEventManager));
        CAnimationSystem::AnimateLooping_r(art);
        art->SetScale(0.75f, 0.75f);
        if (ownedSide)
        {
            parts.m_pTick = new CSprite(CVec2(55.0f, -30.0f), frame("small_tick_icon"), false);
            parts.m_pTick->m_bVisible = active;
            glow->AddChild(parts.m_pTick);
        }
        std::string upper = skin->DisplayName;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        auto* name = face->AddChild(std::make_unique<CTextObject>(CVec2(), FontNamed(kDecalShopTitleFont), upper));
        name->SetWrap(150.0f, true);
        auto* description = face->AddChild(std::make_unique<CTextObject>(
            CVec2(0.0f, 25.0f), FontNamed(kDecalShopTitleFont), skin->DisplayDescription));
        description->SetWrap(150.0f, true);
        description->SetScale(0.8f, 0.8f);
        return face;
    };
    auto button = [&](const std::string& name, bool greyedWhenDisabled)
    {
        auto* made = new CSpriteChangeButton(
            m_pInput, name, CVec2(0.0f, 75.0f), frame("unlock_button_large"), frame("unlock_button_large_pressed"),
            greyedWhenDisabled ? frame("unlock_button_large_greyed") : nullptr, "TAP", true);
        made->SetScale(0.9f, 0.9f);
        made->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = 9, .pDelegate = this});
        return made;
    };
    auto lowerLine = [&](CSpriteChangeButton* on, const std::string& text)
    {
        auto* line = on->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, on->GetH() * on->GetScale().y - 17.0f),
                                                                FontNamed("vudadure_24"), text));
        line->SetScale(0.8f, 0.8f);
        return line;
    };
    // Side 0: the offer.
    CBasePositionableObject* offer = side(false);
    parts.m_pBuyButton = button("BuyProfileSkin_" + skin->ID, true);
    auto* cost = parts.m_pBuyButton->AddChild(std::make_unique<CValueDisplay>(
        static_cast<long long>(skin->MedallionCost), FontNamed(kDecalShopTitleFont), m_pGamePointers,
        SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, CValueDisplay::VALUE_DISPLAY_MEDALLIONS, "", "", false));
    cost->SetY(-10.0f);
    parts.m_pOfferText = lowerLine(parts.m_pBuyButton, "Get this skin?");
    parts.m_pBuyButton->SetDisabled(owned);
    offer->AddChild(parts.m_pBuyButton);
    // Side 1: the switch.
    CBasePositionableObject* switchSide = side(true);
    parts.m_pActivateButton = button("ActivateProfileSkin_" + skin->ID, false);
    parts.m_pStateText = new CTextObject(CVec2(0.0f, -14.0f), FontNamed(kDecalShopTitleFont), active ? "ON" : "OFF");
    parts.m_pStateText->SetColour(active ? g_UIGreenText : g_UIRedText, 0);
    parts.m_pActivateButton->AddChild(parts.m_pStateText);
    parts.m_pTapText = lowerLine(parts.m_pActivateButton, active ? "Tap to deactivate" : "Tap to activate");
    parts.m_pActivateButton->SetDisabled(!owned);
    switchSide->AddChild(parts.m_pActivateButton);

    SCompoundSprite* flip = layout(kDecalShopLayouts, "blue_card_back_to_front.json");
    parts.m_pCard = new CFlipCard(
        {new CCompoundSprite(CVec2(), flip, m_pEventManager), new CCompoundSprite(CVec2(), flip, m_pEventManager)},
        {offer, switchSide}, {{0, {{1, 1}}}, {1, {{0, 0}}}});
    parts.m_pCard->SetScale(1.1f, 1.1f);
    parts.m_pCard->ForceFlip(owned ? 1 : 0);
    auto* item = new CBaseScrollerItem();
    item->AddChild(parts.m_pCard);
    scroller->AddItem(item);
    m_ProfileCards[skin->ID] = parts;
    return item;
}

void CDecalShopScreen::ActivateProfileSkin(std::string skinId)
{
    CPlayerProfileV1* profile = Profile();
    if (profile != nullptr)
        profile->ProfileSkin = skinId;
    for (auto& [id, card] : m_ProfileCards)
    {
        const bool active = !skinId.empty() && id == skinId;
        if (card.m_pStateText != nullptr)
        {
            card.m_pStateText->SetText(active ? "ON" : "OFF");
            card.m_pStateText->SetColour(active ? g_UIGreenText : g_UIRedText, 0);
        }
        if (card.m_pTapText != nullptr)
            card.m_pTapText->SetText(active ? "Tap to deactivate" : "Tap to activate");
        if (card.m_pTick != nullptr)
            card.m_pTick->m_bVisible = active;
    }
}

const CDecalShopScreen::SProfileCard* CDecalShopScreen::FindProfileCard(const std::string& skinId) const
{
    const auto found = m_ProfileCards.find(skinId);
    return found != m_ProfileCards.end() ? &found->second : nullptr;
}

bool CDecalShopScreen::BuyProfileSkin(const std::string& skinId)
{
    CPlayerProfileV1* profile = Profile();
    CProfileSkinDataList* skins = m_pGamePointers ? m_pGamePointers->m_pProfileSkins : nullptr;
    const SProfileSkinInfo* skin = skins != nullptr && skins->HasInfo(skinId) ? skins->GetInfo(skinId, true) : nullptr;
    if (skin == nullptr)
    {
        BR_ASSERT(false, StringHelper::Format("NO Profile INFO FOUND FOR SKIN ID %s", skinId.c_str()).c_str());
        return false;
    }
    const auto card = m_ProfileCards.find(skinId);
    if (card == m_ProfileCards.end())
    {
        BR_ASSERT(false, StringHelper::Format("NO Profile CARD FOUND FOR SKIN ID %s", skinId.c_str()).c_str());
        return false;
    }
    if (profile == nullptr)
        return false;
    // 1. Too few medallions: ask whether to get more.
    if (profile->Medallions < skin->MedallionCost)
    {
        ShopMedallions::OpenNotEnough(*this, m_pGamePointers, m_pConfirmation, ShopMedallions::kNotEnoughToUnlock);
        return false;
    }
    // 2. Spend, unlock, turn the card to its switch and wear it; the reason keeps the text the
    // reports know.
    ShopMedallions::Spend(*profile, m_pGamePointers, skin->MedallionCost,
                          StringHelper::Format("Unlock Projectil Skin %s", skinId.c_str()));
    profile->UnlockProfileSkin(skinId);
    SProfileCard& parts = card->second;
    if (parts.m_pBuyButton != nullptr)
        parts.m_pBuyButton->SetDisabled(true);
    if (parts.m_pActivateButton != nullptr)
        parts.m_pActivateButton->SetDisabled(false);
    if (parts.m_pCard != nullptr)
        parts.m_pCard->Flip(1);
    ActivateProfileSkin(skinId);
    profile->Save(m_pFileIO, {});
    if (m_pEventManager)
        m_pEventManager->SendEvent(std::make_unique<CMedallionsUpdated>(profile->Medallions));
    return true;
}

void CDecalShopScreen::ToggleProfileSkin(const std::string& skinId)
{
    CPlayerProfileV1* profile = Profile();
    CProfileSkinDataList* skins = m_pGamePointers ? m_pGamePointers->m_pProfileSkins : nullptr;
    if (skins == nullptr || !skins->HasInfo(skinId))
    {
        BR_ASSERT(false, StringHelper::Format("NO Profile INFO FOUND FOR SKIN ID %s", skinId.c_str()).c_str());
        return;
    }
    if (m_ProfileCards.find(skinId) == m_ProfileCards.end())
    {
        BR_ASSERT(false, StringHelper::Format("NO Profile CARD FOUND FOR SKIN ID %s", skinId.c_str()).c_str());
        return;
    }
    if (profile == nullptr)
        return;
    ActivateProfileSkin(profile->ProfileSkin == skinId ? std::string() : skinId);
    profile->Save(m_pFileIO, {});
}

// --- Leaving ---

void CDecalShopScreen::CloseToMenu()
{
    m_CloseTarget = "Home";
    Close();
}

bool CDecalShopScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    if (name != "StoreScreen" || m_eState != STATE_IDLE)
        return false;
    m_CloseTarget = "Store";
    m_sPendingScreenName = name;
    m_pPendingScreenData.reset(data);
    Close();
    return true;
}

void CDecalShopScreen::Close()
{
    m_eState = STATE_LEAVING;
    StartSlides(1.0f, 0.0f);
}

bool CDecalShopScreen::ReShow()
{
    m_eState = STATE_ENTERING;
    StartSlides(0.0f, 1.0f);
    return true;
}

void CDecalShopScreen::StartSlides(float from, float to)
{
    CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr;
    if (transitions == nullptr)
        return;
    // The list waits a moment; the buttons go at once.
    if (m_iListTransition >= 0)
        ShopCardParts::RunSlide(
            transitions, m_iListTransition,
            {.from = from, .to = to, .seconds = kDecalShopListSeconds, .delay = kDecalShopListDelay});
    if (m_iButtonsTransition >= 0)
        ShopCardParts::RunSlide(transitions, m_iButtonsTransition,
                                {.from = from, .to = to, .seconds = kDecalShopButtonsSeconds});
}

void CDecalShopScreen::CloseToTowers()
{
    m_CloseTarget = "Towers";
    Close();
}

void CDecalShopScreen::Leave()
{
    CBaseScreen* parent = GetParent();
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    // 1. The tower shop, with the way back passed on.
    if (m_CloseTarget == "Towers")
    {
        STowersShopScreenData towers;
        towers.m_sReturnSubMenu = m_Data.m_sReturnSubMenu;
        towers.m_sReturnScreen = m_Data.m_sReturnScreen;
        towers.m_bFlag = true;
        if (CQuibsBaseScreen* shop = GetScreenForParadigm("TowersShopScreen", paradigm, m_pGamePointers);
            shop != nullptr && parent != nullptr)
            parent->LoadWithData(shop, towers, -1.0f, 0);
        Unload(this);
        return;
    }
    // 2. The store opens over the shop, which waits underneath.
    if (m_CloseTarget == "Store")
    {
        m_eState = STATE_COVERED;
        if (CQuibsBaseScreen* store = GetScreenForParadigm(m_sPendingScreenName, paradigm, m_pGamePointers);
            store != nullptr && parent != nullptr)
            parent->Load(store, m_pPendingScreenData.get(), -1.0f, 0);
        m_pPendingScreenData.reset();
        return;
    }
    // 3. Home or back: the opener, else the main menu.
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    if (!m_Data.m_sReturnScreen.empty())
    {
        if (auto* opener = dynamic_cast<CMainMenuSubScreen*>(root->GetScreenRecursive(m_Data.m_sReturnScreen)))
            opener->ReShow();
    }
    else
    {
        auto* menu = m_Data.m_sReturnSubMenu.empty()
                         ? dynamic_cast<CMainMenuScreen*>(parent)
                         : dynamic_cast<CMainMenuScreen*>(root->GetScreenRecursive("MainMenuScreen"));
        if (menu != nullptr)
            CTowersShopScreen::ReturnMainMenu(*menu, m_Data.m_sReturnSubMenu);
    }
    Unload(this);
}

// --- Store ---

void CDecalShopScreen::TransactionCanceled(std::string /*productId*/)
{
    ShowLoading(false);
    m_pPendingItem = nullptr;
    m_sPendingDecal.clear();
    m_sPendingProduct.clear();
}

void CDecalShopScreen::TransactionFailed(const STransactionFailure& /*failure*/)
{
    ShowLoading(false);
    m_pPendingItem = nullptr;
    m_sPendingDecal.clear();
    m_sPendingProduct.clear();
}

void CDecalShopScreen::ProductPurchased(std::string productId)
{
    // Another product (a restore, a purchase elsewhere) says nothing about the waiting card.
    if (m_sPendingProduct.empty() || productId != m_sPendingProduct)
        return;
    ShowLoading(false);
    if (CPlayerProfileV1* profile = Profile())
    {
        const std::string previous = profile->QuibDecal;
        profile->QuibDecal = m_sPendingDecal;
        profile->Save(m_pFileIO, {});
        profile->TestAchievementProgress(m_pGamePointers->m_pAchievementInterface, nullptr);
        ChangeItemToPurchased(m_pPendingItem, previous);
    }
    m_pPendingItem = nullptr;
    m_sPendingDecal.clear();
    m_sPendingProduct.clear();
}

// --- Helpers ---

CPlayerProfileV1* CDecalShopScreen::Profile() const
{
    return m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
}

namespace
{
const CScreenRegistration kDecalShopScreenRegistration("DecalShopScreen", MakeScreen<CDecalShopScreen>);
} // namespace
