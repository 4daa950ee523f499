#include "Game/Screens/Generic/Game/Tutorial/TutorialOverlayScreen.h"

#include <cmath>
#include <ctime>
#include <functional>
#include <memory>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Events/PopupEvent.h"
#include "Game/Events/QuibWaveNetworkEvents.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/CashDisplay.h"
#include "Game/Objects/UserInterface/PowerButton.h"
#include "Game/Objects/Waves/QuibWave.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/PlacementScreen.h"
#include "Game/Screens/Generic/Game/Tutorial/BouncyArrow.h"
#include "Game/Screens/Generic/Menu/TipsScreen.h"
#include "Game/Screens/Phone/GameHudScreen_Phone.h"
#include "Game/Screens/PopupScreenBase.h"
#include "Game/Screens/Screens.h"

namespace
{
CVec2 TutorialRoundedVec(float x, float y)
{
    return CVec2(MATHS::roundf(x), MATHS::roundf(y));
}
} // namespace

const CVec2 CTutorialOverlayScreen::kRodoDiridiSpot = TutorialRoundedVec(35.0f, 60.0f);
const CVec2 CTutorialOverlayScreen::kRodoDiridiSpot2 = TutorialRoundedVec(30.0f, 40.0f);
const CVec2 CTutorialOverlayScreen::kBombTowerSpot = TutorialRoundedVec(-38.0f, 0.0f);
// The Tack Shooter's spot, the highest, sits left of the round's banner at the top of the window.
const CVec2 CTutorialOverlayScreen::kTackTowerSpot = TutorialRoundedVec(-5.0f, -110.0f);

int CTutorialOverlayScreen::s_OpponentLeakCount = 0;

CTutorialOverlayScreen::CTutorialOverlayScreen(CGameSystemPointers* pointers)
    : CRootedScreen("TutorialOverlayScreen", pointers)
{
}

CTutorialOverlayScreen::~CTutorialOverlayScreen()
{
    UnsubscribeAll();
    m_Arrows.clear();
    m_ExtraPlacers.clear();
    m_pTowerPlacer = nullptr;
    m_Root.DeleteChildren();
}

// ---------------------------------------------------------------------------------------------
// Screen

void CTutorialOverlayScreen::Init(IScreenData* data)
{
    // 1. Base.
    CQuibsBaseScreen::Init(data);
    // 2. The sheet of the arrow and the markers.
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "in_game_pop_ups");
    // 3. The opponent.
    if (const auto* tutorial = ReceivedData(data))
        m_pOpponentPointers = tutorial->opponentPointers;
    // 4. The tower placer, hidden on the first spot.
    m_pTowerPlacer = MakePlacer();
    const CVec2 centre = GetMapCentre();
    m_pTowerPlacer->SetXY(centre.x + kRodoDiridiSpot.x, centre.y + kRodoDiridiSpot.y);
    m_pTowerPlacer->m_bVisible = false;
    // 5. The observers.
    SubscribeAll();
    // 6. A short match: the opponent starts with 50 lives.
    if (m_pOpponentPointers != nullptr && m_pOpponentPointers->m_pGameProfile != nullptr)
        m_pOpponentPointers->m_pGameProfile->m_Health = 50;
}

void CTutorialOverlayScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    // Nothing may call into the arrows and markers once they are gone.
    UnsubscribeAll();
    m_Arrows.clear();
    m_ExtraPlacers.clear();
    m_pTowerPlacer = nullptr;
    m_Root.DeleteChildren();
}

void CTutorialOverlayScreen::Show()
{
    CQuibsBaseScreen::Show();
    LockHud();
}

void CTutorialOverlayScreen::Process(const SGameTime& time)
{
    // The first tip comes once the match has started, in a match whose tips are the tutorial's.
    if (!m_bAskedFirstTip)
    {
        const CGameScreen* game = FindGameScreen();
        const CGameRules* rules = game != nullptr ? game->GetGameRules() : nullptr;
        if (game != nullptr && game->HasStarted() && rules != nullptr && rules->GetInfo().TipsScreen == "Tutorial")
        {
            m_bAskedFirstTip = true;
            AskForTip(0);
        }
    }
    m_Root.Process_r(time);
}

void CTutorialOverlayScreen::Input(const SGameTime& time)
{
    InputAll(time);
}

void CTutorialOverlayScreen::SubscribeAll()
{
    CEventManager* own = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr;
    CEventManager* opponent = m_pOpponentPointers != nullptr ? m_pOpponentPointers->m_pEventManager : nullptr;
    CObserver<STutorialEvent>::Subscribe(own);
    CObserver<CTowerSpawnedEvent>::Subscribe(own);
    CObserver<CTowerUpgradedEvent>::Subscribe(own);
    CObserver<CRoundStartedEvent>::Subscribe(own);
    CObserver<CQuibWaveQueueChanged>::Subscribe(opponent);
    CObserver<CQuibEscapedEvent>::Subscribe(opponent);
    CObserver<CQuibPoppedEvent>::Subscribe(own);
    CObserver<CCashBonusGiven>::Subscribe(own);
    CObserver<CGameNetworkEvent<eNET_OpponentSentQuibWave>>::Subscribe(own);
    CObserver<CTowerBoostFiredEvent>::Subscribe(own);
    CObserver<CQuibBoostFiredEvent>::Subscribe(opponent);
    CObserver<CWonGameEvent>::Subscribe(own);
    CObserver<CLostGameEvent>::Subscribe(own);
    CObserver<CTipScreenClosedEvent>::Subscribe(own);
    CObserver<CCamoPressed>::Subscribe(own);
    m_bSubscribed = true;
}

void CTutorialOverlayScreen::UnsubscribeAll()
{
    if (!m_bSubscribed)
        return;
    // Subscribing to null leaves whatever manager an observer is on.
    CObserver<STutorialEvent>::Subscribe(nullptr);
    CObserver<CTowerSpawnedEvent>::Subscribe(nullptr);
    CObserver<CTowerUpgradedEvent>::Subscribe(nullptr);
    CObserver<CRoundStartedEvent>::Subscribe(nullptr);
    CObserver<CQuibWaveQueueChanged>::Subscribe(nullptr);
    CObserver<CQuibEscapedEvent>::Subscribe(nullptr);
    CObserver<CQuibPoppedEvent>::Subscribe(nullptr);
    CObserver<CCashBonusGiven>::Subscribe(nullptr);
    CObserver<CGameNetworkEvent<eNET_OpponentSentQuibWave>>::Subscribe(nullptr);
    CObserver<CTowerBoostFiredEvent>::Subscribe(nullptr);
    CObserver<CQuibBoostFiredEvent>::Subscribe(nullptr);
    CObserver<CWonGameEvent>::Subscribe(nullptr);
    CObserver<CLostGameEvent>::Subscribe(nullptr);
    CObserver<CTipScreenClosedEvent>::Subscribe(nullptr);
    CObserver<CCamoPressed>::Subscribe(nullptr);
    m_bSubscribed = false;
}

// ---------------------------------------------------------------------------------------------
// Services

CTutorialOverlayScreen::eLayout CTutorialOverlayScreen::GetLayout() const
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    if (globals->uiParadigm == UIParadigm_Tablet)
        return eLayout::Tablet;
    const float scale = globals->layoutScale > 0.0f ? globals->layoutScale : 1.0f;
    if (static_cast<float>(globals->screenWidth.load()) / scale >= static_cast<float>(globals->wideLayoutWidth))
        return eLayout::Widescreen;
    return eLayout::Narrow;
}

void CTutorialOverlayScreen::LockHud()
{
    // 1. The HUD, once; its filters let nothing through.
    if (m_pHud == nullptr)
    {
        m_pHud = FindHud();
        if (m_pHud != nullptr)
        {
            m_pHud->m_sAllowedButton.clear();
            m_pHud->m_AllowedTower = 0;
        }
    }
    // 2. The lists that stay open take filters no button matches; closed popups are left alone.
    if (GetLayout() != eLayout::Narrow)
    {
        const std::string none = kNoButton;
        const uint32_t noSet = kNoSendSet;
        SetTowerListFilter(kNoTower, &none);
        SetSendListFilter(&noSet, &none, false);
    }
    // 3. Both block counts at least 1.
    if (m_pHud == nullptr)
        return;
    while (m_pHud->GetBlockTowerSelectionCount() < 1)
        m_pHud->ChangeBlockTowerSelectionCount(1);
    while (m_pHud->GetBlockButtonSelectionCount() < 1)
        m_pHud->ChangeBlockButtonSelectionCount(1);
}

void CTutorialOverlayScreen::UnlockHud(bool towers, bool buttons, const std::string& allowedButton,
                                       const uint64_t& allowedTower)
{
    CGameHudScreen* hud = FindHud();
    if (hud == nullptr)
        return;
    hud->m_sAllowedButton = allowedButton;
    hud->m_AllowedTower = allowedTower;
    // The counts never fall below 0, so stop once they are there.
    if (towers)
    {
        while (hud->GetBlockTowerSelectionCount() > 0)
            hud->ChangeBlockTowerSelectionCount(-1);
    }
    if (buttons)
    {
        while (hud->GetBlockButtonSelectionCount() > 0)
            hud->ChangeBlockButtonSelectionCount(-1);
    }
}

void CTutorialOverlayScreen::CloseOpenScreens()
{
    if (auto* placement = dynamic_cast<PlacementScreen*>(FindScreen("TowerPlacementScreen")))
        placement->CancelPlacement();
    const eLayout layout = GetLayout();
    if (layout == eLayout::Tablet)
        return;
    UnloadTowerMenu();
    if (layout != eLayout::Narrow)
        return;
    for (const char* name : {"TowerSelectionScreen", "QuibSpawningScreen"})
    {
        if (CBaseScreen* list = FindScreen(name); list != nullptr && list->GetParent() != nullptr)
            list->GetParent()->Unload(list);
    }
}

void CTutorialOverlayScreen::EnsureHasMoney(const unsigned& amount)
{
    CGameProfile* profile = GetLocalProfile();
    if (profile == nullptr)
        return;
    const double money = profile->GetMoney();
    if (money < static_cast<double>(amount))
        profile->AddMoney(static_cast<double>(amount) - money, MS_Tutorial);
}

void CTutorialOverlayScreen::EnsureSendQuibSpace(unsigned n)
{
    CRoundManager* rounds = m_pOpponentPointers != nullptr ? m_pOpponentPointers->m_pRoundManager : nullptr;
    if (rounds == nullptr)
        return;
    while (!rounds->GetSendQueue().empty() && kSendQueueLength < n + rounds->GetSendQueue().size())
    {
        const unsigned id = rounds->GetSendQueue().back()->GetId();
        const size_t before = rounds->GetSendQueue().size();
        rounds->RemoveQuibWave(id, false);
        // A wave the manager would not remove must not hold the loop.
        if (rounds->GetSendQueue().size() >= before)
            break;
    }
}

CVec2 CTutorialOverlayScreen::GetMapCentre() const
{
    const CMap* map = m_pGamePointers != nullptr ? m_pGamePointers->m_pMap : nullptr;
    if (map == nullptr)
        return CVec2(0.0f, 0.0f);
    const RectStruct& bounds = map->GetBounds();
    return TutorialRoundedVec((bounds.minX + bounds.maxX) / 2.0f, (bounds.minY + bounds.maxY) / 2.0f);
}

CBouncyArrow* CTutorialOverlayScreen::GetArrow(int id) const
{
    const auto found = m_Arrows.find(id);
    return found != m_Arrows.end() ? found->second : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Helpers

CBouncyArrow* CTutorialOverlayScreen::MakeArrow(int id)
{
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    SCompoundSprite* layout =
        textures != nullptr ? textures->LoadCompound(kLayoutFolder, "animated_arrow_pointer.json", true) : nullptr;
    auto* arrow = m_Root.AddChild(std::make_unique<CBouncyArrow>(layout));
    // An arrow already under the id stays a child of the root, as it was.
    m_Arrows[id] = arrow;
    return arrow;
}

CCompoundSprite* CTutorialOverlayScreen::MakePlacer()
{
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    SCompoundSprite* layout =
        textures != nullptr ? textures->LoadCompound(kLayoutFolder, "tutorial_tower_placer.json", true) : nullptr;
    auto* placer = m_Root.AddChild(std::make_unique<CCompoundSprite>(CVec2(0.0f, 0.0f), layout, nullptr));
    return placer;
}

void CTutorialOverlayScreen::RestartPlacer(CCompoundSprite* placer)
{
    if (placer == nullptr)
        return;
    placer->m_bVisible = true;
    if (CAnimationSystem* animation = placer->GetAnimationSystem())
    {
        animation->SetTime(0.0001f, false);
        animation->PlayLooping(false);
    }
}

void CTutorialOverlayScreen::SetArrowVisible(int id, bool visible)
{
    if (CBouncyArrow* arrow = GetArrow(id))
        arrow->m_bVisible = visible;
}

void CTutorialOverlayScreen::HideArrowIfOn(int id)
{
    if (IsStepOn(id))
        SetArrowVisible(id, false);
}

void CTutorialOverlayScreen::PointArrow(CBouncyArrow* arrow, const CBasePositionableObject* target, CVec2 offset)
{
    if (arrow == nullptr || target == nullptr)
        return;
    const CVec2 at = target->GetXYConcat();
    arrow->SetXY(at.x + MATHS::roundf(offset.x), at.y + MATHS::roundf(offset.y));
}

CBaseScreen* CTutorialOverlayScreen::FindScreen(const std::string& name)
{
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    // The tree's own root may be the screen looked for (a match opened on its own).
    if (root->GetName() == name)
        return root;
    return root->GetScreenRecursive(name);
}

CGameHudScreen* CTutorialOverlayScreen::FindHud()
{
    return dynamic_cast<CGameHudScreen*>(FindScreen("GameHudScreen"));
}

CGameScreen* CTutorialOverlayScreen::FindGameScreen()
{
    return dynamic_cast<CGameScreen*>(FindScreen("GameScreen"));
}

CGameProfile* CTutorialOverlayScreen::GetLocalProfile() const
{
    return m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
}

bool CTutorialOverlayScreen::TipSeen(int tip) const
{
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    return profile != nullptr && (static_cast<uint32_t>(profile->TipsSeen) & (1u << static_cast<unsigned>(tip))) != 0;
}

void CTutorialOverlayScreen::AskForTip(int tip)
{
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr;
    if (events != nullptr)
        events->SendEvent(std::make_unique<CTipPopupEvent>(1u << static_cast<unsigned>(tip), std::vector<float>(),
                                                           std::function<void(float)>()));
}

void CTutorialOverlayScreen::Resume()
{
    if (CGameScreen* game = FindGameScreen())
        game->ResumeGame();
}

void CTutorialOverlayScreen::OpenUpLists()
{
    if (GetLayout() == eLayout::Narrow)
        return;
    const std::string empty;
    const uint32_t anySet = 0;
    SetTowerListFilter(0, &empty);
    SetSendListFilter(&anySet, &empty, false);
}

void CTutorialOverlayScreen::UnloadTowerMenu()
{
    if (CBaseScreen* menu = FindScreen("TowerUpgradeScreen"); menu != nullptr && menu->GetParent() != nullptr)
        menu->GetParent()->Unload(menu);
}

void CTutorialOverlayScreen::SaveFinished()
{
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile == nullptr)
        return;
    profile->TipsSeen |= kFinishedBit;
    LOG_WARNING("Tutorial: finished");
    // A profile that is not valid yet cannot be written; the bit stays in the record and goes
    // with its next save.
    if (!profile->IsValid())
        return;
    profile->Save(m_pGamePointers->m_pFileIO, nullptr);
}

CBaseTower* CTutorialOverlayScreen::FirstTower() const
{
    const CTowerManager* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerManager : nullptr;
    if (towers == nullptr || towers->GetTowers().empty())
        return nullptr;
    return towers->GetTowers().front();
}

unsigned CTutorialOverlayScreen::Cost(uint64_t tower) const
{
    CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    const STowerInfo* info = towers != nullptr ? towers->GetTowerInfo(tower) : nullptr;
    return info != nullptr ? info->baseCost : 0;
}

unsigned CTutorialOverlayScreen::Up(uint64_t tower, int path, int tier) const
{
    CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    const STowerInfo* info = towers != nullptr ? towers->GetTowerInfo(tower) : nullptr;
    if (info == nullptr || path < 0 || path > 1 || tier < 0 ||
        static_cast<size_t>(tier) >= info->upgradePrices[path].size())
        return 0;
    const int price = info->upgradePrices[path][static_cast<size_t>(tier)];
    return price > 0 ? static_cast<unsigned>(price) : 0;
}

unsigned CTutorialOverlayScreen::Set(uint32_t sendSet) const
{
    CQuibSetFactory* sets = m_pGamePointers != nullptr ? m_pGamePointers->m_pQuibSetFactory : nullptr;
    const SQuibSetInfo* info = sets != nullptr ? sets->GetQuibSetInfo(sendSet) : nullptr;
    return info != nullptr && info->Cost > 0.0f ? static_cast<unsigned>(info->Cost) : 0;
}

unsigned CTutorialOverlayScreen::UnlockRound(uint32_t sendSet) const
{
    CQuibSetFactory* sets = m_pGamePointers != nullptr ? m_pGamePointers->m_pQuibSetFactory : nullptr;
    const SQuibSetInfo* info = sets != nullptr ? sets->GetQuibSetInfo(sendSet) : nullptr;
    const CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    if (info == nullptr || rules == nullptr)
        return 0xFFFFFFFFu;
    return SQuibSetInfo::CalculateUnlockRound(*rules, 0, info->UnlockRound);
}

namespace
{
const CScreenRegistration kTutorialOverlayScreenRegistration("TutorialOverlayScreen",
                                                             MakeScreen<CTutorialOverlayScreen>);
} // namespace
