#include "Game/Screens/Generic/Menu/Store/BuyOneUseTowerPopup.h"

#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/MedallionsUpdated.h"
#include "Game/Events/ShowPlayerStatsOverlay.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Screens/Generic/Menu/Store/ShopMedallions.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr unsigned int kOneUsePopupAnalyticsDestination = 2;
} // namespace

CBuyOneUseTowerPopup::CBuyOneUseTowerPopup(CGameSystemPointers* pointers)
    : CPopupScreenBase("BuyOneUseTowerPopup", pointers)
{
    m_fBackdropAlpha = 220.0f;
}

CBuyOneUseTowerPopup::~CBuyOneUseTowerPopup() = default;

void CBuyOneUseTowerPopup::Init(IScreenData* data)
{
    // 1. The popup base.
    CPopupScreenBase::Init(data);
    // 2. The record it sells from.
    const auto* popup = ReceivedData(data);
    if (popup == nullptr)
    {
        BR_ASSERT(false, "CBuyOneUseTowerPopup::Init() - no SBuyOneUseTowerPopupData provided");
        Unload(this);
        return;
    }
    // 3. The tower and how many the player holds.
    m_TowerType = popup->towerType;
    const CPlayerProfileV1* profile = Profile();
    m_sOwnedText = StringHelper::Format(
        "owned %i", profile != nullptr ? static_cast<int>(profile->GetInventoryTowerCount(m_TowerType)) : 0);
}

void CBuyOneUseTowerPopup::Uninit()
{
    CPopupScreenBase::Uninit();
    SendOverlayAway();
}

bool CBuyOneUseTowerPopup::HandleBackButton()
{
    if (m_eSubState != SUBSTATE_SHOWN)
        return false;
    ChangeState(SUBSTATE_HIDING);
    return true;
}

void CBuyOneUseTowerPopup::ChangeState(eScreenSubState state)
{
    CPopupScreenBase::ChangeState(state);
    if (state == SUBSTATE_HIDING)
        SendOverlayAway();
}

void CBuyOneUseTowerPopup::HandleButton(const std::string& name)
{
    if (name == "Close")
    {
        HandleBackButton();
        return;
    }
    if (name != "BuyOneUse" || !BuyOneUseTower(m_TowerType))
        return;
    const CPlayerProfileV1* profile = Profile();
    m_sOwnedText = StringHelper::Format("owned: %i", static_cast<int>(profile->GetInventoryTowerCount(m_TowerType)));
}

uint32_t CBuyOneUseTowerPopup::GetPrice() const
{
    CTowerFactory* towers = m_pGamePointers ? m_pGamePointers->m_pTowerFactory : nullptr;
    return CTowersShopScreen::GetUpgradeMedallionCost(towers ? towers->GetTowerInfo(m_TowerType) : nullptr, 1);
}

bool CBuyOneUseTowerPopup::BuyOneUseTower(unsigned long long towerType)
{
    CPlayerProfileV1* profile = Profile();
    CTowerFactory* towers = m_pGamePointers ? m_pGamePointers->m_pTowerFactory : nullptr;
    if (profile == nullptr || towers == nullptr)
        return false;
    // 1. The price; checked before anything changes, so the purchase is whole or nothing.
    const uint32_t price = CTowersShopScreen::GetUpgradeMedallionCost(towers->GetTowerInfo(towerType), 1);
    // 2. Too few medallions: an alert, and the profile saved unchanged.
    if (profile->Medallions < price)
    {
        m_pAlert = std::make_unique<SAlertScreenData>(nullptr, "NOT ENOUGH MEDALLIONS!",
                                                      "You do not have enough medallions to unlock this item.");
        CBaseScreen* parent = GetParent() != nullptr ? GetParent() : this;
        if (CQuibsBaseScreen* alert =
                GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
            parent->LoadWithData(alert, *m_pAlert, -10.0f, 0);
        profile->Save(m_pFileIO, {});
        return false;
    }
    // 3. Spend and add the copy.
    const std::string name = towers->FlagToString(CTowerFactory::eCategory_TowerType, towerType);
    ShopMedallions::Spend(*profile, m_pGamePointers, price,
                          StringHelper::Format("Unlock One Use Tower %s", name.c_str()));
    profile->AddInventoryTower(towerType);
    profile->Save(m_pFileIO, {});
    // 4. Told once the purchase is in the profile.
    if (m_pEventManager)
        m_pEventManager->SendEvent(std::make_unique<CMedallionsUpdated>(profile->Medallions));
    REZodedudadData event("medallionPurchase");
    event.AddPair("item_name", name)
        .AddPair("medallions", static_cast<int>(price))
        .AddPair("current_energy", static_cast<int>(profile->m_uEnergy))
        .AddPair("max_energy", 0);
    REZodedudad::Instance()->SendDataEvent(event, true, AnalyticsEventGroups::Global, kOneUsePopupAnalyticsDestination);
    return true;
}

CPlayerProfileV1* CBuyOneUseTowerPopup::Profile() const
{
    return m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
}

void CBuyOneUseTowerPopup::SendOverlayAway()
{
    if (m_pEventManager)
        m_pEventManager->SendEvent(std::make_unique<CShowPlayerStatsOverlay>(false, 0, 0));
}

namespace
{
const CScreenRegistration kBuyOneUseTowerPopupRegistration("BuyOneUseTowerPopup", MakeScreen<CBuyOneUseTowerPopup>);
} // namespace
