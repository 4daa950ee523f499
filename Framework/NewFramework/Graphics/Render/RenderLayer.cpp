#include "Framework/NewFramework/Graphics/Render/RenderLayer.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Shaders/ShaderManager.h"

CRenderLayer::CRenderLayer() : m_modelViewProj(1) {}

CRenderLayer::~CRenderLayer()
{
    delete m_pShaderManager;
}

bool CRenderLayer::SetShader(const size_t& id)
{
    if (m_pCurrentShader && m_pCurrentShader->id == id)
    {
        UpdateModelViewProj(m_pCurrentShader);
        m_pShaderManager->CommitVariableChanges(m_pCurrentShader);
        return true;
    }

    SShaderInfo* shader = m_pShaderManager ? m_pShaderManager->GetShader(id) : nullptr;
    UpdateModelViewProj(shader);
    if (m_pShaderManager && m_pShaderManager->UseShader(id))
    {
        m_pCurrentShader = shader;
        return true;
    }
    LOG_ERROR("Could not find shader with id '%lu'.", static_cast<unsigned long>(id));
    return false;
}

void CRenderLayer::RefreshShader()
{
    if (!m_pCurrentShader)
        return;
    UpdateModelViewProj(m_pCurrentShader);
    m_pShaderManager->CommitVariableChanges(m_pCurrentShader);
}
