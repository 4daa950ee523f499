#include "Game/Objects/Chat/ChatMessageDisplay.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Objects/Guilds/GuildStructs.h"

namespace
{
constexpr const char* kChatDisplayFont = "vudadure_20_black_stroke";
constexpr float kChatNameWrap = 305.0f;

CTextObject* ChatDisplayText(CFontManager* fonts, const std::string& text)
{
    auto* object = new CTextObject(fonts ? fonts->GetFont(kChatDisplayFont) : nullptr, text);
    return object;
}
} // namespace

CChatMessageDisplay::CChatMessageDisplay(const CChatMessage& message, CTextureManager* textures, CFontManager* fonts)
{
    // 1. Own when the active session sent it.
    const std::string local = SignedInUserID();
    Build(message, textures, fonts, !local.empty() && message.GetBRID() == local);
}

CChatMessageDisplay::CChatMessageDisplay(const CChatMessage& message, CTextureManager* textures, CFontManager* fonts,
                                         const std::string& localUserID)
{
    Build(message, textures, fonts, !localUserID.empty() && message.GetBRID() == localUserID);
}

CVec2 CChatMessageDisplay::SizeOf(CChatMessage::eChatMessageType type)
{
    return type == CChatMessage::eCHAT_ReplayShare ? CVec2(340.0f, 0.0f) : CVec2(340.0f, 25.0f);
}

CRGBA CChatMessageDisplay::ColourOf(CChatMessage::eChatMessageType type, bool own)
{
    switch (type)
    {
    case CChatMessage::eCHAT_Regular:
    case CChatMessage::eCHAT_ReplayShare:
        return own ? kCurrentPlayerColour : kOtherPlayerColour;
    case CChatMessage::eCHAT_AnnouncePositive:
        return CRGBA(49, 148, 24, 255);
    case CChatMessage::eCHAT_AnnounceNeutral:
        return CRGBA(126, 126, 126, 255);
    case CChatMessage::eCHAT_AnnounceNegative:
        return CRGBA(195, 55, 0, 255);
    case CChatMessage::eCHAT_BasicUnlock:
        return CRGBA(242, 217, 2, 255);
    case CChatMessage::eCHAT_SpecialUnlock:
        return CRGBA(245, 142, 0, 255);
    case CChatMessage::eCHAT_System:
        return CRGBA(123, 158, 189, 255);
    default:
        return CRGBA(255, 255, 255, 255);
    }
}

std::string CChatMessageDisplay::RankIconName(int32_t rank)
{
    // Members and above only; the word is the rank's name in lower case.
    if (rank <= 7)
        return std::string();
    std::string word = NGuild::EPermissions::GetGuildRankFromPermissions(rank);
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    return StringHelper::Format("clans_%s_icon", word.c_str());
}

std::string CChatMessageDisplay::ClockText(int64_t seconds)
{
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&when, &local);
    return StringHelper::Format("%02i:%02i", local.tm_hour, local.tm_min);
}

void CChatMessageDisplay::Build(const CChatMessage& message, CTextureManager* textures, CFontManager* fonts, bool own)
{
    m_bOwn = own;
    const CChatMessage::eChatMessageType type = message.GetChatMessageType();

    // 2. The size of the type.
    const bool valid = type >= CChatMessage::eCHAT_Regular && type <= CChatMessage::eCHAT_System;
    if (!valid)
        BR_ASSERT(false, "Building chat message for NULL message type!");
    m_vSize = SizeOf(type);

    // 3. The border and the background.
    m_pBorder = AddChild(std::make_unique<CColouredQuad>(CVec2(), m_vSize + CVec2(2.0f, 2.0f)));
    m_pBorder->SetColour(CRGBA(0, 0, 0, 255), COLOURED_CORNER_ALL);
    m_pBackground = AddChild(std::make_unique<CColouredQuad>(CVec2(), m_vSize));
    if (valid)
        m_pBackground->SetColour(ColourOf(type, own), COLOURED_CORNER_ALL);

    // 4. The header line.
    m_pHeader = AddChild(std::make_unique<CBasePositionableObject>());
    m_pHeader->SetWH(kHeaderSize);
    const float half = kHeaderSize.x / 2.0f * m_pHeader->GetScale().x;

    // 5. The name; 6. the rank icon after it.
    float nameBlock = 0.0f;
    const bool named =
        type != CChatMessage::eCHAT_SpecialUnlock && type != CChatMessage::eCHAT_System && !message.GetBRID().empty();
    if (named)
    {
        m_pName = ChatDisplayText(fonts, message.GetSenderDisplayName());
        m_pName->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        m_pName->SetWrap(kChatNameWrap, true);
        m_pName->SetXY(5.0f - half, 0.0f);
        m_pHeader->AddChild(m_pName);
        nameBlock = m_pName->GetW() + 5.0f;
        const std::string icon = RankIconName(message.GetRank());
        SSpriteInfo* info =
            icon.empty() || textures == nullptr ? nullptr : textures->GetSpriteInfoPtr("clans_sheet", icon);
        if (info != nullptr)
        {
            auto* sprite = m_pName->AddChild(std::make_unique<CSprite>(CVec2(), info, false));
            sprite->SetXY(sprite->GetW() / 2.0f + nameBlock, 0.0f);
            nameBlock += sprite->GetW() + 5.0f;
            m_sRankIcon = icon;
        }
    }
    // 7. The name block.
    m_fNameBlockWidth = nameBlock + 5.0f;

    // 8. The time.
    if (type != CChatMessage::eCHAT_System)
    {
        m_pTime = ChatDisplayText(fonts, ClockText(message.GetTimestamp()));
        m_pTime->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
        m_pTime->SetXY(half - 5.0f, 0.0f);
        m_pHeader->AddChild(m_pTime);
        m_fTimeWidth = m_pTime->GetW();
    }

    // 9. The roots.
    m_pInlineRoot = m_pHeader->AddChild(std::make_unique<CBasePositionableObject>());
    m_pContentRoot = AddChild(std::make_unique<CBasePositionableObject>());
    SetWH(m_vSize);
}

void CChatMessageDisplay::SetWH(CVec2 size)
{
    CBasePositionableObject::SetWH(size);
    m_vSize = size;
    if (m_pBackground != nullptr)
        m_pBackground->SetWH(size);
    if (m_pBorder != nullptr)
        m_pBorder->SetWH(size + CVec2(2.0f, 2.0f));
    UpdateRoots();
}

void CChatMessageDisplay::UpdateRoots()
{
    if (m_pContentRoot == nullptr || m_pInlineRoot == nullptr || m_pHeader == nullptr)
        return;
    m_pContentRoot->SetWH(CVec2(m_vSize.x - 30.0f, m_vSize.y - 15.0f));
    const float width = m_pHeader->GetW() - (m_fNameBlockWidth + m_fTimeWidth + 5.0f);
    m_pInlineRoot->SetWH(CVec2(width, m_pHeader->GetH()));
    // Its left edge at the end of the name block.
    m_pInlineRoot->SetXY(-m_pHeader->GetW() / 2.0f + m_fNameBlockWidth + width / 2.0f, 0.0f);
}

void CChatMessageDisplay::AddContent(CBasePositionableObject* node)
{
    if (node == nullptr)
        return;
    // 1. The box grows by the node; 2. the header goes to the top.
    SetWH(CVec2(m_vSize.x, m_vSize.y + node->GetH()));
    m_pHeader->SetY(m_pHeader->GetH() / 2.0f - m_vSize.y / 2.0f);
    // 3. The content root fills the box under the header.
    m_pContentRoot->SetWH(CVec2(m_vSize.x - 30.0f, m_vSize.y - 15.0f));
    m_pContentRoot->SetY(7.5f);
    // 4. The node at its left edge.
    m_pContentRoot->AddChild(node);
    node->SetXY(-m_pContentRoot->GetW() / 2.0f, 0.0f);
}

void CChatMessageDisplay::AddInlineContent(CBasePositionableObject* node, bool centred)
{
    if (node == nullptr)
        return;
    SetWH(CVec2(m_vSize.x, m_vSize.y + node->GetH() - 15.0f));
    m_pInlineRoot->AddChild(node);
    node->SetXY(centred ? 0.0f : -m_pInlineRoot->GetW() / 2.0f, 0.0f);
}

void CChatMessageDisplay::AddText(const std::string& text, CFontManager* fonts)
{
    CTextObject* body = ChatDisplayText(fonts, text);
    body->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    body->SetWrap(kChatNameWrap, false);
    body->RefreshVertices();
    auto* holder = new CBasePositionableObject();
    holder->SetWH(CVec2(body->GetW(), body->GetH()));
    holder->AddChild(body);
    AddContent(holder);
    m_pBodyText = body;
}

void CChatMessageDisplay::AddInlineText(const std::string& text, CFontManager* fonts, bool centred)
{
    CTextObject* body = ChatDisplayText(fonts, text);
    body->SetAlignmentXY(centred ? SPRITE_ALIGNMENT_CENTRE : SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    body->SetWrap(kMessageSize.x - (m_fNameBlockWidth + m_fTimeWidth + 5.0f), false);
    body->RefreshVertices();
    auto* holder = new CBasePositionableObject();
    holder->SetWH(CVec2(body->GetW(), body->GetH()));
    holder->AddChild(body);
    AddInlineContent(holder, centred);
    m_pBodyText = body;
}
