#pragma once

#include <string>

#include "Framework/NewFramework/Math/Maths.h"

class CVec2i;

// Two 32-bit floats: positions, sizes, directions and scales in points.
class CVec2
{
public:
    constexpr CVec2() = default;
    constexpr CVec2(float x_, float y_) : x(x_), y(y_) {}
    explicit CVec2(const CVec2i& v);
    // Two comma-separated numbers; any other count logs an error and gives (0, 0).
    explicit CVec2(const std::string& text);

    // Two comma-separated numbers; any other count logs an error and leaves the vector as it was.
    void Set(const std::string& text);
    CVec2& operator=(const std::string& text);
    std::string ToString() const;

    float Dot(const CVec2& other) const { return x * other.x + y * other.y; }
    float LengthSquared() const { return Dot(*this); }
    float Length() const { return MATHS::sqrtf(LengthSquared()); }
    // This vector divided by its length; a zero vector comes back unchanged.
    CVec2 Normalised() const
    {
        const float length = Length();
        return length == 0.0f ? *this : CVec2(x / length, y / length);
    }

    CVec2 operator-() const { return CVec2(-x, -y); }
    CVec2 operator+(const CVec2& o) const { return CVec2(x + o.x, y + o.y); }
    CVec2 operator-(const CVec2& o) const { return CVec2(x - o.x, y - o.y); }
    // Component by component.
    CVec2 operator*(const CVec2& o) const { return CVec2(x * o.x, y * o.y); }
    CVec2 operator/(const CVec2& o) const { return CVec2(x / o.x, y / o.y); }
    CVec2 operator*(float s) const { return CVec2(x * s, y * s); }
    CVec2 operator/(float s) const { return CVec2(x / s, y / s); }
    CVec2& operator+=(const CVec2& o) { return *this = *this + o; }
    CVec2& operator-=(const CVec2& o) { return *this = *this - o; }
    CVec2& operator*=(float s) { return *this = *this * s; }
    CVec2& operator/=(float s) { return *this = *this / s; }
    bool operator==(const CVec2& o) const = default;

    float x = 0.0f;
    float y = 0.0f;
};

inline CVec2 operator*(float s, const CVec2& v)
{
    return v * s;
}
