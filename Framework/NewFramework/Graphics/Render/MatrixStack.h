#pragma once

#include <vector>

#include "Framework/NewFramework/Math/Types/Matrix.h"

// A current matrix with saved copies beneath it: the render layer's camera and model matrices.
class CMatrixStack
{
public:
    CMatrixStack();
    virtual ~CMatrixStack() = default;

    // Saves a copy of the current matrix.
    void Push();
    // Makes the last saved copy current again; nothing when none is saved.
    void Pop();
    // The current matrix, writable.
    CMatrix* GetMatrix() { return &m_current; }
    const CMatrix* GetMatrix() const { return &m_current; }
    // How many copies are saved.
    size_t GetSavedCount() const { return m_saved.size(); }

private:
    std::vector<CMatrix> m_saved;
    CMatrix m_current;
};
