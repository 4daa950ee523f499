#include "Framework/NewFramework/IO/Input.h"

void CInput::StartOfFrame() {}

void CInput::EndOfFrame() {}

void CInput::Draw() {}
