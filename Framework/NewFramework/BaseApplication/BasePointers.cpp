#include "Framework/NewFramework/BaseApplication/BasePointers.h"

void IBasePointers::CopyFrom(const IBasePointers& other)
{
    *this = other;
}

void IBasePointers::CopyTo(IBasePointers& other) const
{
    other.CopyFrom(*this);
}
