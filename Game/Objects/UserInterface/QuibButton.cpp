#include "Game/Objects/UserInterface/QuibButton.h"

#include <utility>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/UserInterface/QuibButtonTexts.h"

namespace
{
const SSpriteInfo* QuibButtonFrame(CTextureManager* textures, const char* name)
{
    return textures != nullptr ? textures->GetSpriteInfoPtr("in_game_hud", name) : nullptr;
}

// Shows or hides a part that may be missing.
void ShowPart(CBasePositionableObject* part, bool visible)
{
    if (part != nullptr)
        part->m_bVisible = visible;
}

void DrawPart(CBasePositionableObject* part)
{
    if (part != nullptr && part->m_bVisible)
        part->Draw(true);
}
} // namespace

CQuibButton::CQuibButton(CInput* input, const std::string& name, CTextureManager* textures, SQuibSetInfo* set,
                         CQuibFactory* quibs, std::shared_ptr<CFont> textFont, std::shared_ptr<CFont> costFont)
    : CSpriteButton(input, name, CVec2(0.0f, 0.0f), QuibButtonFrame(textures, "tower_thumbs_box"), false), m_pSet(set)
{
    const uint32_t quibType = set != nullptr ? set->QuibType : 0;
    const float buttonHeight = GetH() * GetScale().y;

    // 2. The quib, shrunk to fit the box when it is taller than 1.1 boxes, and centred.
    const std::string quibName =
        quibs != nullptr ? quibs->FlagToString(CQuibFactory::eCategory_QuibType, quibType) : std::string();
    m_pQuib = quibs != nullptr && !quibName.empty() ? quibs->Construct(quibName + ".quib") : nullptr;
    if (m_pQuib == nullptr)
        LOG_ERROR("CQuibButton: no quib of type %u to show", quibType);
    if (m_pQuib != nullptr)
    {
        m_pQuib->SetParent(this);
        m_pQuib->SetScale(1.0f, 1.0f);
        m_pQuib->m_bVisible = false;
        const float minY = m_pQuib->GetLocalMinXY().y;
        const float maxY = m_pQuib->GetLocalMaxXY().y;
        const float scale = FitQuibScale(maxY - minY, buttonHeight);
        if (scale != 1.0f)
        {
            m_pQuib->SetScale(scale, scale);
            m_pQuib->SetY(-0.5f * scale * (minY + maxY));
        }
    }

    // 3. The padlock, shown: a new button is locked.
    m_pPadlock = new CSprite(CVec2(0.0f, 0.0f), QuibButtonFrame(textures, "quib_padlock"), false);
    m_pPadlock->SetParent(this);

    // 4. The count, grey, in the upper left corner: our quibs are small beside the digits, which
    // laid over them would hide them.
    const CVec2 corner(-GetHalfSize().x * GetScale().x + kCountInset, -GetHalfSize().y * GetScale().y + kCountInset);
    m_pCountText = new CTextObject(CVec2(MATHS::roundf(corner.x), MATHS::roundf(corner.y)), textFont,
                                   StringHelper::Format("%u", set != nullptr ? set->Quantity : 0u));
    m_pCountText->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pCountText->SetScale(kCountScale, kCountScale);
    m_pCountText->SetColour(CRGBA(100, 100, 100, 200), 0);
    m_pCountText->m_bVisible = false;
    m_pCountText->SetParent(this);

    // 5. The cost in the lower right corner.
    m_pCostText = new CTextObject(CVec2(0.0f, 0.0f), costFont, "?");
    UpdateCost(set != nullptr ? set->Cost : 0.0f);
    m_pCostText->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    m_pCostText->RefreshVertices();
    const float costX = GetHalfSize().x * GetScale().x;
    const float costY = GetHalfSize().y * GetScale().y - m_pCostText->GetHalfSize().y * m_pCostText->GetScale().y;
    m_pCostText->SetXY(MATHS::roundf(costX), MATHS::roundf(costY));
    m_pCostText->m_bVisible = false;
    m_pCostText->SetParent(this);

    // 6. The income change where the cost is, for the income view.
    const float income = set != nullptr ? set->IncomeChange : 0.0f;
    m_pIncomeText = new CTextObject(m_pCostText->GetXY(), costFont, quib_button_texts::FormatIncomeChange(income));
    m_pIncomeText->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    m_pIncomeText->SetColour(income >= 0.0f ? g_UIGreenText : g_UIRedText, 0);
    m_pIncomeText->m_bVisible = false;
    m_pIncomeText->SetParent(this);

    // 7. The set's own unlock round until the screen computes the real one.
    m_pUnlockRoundText = new CTextObject(CVec2(0.0f, 5.0f), std::move(textFont),
                                         StringHelper::Format("%u", set != nullptr ? set->UnlockRound : 0u));
    m_pUnlockRoundText->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pUnlockRoundText->SetParent(this);

    // 8. Up to "Ceramic" a held button sends again and again.
    m_bRepeatable = quib_button_texts::IsRepeatable(quibType);
}

float CQuibButton::FitQuibScale(float quibHeight, float boxHeight)
{
    return quibHeight > 1.1f * boxHeight && quibHeight > 0.0f ? 1.1f * boxHeight / quibHeight : 1.0f;
}

CQuibButton::~CQuibButton()
{
    DeleteChildren();
}

void CQuibButton::Lock()
{
    ShowPart(m_pCostText, false);
    ShowPart(m_pCountText, false);
    ShowPart(m_pIncomeText, false);
    ShowPart(m_pQuib, false);
    ShowPart(m_pPadlock, true);
    ShowPart(m_pUnlockRoundText, true);
}

void CQuibButton::Unlock()
{
    ShowPart(m_pCostText, true);
    ShowPart(m_pCountText, true);
    ShowPart(m_pQuib, true);
    ShowPart(m_pIncomeText, false);
    ShowPart(m_pPadlock, false);
    ShowPart(m_pUnlockRoundText, false);
}

void CQuibButton::HideCostAndCount()
{
    ShowPart(m_pCountText, false);
    ShowPart(m_pCostText, false);
}

void CQuibButton::UpdateCost(float cost)
{
    m_pCostText->SetText(quib_button_texts::FormatCost(cost));
    // Our font is wider than the box was drawn for: a price that would run past the box's left
    // edge is shrunk until it fits.
    m_pCostText->RefreshVertices();
    const float boxWidth = GetW() * GetScale().x;
    m_pCostText->SetScale(FitCostScale(m_pCostText->GetW(), boxWidth), 1.0f);
}

float CQuibButton::FitCostScale(float textWidth, float boxWidth)
{
    const float room = boxWidth - 2.0f * kCostMargin;
    if (textWidth <= room || textWidth <= 0.0f || room <= 0.0f)
        return 1.0f;
    return room / textWidth;
}

void CQuibButton::UpdateIncomeChange(float change)
{
    m_pIncomeText->SetText(quib_button_texts::FormatIncomeChange(change));
}

void CQuibButton::UpdateUnlockRound(uint32_t round)
{
    m_pUnlockRoundText->SetText(StringHelper::Format("%u", round));
}

void CQuibButton::Draw(bool /*drawChildren*/)
{
    CSpriteButton::Draw(false);
    if (!m_bVisible)
        return;
    DrawPart(m_pQuib);
    DrawPart(m_pPadlock);
    DrawPart(m_pCountText);
    DrawPart(m_pCostText);
    DrawPart(m_pIncomeText);
    DrawPart(m_pUnlockRoundText);
}

void CQuibButton::Process_r(const SGameTime& time)
{
    Process(time);
}
