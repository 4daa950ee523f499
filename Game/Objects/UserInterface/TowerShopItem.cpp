#include "Game/Objects/UserInterface/TowerShopItem.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/ParticleEmitterObject.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/UserInterface/FlipCard.h"
#include "Game/Objects/UserInterface/ShopCardTweens.h"
#include "Game/Objects/UserInterface/SparkleBurst.h"

namespace
{
// The flare's timeline stays just inside its ends, so it neither restarts nor reports an end early.
constexpr float kFlareEdge = 0.0001f;
constexpr float kPopOutSeconds = 0.2f;
constexpr float kLetterSeconds = 0.1f;
constexpr float kPopInSeconds = 0.2f;
constexpr float kCellSeconds = 0.15f;
} // namespace

CTowerShopItem::CTowerShopItem(unsigned long long towerType, STowerInfo* towerInfo, CTexture* texture,
                               CTextureManager* textureManager, CTransitions* transitions,
                               CGameSystemPointers* pointers)
    : m_TowerType(towerType), m_pTowerInfo(towerInfo), m_pTexture(texture), m_pTextureManager(textureManager),
      m_pTransitions(transitions), m_pGameSystemPointers(pointers)
{
}

CTowerShopItem::~CTowerShopItem()
{
    ShopCardTweens::Clear(m_pTransitions, m_ActiveTweens);
}

void CTowerShopItem::RefreshOut()
{
    if (m_eRefreshState != REFRESH_IDLE)
        return;
    // 1. Out.
    m_eRefreshState = REFRESH_OUT;
    // 2. The panels leave one after another.
    for (size_t i = 0; i < m_Panels.size(); ++i)
        AddScaleTween(m_Panels[i], 1.0f, 0.0f, 0.15f * static_cast<float>(i), kPopOutSeconds, TRANSITION_QUAD_IN_OUT);
    // 3. Then the title's letters, in a random order.
    const std::vector<float> delays = ShuffledLetterDelays(0.15f * static_cast<float>(m_Panels.size()) + 0.1f);
    for (size_t k = 0; k < m_TitleLetters.size(); ++k)
        AddScaleTween(m_TitleLetters[k], 1.0f, 0.0f, delays[k], kLetterSeconds, TRANSITION_QUAD_IN_OUT);
    // 4. The cells and the flare stay as they are.
}

void CTowerShopItem::RefreshIn()
{
    if (m_eRefreshState != REFRESH_OUT)
        return;
    // 1. In.
    m_eRefreshState = REFRESH_IN;
    // 2. The flare plays once.
    if (m_pFlare != nullptr)
    {
        m_pFlare->m_bVisible = true;
        m_pFlare->SetScale(1.0f, 1.0f);
        m_pFlare->SetTime(kFlareEdge);
        if (CAnimationSystem* animation = m_pFlare->GetAnimationSystem())
            animation->PlayTill(animation->GetLength() - kFlareEdge);
    }
    // 3. The panels arrive last, after the letters and the cells.
    const auto letters = static_cast<float>(m_TitleLetters.size() % 5);
    const auto cells = static_cast<float>(m_LitCells.size());
    for (size_t i = 0; i < m_Panels.size(); ++i)
    {
        const float delay = 0.1f * letters + 0.25f * static_cast<float>(i) + 0.25f * cells + 1.5f;
        AddScaleTween(m_Panels[i], 0.0f, 1.0f, delay, kPopInSeconds, TRANSITION_BACK_OUT);
    }
    // 4. The title's letters, in a random order.
    const std::vector<float> delays = ShuffledLetterDelays(0.2f);
    for (size_t k = 0; k < m_TitleLetters.size(); ++k)
        AddScaleTween(m_TitleLetters[k], 0.0f, 1.0f, delays[k], kLetterSeconds, TRANSITION_BACK_OUT);
    // 5. The recess of the cells.
    if (m_pCellRecess != nullptr)
        AddScaleTween(m_pCellRecess, 0.0f, 1.0f, 0.65f, kCellSeconds, TRANSITION_BACK_OUT);
    // 6. The lit cells one after another, each with sparkles as its pop ends.
    for (size_t k = 0; k < m_LitCells.size(); ++k)
    {
        const float delay = 0.4f * static_cast<float>(k) + 1.0f;
        AddScaleTween(m_LitCells[k], 0.0f, 1.0f, delay, kCellSeconds, TRANSITION_BACK_OUT);
        AttachSparkles(m_LitCells[k], delay + kCellSeconds);
    }
    // 7. Everything popping in starts visible at scale 0.
    for (const auto& [tween, node] : m_ActiveTweens)
    {
        node->m_bVisible = true;
        node->SetScale(0.0f, 0.0f);
    }
}

void CTowerShopItem::Process(const SGameTime& /*time*/)
{
    if (m_eRefreshState == REFRESH_OUT || m_eRefreshState == REFRESH_IN)
    {
        // 1. Scale each node by its tween; drop the finished ones (hidden when they went out).
        ShopCardTweens::Step(m_pTransitions, m_ActiveTweens, m_eRefreshState == REFRESH_OUT);
        // 2. Everything has arrived or left: finish, or rebuild the face and bring it in.
        if (m_ActiveTweens.empty())
        {
            if (m_eRefreshState == REFRESH_IN)
                m_eRefreshState = REFRESH_IDLE;
            else
            {
                if (m_OnRefresh)
                    m_OnRefresh(this);
                RefreshIn();
            }
        }
    }

    // 3. A flare that has played out is hidden.
    if (m_pFlare != nullptr)
    {
        const CAnimationSystem* animation = m_pFlare->GetAnimationSystem();
        if (animation == nullptr || animation->GetPlayMode() == CAnimationSystem::PLAY_STOPPED)
            m_pFlare->m_bVisible = false;
    }

    // 4. The free-medallions card.
    UpdateFreeMedallionsFace();
}

void CTowerShopItem::Draw(bool drawChildren)
{
    UpdateTransform(false);
    if (!m_bInView)
        return;
    CBaseScrollerItem::Draw(drawChildren);
}

void CTowerShopItem::AddScaleTween(CBasePositionableObject* node, float from, float to, float delay, float duration,
                                   int easing)
{
    ShopCardTweens::Add(m_pTransitions, m_ActiveTweens, node, from, to, delay, duration,
                        static_cast<TRANSITION_TYPE>(easing));
}

std::vector<float> CTowerShopItem::ShuffledLetterDelays(float base) const
{
    return ShopCardTweens::ShuffledLetterDelays(m_TitleLetters.size(), base);
}

void CTowerShopItem::AttachSparkles(CBasePositionableObject* cell, float delay)
{
    CParticleEmitterObject* sparkles = SparkleBurst::Make(m_pTextureManager, g_TokenTextOrange);
    sparkles->m_fEmitDelay = delay;
    cell->AddChild(sparkles);
}

void CTowerShopItem::UpdateFreeMedallionsFace()
{
    if (m_pFreeMedallionsButton == nullptr)
        return;
    C_AdHandler* ads = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pAdHandler : nullptr;
    const bool canShowAds = ads != nullptr && ads->CanShowAds("medallions");
    CFlipCard* card = m_pFreeMedallionsButton->GetAncestorByType<CFlipCard>();
    if (card == nullptr || card->m_bFlipping)
        return;
    // Side 0 is the live face, side 1 the greyed one.
    if (canShowAds && card->m_iCurrentSide != 0)
        card->Flip(0);
    else if (!canShowAds && card->m_iCurrentSide != 1)
        card->Flip(1);
}

void SetDisabled_r(CBasePositionableObject* node, bool disabled)
{
    if (node == nullptr)
        return;
    if (auto* button = dynamic_cast<CBaseButton*>(node))
    {
        if (button->GetName() != "TowerCard" && button->IsDisabled() != disabled)
            button->SetDisabled(disabled);
    }
    for (const CBasePositionableObject& child : node->GetChildren())
        SetDisabled_r(const_cast<CBasePositionableObject*>(&child), disabled);
}
