#include "Framework/NewFramework/Math/Transitions/TransitionFunctions.h"

#include "Framework/NewFramework/Debug/Logging.h"

const std::array<const char*, TRANSITION_TYPE_COUNT> TransitionNameStrings = {
    "linear",        "quad_out",    "quad_in",     "quad_in_out",    "quad_out_in",    "back_in",
    "back_out",      "back_in_out", "back_out_in", "bounce_in",      "bounce_out",     "bounce_in_out",
    "bounce_out_in", "elastic_in",  "elastic_out", "elastic_in_out", "elastic_out_in", "back_and_forth",
};

namespace
{
const std::array<TransitionFunction, TRANSITION_TYPE_COUNT> kTransitionFunctions = {
    LinearEase,         QuadraticEaseOut,    QuadraticEaseIn,       QuadraticEaseInOut,    QuadraticEaseOutIn,
    BackEaseIn_Default, BackEaseOut_Default, BackEaseInOut_Default, BackEaseOutIn_Default, BounceEaseIn,
    BounceEaseOut,      BounceEaseInOut,     BounceEaseOutIn,       ElasticEaseIn,         ElasticEaseOut,
    ElasticEaseInOut,   ElasticEaseOutIn,    BackAndForth,
};

// The back curves' overshoot and the larger one of the in-out form (1.70158 * 1.525), each with
// its value plus one written out, so the sums are the same floats everywhere.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackOvershootPlusOne = 2.70158f;
constexpr float kBackOvershootInOut = 2.5949094f;
constexpr float kBackOvershootInOutPlusOne = 3.5949094f;

// A segment of no length is over before it starts; dividing by its length would give NaN.
bool HasNoLength(float d)
{
    return !(d > 0.0f);
}

// The standard bounce with 2.75 as divisor; branch thresholds are strict.
float BounceShape(float x)
{
    if (x < 0.36363637f)
        return 7.5625f * x * x;
    if (x < 0.72727275f)
    {
        const float y = x - 0.54545456f;
        return 7.5625f * y * y + 0.75f;
    }
    if (x < 0.90909094f)
    {
        const float y = x - 0.8181818f;
        return 7.5625f * y * y + 0.9375f;
    }
    const float y = x - 0.95454544f;
    return 7.5625f * y * y + 0.984375f;
}

// A polynomial, not a sine: 0 at 0, 1 at 1, one overshoot above 1 in between.
float ElasticShape(float x)
{
    const float x2 = x * x;
    const float x3 = x2 * x;
    const float x4 = x3 * x;
    const float x5 = x4 * x;
    return -0.5f * x5 - x4 + 7.0f * x3 - 10.0f * x2 + 5.5f * x;
}

// The four forms the bounce and elastic curves share, over a shape that goes from 0 to 1.
using Shape = float (*)(float);

float ShapeEaseIn(Shape shape, float t, float b, float c, float d)
{
    if (HasNoLength(d))
        return b + c;
    return b + c - c * shape((d - t) / d);
}

float ShapeEaseOut(Shape shape, float t, float b, float c, float d)
{
    if (HasNoLength(d))
        return b + c;
    return b + c * shape(t / d);
}

float ShapeEaseInOut(Shape shape, float t, float b, float c, float d)
{
    if (HasNoLength(d))
        return b + c;
    if (t < d / 2.0f)
        return b + (c - c * shape((d - 2.0f * t) / d)) / 2.0f;
    return b + c / 2.0f + c * shape((2.0f * t - d) / d) / 2.0f;
}

float ShapeEaseOutIn(Shape shape, float t, float b, float c, float d)
{
    if (HasNoLength(d))
        return b + c;
    if (t < d / 2.0f)
        return b + (c / 2.0f) * shape(2.0f * t / d);
    return b + c / 2.0f + c / 2.0f - (c / 2.0f) * shape((d - (2.0f * t - d)) / d);
}
} // namespace

float LinearEase(float t, float b, float c, float d)
{
    if (HasNoLength(d))
        return b + c;
    return t * (c / d) + b;
}

float QuadraticEaseOut(float t, float b, float c, float d)
{
    if (HasNoLength(d))
        return b + c;
    const float s = t / d;
    return b - c * s * (s - 2.0f);
}

float QuadraticEaseIn(float t, float b, float c, float d)
{
    if (HasNoLength(d))
        return b + c;
    const float s = t / d;
    return b + c * s * s;
}

float QuadraticEaseInOut(float t, float b, float c, float d)
{
    if (HasNoLength(d))
        return b + c;
    const float u = t / (d / 2.0f);
    if (u < 1.0f)
        return b + (c / 2.0f) * u * u;
    const float v = u - 1.0f;
    return b - (c / 2.0f) * (v * (v - 2.0f) - 1.0f);
}

float QuadraticEaseOutIn(float t, float b, float c, float d)
{
    if (HasNoLength(d))
        return b + c;
    if (t < d / 2.0f)
    {
        const float w = 2.0f * t / d;
        return b - (c / 2.0f) * w * (w - 2.0f);
    }
    const float w = (2.0f * t - d) / d;
    return b + c / 2.0f + (c / 2.0f) * w * w;
}

float BackEaseIn_Default(float t, float b, float c, float d)
{
    if (HasNoLength(d))
        return b + c;
    const float s = t / d;
    return b + c * s * s * (kBackOvershootPlusOne * s - kBackOvershoot);
}

float BackEaseOut_Default(float t, float b, float c, float d)
{
    if (HasNoLength(d))
        return b + c;
    const float v = t / d - 1.0f;
    return b + c * (v * v * (kBackOvershootPlusOne * v + kBackOvershoot) + 1.0f);
}

float BackEaseInOut_Default(float t, float b, float c, float d)
{
    if (HasNoLength(d))
        return b + c;
    const float u = t / (d / 2.0f);
    if (u < 1.0f)
        return b + (c / 2.0f) * (u * u * (kBackOvershootInOutPlusOne * u - kBackOvershootInOut));
    const float v = u - 2.0f;
    return b + (c / 2.0f) * (v * v * (kBackOvershootInOutPlusOne * v + kBackOvershootInOut) + 2.0f);
}

float BackEaseOutIn_Default(float t, float b, float c, float d)
{
    if (HasNoLength(d))
        return b + c;
    if (t < d / 2.0f)
        return BackEaseOut_Default(2.0f * t, b, c / 2.0f, d);
    return BackEaseIn_Default(2.0f * t - d, b + c / 2.0f, c / 2.0f, d);
}

float BounceEaseIn(float t, float b, float c, float d)
{
    return ShapeEaseIn(BounceShape, t, b, c, d);
}

float BounceEaseOut(float t, float b, float c, float d)
{
    return ShapeEaseOut(BounceShape, t, b, c, d);
}

float BounceEaseInOut(float t, float b, float c, float d)
{
    return ShapeEaseInOut(BounceShape, t, b, c, d);
}

float BounceEaseOutIn(float t, float b, float c, float d)
{
    return ShapeEaseOutIn(BounceShape, t, b, c, d);
}

float ElasticEaseIn(float t, float b, float c, float d)
{
    return ShapeEaseIn(ElasticShape, t, b, c, d);
}

float ElasticEaseOut(float t, float b, float c, float d)
{
    return ShapeEaseOut(ElasticShape, t, b, c, d);
}

float ElasticEaseInOut(float t, float b, float c, float d)
{
    return ShapeEaseInOut(ElasticShape, t, b, c, d);
}

float ElasticEaseOutIn(float t, float b, float c, float d)
{
    return ShapeEaseOutIn(ElasticShape, t, b, c, d);
}

float BackAndForth(float t, float b, float c, float d)
{
    // This curve ends where it began.
    if (HasNoLength(d))
        return b;
    const float s = t / d;
    const float r = 1.0f - s;
    return b * r * r + (b + 2.0f * c) * 2.0f * s * r + b * s * s;
}

TRANSITION_TYPE GetTransitionEnumFromString(const std::string& name)
{
    for (int i = 0; i < TRANSITION_TYPE_COUNT; ++i)
    {
        if (name == TransitionNameStrings[i])
            return static_cast<TRANSITION_TYPE>(i);
    }
    return TRANSITION_UNKNOWN;
}

std::string GetTransitionStringFromEnum(const TRANSITION_TYPE& type)
{
    if (static_cast<uint32_t>(type) >= TRANSITION_TYPE_COUNT)
        return "Unknown_Transition";
    return TransitionNameStrings[type];
}

TransitionFunction GetTransitionFunctionFromType(const TRANSITION_TYPE& type)
{
    if (static_cast<uint32_t>(type) >= TRANSITION_TYPE_COUNT)
    {
        LOG_ERROR("ERROR: Unhandled case in GetTransitionFunctionFromType().");
        return LinearEase;
    }
    return kTransitionFunctions[type];
}

TransitionFunction GetTransitionFunctionFromString(const std::string& name)
{
    return GetTransitionFunctionFromType(GetTransitionEnumFromString(name));
}
