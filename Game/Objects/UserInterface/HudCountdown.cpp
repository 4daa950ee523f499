#include "Game/Objects/UserInterface/HudCountdown.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace NHud
{
void ShowCountdown(CTextObject* text, float*& countdown)
{
    if (text == nullptr)
        return;
    text->m_bVisible = countdown != nullptr;
    if (countdown == nullptr)
        return;
    text->SetText(StringHelper::Format("%d", static_cast<int>(std::ceil(std::max(0.0f, *countdown)))));
    if (*countdown < 0.0f)
        countdown = nullptr;
}
} // namespace NHud
