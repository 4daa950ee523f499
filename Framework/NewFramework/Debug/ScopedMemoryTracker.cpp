#include "Framework/NewFramework/Debug/ScopedMemoryTracker.h"

#include "Framework/NewFramework/Platform/Core.h"

CScopedMemoryTracker::CScopedMemoryTracker(const char* name)
    : m_sName(name ? name : ""), m_iStartBytes(static_cast<int64_t>(CCore::GetMemoryUsage(false)))
{
}

CScopedMemoryTracker::~CScopedMemoryTracker()
{
    CCore::GetMemoryUsage(true);
}
