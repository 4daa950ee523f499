#include "Game/Screens/Generic/Menu/Tournaments/Open/OpenPlayerListItem.h"

#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/UIHelpers.h"

COpenPlayerListItem::COpenPlayerListItem(CVec2 size, const CRGBA& rowColour0, const CRGBA& rowColour1,
                                         const CRGBA& localColour, const CRGBA& removedBarColour,
                                         const CRGBA& removedTextColour, const std::shared_ptr<CFont>& font)
    : CUIListItem(size), m_RowColour0(rowColour0), m_RowColour1(rowColour1), m_LocalColour(localColour),
      m_RemovedBarColour(removedBarColour), m_RemovedTextColour(removedTextColour)
{
    m_pBackground = AddChild(std::make_unique<CColouredQuad>(CVec2(0.0f, 0.0f), size));
    m_pBackground->SetColour(CRGBA(60, 85, 130, 255), 4);
    m_pNameText = AddChild(std::make_unique<CTextObject>(CVec2(3.0f - size.x / 2.0f, 0.0f), font, ""));
    m_pNameText->SetScale(0.85f, 0.85f);
    m_pNameText->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    SetPlayerName("");
    RefreshColours();
}

COpenPlayerListItem::~COpenPlayerListItem()
{
    // A row that never joined a list still owns its bar and text.
    DeleteChildren();
}

void COpenPlayerListItem::SetPlayer(const std::string& playerId, const std::string& text, bool isLocal)
{
    m_sPlayerId = playerId;
    m_bLocal = isLocal;
    SetPlayerName(text);
    RefreshColours();
}

void COpenPlayerListItem::SetPlayerName(const std::string& text)
{
    if (text == m_pNameText->GetText())
        return;
    UIHelpers::FitTextWithEllipsis(m_pNameText, text, m_pBackground->GetWH().x - 3.0f);
}

void COpenPlayerListItem::RefreshColours()
{
    if (m_bRemoved)
    {
        m_pBackground->SetColour(m_RemovedBarColour, 4);
        m_pNameText->SetColour(m_RemovedTextColour, 0);
        return;
    }
    m_pBackground->SetColour(GetIndex() % 2 != 0 ? m_RowColour1 : m_RowColour0, 4);
    m_pNameText->SetColour(m_bLocal ? m_LocalColour : CRGBA(255, 255, 255, 255), 0);
}

void COpenPlayerListItem::Process(const SGameTime& /*time*/) {}
