#pragma once

// The render states that a state-change operation sets.
enum eChangeState : unsigned int
{
    CHANGE_STATE_DEPTH_TEST = 1,
    CHANGE_STATE_DEPTH_FUNC = 2,
    CHANGE_STATE_CULL_ENABLED = 3,
    CHANGE_STATE_CULL_FACE = 4,
    CHANGE_STATE_BLEND_ENABLED = 5,
    CHANGE_STATE_BLEND_FUNC = 6,
    CHANGE_STATE_BLEND_EQUATION = 7,
    CHANGE_STATE_COLOUR_MASK = 8,
    CHANGE_STATE_DEPTH_WRITE = 9,
    CHANGE_STATE_POLYGON_OFFSET = 10
};

// The render operations that the main thread records for the render thread.
class CRenderSystem
{
public:
    CRenderSystem() = delete;

    static void ChangeState(eChangeState state, unsigned int value);
};
