#include "Game/Screens/Generic/Menu/Account/SignInPopup.h"

#include <memory>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/UI/UIHelpers.h"
#include "Game/Screens/Generic/Menu/MenuPopupEvents.h"

namespace
{
// Asks the main menu for the login once the player agrees.
class CSignInAction : public IConfirmationResultAction
{
public:
    CSignInAction(CEventManager* events, std::string origin) : m_pEvents(events), m_sOrigin(std::move(origin)) {}
    void Yes() override
    {
        if (m_pEvents)
            CEventManager::SendEvent(m_pEvents,
                                     new CSimulateMenuButtonPressEvent(
                                         "ZelkLogin", "SignInPopup:" + (m_sOrigin.empty() ? "UNKNOWN" : m_sOrigin)));
    }
    void No() override {}

private:
    CEventManager* m_pEvents;
    std::string m_sOrigin;
};
} // namespace

const char* const CSignInPopup::kDefaultTitle = "BACK UP YOUR PROGRESS";
const char* const CSignInPopup::kDefaultMessage =
    "Sign in to keep your towers, medallions and wins safe and play on any computer.\nSign in now and get 250 "
    "medallions!";

CSignInPopup::CSignInPopup(CGameSystemPointers* pointers) : CConfirmationScreen("SignInPopup", pointers) {}

void CSignInPopup::Init(IScreenData* data)
{
    static const SSignInPopupData kDefault = []
    {
        SSignInPopupData defaults;
        defaults.title = kDefaultTitle;
        defaults.message = kDefaultMessage;
        defaults.origin = "Prompt";
        return defaults;
    }();
    const auto* prompt = dynamic_cast<const SSignInPopupData*>(data);
    if (!prompt)
        prompt = &kDefault;

    // The question is a confirmation of our own; it lives until the base has read it.
    SConfirmationScreenData question(
        prompt->delegate,
        new CSignInAction(m_pGamePointers ? m_pGamePointers->m_pEventManager : nullptr, prompt->origin),
        prompt->title.empty() ? kDefaultTitle : prompt->title,
        prompt->message.empty() ? kDefaultMessage : prompt->message);
    question.yesText = prompt->buttonText;
    question.noText = "NOT NOW";
    question.buttonNameSuffix = "_SignIn";
    question.look = CONFIRMATION_LOOK_MAIN_MENU;
    CConfirmationScreen::Init(&question);

    // This popup's buttons carry no icon beside their words: the words stand on the buttons'
    // middles, shrunk to fit where they are long.
    for (CTextObject* label : {GetYesLabel(), GetNoLabel()})
    {
        if (!label)
            continue;
        label->SetX(0.0f);
        UIHelpers::FitLabelInButton(label);
    }
}
