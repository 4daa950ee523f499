#include "Game/Objects/Weapons/WeaponTasks/TextEffectTask.h"

#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

#include <cmath>
#include <cstdio>

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/GameSystemPointers.h"

namespace
{
const std::string kTimeMarker = "%time%";
} // namespace

CTextEffectTask::CTextEffectTask()
{
    m_DrawLayer = eDrawLayer_Text;
}

CTextEffectTask::CTextEffectTask(const CTextEffectTask& other) : CWeaponTask(other)
{
    // A text of its own, centred on the task, and the icon's frame.
    SetXY(other.GetXY());
    if (other.m_pTextObject)
    {
        m_RawText = other.m_RawText;
        m_pTextObject = std::make_unique<CTextObject>(other.m_pTextObject->GetFont(), other.m_pTextObject->GetText());
        m_pTextObject->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        AddChild(m_pTextObject.get());
        m_pTextObject->SetColour(other.m_pTextObject->GetColourTop(), 0);
    }
    if (other.m_pIcon)
    {
        m_pIcon = std::make_unique<CSprite>(other.m_pIcon->GetXY(), other.m_pIcon->GetSpriteInfoStruct(), false);
        AddChild(m_pIcon.get());
    }
    m_DrawLayer = eDrawLayer_Text;
    if (other.m_pMovement)
        m_pMovement.reset(other.m_pMovement->Clone());
}

CTextEffectTask::~CTextEffectTask()
{
    m_pIcon.reset();
    m_pTextObject.reset();
}

tWeaponTaskPtr CTextEffectTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CTextEffectTask>(pool, *this);
}

void CTextEffectTask::Load(const std::shared_ptr<CFont>& font, const std::string& text, const CRGBA& colour)
{
    m_pTextObject.reset();
    m_RawText = text;
    if (!font)
        return;
    m_pTextObject = std::make_unique<CTextObject>(font, ParseString(m_RawText));
    AddChild(m_pTextObject.get());
    m_pTextObject->SetColour(colour, 0);
}

std::string CTextEffectTask::ParseString(const std::string& text) const
{
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "%.0f", static_cast<double>(m_Time));
    std::string result = text;
    for (size_t at = result.find(kTimeMarker); at != std::string::npos;
         at = result.find(kTimeMarker, at + std::char_traits<char>::length(seconds)))
        result.replace(at, kTimeMarker.size(), seconds);
    return result;
}

void CTextEffectTask::UpdateText(const std::string& text)
{
    m_RawText = text;
    if (m_pTextObject)
        m_pTextObject->SetText(ParseString(m_RawText));
    if (m_pIcon)
        PlaceIcon();
}

void CTextEffectTask::UpdateIcon(const std::string& sheet, const std::string& frame)
{
    CTextureManager* textures = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pTextureManager : nullptr;
    const SSpriteInfo* cell = textures != nullptr ? textures->GetSpriteInfoPtr(sheet, frame) : nullptr;
    m_pIcon = std::make_unique<CSprite>(CVec2(), cell, false);
    AddChild(m_pIcon.get());
    m_pIcon->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    if (m_pTextObject)
        PlaceIcon();
}

void CTextEffectTask::PlaceIcon()
{
    if (!m_pIcon)
        return;
    if (!m_pTextObject)
    {
        m_pIcon->SetX(0.0f);
        return;
    }
    m_pTextObject->RefreshVertices();
    m_pIcon->SetX(-(m_pTextObject->GetHalfSize().x * m_pTextObject->GetScale().x));
}

void CTextEffectTask::TimeRemaining(float seconds)
{
    const float whole = std::trunc(seconds);
    if (whole != std::trunc(m_Time))
        m_Time = whole;
}

void CTextEffectTask::FireAt(CQuib* target, CVec2 position, CVec2 direction)
{
    SetXY(position);
    if (m_pMovement)
        m_pMovement->OnWeaponFired(this, target, position, direction);
}

void CTextEffectTask::Process(const SGameTime& time)
{
    if (m_pMovement)
        m_pMovement->Process(time);
}

void CTextEffectTask::Draw()
{
    UpdateTransform(false);
    if (m_pTextObject)
        m_pTextObject->Draw(false);
    if (m_pIcon)
        m_pIcon->Draw(true);
}
