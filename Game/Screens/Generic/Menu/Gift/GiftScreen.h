#pragma once

#include <string>

#include "Game/Screens/Generic/Menu/AlertScreen.h"

class CGameSystemPointers;
struct SGiftData;

// The popup "GiftScreen": shows the oldest gift waiting in the profile and, when the player
// takes it (its button or the back key), grants it once and saves the profile with the gift
// gone, so a restart neither shows nor grants it again. Main thread only.
class CGiftScreen : public CAlertScreen
{
public:
    explicit CGiftScreen(CGameSystemPointers* pointers);
    ~CGiftScreen() override;

    // Builds the message from the oldest gift; the screen data is not used.
    void Init(IScreenData* data) override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    bool HandleBackButton() override;

    // Takes the oldest gift off the profile's list and grants it when its identifier is its
    // digest (or invalid gifts are allowed); reports it to analytics either way. False when there
    // was no gift.
    bool AcceptGift();

    // The player's words for what a gift grants, one line per reward this popup grants.
    static std::string DescribeRewards(const SGiftData& gift);

private:
    // Grants the rewards this game keeps in the profile.
    void Grant(const SGiftData& gift);

    SAlertScreenData m_Alert;
    bool m_bAccepted = false; // a popup grants its gift once
};
