#include "Game/Objects/UserInterface/DecalShopItem.h"

#include <utility>

#include "Framework/NewFramework/Math/Transitions/Transitions.h"

namespace
{
constexpr float kDecalCardOutSeconds = 0.2f;
constexpr float kDecalCardInSeconds = 0.15f;
constexpr float kDecalPreviewOutSeconds = 0.15f;
constexpr float kDecalPreviewInSeconds = 0.2f;
} // namespace

CDecalShopItem::CDecalShopItem(const std::string& name, CSprite* decalSprite, unsigned int cost, std::string purchaseID,
                               bool limitedEdition, CTransitions* transitions)
    : m_Name(name), m_PurchaseID(std::move(purchaseID)), m_Cost(cost), m_bLimitedEdition(limitedEdition),
      m_pDecalSprite(decalSprite), m_pTransitions(transitions)
{
}

CDecalShopItem::~CDecalShopItem()
{
    ShopCardTweens::Clear(m_pTransitions, m_ActiveTweens);
}

void CDecalShopItem::RefreshOut()
{
    if (m_eRefreshState == REFRESH_IN)
    {
        m_bRefreshPending = true;
        return;
    }
    if (m_eRefreshState != REFRESH_IDLE)
        return;
    // 1. Out.
    m_eRefreshState = REFRESH_OUT;
    // 2. The panels leave one after another.
    for (size_t i = 0; i < m_Panels.size(); ++i)
        ShopCardTweens::Add(m_pTransitions, m_ActiveTweens, m_Panels[i], 1.0f, 0.0f,
                            0.15f * static_cast<float>(i) + 0.25f, kDecalCardOutSeconds, TRANSITION_QUAD_IN_OUT);
    // 3. The preview and the tick shrink away at once.
    for (CBasePositionableObject* node : {m_pQuibDecals, m_pAppliedTick})
        ShopCardTweens::Add(m_pTransitions, m_ActiveTweens, node, m_fFullScale, 0.0f, 0.0f, kDecalPreviewOutSeconds,
                            TRANSITION_QUAD_IN_OUT);
}

void CDecalShopItem::RefreshIn()
{
    if (m_eRefreshState != REFRESH_OUT)
        return;
    // 1. In.
    m_bRefreshPending = false;
    m_eRefreshState = REFRESH_IN;
    // 2. The panels come back one after another.
    for (size_t i = 0; i < m_Panels.size(); ++i)
    {
        m_Panels[i]->m_bVisible = true;
        ShopCardTweens::Add(m_pTransitions, m_ActiveTweens, m_Panels[i], 0.0f, 1.0f,
                            0.25f * static_cast<float>(i) + 0.25f, kDecalCardInSeconds, TRANSITION_BACK_OUT);
    }
    // 3. The preview to its resting size; the tick's visibility is the screen's.
    if (m_pQuibDecals != nullptr)
        m_pQuibDecals->m_bVisible = true;
    for (CBasePositionableObject* node : {m_pQuibDecals, m_pAppliedTick})
        ShopCardTweens::Add(m_pTransitions, m_ActiveTweens, node, 0.0f, m_fFullScale, 0.0f, kDecalPreviewInSeconds,
                            TRANSITION_BACK_OUT);
}

void CDecalShopItem::Process(const SGameTime& /*time*/)
{
    if (m_eRefreshState != REFRESH_OUT && m_eRefreshState != REFRESH_IN)
        return;
    // 1. Scale each node by its tween; what went out stays hidden.
    ShopCardTweens::Step(m_pTransitions, m_ActiveTweens, m_eRefreshState == REFRESH_OUT);
    if (!m_ActiveTweens.empty())
        return;
    // 2. Done arriving (and once more when asked meanwhile), or relabel and come back.
    if (m_eRefreshState == REFRESH_IN)
    {
        m_eRefreshState = REFRESH_IDLE;
        if (m_bRefreshPending)
        {
            m_bRefreshPending = false;
            RefreshOut();
        }
        return;
    }
    if (m_OnRefresh)
        m_OnRefresh(this);
    RefreshIn();
}

void CDecalShopItem::Draw(bool drawChildren)
{
    UpdateTransform(false);
    if (!m_bInView)
        return;
    CBaseScrollerItem::Draw(drawChildren);
}
