#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Fonts/FontImporter.h"

class CTexture;
class CTextureManager;

// Imports the XML form of bitmap font descriptions (".fnt", the AngelCode layout plus an "sdf"
// flag of our own) and registers their page textures with the texture manager.
class CXmlFontImporter : public IFontImporter
{
public:
    // One page while a file is read; only its texture outlives the import.
    struct SPage
    {
        int iId = 0;
        std::string sFile; // the page image's base name
        CTexture* pTexture = nullptr;
        float fScaleW = 1.0f; // page size in pixels, for texture coordinates
        float fScaleH = 1.0f;
    };

    explicit CXmlFontImporter(CTextureManager* textureManager);

    // True when ".fnt" occurs anywhere in the path.
    bool CanImport(const std::string& path) const override;
    std::shared_ptr<const SFontDefinition> Import(IFile* file, bool greyscale) override;

private:
    CTextureManager* m_pTextureManager; // not owned
};
