#include "Game/Objects/UserInterface/SpyPlayerCard.h"

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Objects/UserInterface/TowerButton.h"

CSpyPlayerCard::CSpyPlayerCard(CTextureManager* textures, CEventManager* /*events*/, CTowerFactory* towers,
                               CInput* input, float size)
    : m_pTowers(towers)
{
    if (textures && textures->GetSpriteInfoExists("lobby_screen", "spy_card_bg"))
    {
        auto* background = new CSprite(CVec2(), textures->GetSpriteInfoPtr("lobby_screen", "spy_card_bg"), false);
        background->SetParent(this);
    }
    for (int slot = 0; slot < kSlots; ++slot)
    {
        auto* tile = new CTowerButton(input, "SpyTower", textures, "white_bg_box",
                                      slot == kSlots - 1 ? "bonus_tower_question_mark" : "", false, false, false);
        tile->SetXY((static_cast<float>(slot) - 1.5f) * size, 0.0f);
        tile->SetScale(0.6f, 0.6f);
        tile->SetDisabled(true);
        tile->SetParent(this);
        m_Slots[static_cast<size_t>(slot)] = tile;
    }
}

void CSpyPlayerCard::SetTower(int slot, uint64_t type)
{
    if (slot < 0 || slot >= kSlots)
        return;
    CTowerButton* tile = m_Slots[static_cast<size_t>(slot)];
    if (tile->m_TowerType == type)
        return;
    tile->Change(type, type != 0 && m_pTowers ? m_pTowers->GetTowerInfo(type) : nullptr, false);
}

uint64_t CSpyPlayerCard::GetTower(int slot) const
{
    return slot >= 0 && slot < kSlots ? m_Slots[static_cast<size_t>(slot)]->m_TowerType : 0;
}
