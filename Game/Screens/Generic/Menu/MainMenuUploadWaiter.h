#pragma once

#include <memory>
#include <string>

class CBaseScreen;
class CGameSystemPointers;
class CInputBlockScreen;
class IScreenData;

// The input block the main menu puts up while the profile uploads after a login, so the player
// cannot act on data about to be replaced. Main thread only.
class CMainMenuUploadWaiter
{
public:
    // Puts the waiter up under the root with the message, once; nothing when one is up already or
    // the registry has no input block.
    void Show(CBaseScreen& root, CGameSystemPointers* pointers, const std::string& message);
    // Closes the waiter if it is still in the root's tree, and forgets it.
    void Hide(CBaseScreen& root);
    // Forgets the waiter without closing it: the tree it lived in is going.
    void Forget();
    bool IsShown() const { return m_pScreen != nullptr; }
    CInputBlockScreen* GetScreen() const { return m_pScreen; }

private:
    CInputBlockScreen* m_pScreen = nullptr; // in the screen tree, which owns it
    std::shared_ptr<IScreenData> m_pData;   // kept while the waiter is up
};
