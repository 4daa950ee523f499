#include "Game/Objects/UserInterface/StatCycleDisplay.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"

CStatCycleDisplay::CStatCycleDisplay(CTransitions* transitions, std::shared_ptr<CFont> font, CTextureManager* textures)
    : m_pTransitions(transitions), m_pTextures(textures), m_pFont(std::move(font))
{
}

CStatCycleDisplay::~CStatCycleDisplay()
{
    DeleteChildren();
}

void CStatCycleDisplay::SetDisplayType(int32_t type)
{
    if (type != kPlayerRowType)
    {
        LOG_ERROR("CStatCycleDisplay: no statistics for display type %d", static_cast<int>(type));
        return;
    }
    m_iDisplayType = type;
    m_bRefresh = true;
}

void CStatCycleDisplay::SetStats(const SPlayerStats& stats)
{
    m_Stats = stats;
    m_bRefresh = true;
}

void CStatCycleDisplay::SetAlphaf_r(float alpha)
{
    m_fAlpha = alpha;
    for (CTextObject* item : m_Items)
        item->SetAlpha(alpha);
}

void CStatCycleDisplay::RebuildItems()
{
    for (CTextObject* item : m_Items)
    {
        item->SetParent(nullptr);
        delete item;
    }
    m_Items.clear();
    const std::string lines[] = {
        "Wins: " + std::to_string(m_Stats.Wins),
        "Losses: " + std::to_string(m_Stats.Losses),
        "Best streak: " + std::to_string(m_Stats.BestWinStreak),
        "Battle score: " + std::to_string(m_Stats.Battlescore),
    };
    for (const std::string& line : lines)
    {
        auto* item = new CTextObject(CVec2(), m_pFont, line);
        item->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        item->SetAlpha(m_fAlpha);
        item->SetParent(this);
        m_Items.push_back(item);
    }
    if (m_uCurrent >= m_Items.size())
        m_uCurrent = 0;
    ShowCurrent();
}

void CStatCycleDisplay::ShowCurrent()
{
    for (size_t i = 0; i < m_Items.size(); ++i)
        m_Items[i]->m_bVisible = i == m_uCurrent;
}

void CStatCycleDisplay::Process(const SGameTime& time)
{
    if (m_bRefresh)
    {
        m_bRefresh = false;
        RebuildItems();
    }
    if (m_Items.empty())
        return;
    m_fTimer += time.fDeltaTime;
    while (m_fTimer >= kCycleSeconds)
    {
        m_fTimer -= kCycleSeconds;
        m_uCurrent = (m_uCurrent + 1) % m_Items.size();
    }
    ShowCurrent();
}

std::string CStatCycleDisplay::GetCurrentText() const
{
    return m_uCurrent < m_Items.size() ? m_Items[m_uCurrent]->GetText() : std::string();
}
