#pragma once

#include <typeinfo>

// The key of an event type: the exact dynamic type of an event, never a base class of it.
class CEventType
{
public:
    explicit CEventType(const std::type_info& type) : m_pType(&type) {}

    const std::type_info& GetTypeInfo() const { return *m_pType; }

    bool operator==(const CEventType& other) const { return *m_pType == *other.m_pType; }
    bool operator!=(const CEventType& other) const { return !(*this == other); }
    // The order only decides the order of ManagerDestroyed notices.
    bool operator<(const CEventType& other) const { return m_pType->before(*other.m_pType); }

private:
    const std::type_info* m_pType;
};
