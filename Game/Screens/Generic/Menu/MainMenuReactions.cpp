// The main menu's reactions to the store badge, energy, the booster, product links and invitations.
#include "Game/Screens/Generic/Menu/MainMenuReactions.h"

#include <algorithm>
#include <ctime>
#include <list>
#include <memory>
#include <utility>
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Game/Screens/Generic/Menu/MainMenuChallengeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Kesh5Game.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/ShowEarnEnergyEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/UploadConflictCallback.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/StoreButton.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/InputBlockScreen.h"
#include "Game/Screens/Generic/Menu/InviteErrorText.h"
#include "Game/Screens/Generic/Menu/MainMenuPopupQueue.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuSideButtons.h"
#include "Game/Screens/Generic/Menu/MainMenuCloudButton.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuUploadWaiter.h"
#include "Game/Screens/Generic/Menu/MainMenuVideoPrompt.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Screens/Screens.h"
#include "Game/Screens/Generic/Menu/MainMenuContext.h"
#include "Game/Screens/Generic/Menu/MainMenuPopupQueue.h"
#include "Game/Screens/Generic/Menu/MainMenuUploadWaiter.h"
#include "Game/Screens/Generic/Menu/MainMenuWidgets.h"
#include "Game/Screens/Generic/Menu/MainMenuVideoPrompt.h"
#include "Game/Screens/Generic/Menu/MainMenuSideButtons.h"
#include "Game/Screens/Generic/Menu/MainMenuCloudButton.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"

namespace
{
// A player with more energy than this has no use for the earn-energy button.
constexpr uint64_t kEnergyForEarnButton = 4;
const char* const kBadgeFont = "vudadure_36";
const char* const kStoreLayouts = "Assets/JSON/UILayout/Store/";
} // namespace

uint32_t InviteErrorTextId(int error)
{
    switch (error)
    {
    case 2:
        return 362;
    case 0:
        BR_ASSERT(false, "Error accepting invite, but no error code");
        return 363;
    case 1:
        return 363;
    default:
        return 0;
    }
}

void CMainMenuReactions::UpdateTowersQuibsNewItems()
{
    // 1. Whether there is anything new.
    const CPlayerProfileV1* profile = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pPlayerProfile : nullptr;
    const bool hasNew = profile && profile->HasNewItemsToView();
    const SMainMenuButtonInfo* powers = m_Context.m_Screen.GetMainButtonInfo("PowersTowersQuibsMenu");

    // 2. The badge and its count, made the first time they are needed.
    if (hasNew && !m_Context.m_Widgets.m_pNewItemsBadge && powers && powers->pButton)
    {
        CFlashingButton* button = powers->pButton;
        m_Context.m_Widgets.m_pNewItemsBadge = new CSprite(
            CVec2(MATHS::roundf(10.0f - button->GetHalfSize().x * button->GetScale().x),
                  MATHS::roundf(5.0f - button->GetHalfSize().y * button->GetScale().y)),
            m_Context.Systems().m_pTextureManager
                ? m_Context.Systems().m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "notification_circle")
                : nullptr,
            false);
        m_Context.m_Widgets.m_pNewItemsBadge->SetParent(button);
    }
    if (hasNew && m_Context.m_Widgets.m_pNewItemsBadge && !m_Context.m_Widgets.m_pNewItemsText)
    {
        m_Context.m_Widgets.m_pNewItemsText = PopupLayouts::MakeText(
            m_Context.Systems().m_pFontManager ? m_Context.Systems().m_pFontManager->GetFont(kBadgeFont) : nullptr,
            StringHelper::Format("%lu", static_cast<unsigned long>(profile->GetNewItemsToViewCount())),
            CVec2(-3.0f, -1.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE,
            m_Context.m_Widgets.m_pNewItemsBadge);
    }

    // 3. The count follows; the badge shows only with something new. The text keeps its last
    // count while hidden.
    if (m_Context.m_Widgets.m_pNewItemsBadge)
    {
        if (hasNew && m_Context.m_Widgets.m_pNewItemsText)
            m_Context.m_Widgets.m_pNewItemsText->SetText(
                StringHelper::Format("%lu", static_cast<unsigned long>(profile->GetNewItemsToViewCount())));
        m_Context.m_Widgets.m_pNewItemsBadge->m_bVisible = hasNew;
    }

    // 4. The glow likewise.
    if (m_Context.m_Widgets.m_pPowersTowersNewItems)
        m_Context.m_Widgets.m_pPowersTowersNewItems->m_bVisible = hasNew;
}

void CMainMenuReactions::HandleEvent(CEnergyUpdated* /*event*/, bool& /*handled*/)
{
    if (m_Context.m_eState != eMM_Idle)
        return;
    const CPlayerProfileV1* profile = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile && profile->m_uEnergy > kEnergyForEarnButton)
        CEventManager::SendEvent(m_Context.Systems().m_pEventManager, std::make_unique<CHideEarnEnergyEvent>());
    else
        CEventManager::SendEvent(m_Context.Systems().m_pEventManager, std::make_unique<CShowEarnEnergyEvent>());
}

void CMainMenuReactions::HandlePrivateMatchAcceptedError(int error)
{
    const uint32_t messageId = InviteErrorTextId(error);
    auto* data = new SAlertScreenData(&m_Context.m_Screen, LocText(m_Context.Systems().m_pLoc, 364u),
                                      LocText(m_Context.Systems().m_pLoc, messageId));
    m_Context.m_pPopups->Push(COpenMenuPopupEvent("AlertScreen", -10, data, true, true));
}

void CMainMenuReactions::HandleEvent(DisplayEmailSupportButtonEvent* /*event*/, bool& /*handled*/)
{
    // It is asked for while the start-up holds the menu, when only the quit layer is in view.
    CBasePositionableObject* layer =
        m_Context.m_Widgets.m_pQuitLayer ? m_Context.m_Widgets.m_pQuitLayer : m_Context.m_Widgets.m_pBottomLayer;
    if (m_Context.m_Widgets.m_pEmailSupportButton || !layer)
        return;
    m_Context.m_Widgets.m_pEmailSupportButton = new CSpriteChangeButton(
        m_Context.Systems().m_pInput, "email_support", CVec2(),
        m_Context.Systems().m_pTextureManager
            ? m_Context.Systems().m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "sound_white_bg_box")
            : nullptr,
        "TAP", true);
    m_Context.m_Widgets.m_pEmailSupportButton->RegisterListener(
        SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, &m_Context.m_Screen});
    m_Context.m_Widgets.m_pEmailSupportButton->SetParent(layer);
    ScreenAnchors::Email = AnchoredPosition(AnchoredPosition::Right | AnchoredPosition::Bottom, CVec2(-20.0f, -20.0f));
    m_Context.m_Widgets.m_pEmailSupportButton->SetXY(MATHS::roundf(ScreenAnchors::Email.m_x),
                                                     MATHS::roundf(ScreenAnchors::Email.m_y));
    auto* icon = new CSprite(CVec2(),
                             m_Context.Systems().m_pTextureManager
                                 ? m_Context.Systems().m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "help_icon")
                                 : nullptr,
                             false);
    icon->SetParent(m_Context.m_Widgets.m_pEmailSupportButton);
    auto* label = new CTextObject(CVec2(-20.0f, 0.0f),
                                  m_Context.Systems().m_pFontManager
                                      ? m_Context.Systems().m_pFontManager->GetFont("vudadure_24_black_stroke")
                                      : nullptr,
                                  "EMAIL SUPPORT");
    label->SetAlignmentX(SPRITE_ALIGNMENT_RIGHT);
    label->SetParent(m_Context.m_Widgets.m_pEmailSupportButton);
}

void CMainMenuReactions::HandleEvent(CMoveToMainMenuEvent* /*event*/, bool& /*handled*/)
{
    CBaseScreen* parent = m_Context.m_Screen.GetParent() ? m_Context.m_Screen.GetParent() : &m_Context.m_Screen;
    std::list<CBaseScreen*> screens;
    parent->GetScreenListRecursive(screens);
    for (CBaseScreen* screen : screens)
    {
        if (screen == &m_Context.m_Screen)
            continue;
        if (auto* sub = dynamic_cast<CMainMenuSubScreen*>(screen))
            sub->CloseToMenu();
    }
}

bool CMainMenuReactions::IsStoreBlockingScreenOpen() const
{
    static const char* const kBlocking[] = {"SaveDataScreen",     "ZelkMatchmakingScreen", "LobbyScreen",
                                            "LoadingScreen",      "CustomClubScreen",      "GuildInfoScreen",
                                            "ReplaySelectScreen", "SpectateWaitScreen"};
    CBaseScreen* root = m_Context.Systems().m_pScreenManager
                            ? static_cast<CBaseScreen*>(m_Context.Systems().m_pScreenManager)
                            : &m_Context.m_Screen;
    for (const char* name : kBlocking)
    {
        if (root->GetScreenRecursive(name))
            return true;
    }
    return false;
}

void CMainMenuReactions::HandleEvent(PowerXpMultsAllConsumedEvent* /*event*/, bool& handled)
{
    CPlayerProfileV1* profile = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    if ((m_Context.m_eState != eMM_SubMenu && m_Context.m_eState != eMM_Idle) || m_Context.m_Screen.GetPopupsOpen() ||
        IsStoreBlockingScreenOpen())
    {
        // Not now: tried again on a later frame.
        handled = true;
        if (m_Context.Systems().m_pEventManager)
            m_Context.Systems().m_pEventManager->QueueEvent(std::make_unique<PowerXpMultsAllConsumedEvent>());
        return;
    }
    profile->PowerTrees.ValidateCurrentMultiplier();
    if (!profile->PowerTrees.GetPowerXPMultipliers().empty() || profile->HasSeenXpMultUpsell)
        return;
    profile->HasSeenXpMultUpsell = true;
    profile->Save(m_Context.Systems().m_pFileIO, nullptr);
    auto data = std::make_shared<SConfirmationScreenData>(
        &m_Context.m_Screen, nullptr, " ", "Your XP Booster has expired!\nGet BONUS WINS if you renew now!");
    data->buttonNameSuffix = "_RenewXPMult";
    data->yesText = "RENEW";
    data->noText = "CANCEL";
    // The booster, and a sale sticker with its words over it; the popup takes them over.
    if (m_Context.Systems().m_pTextureManager)
    {
        if (SCompoundSprite* booster =
                m_Context.Systems().m_pTextureManager->LoadCompound(kStoreLayouts, "xp_x3_icon.json", true))
            data->sprites.push_back(
                new CCompoundSprite(CVec2(0.0f, -30.0f), booster, m_Context.Systems().m_pEventManager));
        const CVec2 sticker(-128.0f, -35.0f);
        data->sprites.push_back(new CSprite(
            sticker, m_Context.Systems().m_pTextureManager->GetSpriteInfoPtr("shop_currency", "sale_sticker"), false));
        data->sprites.push_back(new CSprite(
            CVec2(sticker.x - 1.0f, sticker.y + 1.0f),
            m_Context.Systems().m_pTextureManager->GetSpriteInfoPtr("shop_currency", "bonus_wins_text"), false));
    }
    if (CQuibsBaseScreen* confirm = GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm,
                                                         m_Context.m_pGamePointers))
    {
        m_Context.m_pPopups->KeepOpenData(data);
        (m_Context.m_Screen.GetParent() ? m_Context.m_Screen.GetParent() : &m_Context.m_Screen)
            ->Load(confirm, data.get(), -10.0f, 0);
    }
}

void CMainMenuReactions::ProcessIAPLinks()
{
    // 1. Only from the idle menu, and only with a link waiting.
    CStoreInterface* store = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pStoreInterface : nullptr;
    if (m_Context.m_eState != eMM_Idle || !store || store->GetProductLinks().empty())
        return;

    // 2. Nothing in the way: the store opens on the product, which leaves the list. A link to
    // something the store does not sell would otherwise be refused on every frame.
    if (IsStoreBlockingScreenOpen())
        return;
    const SProductInfo link = store->GetProductLinks().front();
    store->RemoveProductLink(link.m_sProductId);
    m_Context.m_Screen.HandleButton("Store", link.m_sProductId);
}

bool CMainMenuReactions::ShowVideoPrompt()
{
    std::shared_ptr<SConfirmationScreenData> offer =
        m_Context.m_pVideoPrompt->MakeOffer(m_Context.m_pGamePointers, &m_Context.m_Screen);
    if (!offer)
        return false;
    if (CQuibsBaseScreen* confirm = GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm,
                                                         m_Context.m_pGamePointers))
    {
        m_Context.m_pPopups->KeepOpenData(offer);
        (m_Context.m_Screen.GetParent() ? m_Context.m_Screen.GetParent() : &m_Context.m_Screen)
            ->Load(confirm, offer.get(), -10.0f, 0);
    }
    // The mode now waits for the answer.
    return true;
}
