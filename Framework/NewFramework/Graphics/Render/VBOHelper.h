#pragma once

#include <cstddef>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CTexture;

// Static geometry drawn from buffer objects. So far only what the render manager reads: the
// texture, the shader and the pending shader parameters.
class CVBOHelper : public CBasePositionableObject
{
public:
    CVBOHelper();

    // Sends the shader parameters that SetShader left pending.
    void SetupShaderParameters() { m_bShaderParamsPending = false; }

    CTexture* m_pTexture = nullptr; // not owned
    bool m_bShaderParamsPending = false;
    size_t m_uShaderId;
};
