#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"

// A text whose glyphs are separate letter nodes, so each letter can be moved, scaled or faded on
// its own. The text is laid out as usual and then cut into one small text object per glyph,
// each centred on its glyph so it scales and turns about its middle. The object's own glyphs are
// never drawn.
class CExplodedTextObject : public CTextObject
{
public:
    // Without a font or text; both are given later.
    CExplodedTextObject() = default;
    CExplodedTextObject(const std::shared_ptr<CFont>& font, const std::string& text);
    ~CExplodedTextObject() override;

    void DeleteChildren() override;
    void Draw(bool drawChildren) override;
    void SetAlpha(float alpha) override;
    void SetColour(const CRGBA& colour, unsigned int firstGlyph) override;
    void SetColourString(const CRGBA& colour, const std::string& substring) override;
    void SetGradientColours(const CRGBA& top, const CRGBA& bottom, unsigned int firstGlyph) override;
    void RefreshVertices() override;

    // The letters in text order; they are replaced at every rebuild.
    const std::vector<CTextObject*>& GetLetters() const { return m_letters; }
    CBasePositionableObject* GetLetterContainer() const { return m_pLetterContainer; }

private:
    void DeleteLetters();

    CBasePositionableObject* m_pLetterContainer = nullptr; // a child; owns the letters as its children
    std::vector<CTextObject*> m_letters;
};
