#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Screens/PopupScreenBase.h"

class CTextObject;

// Replaces the text of the open input-blocking popup.
class CInputBlockScreenTextEvent : public IEvent
{
public:
    explicit CInputBlockScreenTextEvent(std::string text) : m_sText(std::move(text)) {}
    std::string m_sText;
};

struct SInputBlockScreenData : public IScreenData
{
    std::string message;
    bool showLoadingWheel = false;
    bool darkBackdrop = false; // 200 of 255 instead of the popup base's 100
};

// A modal waiting popup under the name "InputBlockScreen": it dims the screen, may show a
// turning wheel and one line of text, and swallows all input while background work runs. The
// work's owner changes the text through CInputBlockScreenTextEvent and calls Close when done.
class CInputBlockScreen : public CPopupScreenBase,
                          public CObserver<CInputBlockScreenTextEvent>,
                          public CScreenDataReceiver<SInputBlockScreenData>
{
public:
    explicit CInputBlockScreen(CGameSystemPointers* pointers);
    ~CInputBlockScreen() override;

    void Init(IScreenData* data) override;
    void Process(const SGameTime& time) override;
    void HandleEvent(CInputBlockScreenTextEvent* event, bool& handled) override;
    void ChangeMessage(const std::string& text);
    // Slides out and unloads.
    void Close();

    CTextObject* GetMessageText() const { return m_pText; }

private:
    CTextObject* m_pText = nullptr; // a child of the root
};
