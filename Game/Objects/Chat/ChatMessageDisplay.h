#pragma once

#include <string>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Objects/Chat/ChatMessage.h"

class CColouredQuad;
class CFontManager;
class CTextObject;
class CTextureManager;

// One clan chat message drawn as a coloured box: a header line with the sender's name, a rank
// icon and the clock time, and a body (wrapped text, a one-line text or any node) added after
// construction. The row that holds the box decides left or right. Positions are relative to the
// box's centre, y downwards.
class CChatMessageDisplay : public CBasePositionableObject
{
public:
    // The column the chat screen gives messages, and the header line.
    static inline const CVec2 kMessageSize{340.0f, 15.0f};
    static inline const CVec2 kHeaderSize{340.0f, 15.0f};
    static inline const CRGBA kCurrentPlayerColour{13, 131, 236, 255};
    static inline const CRGBA kOtherPlayerColour{24, 116, 198, 255};

    // Own messages are those whose sender is the active session's user.
    CChatMessageDisplay(const CChatMessage& message, CTextureManager* textures, CFontManager* fonts);
    CChatMessageDisplay(const CChatMessage& message, CTextureManager* textures, CFontManager* fonts,
                        const std::string& localUserID);

    // --- Layout ---
    void SetWH(CVec2 size) override;
    void UpdateRoots();

    // --- Body ---
    // Wrapped text under the header.
    void AddText(const std::string& text, CFontManager* fonts);
    // Text on the header line, between the name and the time.
    void AddInlineText(const std::string& text, CFontManager* fonts, bool centred);
    void AddContent(CBasePositionableObject* node);
    void AddInlineContent(CBasePositionableObject* node, bool centred);

    // --- Queries ---
    // The box's size and colour for a type; an invalid type has the regular size and no colour.
    static CVec2 SizeOf(CChatMessage::eChatMessageType type);
    static CRGBA ColourOf(CChatMessage::eChatMessageType type, bool own);
    // The rank icon's sprite for a level ("clans_leader_icon"), or empty when none is shown.
    static std::string RankIconName(int32_t rank);
    // "hh:mm" of the seconds in local time.
    static std::string ClockText(int64_t seconds);

    bool IsOwn() const { return m_bOwn; }
    CColouredQuad* GetBackground() const { return m_pBackground; }
    CTextObject* GetNameText() const { return m_pName; }
    CTextObject* GetTimeText() const { return m_pTime; }
    CTextObject* GetBodyText() const { return m_pBodyText; }
    const std::string& GetRankIcon() const { return m_sRankIcon; }
    CBasePositionableObject* GetHeader() const { return m_pHeader; }

private:
    void Build(const CChatMessage& message, CTextureManager* textures, CFontManager* fonts, bool own);

    bool m_bOwn = false;
    CColouredQuad* m_pBorder = nullptr;
    CColouredQuad* m_pBackground = nullptr;
    CBasePositionableObject* m_pHeader = nullptr;
    CBasePositionableObject* m_pInlineRoot = nullptr;
    CBasePositionableObject* m_pContentRoot = nullptr;
    CTextObject* m_pName = nullptr;
    CTextObject* m_pTime = nullptr;
    CTextObject* m_pBodyText = nullptr;
    std::string m_sRankIcon;
    float m_fNameBlockWidth = 0.0f;
    float m_fTimeWidth = 0.0f;
    CVec2 m_vSize;
};
