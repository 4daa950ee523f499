#pragma once

#include <cstdint>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"

class CBaseButton;
class CColouredQuad;
class CGameSystemPointers;
class CPoppingObject;
class CTextObject;
struct SGameTime;

// Where a canned-chat panel stands; the same bit values as the pack files' "Location" names.
namespace ECannedChatLocation
{
enum Enum : uint32_t
{
    Lobby = 1,
    Game = 2,
    Rematch = 4,
};
} // namespace ECannedChatLocation

// The canned-chat choice panel: a chat icon that opens a fan of up to five phrases and five faces
// of the pack on show, and a pack switcher when the player owns more than one pack. A pick is
// sent at once as a CCannedChatMessageEvent on the pointer bag's event manager; the owner shows
// it and sends it to the opponent. Main thread.
class CCannedChatChoices : public CBasePositionableObject, public IButtonDelegate
{
public:
    CCannedChatChoices(CGameSystemPointers* pointers, ECannedChatLocation::Enum location, bool dim, bool enabled);
    ~CCannedChatChoices() override;
    CCannedChatChoices(const CCannedChatChoices&) = delete;
    CCannedChatChoices& operator=(const CCannedChatChoices&) = delete;

    // --- Commands ---
    // Closes the fan when it is popping in or shown; true when it did.
    bool Close();
    void Dim(bool dim);
    // Enabling shows the icon; disabling hides it and closes the fan.
    void SetEnabled(bool enabled);
    // Rebuilds the fan's message buttons from the pack on show.
    void PopulateChoices();

    // --- Per frame ---
    // The owner calls it in its input step; only while enabled.
    void Input(const SGameTime& time);
    void Process(const SGameTime& time) override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- Queries ---
    // The fan is not hidden.
    bool IsOpen() const;
    bool IsEnabled() const { return m_bEnabled; }
    CBaseButton* GetIconButton() const { return m_pIconButton; }
    CPoppingObject* GetIconPopper() const { return m_pIconPopper; }
    CPoppingObject* GetChoicesPopper() const { return m_pChoicesPopper; }
    const std::vector<CBaseButton*>& GetMessageButtons() const { return m_MessageButtons; }
    int GetPackPosition() const { return m_iPackPosition; }

private:
    // The owned pack index at the pack position, or -1 when the profile lists none there.
    int64_t GetPackIndex() const;
    void ClearMessageButtons();

    CGameSystemPointers* m_pGamePointers = nullptr;
    CPoppingObject* m_pIconPopper = nullptr;     // child
    CPoppingObject* m_pSwitcherPopper = nullptr; // child; only with more than one pack
    CPoppingObject* m_pChoicesPopper = nullptr;  // child
    CBaseButton* m_pIconButton = nullptr;        // below the icon popper
    std::vector<CBaseButton*> m_MessageButtons;  // below the choices popper
    std::vector<CBaseButton*> m_SwitchButtons;   // below the switcher popper
    float m_fAutoCloseTimer = -1.0f;
    float m_fIconTimer = -1.0f;
    CColouredQuad* m_pBackdrop = nullptr; // child; only when built with dimming
    bool m_bEnabled = false;
    ECannedChatLocation::Enum m_eLocation = ECannedChatLocation::Game;
    int m_iPackPosition = 0;
    CTextObject* m_pPackLabel = nullptr;
};
