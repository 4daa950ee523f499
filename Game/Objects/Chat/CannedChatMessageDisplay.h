#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CCompoundSprite;
class CGameSystemPointers;
class CPoppingObject;
class CSprite;
class CTextObject;
struct SGameTime;

// A speech bubble that shows one canned-chat message for five seconds; every chat place has one
// per player. The flips turn the bubble towards its player. Main thread.
class CCannedChatMessageDisplay : public CBasePositionableObject
{
public:
    CCannedChatMessageDisplay(CGameSystemPointers* pointers, bool flipX, bool flipY);
    ~CCannedChatMessageDisplay() override;
    CCannedChatMessageDisplay(const CCannedChatMessageDisplay&) = delete;
    CCannedChatMessageDisplay& operator=(const CCannedChatMessageDisplay&) = delete;

    // Shows message messageIndex of pack packIndex; nothing while disabled or for a message the
    // local packs lack (asserted, as when the peer has other pack files).
    void ShowMessage(unsigned packIndex, unsigned messageIndex);
    // Disabling pops out a shown bubble.
    void SetEnabled(bool enabled);
    void Process(const SGameTime& time) override;

    // The bubble is popping in or shown.
    bool IsShowing() const;
    // The phrase on show; empty for a face or when nothing was shown.
    const std::string& GetShownText() const { return m_sShownText; }
    // What the bubble on show is drawn of: its art, its phrase (null for a face) and its face
    // (null for a phrase); all null before the first message.
    CSprite* GetBubble() const { return m_pBubble; }
    CTextObject* GetPhrase() const { return m_pPhrase; }
    CCompoundSprite* GetFace() const { return m_pFace; }

private:
    // Moves the bubble in so that, popped fully in, its art stands inside the window: a display
    // anchored near its player's edge would otherwise draw part of it off screen.
    void KeepInsideWindow();

    CGameSystemPointers* m_pGamePointers = nullptr;
    CPoppingObject* m_pPopper = nullptr; // child; holds the bubble
    bool m_bFlipX = false;
    bool m_bFlipY = false;
    bool m_bEnabled = true;
    float m_fHideTimer = -1.0f;
    std::string m_sShownText;
    CSprite* m_pBubble = nullptr;       // below the popper
    CTextObject* m_pPhrase = nullptr;   // below the popper
    CCompoundSprite* m_pFace = nullptr; // below the popper
};
