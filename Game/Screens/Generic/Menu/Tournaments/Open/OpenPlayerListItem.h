#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"

class CColouredQuad;
class CFont;
class CTextObject;

// One player row of the open staging page: a bar coloured by the row's parity with the player's
// number and name, shortened with "..." to fit; the local player's text in the theme's colour and
// a removed player's row grey.
class COpenPlayerListItem : public CUIListItem
{
public:
    COpenPlayerListItem(CVec2 size, const CRGBA& rowColour0, const CRGBA& rowColour1, const CRGBA& localColour,
                        const CRGBA& removedBarColour, const CRGBA& removedTextColour,
                        const std::shared_ptr<CFont>& font);
    ~COpenPlayerListItem() override;

    // An empty id and text make an empty row.
    void SetPlayer(const std::string& playerId, const std::string& text, bool isLocal);
    void SetPlayerName(const std::string& text);
    void RefreshColours();
    void Process(const SGameTime& time) override;

    bool m_bRemoved = false;

    const std::string& GetPlayerId() const { return m_sPlayerId; }
    bool IsLocal() const { return m_bLocal; }
    CColouredQuad* GetBackground() const { return m_pBackground; }
    CTextObject* GetNameText() const { return m_pNameText; }

private:
    CColouredQuad* m_pBackground = nullptr;
    std::string m_sPlayerId;
    CTextObject* m_pNameText = nullptr;
    bool m_bLocal = false;
    CRGBA m_RowColour0;
    CRGBA m_RowColour1;
    CRGBA m_LocalColour;
    CRGBA m_RemovedBarColour;
    CRGBA m_RemovedTextColour;
};
