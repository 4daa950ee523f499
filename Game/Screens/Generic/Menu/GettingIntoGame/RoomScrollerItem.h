#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"

class CBaseButton;
class CFlipCard;
struct SCompoundSprite;
class CTextObject;
class CTextureManager;

// One room card of the room-select deck: the room it stands for and the parts of the card that
// change after it is built. The nodes are children of the card; the item does not own them.
class CRoomScrollerItem : public CBaseScrollerItem
{
public:
    CRoomScrollerItem(std::string roomName, uint32_t roomIndex)
        : m_sRoomName(std::move(roomName)), m_uRoomIndex(roomIndex)
    {
    }

    // Drawn only while the deck marks it visible.
    void Draw(bool drawChildren) override;
    // The lobby sheet's cell of the picture for a room's image index ("room_picture_00" for 0).
    static std::string PictureCellName(int imageIndex);
    // Lays the room's picture along the head of the face, over the face and under what follows it
    // on the front; an index without a picture of its own keeps the plain face.
    void AddPicture(CTextureManager* textures, int imageIndex);
    // The entry button stays off while the room has not started.
    void SetAvailable(bool available);
    // An expired card greys out and can no longer be entered: its entry layer fades to half, its
    // banner reads "EXPIRED".
    static constexpr float kExpiredAlpha = 0.5f;
    void SetExpired(bool expired);
    // Off while the card is away from the centre or shows its back; an expired card stays off.
    void SetButtonsDisabled(bool disable);

    // Turns the card over with its flip animation: the front (entry) or the back (the room's
    // rules) shows. While the back shows, the entry button is off; the close button on the back
    // turns it round again. Ignored while the card is turning.
    void Flip();
    bool IsFrontShown() const { return m_bFrontShown; }
    bool IsFlipping() const;
    // The face the card now wears: the part of the flip animation that ends on show.
    class CSprite* FindFace() const;
    // A club's card twinkles along its frame: the looping part of its faces plays again once a
    // turn of the card, which pauses every part of its faces, is over.
    void KeepTwinkling();
    // Card battles' club rooms wear their own rules badge where the faces' first two child
    // layouts show the arena's.
    void ShowClubRulesBadge(const struct SSpriteInfo* badge);
    // Puts on the greyed face of an expired room, keeping what the sides show.
    void PutOnGreyedFace(SCompoundSprite* greyed);

    const std::string& GetRoomName() const { return m_sRoomName; }
    uint32_t GetRoomIndex() const { return m_uRoomIndex; }
    bool IsAvailable() const { return m_bAvailable; }
    bool IsExpired() const { return m_bExpired; }

    std::string m_sRoomName;
    uint32_t m_uRoomIndex = 0;
    CTextObject* m_pPlayerText = nullptr;
    CBaseButton* m_pMainButton = nullptr;
    CBaseButton* m_pHelpButton = nullptr;
    CTextObject* m_pTimerText = nullptr;
    CBasePositionableObject* m_pTimerBanner = nullptr; // hidden until the card has a time to tell
    CTextObject* m_pAwakeningText = nullptr;           // on the entry button until the room starts
    CBasePositionableObject* m_pFadeLayer = nullptr;   // the entry, faded when expired
    class CSprite* m_pFace = nullptr;
    class CSprite* m_pPicture = nullptr;         // the room's, on the face's head; absent without art
    CTextObject* m_pLabelText = nullptr;         // the first entry label
    CFlipCard* m_pFlipCard = nullptr;            // turns the card; child of the item
    CBasePositionableObject* m_pFront = nullptr; // the two sides the flip card carries on its face
    CBasePositionableObject* m_pBack = nullptr;
    CBaseButton* m_pCloseButton = nullptr;          // on the back
    class CSprite* m_pRuleIcon = nullptr;           // the rule set's, on the front; absent without art
    class CSprite* m_pRestrictionIcon = nullptr;    // what the room takes away, on the front
    class CSprite* m_pRoomFull = nullptr;           // "ROOM FULL" on a room that takes no one now
    CTextObject* m_pChallengeText = nullptr;        // "CLUB CHALLENGE" along a club challenge's head
    class CCompoundSprite* m_pBarbedWire = nullptr; // across a club challenge's picture
    bool m_bTwinkles = false;                       // a club's card
    bool m_bFrontShown = true;
    bool m_bExpired = false;
    bool m_bAvailable = true;
};
