#pragma once

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/Generic/Menu/Account/LinkPopupBase.h"

// The opening record of "LinkPromptPopup": who hears the answer.
struct SLinkPromptPopupData : public IScreenData
{
    IButtonDelegate* handler = nullptr;
};

// "LinkPromptPopup", the sign-up nag: sign in to back the data up and earn 250 medallions,
// "SIGN UP" or "LATER". Showing it marks the profile as having seen the nag, which is what later
// earns the reward (the main menu grants it once signed in). Reached only by its name.
class LinkPromptPopup : public CLinkPopupBase, public CScreenDataReceiver<SLinkPromptPopupData>
{
public:
    explicit LinkPromptPopup(CGameSystemPointers* pointers);

    // Reads the handler from an SLinkPromptPopupData (none otherwise), builds the popup, and
    // records and saves that the nag was seen.
    void Init(IScreenData* data) override;
    // Clicks only: "CloudConnect" and "SignIn_Back" close and pass the press on.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    static constexpr const char* kMessage = "Sign in to back up your data and get 250 medallions free!";
};
