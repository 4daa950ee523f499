#include "Game/Screens/Generic/Menu/Tournaments/Open/HallOfFameListItem.h"

#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/UIHelpers.h"

namespace
{
CTextObject* RowText(const std::shared_ptr<CFont>& font, float x, CBasePositionableObject* parent)
{
    auto* text = parent->AddChild(std::make_unique<CTextObject>(CVec2(x, 0.0f), font, ""));
    text->SetScale(0.9f, 0.9f);
    text->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    return text;
}
} // namespace

CHallOfFameListItem::CHallOfFameListItem(CVec2 size, const CHallOfFameEntryData& entry, CGameSystemPointers* pointers,
                                         IButtonDelegate* delegate)
    : CUIListItem(size), m_Entry(entry)
{
    const float left = -size.x / 2.0f;
    std::shared_ptr<CFont> font = pointers != nullptr && pointers->m_pFontManager != nullptr
                                      ? pointers->m_pFontManager->GetFont("vudadure_22_black_stroke")
                                      : nullptr;
    // 1. The season's colour; a malformed one is logged and white.
    m_pBackground = AddChild(std::make_unique<CColouredQuad>(CVec2(0.0f, 0.0f), size));
    m_pBackground->SetColour(CRGBA(entry.seasonThemeRGB), 4);
    // 2. The season's icon.
    if (pointers != nullptr && pointers->m_pTextureManager != nullptr)
    {
        SCompoundSprite* layout = pointers->m_pTextureManager->LoadCompound(
            "Assets/JSON/UILayout/BR Open/",
            StringHelper::Format("br_open_icon_%s.json", entry.seasonThemeName.c_str()), true);
        m_pIcon =
            AddChild(std::make_unique<CCompoundSprite>(CVec2(left + 17.0f, 0.0f), layout, pointers->m_pEventManager));
        const float h = m_pIcon->GetH();
        if (h > 0.0f)
            m_pIcon->SetScale((size.y - 1.0f) / h, (size.y - 1.0f) / h);
    }
    // 3. The open.
    m_pTournament = RowText(font, left + 42.0f, this);
    UIHelpers::FitTextWithEllipsis(m_pTournament, entry.seasonDisplayName + ", " + entry.openDisplayName,
                                   130.0f / 0.9f);
    // 4. The winner.
    CInput* input = pointers != nullptr ? pointers->m_pInput : nullptr;
    m_pWinnerButton = AddChild(std::make_unique<CColouredButton>(
        input, "profile_" + entry.winnerId, CVec2(left + 172.0f + 72.5f, 0.0f), CVec2(145.0f, size.y), false));
    m_pWinner = RowText(font, left + 182.0f, this);
    UIHelpers::FitTextWithEllipsis(m_pWinner, entry.winnerName, 135.0f / 0.9f);
    // 5. The runner-up, "N/A" greyed when there is none.
    const float runnerWidth = size.x - 327.0f;
    m_pRunnerUpButton = AddChild(std::make_unique<CColouredButton>(input, "profile_" + entry.runnerUpId,
                                                                   CVec2(left + 317.0f + runnerWidth / 2.0f, 0.0f),
                                                                   CVec2(runnerWidth, size.y), false));
    m_pRunnerUp = RowText(font, left + 327.0f, this);
    if (entry.runnerUpName.empty())
    {
        m_pRunnerUp->SetText("N/A");
        m_pRunnerUp->SetColourMultiply(CVec4(0.5f, 0.5f, 0.5f, 1.0f));
    }
    else
        UIHelpers::FitTextWithEllipsis(m_pRunnerUp, entry.runnerUpName, (size.x - 337.0f) / 0.9f);
    if (delegate != nullptr)
    {
        for (CColouredButton* button : {m_pWinnerButton, m_pRunnerUpButton})
            button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, delegate});
    }
}

CHallOfFameListItem::~CHallOfFameListItem()
{
    // A row that never joined a list still owns its nodes.
    DeleteChildren();
}

float CHallOfFameListItem::FadeAlpha(float y, float height)
{
    if (y <= -10.0f || y >= height + 10.0f)
        return 0.0f;
    if (y < 10.0f)
        return 1.0f - (10.0f - y) / 20.0f;
    if (y > height - 10.0f)
        return 1.0f - (y - (height - 10.0f)) / 20.0f;
    return 1.0f;
}

void CHallOfFameListItem::Process(const SGameTime& time)
{
    CUIListItem::Process(time);
    CUIList* list = GetList();
    if (list == nullptr || !IsInListArea())
        return;
    const float alpha = FadeAlpha(GetY(), list->GetWH().y);
    m_pBackground->SetAlphaf(alpha, 4);
    if (m_pIcon != nullptr)
        m_pIcon->SetAlphaf_r(alpha, SPRITE_CORNER_ALL);
    for (CTextObject* text : {m_pTournament, m_pWinner, m_pRunnerUp})
        text->SetAlpha(alpha);
}
