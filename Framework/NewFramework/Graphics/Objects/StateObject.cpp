#include "Framework/NewFramework/Graphics/Objects/StateObject.h"

#include <cstdlib>
#include <cstring>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"

namespace
{
// The kind a matrix change must carry: the camera matrix.
constexpr uint32_t kCameraMatrixState = 13;

uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

CStateObject::CSetState* MatrixState(eChangeState kind, const CMatrix& matrix)
{
    auto* state = new CStateObject::CSetState(kind, 0);
    state->m_pMatrix = std::make_unique<CMatrix>(matrix);
    return state;
}

void DeleteAll(std::vector<CStateObject::CSetState*>& states)
{
    for (CStateObject::CSetState* state : states)
        delete state;
    states.clear();
}
} // namespace

CStateObject::~CStateObject()
{
    Clear();
}

void CStateObject::AddStateBefore(eChangeState kind, unsigned value)
{
    m_before.push_back(new CSetState(kind, value));
}

void CStateObject::AddStateBeforef(eChangeState kind, float value)
{
    m_before.push_back(new CSetState(kind, FloatBits(value)));
}

void CStateObject::AddStateBeforemat(eChangeState kind, const CMatrix& matrix)
{
    m_before.push_back(MatrixState(kind, matrix));
}

void CStateObject::AddStateAfter(eChangeState kind, unsigned value)
{
    m_after.push_back(new CSetState(kind, value));
}

void CStateObject::AddStateAfterf(eChangeState kind, float value)
{
    m_after.push_back(new CSetState(kind, FloatBits(value)));
}

void CStateObject::AddStateAftermat(eChangeState kind, const CMatrix& matrix)
{
    m_after.push_back(MatrixState(kind, matrix));
}

void CStateObject::ClearBeforeStates()
{
    DeleteAll(m_before);
}

void CStateObject::ClearAfterStates()
{
    DeleteAll(m_after);
}

void CStateObject::Clear()
{
    ClearBeforeStates();
    ClearAfterStates();
}

void CStateObject::Draw(bool /*drawChildren*/)
{
    if (!m_bVisible)
        return;
    Apply(m_before);
    CBasePositionableObject::Draw(true);
    Apply(m_after);
}

void CStateObject::Apply(const std::vector<CSetState*>& states)
{
    for (CSetState* state : states)
    {
        if (state->m_pMatrix)
        {
            if (static_cast<uint32_t>(state->m_eKind) == kCameraMatrixState)
                CRenderSystem::SetCameraMatrix(*state->m_pMatrix);
            else
                LOG_ERROR("Unhandled eChangeState '%d' for state with matrix.", static_cast<int>(state->m_eKind));
        }
        else if (const SSetShaderParameter* parameter = state->m_pShaderParameter.get())
        {
            const void* source = state->GetSharedDataPtr();
            if (!source)
                continue;
            // The render side frees the copy once it has used it.
            void* buffer = std::malloc(parameter->dataSize);
            if (!buffer)
                continue;
            std::memcpy(buffer, source, parameter->dataSize);
            CRenderSystem::SetShaderParameter(static_cast<size_t>(parameter->shaderId),
                                              static_cast<size_t>(parameter->parameterHandle), buffer,
                                              parameter->dataSize, parameter->parameterType);
        }
        else
        {
            CRenderSystem::ChangeState(state->m_eKind, state->m_uValue);
        }
    }
}
