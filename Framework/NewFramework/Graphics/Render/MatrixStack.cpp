#include "Framework/NewFramework/Graphics/Render/MatrixStack.h"

CMatrixStack::CMatrixStack() : m_current(1) {}

void CMatrixStack::Push()
{
    m_saved.push_back(m_current);
}

void CMatrixStack::Pop()
{
    if (m_saved.empty())
        return;
    m_current = m_saved.back();
    m_saved.pop_back();
}
