#pragma once

class CTextObject;

namespace NHud
{
// Shows the whole seconds left of a countdown that its sender counts down, hiding the text when
// there is none; once the count passes zero the HUD lets go of it (countdown becomes null).
void ShowCountdown(CTextObject* text, float*& countdown);
} // namespace NHud
