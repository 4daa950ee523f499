#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderTypes.h"
#include "Framework/NewFramework/Math/Types/Matrix.h"

// A shader parameter that a state object sends when it is drawn.
struct SSetShaderParameter
{
    uint64_t shaderId = 0;
    std::string name; // left empty: the handle names the parameter
    uint64_t parameterHandle = 0;
    void* data = nullptr;
    uint32_t dataSize = 0;
    uint32_t parameterType = 0; // passed through to the render side
};

// A node that records render-state changes before and after drawing its subtree. The changes go
// into the render stream in draw order, so the after list is what restores a state.
class CStateObject : public CBasePositionableObject
{
public:
    // One change: a state kind with a value, a camera matrix, or a shader parameter.
    class CSetState
    {
    public:
        CSetState(eChangeState kind, uint32_t value) : m_eKind(kind), m_uValue(value) {}
        virtual ~CSetState() = default;
        CSetState(const CSetState&) = delete;
        CSetState& operator=(const CSetState&) = delete;

        // Where a shader parameter's current value lives; null for a plain change.
        virtual void* GetSharedDataPtr() { return nullptr; }

        eChangeState m_eKind;
        uint32_t m_uValue; // an unsigned value or a float's bits
        std::unique_ptr<CMatrix> m_pMatrix;
        std::unique_ptr<SSetShaderParameter> m_pShaderParameter;
    };

    // A shader parameter whose value the holder of the shared pointer may change between frames.
    template <class T> class CSetStateSpecific : public CSetState
    {
    public:
        explicit CSetStateSpecific(std::shared_ptr<T> value) : CSetState(eChangeState{}, 0), m_pValue(std::move(value))
        {
        }
        void* GetSharedDataPtr() override { return m_pValue.get(); }

    private:
        std::shared_ptr<T> m_pValue;
    };

    CStateObject() = default;
    ~CStateObject() override;

    void AddStateBefore(eChangeState kind, unsigned value);
    void AddStateBeforef(eChangeState kind, float value);
    void AddStateBeforemat(eChangeState kind, const CMatrix& matrix);
    void AddStateAfter(eChangeState kind, unsigned value);
    void AddStateAfterf(eChangeState kind, float value);
    void AddStateAftermat(eChangeState kind, const CMatrix& matrix);

    template <class T>
    std::shared_ptr<T> AddStateShaderParamaterBefore(uint64_t shaderId, uint64_t parameterHandle, T value,
                                                     uint32_t parameterType);

    void ClearBeforeStates();
    void ClearAfterStates();
    void Clear();

    // Applies the before list, draws as a node with children, then applies the after list.
    void Draw(bool drawChildren) override;

    const std::vector<CSetState*>& GetBeforeStates() const { return m_before; }
    const std::vector<CSetState*>& GetAfterStates() const { return m_after; }

private:
    static void Apply(const std::vector<CSetState*>& states);

    std::vector<CSetState*> m_before; // owned
    std::vector<CSetState*> m_after;  // owned
};

template <class T>
std::shared_ptr<T> CStateObject::AddStateShaderParamaterBefore(uint64_t shaderId, uint64_t parameterHandle, T value,
                                                               uint32_t parameterType)
{
    auto shared = std::make_shared<T>(value);
    auto* state = new CSetStateSpecific<T>(shared);
    state->m_pShaderParameter = std::make_unique<SSetShaderParameter>();
    state->m_pShaderParameter->shaderId = shaderId;
    state->m_pShaderParameter->parameterHandle = parameterHandle;
    state->m_pShaderParameter->dataSize = static_cast<uint32_t>(sizeof(T));
    state->m_pShaderParameter->parameterType = parameterType;
    m_before.push_back(state);
    return shared;
}
