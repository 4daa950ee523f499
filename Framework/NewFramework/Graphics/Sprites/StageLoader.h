#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

namespace Json
{
class Value;
}

class CAnimationSystem;
class CBaseFileIO;
class CStageObject;
class CTexture;
class CTextureManager;
struct SAnimEvent;
struct SCustomVariable;
struct SKeyframe;

// A compound-sprite definition: the parts and timelines of one layout file, which the stage
// loader fills and the texture manager keeps by key. It owns everything the animation prototype
// and its copies point to.
struct SCompoundSprite
{
    SCompoundSprite();
    ~SCompoundSprite();
    SCompoundSprite(const SCompoundSprite&) = delete;
    SCompoundSprite& operator=(const SCompoundSprite&) = delete;

    std::vector<CStageObject*> actors;      // owned, in file order
    CAnimationSystem* pAnimation = nullptr; // owned prototype
    CTexture* pTexture = nullptr;           // not owned
    std::string name;                       // the registry key
    std::string folder;                     // the folder of the layout file, ending in a slash
    CVec2 customOffset;                     // from the root "Point"
    SPRITE_ALIGNMENT alignmentX = SPRITE_ALIGNMENT_CENTRE;
    SPRITE_ALIGNMENT alignmentY = SPRITE_ALIGNMENT_CENTRE;
    int32_t nLookups = 0; // raised by every successful lookup

    // Storage of what the prototype points to.
    std::vector<std::unique_ptr<SKeyframe>> keyframeStore;
    std::vector<std::unique_ptr<std::vector<SKeyframe*>>> timelineStore;
    std::vector<std::unique_ptr<SAnimEvent>> eventStore;
    std::vector<std::unique_ptr<SCustomVariable>> variableStore;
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
    // Version 1 adds colours and the actor/timeline count check.
    void LoadVersion0(CTextureManager* textures, const Json::Value& root, const std::string& folder,
                      SCompoundSprite& compound);
    void LoadVersion1(CTextureManager* textures, const Json::Value& root, const std::string& folder,
                      SCompoundSprite& compound);

private:
    void LoadVersion(CTextureManager* textures, const Json::Value& root, const std::string& folder,
                     SCompoundSprite& compound, uint32_t version);
    // The steps of LoadVersion, in order.
    static void StartPrototype(const Json::Value& root, SCompoundSprite& compound);
    static std::map<std::string, std::string> ReadFrameTextures(const Json::Value& root);
    static void ReadActors(CTextureManager* textures, const Json::Value& root, const std::string& folder,
                           const std::map<std::string, std::string>& frameTextures, SCompoundSprite& compound,
                           uint32_t version);
    // The number of timelines read.
    static size_t ReadTimelines(const Json::Value& root, SCompoundSprite& compound, uint32_t version);
    static void ReadEvents(const Json::Value& root, SCompoundSprite& compound);
    static void ReadCustomVariables(const Json::Value& root, SCompoundSprite& compound);
    static void ReadRootAlignment(const Json::Value& root, SCompoundSprite& compound);
};
