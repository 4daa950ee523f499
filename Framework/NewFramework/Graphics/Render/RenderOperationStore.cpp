#include "Framework/NewFramework/Graphics/Render/RenderOperationStore.h"

void CRenderOperationStore::pop_front()
{
    m_operations[m_uFront] = SRenderOperation();
    ++m_uFront;
    if (m_uFront < m_operations.size())
        return;
    // Emptied: the array keeps its room for the next frame.
    m_operations.clear();
    m_uFront = 0;
}
