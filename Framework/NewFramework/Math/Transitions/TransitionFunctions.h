#pragma once

#include <array>
#include <cstdint>
#include <string>

// The easing curves. The value indexes both the name table and the function table, and layouts
// and definitions store the names, so neither the order nor the names may change.
enum TRANSITION_TYPE : int32_t
{
    TRANSITION_UNKNOWN = -1,
    TRANSITION_LINEAR = 0,
    TRANSITION_QUAD_OUT = 1,
    TRANSITION_QUAD_IN = 2,
    TRANSITION_QUAD_IN_OUT = 3,
    TRANSITION_QUAD_OUT_IN = 4,
    TRANSITION_BACK_IN = 5,
    TRANSITION_BACK_OUT = 6,
    TRANSITION_BACK_IN_OUT = 7,
    TRANSITION_BACK_OUT_IN = 8,
    TRANSITION_BOUNCE_IN = 9,
    TRANSITION_BOUNCE_OUT = 10,
    TRANSITION_BOUNCE_IN_OUT = 11,
    TRANSITION_BOUNCE_OUT_IN = 12,
    TRANSITION_ELASTIC_IN = 13,
    TRANSITION_ELASTIC_OUT = 14,
    TRANSITION_ELASTIC_IN_OUT = 15,
    TRANSITION_ELASTIC_OUT_IN = 16,
    TRANSITION_BACK_AND_FORTH = 17,
    TRANSITION_TYPE_COUNT = 18
};

// An easing curve: t the time spent in the segment, b the start value, c the change (end - start),
// d the segment's length. A segment of no length (d <= 0) gives the curve's value at its end.
using TransitionFunction = float (*)(float t, float b, float c, float d);

// The curve names, indexed by TRANSITION_TYPE.
extern const std::array<const char*, TRANSITION_TYPE_COUNT> TransitionNameStrings;

float LinearEase(float t, float b, float c, float d);
float QuadraticEaseOut(float t, float b, float c, float d);
float QuadraticEaseIn(float t, float b, float c, float d);
float QuadraticEaseInOut(float t, float b, float c, float d);
float QuadraticEaseOutIn(float t, float b, float c, float d);
float BackEaseIn_Default(float t, float b, float c, float d);
float BackEaseOut_Default(float t, float b, float c, float d);
float BackEaseInOut_Default(float t, float b, float c, float d);
float BackEaseOutIn_Default(float t, float b, float c, float d);
float BounceEaseIn(float t, float b, float c, float d);
float BounceEaseOut(float t, float b, float c, float d);
float BounceEaseInOut(float t, float b, float c, float d);
float BounceEaseOutIn(float t, float b, float c, float d);
float ElasticEaseIn(float t, float b, float c, float d);
float ElasticEaseOut(float t, float b, float c, float d);
float ElasticEaseInOut(float t, float b, float c, float d);
float ElasticEaseOutIn(float t, float b, float c, float d);
// Out to b + c at half time and back to b.
float BackAndForth(float t, float b, float c, float d);

// The curve of a name (exact, case-sensitive), or TRANSITION_UNKNOWN.
TRANSITION_TYPE GetTransitionEnumFromString(const std::string& name);
// The name of a curve, or "Unknown_Transition".
std::string GetTransitionStringFromEnum(const TRANSITION_TYPE& type);
// The function of a curve; an unknown one logs an error and eases linearly.
TransitionFunction GetTransitionFunctionFromType(const TRANSITION_TYPE& type);
// The function of a named curve; an unknown name logs an error and eases linearly.
TransitionFunction GetTransitionFunctionFromString(const std::string& name);
