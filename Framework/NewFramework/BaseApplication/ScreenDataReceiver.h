#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"

class CBaseScreen;

// A screen that takes one kind of data derives from this beside its screen base. An opener that
// knows the data's kind loads the screen with CBaseScreen::LoadWithData, which checks once that the
// screen takes that kind and hands the typed record on, so the screen's Init reads it with
// ReceivedData and casts nothing. A record handed untyped (by an opener that knows only the
// screen's name) is checked here instead, the one place: another kind is logged and refused.
// The kind may be only declared where the screen's class names it.
template <typename TData> class CScreenDataReceiver
{
protected:
    CScreenDataReceiver() = default;
    ~CScreenDataReceiver() = default;

    // The record Init was given, typed: as LoadWithData handed it, else the untyped record when it
    // is a TData. Null without a record, and for a record of another kind (logged). Valid during
    // Init only: the opener keeps the record, the screen copies what it keeps.
    TData* ReceivedData(IScreenData* data) const
    {
        static_assert(std::is_base_of_v<IScreenData, TData>, "a screen's data derives from IScreenData");
        if (data == nullptr)
            return nullptr;
        if (m_pHanded != nullptr && static_cast<IScreenData*>(m_pHanded) == data)
            return m_pHanded;
        if (auto* typed = dynamic_cast<TData*>(data))
            return typed;
        LogScreenDataRefused(typeid(*data), typeid(TData));
        return nullptr;
    }

private:
    friend class CBaseScreen;

    // Logs "Screen data of kind <handed> refused by a screen that takes <taken>".
    static void LogScreenDataRefused(const std::type_info& handed, const std::type_info& taken);

    TData* m_pHanded = nullptr; // set by LoadWithData for the length of the Init it calls
};

// The readable name of a type, for the screen data's log lines.
std::string ScreenDataKindName(const std::type_info& kind);
// Logs one refusal of a record; the receiver's and LoadWithData's lines share it.
void LogScreenDataRefusal(const std::string& what);

template <typename TData>
void CScreenDataReceiver<TData>::LogScreenDataRefused(const std::type_info& handed, const std::type_info& taken)
{
    LogScreenDataRefusal("Screen data of kind " + ScreenDataKindName(handed) + " refused by a screen that takes " +
                         ScreenDataKindName(taken));
}
