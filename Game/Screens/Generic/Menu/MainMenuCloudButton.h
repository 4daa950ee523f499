#pragma once

class CBasePositionableObject;
class CMainMenuContext;
class CSpriteChangeButton;

// The cloud save button at the bottom left of the main menu: the player's picture, name and
// records while signed in, else the offer to sign in. Its node hangs from the menu's bottom layer,
// which frees it. Main thread only.
class CMainMenuCloudButton
{
public:
    explicit CMainMenuCloudButton(CMainMenuContext& context) : m_Context(context) {}

    // Builds the button under the layer once (none without a layer), and its contents anew on
    // every call.
    void Update(CBasePositionableObject* bottomLayer);
    CSpriteChangeButton* GetButton() const { return m_pButton; }
    // The menu's scene was freed, the button with it.
    void Forget() { m_pButton = nullptr; }

private:
    void ShowSignedIn();
    void ShowSignedOut();

    CMainMenuContext& m_Context;
    CSpriteChangeButton* m_pButton = nullptr; // a child of the bottom layer
};
