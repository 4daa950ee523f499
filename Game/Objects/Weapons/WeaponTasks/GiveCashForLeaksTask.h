#pragma once

#include <cstdint>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CGameSystemPointers;

// "GiveCashForLeaks": pays the opponent of its side money and income for every quib that leaks on
// its side, by the leak and by the RBE, up to caps, for a number of leaks, seconds or rounds.
// Only the client on which the leaking side is the local player counts the leaks; it reports
// them every second of simulated time (network event 63). Every other client pays the
// beneficiary for each report it receives, so the leaking client never pays the beneficiary's
// board itself.
class CGiveCashForLeaksTask : public CWeaponTask,
                              public CObserver<CGameNetworkEvent<eNET_OpponentQuibLeaks>>,
                              public CObserver<CQuibEscapedEvent>,
                              public SGiveCashForLeaksTaskKeys
{
public:
    static constexpr float kReportInterval = 1.0f;

    CGiveCashForLeaksTask() = default;
    CGiveCashForLeaksTask(const CGiveCashForLeaksTask& other);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void ReadJSON(JSON_PropertyReader& reader, const JSONObject& object, WeaponTaskHierarchy::SNode* node, bool reuse,
                  uint32_t operation) override;
    // Picks the sides and starts counting (leaking client) or listening (any other).
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    // Counts one leak (leaking client only).
    void HandleEvent(CQuibEscapedEvent* event, bool& handled) override;
    // Pays one report (every other client).
    void HandleEvent(CGameNetworkEvent<eNET_OpponentQuibLeaks>* event, bool& handled) override;
    // Counts time; on the leaking client, reports every second.
    void Process(const SGameTime& time) override;
    // Ends the task when a limit is reached.
    void TryTerminate();

    float m_MoneyGiven = 0.0f;
    float m_IncomeGiven = 0.0f;
    CGameSystemPointers* m_pBeneficiarySide = nullptr; // set when fired
    CGameSystemPointers* m_pLeakingSide = nullptr;     // set when fired
    bool m_bLocalPlayerLeaks = false;
    uint32_t m_LeaksToReport = 0;
    uint32_t m_RBEToReport = 0;
    float m_ReportTimer = kReportInterval;
    float m_Elapsed = 0.0f;
    uint32_t m_TotalLeaks = 0;
};
