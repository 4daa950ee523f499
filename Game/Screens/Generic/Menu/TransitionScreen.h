#pragma once

#include <cstdint>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CBaseScreen;

// What a transition screen moves to: the next screen (owned by the record until the transition
// screen takes it) and its data (owned by the record).
struct STransitionScreenData : public IScreenData
{
    STransitionScreenData() = default;
    STransitionScreenData(const STransitionScreenData&) = delete;
    STransitionScreenData& operator=(const STransitionScreenData&) = delete;
    ~STransitionScreenData() override;

    CBaseScreen* m_pNextScreen = nullptr;
    IScreenData* m_pNextScreenData = nullptr;
    // The transition settings, at their defaults.
    int32_t m_iSetting = 0;
    int64_t m_iSetting64 = 0;
    bool m_bFlagA = false;
    bool m_bFlagB = true;
    int32_t m_iSettingB = 0;
};

// The screen shown while one screen replaces the others: in its first frame it closes every
// other screen beside it, opens the next screen in their place and closes itself.
class CTransitionScreen : public CQuibsBaseScreen
{
public:
    explicit CTransitionScreen(CGameSystemPointers* pointers);
    ~CTransitionScreen() override;

    // Takes the next screen and its data out of the record.
    void Init(IScreenData* data) override;
    void Process(const SGameTime& time) override;

    // What it will open, until it has.
    const CBaseScreen* GetNextScreen() const { return m_pNextScreen; }
    const IScreenData* GetNextScreenData() const { return m_pNextScreenData; }

private:
    CBaseScreen* m_pNextScreen = nullptr;     // owned until loaded
    IScreenData* m_pNextScreenData = nullptr; // owned
    bool m_bDone = false;
};
