#pragma once

#include <cstdint>
#include <string>

class CBaseFileIO;
class CTextureManager;

// A compound-sprite definition: the parts and timelines of one layout file, which the stage
// loader fills and the texture manager keeps by key. The layout's own fields arrive with the
// scene objects that read and draw them.
struct SCompoundSprite
{
    std::string name;     // the registry key
    std::string folder;   // the folder of the layout file
    int32_t nLookups = 0; // raised by every successful lookup
};

// Reads a layout file into a compound-sprite definition. Holds no state.
class CStageLoader
{
public:
    CStageLoader() = default;
    ~CStageLoader() = default;

    // Reads folder + file through the "Asset" policy and parses it as JSON; true once the text
    // parsed, whatever its content. A missing or unreadable file is logged; text that does not
    // parse gives false without a message. The keep flag is not consulted.
    bool Load(CTextureManager* textures, CBaseFileIO* fileIO, const std::string& folder, const std::string& file,
              SCompoundSprite& compound, bool keep);
};
