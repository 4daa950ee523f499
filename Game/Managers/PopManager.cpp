#include "Game/Managers/PopManager.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"

CPopManager::CPopManager(CTextureManager* textures, unsigned count)
{
    SSpriteInfo* popFrame = nullptr;
    if (textures != nullptr)
    {
        popFrame = textures->GetSpriteInfoPtr("InGame", "pop");
        const char* const names[kMaxBountyAmount] = {"bounty_white", "bounty_white_2", "bounty_white_3",
                                                     "bounty_white_4"};
        for (unsigned i = 0; i < kMaxBountyAmount; ++i)
            m_BountyFrames[i] = textures->GetSpriteInfoPtr("InGame", names[i]);
    }
    m_pCurrentBountyFrame = m_BountyFrames[0];

    m_Slots.resize(count);
    for (SPopSlot& slot : m_Slots)
    {
        slot.pop = std::make_unique<CSprite>(CVec2(0.0f, 0.0f), popFrame, false);
        slot.bounty = std::make_unique<CSprite>(CVec2(0.0f, 0.0f), nullptr, false);
        slot.bounty->m_bVisible = false;
    }
}

CPopManager::~CPopManager() = default;

CPopManager::SPopSlot* CPopManager::FindEmptySlot()
{
    for (; m_FirstMaybeFree < m_Slots.size(); ++m_FirstMaybeFree)
    {
        if (!m_Slots[m_FirstMaybeFree].active)
            return &m_Slots[m_FirstMaybeFree];
    }
    return nullptr;
}

void CPopManager::CreatePop(const CVec2& position)
{
    // A free slot, or the pop is dropped.
    SPopSlot* slot = FindEmptySlot();
    if (slot == nullptr)
        return;

    // The burst, at a random angle; the angle is only for the look.
    slot->pop->SetXY(position);
    slot->timer = kPopTime;
    slot->active = true;
    slot->pop->SetAngle(static_cast<float>(CGlobalRandom::Rand() % 360));
    slot->pop->m_bVisible = true;

    // The bounty icon above it.
    if (m_bBountiesShown)
    {
        slot->bounty->m_bVisible = true;
        const float height = slot->pop->GetH();
        slot->bounty->SetXY(position.x, position.y - (height + 2.0f));
        slot->bounty->SetTexture(m_pCurrentBountyFrame, false);
        slot->timer = kBountyTime;
    }
}

void CPopManager::Process(const SGameTime& time)
{
    if (!m_bBountiesShown)
        return;
    for (size_t place = 0; place < m_Slots.size(); ++place)
    {
        SPopSlot& slot = m_Slots[place];
        if (!slot.active)
            continue;
        slot.timer -= time.fDeltaTime;
        const float t = slot.timer / kBountyTime;
        slot.bounty->SetAlphaf(1.0f - t * t, SPRITE_CORNER_ALL);
        if (slot.timer <= 0.0f)
        {
            slot.active = false;
            NoteFreed(place);
        }
    }
}

void CPopManager::Draw()
{
    for (size_t place = 0; place < m_Slots.size(); ++place)
    {
        SPopSlot& slot = m_Slots[place];
        if (!slot.active)
            continue;
        slot.pop->Draw(true);
        slot.bounty->Draw(true);
        slot.pop->m_bVisible = false;
        slot.active = m_bBountiesShown;
        if (!slot.active)
            NoteFreed(place);
    }
}

void CPopManager::Reset()
{
    for (SPopSlot& slot : m_Slots)
        slot.active = false;
    m_FirstMaybeFree = 0;
}

void CPopManager::SetBountyAmount(unsigned amount)
{
    // Capped.
    m_BountyAmount = std::min(amount, kMaxBountyAmount);

    // Shown while above 0.
    const bool shown = m_BountyAmount != 0;
    if (shown != m_bBountiesShown)
    {
        m_bBountiesShown = shown;
        for (SPopSlot& slot : m_Slots)
            slot.bounty->m_bVisible = shown;
    }

    // The frame of the amount; 0 keeps the last one.
    if (m_BountyAmount != 0)
        m_pCurrentBountyFrame = m_BountyFrames[m_BountyAmount - 1];
}

void CPopManager::ChangeBountyAmount(int delta)
{
    // Callers remove only what they added; a result below 0 is taken as 0.
    const long long amount = static_cast<long long>(m_BountyAmount) + delta;
    SetBountyAmount(static_cast<unsigned>(std::clamp<long long>(amount, 0, kMaxBountyAmount)));
}
