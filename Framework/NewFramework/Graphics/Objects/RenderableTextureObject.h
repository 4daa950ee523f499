#pragma once

#include <cstddef>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CTexture;

// A textured drawable: the render manager draws it with its texture and shader. So far only what
// the render manager reads.
class CRenderableTextureObject : public CBasePositionableObject
{
public:
    CRenderableTextureObject();

    void SetTexture(CTexture* texture) { m_pTexture = texture; }
    // The shader id: the 32-bit FNV-1a hash of the shader's name.
    void SetShader(unsigned long shaderId) { m_uShaderId = shaderId; }
    CTexture* GetTexture() const { return m_pTexture; }
    size_t GetShader() const { return m_uShaderId; }

    // The id of the "default" shader, which every textured object starts with.
    static size_t DefaultShaderId();

protected:
    CTexture* m_pTexture = nullptr; // not owned
    size_t m_uShaderId;
};
