#pragma once

#include <cstdint>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"

// The category whose power experience would be converted.
struct ConvertXpPopupScreenData : public IScreenData
{
    explicit ConvertXpPopupScreenData(uint64_t category = 0) : category(category) {}
    uint64_t category = 0;
};

// The converter of a category's power experience into universal experience
// ("ConvertXpPopupScreen"). Its products cannot be bought here, so it says so with one OK button.
class ConvertXpPopupScreen : public CAlertScreen
{
public:
    explicit ConvertXpPopupScreen(CGameSystemPointers* pointers);

    void Init(IScreenData* data) override;

    uint64_t GetCategory() const { return m_uiCategory; }

private:
    uint64_t m_uiCategory = 0;
};
