#include "Game/Objects/Weapons/WeaponTasks/ForceSellTowerTask.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Analytics/REZodedudadEventGroups.h"
#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

namespace
{
constexpr float kForceSellPi = 3.14159265358979f;
constexpr float kForceSellFlyIn = 0.35f;
constexpr float kForceSellHover = 0.3f;
constexpr float kForceSellFlyOut = 0.35f;
// A tower of this type is taken only up to this tier on its first path.
constexpr uint32_t kForceSellHighestRerirAruvedTier = 3;
const char* const kForceSellScreens[] = {"AircraftPathScreen", "ManualTargetScreen", "InGameTowerSelectionScreen",
                                         "TowerTargetScreen"};

// The angle of a vector in degrees, taken in [0, 360).
float ForceSellAngleDegrees(const CVec2& vector)
{
    float angle = std::atan2(vector.y, vector.x);
    if (angle < 0.0f)
        angle += 2.0f * kForceSellPi;
    return angle * 180.0f / kForceSellPi;
}
} // namespace

CForceSellTowerTask::CForceSellTowerTask() = default;

CForceSellTowerTask::CForceSellTowerTask(const CForceSellTowerTask& other)
    : CWeaponTask(other), SForceSellTowerTaskKeys(other), m_FlightState(other.m_FlightState),
      m_bReport(other.m_bReport), m_FlightDirection(other.m_FlightDirection), m_bSold(other.m_bSold),
      m_FlightStart(other.m_FlightStart), m_TargetPosition(other.m_TargetPosition)
{
}

CForceSellTowerTask::~CForceSellTowerTask()
{
    if (m_pTransitions != nullptr && m_TransitionId > 0)
        m_pTransitions->DeleteTransition(m_TransitionId);
    ChooseTower(nullptr);
}

tWeaponTaskPtr CForceSellTowerTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CForceSellTowerTask>(pool, *this);
}

void CForceSellTowerTask::ChooseTower(CBaseTower* tower)
{
    // The chosen tower may leave the map before the helicopter arrives: a reference keeps it.
    if (tower != nullptr)
        tower->AddRef();
    if (m_pChosenTower != nullptr)
        m_pChosenTower->DecRef();
    m_pChosenTower = tower;
}

bool CForceSellTowerTask::IsSideLocal(bool& alone) const
{
    const CGameSystemPointers* pointers = m_pGameSystemPointers;
    alone = pointers == nullptr || pointers->m_pMatchSides == nullptr;
    if (alone)
        return true;
    const int local = pointers->m_pMatchSides->GetLocalSideIndex();
    const CGameProfile* profile = pointers->m_pGameProfile;
    return profile != nullptr && local == profile->m_PlayerIndex;
}

bool CForceSellTowerTask::Qualifies(const CBaseTower* tower) const
{
    if (tower == nullptr || !tower->m_bIsAvailable || tower->m_bFireWeaponAndDestroy || tower->m_bMarkedForRemoval ||
        tower->m_pParentTower != nullptr)
        return false;
    // Still being placed: the tower manager lists it apart.
    const CTowerManager* towers = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pTowerManager : nullptr;
    if (towers != nullptr)
    {
        const std::vector<CBaseTower*>& placing = towers->GetTowersBeingPlaced();
        if (std::find(placing.begin(), placing.end(), tower) != placing.end())
            return false;
    }
    const CTowerFactory* factory = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pTowerFactory : nullptr;
    if (factory != nullptr &&
        factory->FlagToString(CTowerFactory::eCategory_TowerType, tower->m_TowerType) == "RerirAruved")
        return tower->m_UpgradeLevels[0] <= kForceSellHighestRerirAruvedTier;
    return true;
}

void CForceSellTowerTask::FireAt(CQuib* /*target*/, CVec2 position, CVec2 /*direction*/)
{
    SetXY(position);
    CGameSystemPointers* pointers = m_pGameSystemPointers;

    // The local player's side searches close to the point; no one plays here: the same.
    bool alone = false;
    const bool local = IsSideLocal(alone);
    const bool spectating = !alone && pointers->m_pMatchSides->GetLocalSideIndex() == IMatchSides::kNoLocalSide;
    if (local || spectating)
    {
        m_Range = kLocalRange;
        m_bReport = local;
    }

    // The nearest tower that qualifies: sorted farthest first, the last one that qualifies.
    CTowerManager* towers = pointers != nullptr ? pointers->m_pTowerManager : nullptr;
    std::vector<CBaseTower*> found;
    if (towers != nullptr)
        towers->GetTowersInRange(position, m_Range, found);
    std::stable_sort(found.begin(), found.end(),
                     [&position](const CBaseTower* a, const CBaseTower* b)
                     { return (a->GetXY() - position).LengthSquared() > (b->GetXY() - position).LengthSquared(); });
    CBaseTower* chosen = nullptr;
    for (CBaseTower* tower : found)
    {
        if (Qualifies(tower))
            chosen = tower;
    }

    if (chosen == nullptr)
    {
        m_bSold = true;
        Terminate();
        return;
    }
    ChooseTower(chosen);

    // The task's own tower (a power's hidden host) stands where it strikes.
    if (CBaseTower* own = GetUserTower(); own != nullptr && own->m_bHidden)
        own->SetXY(chosen->GetXY());
    m_TargetPosition = chosen->GetXY();

    if (m_Duration > 0.0f)
        StartFlight();

    // Screens that work on the tower being taken close.
    if (chosen->m_bSelected && pointers != nullptr && pointers->m_pScreenManager != nullptr)
    {
        for (const char* name : kForceSellScreens)
        {
            if (CBaseScreen* screen = pointers->m_pScreenManager->GetScreenRecursive(name))
            {
                if (CBaseScreen* parent = screen->GetParent())
                    parent->Unload(screen);
            }
        }
    }
}

void CForceSellTowerTask::StartFlight()
{
    CGameSystemPointers* pointers = m_pGameSystemPointers;
    CTransitions* transitions = pointers != nullptr ? pointers->m_pTransitions : nullptr;
    if (transitions == nullptr)
        return;
    m_pChosenTower->m_bIsAvailable = false;

    // The helicopter, when its layout loads.
    CTextureManager* textures = pointers->m_pTextureManager;
    if (SCompoundSprite* layout =
            textures != nullptr ? textures->LoadCompound("Assets/JSON/WeaponSprites/", "kidnap_helicopter.json", true)
                                : nullptr)
        m_pHelicopter = std::make_unique<CCompoundSprite>(CVec2(0.0f, 0.0f), layout, nullptr);

    // From the top corner of the map away from the middle of the screen.
    const CGameProfile* profile = pointers->m_pGameProfile;
    const RectStruct& bounds = pointers->m_pMap->GetBounds();
    m_FlightStart = profile == nullptr || profile->m_PlayerIndex == 0 ? CVec2(bounds.maxX + 10.0f, bounds.minY - 10.0f)
                                                                      : CVec2(bounds.minX - 10.0f, bounds.minY - 10.0f);
    const CVec2 path = m_TargetPosition - m_FlightStart;
    const float length = std::sqrt(path.LengthSquared());
    if (length > 0.0f)
        m_FlightDirection = CVec2(path.x / length, path.y / length);
    if (m_pHelicopter)
    {
        m_pHelicopter->SetXY(m_FlightStart);
        m_pHelicopter->SetAngle(ForceSellAngleDegrees(path) + 90.0f);
        if (CAnimationSystem* animation = m_pHelicopter->GetAnimationSystem())
            animation->PlayLooping(true);
        m_pHelicopter->m_bVisible = true;
    }
    m_pTransitions = transitions;
    m_TransitionId =
        transitions->CreateTransition(0.0f, 1.0f, m_Duration * kForceSellFlyIn, TRANSITION_LINEAR, 0, true);
    m_FlightState = eFlight_In;
}

void CForceSellTowerTask::Process(const SGameTime& time)
{
    if (IsTerminated())
        return;

    // Without a flight the sale is made at once.
    if (m_pTransitions == nullptr)
    {
        if (!m_bSold)
        {
            SellTower(m_pChosenTower);
            FireSubTasks(nullptr, m_TargetPosition, CVec2(0.0f, 0.0f));
        }
        Terminate();
        return;
    }

    // Each leg of the flight.
    if (m_pChosenTower != nullptr && m_pTransitions->IsEnded(m_TransitionId))
    {
        if (m_FlightState == eFlight_In)
        {
            if (!m_bSold)
            {
                SellTower(m_pChosenTower);
                FireSubTasks(nullptr, m_TargetPosition, CVec2(0.0f, 0.0f));
            }
            m_pTransitions->ChangeTransition(m_TransitionId, 1.0f, 1.0f, m_Duration * kForceSellHover,
                                             TRANSITION_LINEAR, 0, true);
            m_FlightState = eFlight_Hover;
        }
        else if (m_FlightState == eFlight_Hover)
        {
            if (m_pHelicopter)
            {
                m_pHelicopter->SetXY(m_TargetPosition);
                m_pHelicopter->SetAngle(ForceSellAngleDegrees(m_TargetPosition - m_FlightStart) + 180.0f);
            }
            m_pTransitions->ChangeTransition(m_TransitionId, 1.0f, 0.0f, m_Duration * kForceSellFlyOut,
                                             TRANSITION_LINEAR, 0, true);
            m_FlightState = eFlight_Out;
        }
        else if (m_FlightState == eFlight_Out)
        {
            Terminate();
            m_FlightState = eFlight_Idle;
            return;
        }
    }

    // The helicopter follows the flight; the task steps the flight itself, so both clients agree.
    const float value = m_pTransitions->GetCurrentValue(m_TransitionId);
    if (m_pHelicopter)
        m_pHelicopter->SetXY(m_FlightStart + (m_TargetPosition - m_FlightStart) * value);
    m_pTransitions->ProcessTransition(time.fDeltaTime, m_TransitionId);
    if (m_pHelicopter)
        m_pHelicopter->Process(time);
}

void CForceSellTowerTask::SellTower(CBaseTower* tower)
{
    if (m_bSold || tower == nullptr)
        return;
    CGameSystemPointers* pointers = m_pGameSystemPointers;
    CGameProfile* profile = pointers != nullptr ? pointers->m_pGameProfile : nullptr;
    const int round = profile != nullptr ? profile->m_CurrentRound : 0;

    tower->m_bMarkedForRemoval = true;
    uint32_t amount = tower->m_TotalSpend;
    if (!m_bSellForFullRefund)
    {
        const CGameRules* rules = pointers != nullptr ? pointers->m_pGameRules : nullptr;
        CTowerFactory* factory = pointers != nullptr ? pointers->m_pTowerFactory : nullptr;
        STowerInfo* info = factory != nullptr ? factory->GetTowerInfo(tower->m_TowerType) : nullptr;
        amount = rules != nullptr ? rules->CalculateTowerSellPrice(tower, info, round) : 0;
    }
    if (m_bReport && profile != nullptr)
    {
        REZodedudadData data("towerForceSold");
        data.AddPair("start_game_timestamp", profile->m_GameStartTime);
        data.AddPair("towerID", static_cast<unsigned long long>(tower->m_TowerType));
        data.AddPair("sellPrice", amount);
        data.AddPair("firstUpgradePath", tower->m_UpgradeLevels[0]);
        data.AddPair("secondUpgradePath", tower->m_UpgradeLevels[1]);
        data.AddPair("round", round);
        data.AddPair("lives", profile->m_Health);
        data.AddPair("money", static_cast<long long>(profile->GetMoney()));
        REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Gameplay, 2);
    }
    if (profile != nullptr)
        profile->AddMoney(static_cast<double>(amount), MS_SellTower);
    if (pointers != nullptr && pointers->m_pTowerManager != nullptr)
        pointers->m_pTowerManager->SoldTower();
    tower->m_bIsAvailable = false;
    m_bSold = true;
}

void CForceSellTowerTask::Draw()
{
    if (m_pHelicopter)
        m_pHelicopter->Draw(true);
}
