#include "Game/Objects/UserInterface/TowerUpgradeInfoBox.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Application/GameSystemPointers.h"

namespace
{
const CVec2 c_vec2BoxMargin(18.0f, 10.0f);
constexpr float kInfoBoxSlideSeconds = 0.25f;
constexpr int kInfoBoxTransitionGroup = 0;
} // namespace

CTowerUpgradeInfoBox::CTowerUpgradeInfoBox(CGameSystemPointers* pointers, CVec2 slideDirection)
    : m_pGamePointers(pointers), m_Margin(c_vec2BoxMargin), m_SlideDirection(slideDirection)
{
    m_pTransitions = pointers != nullptr ? pointers->m_pTransitions : nullptr;
    CTextureManager* textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;

    // 1. The panel from its layout; the box takes its size.
    SCompoundSprite* layout = textures != nullptr
                                  ? textures->LoadCompound("Assets/JSON/UILayout/", "in_game_upgrade_panel.json", true)
                                  : nullptr;
    auto* panel = new CCompoundSprite(CVec2(), layout, nullptr);
    panel->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    panel->SetParent(this);
    m_pPanel = panel;
    SetWH(panel->GetWH());

    // 2. The text at the margin.
    std::shared_ptr<CFont> font = pointers != nullptr && pointers->m_pFontManager != nullptr
                                      ? pointers->m_pFontManager->GetFont("vudadure_20")
                                      : nullptr;
    m_pText = new CTextObject(m_Margin, font, "");
    m_pText->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pText->SetParent(m_pPanel);

    // 3. The tablet draws the panel and the text a little smaller.
    if (CGlobalVariables::Instance()->uiParadigm == UIParadigm_Tablet)
    {
        m_pPanel->SetScale(0.85f, 0.85f);
        m_pText->SetScale(0.9f, 0.9f);
    }

    // 4. The box's own transition, kept after it ends.
    if (m_pTransitions != nullptr)
        m_TransitionId = m_pTransitions->CreateTransition(kInfoBoxTransitionGroup, true);
}

CTowerUpgradeInfoBox::~CTowerUpgradeInfoBox()
{
    // One transition per box, given back with it.
    if (m_pTransitions != nullptr && m_TransitionId >= 0)
        m_pTransitions->DeleteTransition(m_TransitionId);
    DeleteChildren();
}

CBasePositionableObject* CTowerUpgradeInfoBox::GetPanel() const
{
    return m_pPanel;
}

void CTowerUpgradeInfoBox::SetDescriptionText(const std::string& text)
{
    // 1. The same text is already laid out.
    if (text == m_Description)
        return;
    // 2. - 4.
    m_Description = text;
    LayOut();
}

void CTowerUpgradeInfoBox::SetMargin(CVec2 margin)
{
    m_Margin = margin;
    LayOut();
}

void CTowerUpgradeInfoBox::LayOut()
{
    ++m_LayoutCount;
    // 2. Wrap where the panel's inner edge stands on screen.
    const float panelScale = m_pPanel->GetScale().x;
    const float boxScale = GetScale().x;
    const float denominator = panelScale * boxScale;
    const float width = m_pPanel->GetW() - 2.0f * m_Margin.x * panelScale;
    m_pText->SetWrap(denominator > 0.0f ? width / denominator : width, true);
    // 3. The text at the margin, laid out at once.
    m_pText->SetXY(m_Margin);
    m_pText->SetText(m_Description);
    m_pText->RefreshVertices();
    // 4. Far enough to show the whole text.
    m_SlideDistance = m_pText->GetH() + 10.0f + m_Margin.y;
}

void CTowerUpgradeInfoBox::StartSlide(float from, float to, int state)
{
    m_State = state;
    if (m_pTransitions == nullptr || m_TransitionId < 0)
    {
        // Without a transition table the slide ends at once.
        m_State = to >= 1.0f ? STATE_SHOWN : STATE_HIDDEN;
        return;
    }
    m_pTransitions->ChangeTransition(m_TransitionId, from, to, kInfoBoxSlideSeconds, TRANSITION_QUAD_IN_OUT,
                                     kInfoBoxTransitionGroup, true);
}

void CTowerUpgradeInfoBox::Show()
{
    StartSlide(0.0f, 1.0f, STATE_SHOWING);
}

void CTowerUpgradeInfoBox::Hide()
{
    StartSlide(1.0f, 0.0f, STATE_HIDING);
}

void CTowerUpgradeInfoBox::Process(const SGameTime& /*time*/)
{
    const bool sliding = m_State == STATE_SHOWING || m_State == STATE_HIDING;
    if (sliding && m_pTransitions != nullptr && m_TransitionId >= 0)
    {
        // 2. The slide has ended: the state follows where it ended; no move this frame.
        if (m_pTransitions->IsEnded(m_TransitionId))
        {
            m_State = m_pTransitions->GetCurrentValue(m_TransitionId) == 1.0f ? STATE_SHOWN : STATE_HIDDEN;
            return;
        }
        // 1. While it runs.
        m_pPanel->SetXY(m_SlideDirection * (m_SlideDistance * m_pTransitions->GetCurrentValue(m_TransitionId)));
        return;
    }
    // 3. At rest.
    m_pPanel->SetXY(m_SlideDirection * (m_SlideDistance * (m_State != STATE_HIDDEN ? 1.0f : 0.0f)));
}

void CTowerUpgradeInfoBox::Draw(bool drawChildren)
{
    UpdateTransform(false);
    CBasePositionableObject::Draw(drawChildren);
}
