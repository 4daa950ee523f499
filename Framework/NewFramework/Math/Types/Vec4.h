#pragma once

// Four 32-bit floats: a homogeneous point, or a colour with channels 0 to 1 (red, green, blue,
// alpha).
class CVec4
{
public:
    constexpr CVec4() = default;
    constexpr CVec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    // Transforms this point by 16 column-major floats (translation in m[12] … m[14]); the
    // point's own w is taken as 1.
    void MatrixTransform(const float* m);

    float Dot(const CVec4& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    CVec4 operator+(const CVec4& o) const { return CVec4(x + o.x, y + o.y, z + o.z, w + o.w); }
    CVec4 operator-(const CVec4& o) const { return CVec4(x - o.x, y - o.y, z - o.z, w - o.w); }
    CVec4 operator*(float s) const { return CVec4(x * s, y * s, z * s, w * s); }
    bool operator==(const CVec4& o) const = default;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};
