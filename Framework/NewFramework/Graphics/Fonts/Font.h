#pragma once

// A bitmap font, shared between the font manager and the text objects that use it. So far it
// holds nothing: the engine only hands it on to text objects.
class CFont
{
public:
    CFont() = default;
    virtual ~CFont() = default;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;
};
