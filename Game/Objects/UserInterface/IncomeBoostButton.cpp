#include "Game/Objects/UserInterface/IncomeBoostButton.h"

#include <algorithm>

#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"

namespace
{
const SSpriteInfo* BoostButtonFrame(CGameSystemPointers* pointers, const char* frame)
{
    CTextureManager* textures = pointers ? pointers->m_pTextureManager : nullptr;
    return textures ? textures->GetSpriteInfoPtr("in_game_hud", frame) : nullptr;
}

// Whether the sprite shows a frame whose name contains the word.
bool ShowsFrame(CSprite& sprite, const char* word)
{
    const SSpriteInfo* info = sprite.GetSpriteInfoStruct();
    return info && info->name.find(word) != std::string::npos;
}
} // namespace

CIncomeBoostButton::CIncomeBoostButton(CInput* input, const std::string& name, CGameSystemPointers* pointers,
                                       const unsigned& boost, const unsigned& cost, const float& cooldown)
    // 1. The button, ready and affordable until the first Process says otherwise.
    : CSpriteButton(input, name, CVec2(0.0f, 0.0f), BoostButtonFrame(pointers, "income_button_yellow"), false),
      // 2. The side and the boost.
      m_pPointers(pointers), m_uBoost(boost), m_uCost(cost), m_fCooldown(cooldown)
{
    // 3. The fill; the button takes its size.
    m_pCooldownFill =
        new CSprite(CVec2(0.0f, 0.0f), BoostButtonFrame(pointers, "income_button_green_timer_fill"), false);
    m_pCooldownFill->SetParent(this);
    SetWH(m_pCooldownFill->GetWH());

    // 4. The font.
    std::shared_ptr<CFont> font =
        pointers && pointers->m_pFontManager ? pointers->m_pFontManager->GetFont("vudadure_22_black_stroke") : nullptr;

    // 5. The holder of the texts.
    m_pTextHolder = new CBasePositionableObject();
    m_pTextHolder->SetParent(this);

    // 6. The boost.
    m_pBoostText = new CTextObject(CVec2(0.0f, 0.0f), font, StringHelper::Format("+%u", boost));
    m_pBoostText->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pBoostText->SetParent(m_pTextHolder);
    m_pBoostText->RefreshVertices();

    // 7. The arrow's right edge touches the text's left edge.
    auto* arrow = new CSprite(CVec2(0.0f, 0.0f), BoostButtonFrame(pointers, "cash_bonus_arrow"), false);
    arrow->SetParent(m_pBoostText);
    const float textHalf = m_pBoostText->GetHalfSize().x * m_pBoostText->GetScale().x;
    const float arrowHalf = arrow->GetHalfSize().x * arrow->GetScale().x;
    arrow->SetXY(MATHS::roundf(-textHalf - arrowHalf), 0.0f);

    // 8. Arrow and text together centred on the button.
    m_pBoostText->SetXY(MATHS::roundf(arrowHalf), 0.0f);
    m_pBoostText->SetColour(g_UIGreenText, 0);

    // 9. The price centred on the button's bottom edge.
    m_pCostText = new CTextObject(CVec2(0.0f, GetHalfSize().y * GetScale().y), font, StringHelper::Format("$%u", cost));
    m_pCostText->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pCostText->SetParent(m_pTextHolder);
}

CIncomeBoostButton::~CIncomeBoostButton()
{
    DeleteChildren();
}

double CIncomeBoostButton::GetMoney() const
{
    const CGameProfile* profile = m_pPointers ? m_pPointers->m_pGameProfile : nullptr;
    return profile ? profile->GetMoney() : 0.0;
}

double CIncomeBoostButton::GetClock() const
{
    const CGameProfile* profile = m_pPointers ? m_pPointers->m_pGameProfile : nullptr;
    return profile ? profile->m_TimePlayed : 0.0;
}

bool CIncomeBoostButton::IsUnderMaxIncome() const
{
    const CGameProfile* profile = m_pPointers ? m_pPointers->m_pGameProfile : nullptr;
    const CGameRules* rules = m_pPointers ? m_pPointers->m_pGameRules : nullptr;
    if (!profile || !rules)
        return false;
    const float base = static_cast<float>(profile->GetBaseIncome());
    const float max = static_cast<float>(rules->GetInfo().MaxGiveCashAmount);
    // One short of the maximum still takes the smallest boost, which the income cap then trims.
    if (max - 1.0f == base && m_uBoost == 2)
        return true;
    return base + static_cast<float>(m_uBoost) <= max;
}

bool CIncomeBoostButton::IsReady() const
{
    const CGameProfile* profile = m_pPointers ? m_pPointers->m_pGameProfile : nullptr;
    if (!profile || !IsUnderMaxIncome())
        return false;
    return GetClock() - profile->GetIncomeChangeUseTime(m_uBoost) >= static_cast<double>(m_fCooldown);
}

void CIncomeBoostButton::Use()
{
    if (CGameProfile* profile = m_pPointers ? m_pPointers->m_pGameProfile : nullptr)
        profile->m_IncomeChangeUseTimes[m_uBoost] = profile->m_TimePlayed;
}

float CIncomeBoostButton::GetCooldownProgress() const
{
    const CGameProfile* profile = m_pPointers ? m_pPointers->m_pGameProfile : nullptr;
    if (!profile || m_fCooldown <= 0.0f)
        return 1.0f;
    const float passed = static_cast<float>(GetClock() - profile->GetIncomeChangeUseTime(m_uBoost));
    return std::clamp(passed / m_fCooldown, 0.0f, 1.0f);
}

void CIncomeBoostButton::Process(const SGameTime& time)
{
    CSpriteButton::Process(time);
    const bool ready = IsReady();
    const double money = GetMoney();

    // 1. to 3. The frames change only with the state.
    if (ready && money >= m_uCost)
    {
        if (!ShowsFrame(*this, "_yellow"))
        {
            SetTexture(BoostButtonFrame(m_pPointers, "income_button_yellow"), false);
            m_pCooldownFill->SetTexture(BoostButtonFrame(m_pPointers, "income_button_green_timer_fill"), false);
        }
    }
    else if (ready)
    {
        if (!ShowsFrame(*this, "_red"))
        {
            SetTexture(BoostButtonFrame(m_pPointers, "income_button_red"), false);
            m_pCooldownFill->SetTexture(BoostButtonFrame(m_pPointers, "income_button_green_timer_fill"), false);
        }
    }
    else if (!ShowsFrame(*this, "_greyed"))
    {
        SetTexture(BoostButtonFrame(m_pPointers, "income_button_greyed"), false);
        m_pCooldownFill->SetTexture(BoostButtonFrame(m_pPointers, "income_button_red_timer_fill"), false);
    }

    // 4. The price is red whenever the money is short.
    m_pCostText->SetColour(static_cast<double>(m_uCost) > money ? g_UIRedText : g_UIWhiteText, 0);
}

void CIncomeBoostButton::Draw(bool drawChildren)
{
    // 1. The button alone.
    m_pCooldownFill->m_bVisible = false;
    m_pTextHolder->m_bVisible = false;
    CSpriteButton::Draw(drawChildren);
    if (!m_bVisible)
        return;

    // 2. to 5. The fill, revealed from its bottom edge as the cooldown passes.
    m_pCooldownFill->m_bVisible = IsUnderMaxIncome();
    if (m_pCooldownFill->m_bVisible)
    {
        const float progress = GetCooldownProgress();
        const CVec2 position = GetXYConcat();
        const float x = MATHS::roundf(position.x);
        const float y = MATHS::roundf(position.y);
        const float w = m_pCooldownFill->GetSize().x * m_pCooldownFill->GetScale().x;
        const float h = m_pCooldownFill->GetSize().y * m_pCooldownFill->GetScale().y;
        const float bottom = MATHS::roundf(y + h / 2.0f);
        CRenderSystem::BeginScissor(x - w / 2.0f, bottom - h * progress, w, h * progress);
        m_pCooldownFill->Draw(true);
        CRenderSystem::EndScissor();
    }

    // 6. The texts over the fill.
    m_pTextHolder->m_bVisible = true;
    m_pTextHolder->Draw(drawChildren);
}
