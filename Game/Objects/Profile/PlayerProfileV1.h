#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

class CGameSystemPointers;

// The player's persistent record. So far also the towers the player has unlocked, and whether the
// record may be saved (a stand-in profile made for background work may not).
class CPlayerProfileV1
{
public:
    CPlayerProfileV1() = default;
    virtual ~CPlayerProfileV1();
    CPlayerProfileV1(const CPlayerProfileV1&) = delete;
    CPlayerProfileV1& operator=(const CPlayerProfileV1&) = delete;

    void SetGameSystemPointers(CGameSystemPointers* pointers);
    void SetSaveFileName(const std::string& name);
    const std::string& GetSaveFileName() const;
    // The valid mark; the online presence check renews a profile whose mark was cleared.
    void Validate() { m_bValid = true; }
    void InvalidateProfile() { m_bValid = false; }
    bool IsValid() const { return m_bValid; }
    // Every player counts as above the age gate.
    bool IsUserAboveAgeGate() const { return true; }
    // Seconds per energy point.
    double CalcEnergyRechargeRate() const { return m_dEnergyRechargeRate; }
    // Whether the type is not among the unlocked towers.
    bool IsTowerLocked(const unsigned long long& type) const
    {
        return std::find(m_UnlockedTowers.begin(), m_UnlockedTowers.end(), type) == m_UnlockedTowers.end();
    }

    // The device's analytics sampling number (1 to 100 unless the local settings hold another).
    static inline uint32_t s_uiAnalyticsThrottle = 0;
    // The saved music and sound-effect switches.
    bool m_bMusicEnabled = true;
    bool m_bSFXEnabled = true;
    // "PushNoteSettingInt": 0 not chosen, 1 allowed, 2 refused.
    int m_iPushNoteSetting = 0;
    bool m_bValid = true;
    // Energy, its recharge cap, "EnergyRechargeBaseTime" (seconds since the epoch) and the base
    // recharge rate (seconds per point).
    unsigned long long m_uEnergy = 0;
    unsigned long long m_uEnergyCap = 0;
    int64_t m_iEnergyRechargeBaseTime = 0;
    double m_dEnergyRechargeRate = 0.0;
    CGameSystemPointers* m_pGamePointers = nullptr;
    std::string m_sSaveFileName;
    std::vector<unsigned long long> m_UnlockedTowers;
    bool m_bCanSave = true;
};
