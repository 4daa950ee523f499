#include "Game/Screens/Generic/Game/GameScreen.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/QuibBoostFiredEvent.h"
#include "Game/Events/TowerBoostFiredEvent.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Quibs/QuibSpawnModifier.h"
#include "Game/Objects/Rules/GameRules.h"

namespace
{
constexpr uint64_t kPowerType_QuibMegaBoost = 23;
// The quib mega boost's modifier lasts this long on the target side's waves.
constexpr float kQuibMegaBoostSeconds = 10.0f;

bool IsSandbox(const CGameSystemPointers* pointers)
{
    return pointers != nullptr && pointers->m_pGameRules != nullptr &&
           pointers->m_pGameRules->GetInfo().SandboxGame == 1;
}
} // namespace

CGameScreen::CGameScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("GameScreen", pointers) {}

CGameScreen::~CGameScreen()
{
    for (CGameSystemPointers* side : m_SidePointers)
    {
        if (side != nullptr && side->m_pMatchSides == this)
            side->m_pMatchSides = nullptr;
    }
}

void CGameScreen::SetSide(int side, CGameSystemPointers* pointers, CGame* game)
{
    if (side < 0 || side >= kSideCount)
    {
        LOG_ERROR("No side %d in a match", side);
        return;
    }
    m_SidePointers[side] = pointers;
    m_SideGames[side] = game;
    if (pointers != nullptr)
        pointers->m_pMatchSides = this;
}

CGame* CGameScreen::GetSideGame(int side) const
{
    return side >= 0 && side < kSideCount ? m_SideGames[side] : nullptr;
}

CGameSystemPointers* CGameScreen::GetSidePointers(int side) const
{
    return side >= 0 && side < kSideCount ? m_SidePointers[side] : nullptr;
}

CVec2 CGameScreen::GetBoostPosition(uint32_t side)
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const int width = globals->screenWidth;
    const int height = globals->screenHeight;
    return CVec2(static_cast<float>(width - static_cast<int>(side) * width), static_cast<float>(height / 2));
}

void CGameScreen::ActivateTowerBoost(uint32_t side, uint32_t seed, bool confirmed)
{
    CGameSystemPointers* pointers = GetSidePointers(static_cast<int>(side));
    const SPowerInfo* power = pointers != nullptr && pointers->m_pGameProfile != nullptr
                                  ? pointers->m_pGameProfile->GetPowerInfoForCategory(ePowerCategory_Tower)
                                  : nullptr;
    if (!BR_ASSERT(power != nullptr, "No tower boost power set!"))
        return;
    ActivateTowerBoost(power, side, seed, confirmed);
}

void CGameScreen::ActivateTowerBoost(const SPowerInfo* power, uint32_t side, uint32_t seed, bool confirmed)
{
    if (!BR_ASSERT(power != nullptr, "No tower boost power set for sandbox!"))
        return;
    CGameSystemPointers* pointers = GetSidePointers(static_cast<int>(side));
    if (pointers == nullptr)
    {
        LOG_ERROR("No side %u for a tower boost", side);
        return;
    }
    CEventManager* events = pointers->m_pEventManager;

    // The mega boost upgrades towers first; a remote side's is counted here.
    if (power->TypeName == kPowerType_TowerMegaBoost)
    {
        if (static_cast<int>(side) == m_LocalSide)
        {
            ActivateTowerMegaBoost(side, seed, false);
        }
        else
        {
            ActivateTowerMegaBoost(side, seed, confirmed);
            CEventManager::SendEvent(events, new CTowerBoostFiredEvent);
        }
    }

    // The power's own tasks, unless the rules keep the boost to its upgrades.
    const bool ignoreDefault =
        pointers->m_pGameRules != nullptr && pointers->m_pGameRules->GetInfo().TowerBoostIgnoreDefaultBehaviour;
    if (ignoreDefault)
        return;
    FirePowerTasks(power->TypeName, GetBoostPosition(side), static_cast<int>(side), static_cast<int>(side));
    CEventManager::SendEvent(events, new CTowerBoostFiredEvent);
}

void CGameScreen::ActivateTowerMegaBoost(uint32_t /*side*/, uint32_t /*seed*/, bool /*confirmed*/) {}

void CGameScreen::ActivateQuibBoost(uint32_t side)
{
    CGameSystemPointers* pointers = GetSidePointers(static_cast<int>(side));
    const SPowerInfo* power = pointers != nullptr && pointers->m_pGameProfile != nullptr
                                  ? pointers->m_pGameProfile->GetPowerInfoForCategory(ePowerCategory_Quib)
                                  : nullptr;
    if (!BR_ASSERT(power != nullptr, "No tower boost power set!"))
        return;
    ActivateQuibBoost(power, side);
}

void CGameScreen::ActivateQuibBoost(const SPowerInfo* power, uint32_t side)
{
    if (power == nullptr)
        return;
    CGameSystemPointers* firing = GetSidePointers(static_cast<int>(side));
    if (firing == nullptr)
    {
        LOG_ERROR("No side %u for a quib boost", side);
        return;
    }

    // The boost lands on the opponent, or on the firing side itself in the sandbox.
    const bool sandbox = IsSandbox(firing);
    const int target = sandbox ? static_cast<int>(side) : OtherSide(static_cast<int>(side));
    CGameSystemPointers* targetPointers = GetSidePointers(target);

    // The mega boost upgrades what the target side spawns and is sent for a while.
    if (power->TypeName == kPowerType_QuibMegaBoost && targetPointers != nullptr)
    {
        SQuibSpawnModifier modifier;
        modifier.duration = kQuibMegaBoostSeconds;
        modifier.remainingTime = kQuibMegaBoostSeconds;
        modifier.upgradeCount = 1;
        modifier.id = -1;
        modifier.affects = SQuibSpawnModifier::kAffectsNatural | SQuibSpawnModifier::kAffectsSent;
        if (targetPointers->m_pQuibManager != nullptr)
            targetPointers->m_pQuibManager->AddQuibSpawnModifier(modifier);
        if (targetPointers->m_pRoundManager != nullptr)
            targetPointers->m_pRoundManager->ApplyModifierToWaves(modifier);
    }

    // The tasks act where the power says, counted from the boost's target.
    int taskTarget = target;
    if (power->TargetingSide == ePowerTargetingSide_Self)
        taskTarget = OtherSide(target);
    else if (power->TargetingSide != ePowerTargetingSide_Opponent)
        BR_ASSERT(false, "INVALID TARGET SIDE");
    if (sandbox)
        taskTarget = static_cast<int>(side);

    // Fire, at the target side's edge.
    FirePowerTasks(power->TypeName, GetBoostPosition(static_cast<uint32_t>(target)), static_cast<int>(side),
                   taskTarget);

    // The target side counts it.
    CEventManager::SendEvent(targetPointers != nullptr ? targetPointers->m_pEventManager : nullptr,
                             new CQuibBoostFiredEvent);
}

void CGameScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pPowerFactory != nullptr)
        m_pGamePointers->m_pPowerFactory->CleanUpFiredPowers();
}

void CGameScreen::FirePowerTasks(uint64_t power, const CVec2& position, int firingSide, int targetSide)
{
    CGameSystemPointers* firing = GetSidePointers(firingSide);
    if (firing == nullptr || firing->m_pPowerFactory == nullptr)
    {
        LOG_ERROR("No power factory on side %d to fire power %llu", firingSide, static_cast<unsigned long long>(power));
        return;
    }
    firing->m_pPowerFactory->FirePowerTasks(power, position, firingSide, targetSide, 0, false);
}
