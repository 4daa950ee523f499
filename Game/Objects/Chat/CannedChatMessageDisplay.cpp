#include "Game/Objects/Chat/CannedChatMessageDisplay.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Factories/CannedChatDataList.h"
#include "Game/Objects/Chat/CannedChatArt.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/PoppingObject.h"

namespace
{
constexpr const char* kBubbleSheet = "chat_sheet";
constexpr const char* kBubbleFont = "vudadure_36";
constexpr float kBubbleShowTime = 5.0f;
// A long phrase shrinks to this, then takes two lines.
constexpr float kPhraseMinScale = 0.6f;

// The shift that brings the span [low, high] inside [0, limit]; a span longer than that keeps its
// low end in view.
float ShiftInside(float low, float high, float limit)
{
    if (low < 0.0f)
        return -low;
    return high > limit ? std::max(limit - high, -low) : 0.0f;
}
} // namespace

CCannedChatMessageDisplay::CCannedChatMessageDisplay(CGameSystemPointers* pointers, bool flipX, bool flipY)
    : m_pGamePointers(pointers), m_bFlipX(flipX), m_bFlipY(flipY)
{
    m_pPopper = new CPoppingObject(pointers, POPPED_OUT, TRANSITION_BACK_OUT, TRANSITION_QUAD_OUT, 0.2f);
    m_pPopper->SetParent(this);
}

CCannedChatMessageDisplay::~CCannedChatMessageDisplay()
{
    DeleteChildren();
}

bool CCannedChatMessageDisplay::IsShowing() const
{
    const ePoppingState state = m_pPopper->GetPoppingState();
    return state == POPPING_IN || state == POPPED_IN;
}

void CCannedChatMessageDisplay::ShowMessage(unsigned packIndex, unsigned messageIndex)
{
    // 1. The message.
    if (!m_bEnabled)
        return;
    CCannedChatDataList* packs = m_pGamePointers != nullptr ? m_pGamePointers->m_pCannedChatDataList : nullptr;
    const SChatMessageInfo* message = packs != nullptr ? packs->GetMessageInfo(packIndex, messageIndex) : nullptr;
    if (message == nullptr)
    {
        BR_ASSERT(false, "Cannot find chat message");
        return;
    }

    // 2. A new bubble in place of the old, turned towards its player.
    m_pPopper->DeleteChildren();
    m_pBubble = nullptr;
    m_pPhrase = nullptr;
    m_pFace = nullptr;
    const float sx = m_bFlipX ? -1.0f : 1.0f;
    const float sy = m_bFlipY ? -1.0f : 1.0f;
    const bool face = message->m_uiType == SChatMessageInfo::kTypeFace;
    m_sShownText.clear();
    if (face)
    {
        // The circle faces its player; the face inside it stays upright and plays on.
        CTextureManager* textures = m_pGamePointers->m_pTextureManager;
        const CVec2 at(55.0f * sx, 45.0f * sy);
        auto* circle = new CSprite(
            at, textures != nullptr ? textures->GetSpriteInfoPtr(kBubbleSheet, "chat_bubble_circle") : nullptr, false);
        circle->SetScale(m_bFlipX ? 1.0f : -1.0f, m_bFlipY ? -1.0f : 1.0f);
        circle->SetParent(m_pPopper);
        m_pBubble = circle;
        m_pFace = CCannedChatArt::MakeLayout(m_pGamePointers, message->m_sData + "_animation", at.x,
                                             m_bFlipY ? -48.0f : at.y);
        if (m_pFace != nullptr)
        {
            m_pFace->PlayLoopingRecursive(0.0f);
            m_pFace->SetParent(m_pPopper);
        }
    }
    else
    {
        // The bubble's tail points back at its player.
        CCompoundSprite* bubble = CCannedChatArt::MakeLayout(m_pGamePointers, "chat_bubble_01", 80.0f * sx, 30.0f * sy);
        if (bubble != nullptr)
        {
            bubble->SetScale(m_bFlipX ? -1.0f : 1.0f, m_bFlipY ? 1.0f : -1.0f);
            bubble->SetParent(m_pPopper);
        }
        m_pBubble = bubble;
        const std::shared_ptr<CFont> font = m_pGamePointers->m_pFontManager != nullptr
                                                ? m_pGamePointers->m_pFontManager->GetFont(kBubbleFont)
                                                : nullptr;
        if (font != nullptr)
        {
            auto* phrase = new CTextObject(CVec2(78.0f * sx, 32.0f * sy), font, message->m_sData);
            phrase->SetColour(CRGBA(0, 0, 0, 255), 0);
            phrase->SetScale(0.9f, 0.9f);
            phrase->ScaleToFit(CCannedChatArt::kPhraseRoom, kPhraseMinScale);
            phrase->SetParent(m_pPopper);
            m_pPhrase = phrase;
        }
        m_sShownText = message->m_sData;
    }

    // 3. Inside the window.
    KeepInsideWindow();

    // 4. Popped in afresh, for five seconds.
    m_pPopper->SetPoppingState(POPPED_OUT);
    m_pPopper->PopIn();
    m_fHideTimer = kBubbleShowTime;
}

void CCannedChatMessageDisplay::KeepInsideWindow()
{
    m_pPopper->SetXY(0.0f, 0.0f);
    CSprite* art = m_pBubble;
    if (auto* layout = dynamic_cast<CCompoundSprite*>(m_pBubble); layout != nullptr)
        art = layout->GetSpriteByIndex(0);
    if (art == nullptr)
        return;
    // The art's place and scale below the popper, as drawn at the popper's full size; bubbles are
    // never turned, so positions and scales are all there is.
    CVec2 centre = art->GetXY();
    CVec2 scale = art->GetScale();
    for (const CBasePositionableObject* node = art->GetParent(); node != nullptr && node != m_pPopper;
         node = node->GetParent())
    {
        centre = node->GetXY() + CVec2(centre.x * node->GetScale().x, centre.y * node->GetScale().y);
        scale = CVec2(scale.x * node->GetScale().x, scale.y * node->GetScale().y);
    }
    const CVec2 half(art->GetW() * std::abs(scale.x) * 0.5f, art->GetH() * std::abs(scale.y) * 0.5f);
    const CVec2 at = GetXYConcat() + centre;
    const CGlobalVariables* window = CGlobalVariables::Instance();
    const float width = static_cast<float>(window->screenWidth.load());
    const float height = static_cast<float>(window->screenHeight.load());
    m_pPopper->SetXY(ShiftInside(at.x - half.x, at.x + half.x, width),
                     ShiftInside(at.y - half.y, at.y + half.y, height));
}

void CCannedChatMessageDisplay::SetEnabled(bool enabled)
{
    m_bEnabled = enabled;
    if (!enabled && IsShowing())
        m_pPopper->PopOut();
}

void CCannedChatMessageDisplay::Process(const SGameTime& time)
{
    CBasePositionableObject::Process(time);
    if (m_fHideTimer <= 0.0f)
        return;
    m_fHideTimer -= time.fDeltaTime;
    if (m_fHideTimer <= 0.0f)
        m_pPopper->PopOut();
}
