#pragma once

#include <string>
#include <utility>

#include "Game/Screens/Generic/Menu/AlertScreen.h"

// The least form of the popups the lobby and the room select open whose own screens are not
// written yet (club offer, invitations, sharing, bonus experience,
// one-use tower, card promotion, new card): an alert
// under the popup's registered name that shows what its record holds, with one OK.
class CLobbyNoticePopup : public CAlertScreen
{
public:
    CLobbyNoticePopup(CGameSystemPointers* pointers, std::string name);

    // Reads one of the lobby's popup records (LobbyPopupData.h; the caller keeps it); any other
    // record shows only the popup's name.
    void Init(IScreenData* data) override;

    // The title and text the popup shows for its record.
    static std::pair<std::string, std::string> Describe(const std::string& name, const IScreenData* data);
    // Whether the name is one of the popups this least form stands in for.
    static bool IsNoticePopupName(const std::string& name);

private:
    std::string m_sPopupName;
};
