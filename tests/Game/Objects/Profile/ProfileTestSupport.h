#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileFileStore.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/ScopedClock.h"

// Tower names by position: the name at position n has the flag 1 << n.
class CTestTowerNames : public IProfileTowerNames
{
public:
    std::string FlagToString(unsigned long long towerType) const override
    {
        for (size_t i = 0; i < m_names.size(); ++i)
            if (towerType == (1ull << i))
                return m_names[i];
        return "INVALID";
    }
    unsigned long long StringToFlag(const std::string& name) const override
    {
        for (size_t i = 0; i < m_names.size(); ++i)
            if (name == m_names[i])
                return 1ull << i;
        return 0;
    }

private:
    std::vector<std::string> m_names = {"Zero", "Dart", "Tack", "Bomb", "Ice", "Glue", "Sniper", "Sub", "Boat"};
};

// A profile world in a temporary data folder, with a clock that moves only when told.
class CProfileTestWorld
{
public:
    CProfileTestWorld() : m_dataHome("XDG_DATA_HOME", m_dir.Path().string().c_str()), m_clock(100.0, 1700000000)
    {
        CPlayerProfileV1::ResetSaveState();
        CPlayerProfileV1::s_uiAnalyticsThrottle = 0;
        m_pFileIO = std::make_unique<OSXFileIO>();
    }
    ~CProfileTestWorld()
    {
        CPlayerProfileV1::ResetSaveState();
        CPlayerProfileV1::s_uiAnalyticsThrottle = 0;
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        CLogging::DestroySingleton();
    }

    // A live-like profile: "Profile.save", valid, with the tower names.
    std::unique_ptr<CPlayerProfileV1> MakeProfile(std::shared_ptr<CProfileFileStore> store = nullptr)
    {
        auto profile = std::make_unique<CPlayerProfileV1>();
        profile->SetSaveFileName("Profile.save");
        profile->SetTowerNames(&m_names);
        if (store)
            profile->SetFileStore(store);
        profile->Validate();
        return profile;
    }

    // Moves the calendar on so that the next save is not throttled.
    void NextSecond() { m_clock.Advance(1.0); }

    std::string DocumentPath(const std::string& name) const
    {
        return m_pFileIO->GetPath(eFileLocation_Documents, name);
    }

    CTempDir m_dir;
    CScopedEnv m_dataHome;
    CManualClock m_clock;
    CScopedClock scopedClock{m_clock};
    CTestTowerNames m_names;
    std::unique_ptr<OSXFileIO> m_pFileIO;
};
