#pragma once

#include <string>

#include "Framework/NewFramework/Math/Maths.h"

// Three 32-bit floats.
class CVec3
{
public:
    constexpr CVec3() = default;
    constexpr CVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Three comma-separated numbers; any other count logs an error and gives (0, 0, 0).
    explicit CVec3(const std::string& text);

    // Three comma-separated numbers; any other count logs an error and leaves the vector as it was.
    void Set(const std::string& text);
    CVec3& operator=(const std::string& text);
    std::string ToString() const;

    float Dot(const CVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    CVec3 Cross(const CVec3& o) const { return CVec3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }
    float LengthSquared() const { return Dot(*this); }
    float Length() const { return MATHS::sqrtf(LengthSquared()); }
    // This vector divided by its length; a zero vector comes back unchanged.
    CVec3 Normalised() const
    {
        const float length = Length();
        return length == 0.0f ? *this : CVec3(x / length, y / length, z / length);
    }

    CVec3 operator-() const { return CVec3(-x, -y, -z); }
    CVec3 operator+(const CVec3& o) const { return CVec3(x + o.x, y + o.y, z + o.z); }
    CVec3 operator-(const CVec3& o) const { return CVec3(x - o.x, y - o.y, z - o.z); }
    CVec3 operator*(float s) const { return CVec3(x * s, y * s, z * s); }
    CVec3 operator/(float s) const { return CVec3(x / s, y / s, z / s); }
    CVec3& operator+=(const CVec3& o) { return *this = *this + o; }
    CVec3& operator-=(const CVec3& o) { return *this = *this - o; }
    CVec3& operator*=(float s) { return *this = *this * s; }
    bool operator==(const CVec3& o) const = default;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline CVec3 operator*(float s, const CVec3& v)
{
    return v * s;
}
