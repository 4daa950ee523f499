#pragma once

// The input state that screens poll once a frame: touches, keys and the wheel.
class CInput
{
public:
    CInput() = default;
    virtual ~CInput() = default;
    CInput(const CInput&) = delete;
    CInput& operator=(const CInput&) = delete;

    // Per frame, from the application object.
    void StartOfFrame();
    void EndOfFrame();
    // The cursor hook of the draw step.
    void Draw();
};
