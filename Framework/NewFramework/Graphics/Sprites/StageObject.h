#pragma once

#include <cstdint>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

struct SCompoundSprite;
struct SSpriteInfo;
class CCompoundObject;
class CSpriteObject;

// One actor of a layout file: where its part starts and how it looks.
class CStageObject
{
public:
    static constexpr int32_t kSpriteActor = 1;
    static constexpr int32_t kCompoundActor = 2;

    virtual ~CStageObject() = default;
    // Whether the frame or nested definition was found.
    virtual bool IsDataValid() const = 0;
    // The actor as its own kind, else null: a compound sprite is built for every quib, and these
    // answer what a cast through the type information would at a fraction of its cost.
    virtual const CSpriteObject* AsSpriteObject() const { return nullptr; }
    virtual const CCompoundObject* AsCompoundObject() const { return nullptr; }

    int32_t type = kSpriteActor;
    uint32_t uid = 0;
    CVec2 position;
    CVec2 point; // the custom alignment offset
    CVec2 scale{1.0f, 1.0f};
    SPRITE_ALIGNMENT alignmentX = SPRITE_ALIGNMENT_CENTRE;
    SPRITE_ALIGNMENT alignmentY = SPRITE_ALIGNMENT_CENTRE;
    float angle = 0.0f;
    CRGBA colour{255, 255, 255, 255};
    bool shown = true;
};

// A sprite-sheet frame. A null frame stands in for an actor that could not be resolved, so that
// part indices keep matching timeline indices.
class CSpriteObject : public CStageObject
{
public:
    bool IsDataValid() const override { return frame != nullptr; }
    const CSpriteObject* AsSpriteObject() const override { return this; }

    const SSpriteInfo* frame = nullptr; // owned by the texture manager
};

// A nested layout.
class CCompoundObject : public CStageObject
{
public:
    CCompoundObject() { type = kCompoundActor; }
    bool IsDataValid() const override { return definition != nullptr; }
    const CCompoundObject* AsCompoundObject() const override { return this; }

    SCompoundSprite* definition = nullptr; // owned by the texture manager's cache
};
