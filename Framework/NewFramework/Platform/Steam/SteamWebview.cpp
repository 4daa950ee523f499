#include "Framework/NewFramework/Platform/Steam/SteamWebview.h"

#include "Framework/NewFramework/Platform/Steam/SteamWebviewObserver.h"

namespace STUFF_TO_REFACTOR
{
CTextureManager* s_TextureManager = nullptr;
CInput* s_InputManager = nullptr;
} // namespace STUFF_TO_REFACTOR

void br_set_texture_interface(CTextureManager* textureManager)
{
    STUFF_TO_REFACTOR::s_TextureManager = textureManager;
}

void br_set_input_interface(CInput* input)
{
    STUFF_TO_REFACTOR::s_InputManager = input;
}

bool C_SteamWebview::ShowWithURL(const std::string& /*url*/, unsigned /*x*/, unsigned /*y*/, unsigned /*width*/,
                                 unsigned /*height*/)
{
    // No browser can be made, which the view reports as its browser closing.
    m_bCloseDue = true;
    return true;
}

void C_SteamWebview::Show() {}

void C_SteamWebview::Hide()
{
    m_bHideDue = true;
}

void C_SteamWebview::Update(const float& /*frameTime*/)
{
    C_SteamWebview_Observer* observer = m_pObserver;
    if (!observer)
        return;
    if (m_bCloseDue)
    {
        m_bCloseDue = false;
        observer->OnCloseRequested();
    }
    if (m_bHideDue)
    {
        m_bHideDue = false;
        observer->FinishedHiding();
    }
}

void C_SteamWebview::InvokeJavascript(const std::string& /*script*/) {}
