#include "Framework/NewFramework/Graphics/Objects/RenderableTextureObject.h"

#include "Framework/NewFramework/Utilities/StringHelper.h"

CRenderableTextureObject::CRenderableTextureObject() : m_uShaderId(DefaultShaderId())
{
    m_eBaseObjectType = BASE_OBJECT_TEXTURED;
}

size_t CRenderableTextureObject::DefaultShaderId()
{
    static const size_t id = StringHelper::CalculateFNV("default");
    return id;
}
