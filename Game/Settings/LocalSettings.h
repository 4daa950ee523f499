#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Serialization/ArchiveRef.h"

class CBaseFileIO;
class CFilePolicy;

// The device's own switches, which must be known before the profile is read. Stored in
// "local.settings" in the scrambled local-data form.
struct LocalSettings
{
    bool m_bMusic = true;                // "Music"
    bool m_bSFX = true;                  // "SFX"
    uint32_t m_uAnalyticsThrottle = 0;   // "AnalyticsThrottle": the device's analytics sampling number
    unsigned long long m_uSyncClock = 0; // "SyncClock"
    bool m_bSeenAgeGate = false;         // "SeenAgeGate"

    template <typename A> void Serialize(A& archive, float /*version*/) const
    {
        archive << iArchiveRef("Music", m_bMusic) << iArchiveRef("SFX", m_bSFX)
                << iArchiveRef("AnalyticsThrottle", m_uAnalyticsThrottle) << iArchiveRef("SyncClock", m_uSyncClock)
                << iArchiveRef("SeenAgeGate", m_bSeenAgeGate);
    }
    // Music and sound effects count as on unless the record says otherwise; every other key that
    // is absent (or null) leaves its field as it is.
    template <typename A> void Deserialize(const A& archive, float /*version*/)
    {
        m_bMusic = true;
        m_bSFX = true;
        archive >> oArchiveRef("Music", m_bMusic) >> oArchiveRef("SFX", m_bSFX) >>
            oArchiveRef("AnalyticsThrottle", m_uAnalyticsThrottle) >> oArchiveRef("SyncClock", m_uSyncClock) >>
            oArchiveRef("SeenAgeGate", m_bSeenAgeGate);
    }

    // Whether "local.settings" exists under the file access's "Document" policy.
    static bool DoesLocalSettingsFileExist(CBaseFileIO* fileIO);
    // Reads the record from "local.settings"; false (the record as it was) when the file does not
    // open, does not match its checksum or does not read.
    static bool ReadLocalSettingsFile(CBaseFileIO* fileIO, LocalSettings& settings);
};

// Reads the record from the named file under the policy: the scrambled form is checked against its
// checksum ("Invalid File" logged on a mismatch), plain text is read as it is. False when there is
// no file access (logged), the file does not open or does not read; the record keeps what was read
// before the failing key.
bool decrypt_and_deserialize(LocalSettings& record, CBaseFileIO* files, const std::string& fileName,
                             const CFilePolicy& policy, bool versioned);
