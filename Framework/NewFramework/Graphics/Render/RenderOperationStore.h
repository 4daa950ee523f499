#pragma once

#include <cstddef>
#include <queue>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Graphics/Render/RenderOperation.h"

// The storage under a frame's queue of render operations. A deque frees its blocks as the render
// thread pops them and the next frame allocates them again; this keeps one array, emptied when
// its last operation is popped, so a frame allocates only when it records more than any before.
// It offers what std::queue asks of its container, under the names the standard gives them.
class CRenderOperationStore
{
public:
    using value_type = SRenderOperation;
    using reference = SRenderOperation&;
    using const_reference = const SRenderOperation&;
    using size_type = size_t;

    bool empty() const { return m_uFront == m_operations.size(); }
    size_type size() const { return m_operations.size() - m_uFront; }
    reference front() { return m_operations[m_uFront]; }
    const_reference front() const { return m_operations[m_uFront]; }
    reference back() { return m_operations.back(); }
    const_reference back() const { return m_operations.back(); }

    void push_back(const SRenderOperation& operation) { m_operations.push_back(operation); }
    void push_back(SRenderOperation&& operation) { m_operations.push_back(std::move(operation)); }
    template <class... TArgs> reference emplace_back(TArgs&&... args)
    {
        return m_operations.emplace_back(std::forward<TArgs>(args)...);
    }
    // Releases the front operation's payload at once, as a deque would.
    void pop_front();

private:
    std::vector<SRenderOperation> m_operations;
    size_t m_uFront = 0; // the operations before it have been popped
};

// A frame's render operations, first recorded first drawn.
using RenderOperationQueue = std::queue<SRenderOperation, CRenderOperationStore>;
