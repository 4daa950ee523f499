#pragma once

#include <string>
#include <vector>

class CVec2;
class CVec3;
class CVec4;

// A 4 × 4 single-precision matrix in column-major order: m[4·c + r] is row r of column c, and
// the translation sits in m[12] … m[14]. Points are columns multiplied on the right (M × v), so
// in A × B the transform B applies first. Composition operations post-multiply in place: the new
// operation applies to points before the existing transform. Angles are degrees.
class CMatrix
{
public:
    // --- Construction and comparison ---
    // Non-zero: the identity; zero: all elements 0.
    explicit CMatrix(int identity);
    // The arguments are given column by column.
    CMatrix(const float& m0, const float& m1, const float& m2, const float& m3, const float& m4, const float& m5,
            const float& m6, const float& m7, const float& m8, const float& m9, const float& m10, const float& m11,
            const float& m12, const float& m13, const float& m14, const float& m15);
    // The first sixteen elements; fewer throws std::out_of_range.
    explicit CMatrix(const std::vector<float>& elements);
    explicit CMatrix(const float* elements);

    void Set(const float& m0, const float& m1, const float& m2, const float& m3, const float& m4, const float& m5,
             const float& m6, const float& m7, const float& m8, const float& m9, const float& m10, const float& m11,
             const float& m12, const float& m13, const float& m14, const float& m15);
    void Identity();

    // Exact comparison of all sixteen elements (a NaN makes two matrices unequal).
    bool operator==(const CMatrix& o) const;
    bool operator!=(const CMatrix& o) const { return !(*this == o); }

    // --- Queries ---
    CMatrix Transpose() const;
    // Expanded over the 2 × 2 minors of the first two and the last two columns.
    float Determinant() const;
    // Writes the inverse and answers true; answers false, leaving `out` untouched, when the
    // determinant's magnitude is not above 1e-5.
    bool Inverse(CMatrix& out) const;
    // Four rows, each "%+8.8f | %+8.8f | %+8.8f | %+8.8f", joined by newlines.
    std::string ToString() const;
    void DebugPrintOut() const {}

    // --- Arithmetic ---
    CMatrix operator-() const;
    CMatrix operator+(const CMatrix& o) const;
    CMatrix operator-(const CMatrix& o) const;
    CMatrix& operator+=(const CMatrix& o);
    CMatrix& operator-=(const CMatrix& o);
    CMatrix operator*(const float& s) const;
    CMatrix& operator*=(const float& s);
    // this × o.
    CMatrix operator*(const CMatrix& o) const;
    // this becomes this × o (safe when o is this).
    CMatrix& operator*=(const CMatrix& o);
    void PostMultiply(const CMatrix& o);
    // this becomes o × this (safe when o is this).
    void PreMultiply(const CMatrix& o);

    // --- Transforming points (w taken as 1, no division by w) ---
    CVec4 operator*(const CVec4& v) const;
    CVec3 operator*(const CVec3& v) const;
    // z taken as 0.
    CVec2 operator*(const CVec2& v) const;
    void MultiplyPoint(const CVec2& in, CVec2& out) const;
    void MultiplyPoint2f(const float* in, float* out) const;

    // --- Loaders (each overwrites every element) ---
    // The screen projection passes bottom = layout height and top = 0, so y grows downward;
    // m[10] is +2 / (far − near), so the order of near and far chooses the depth sense.
    void LoadOrthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    void LoadPerspective(float fov, float aspect, float nearZ, float farZ, bool fovIsVertical);
    void LoadLookAt(const CVec3& eye, const CVec3& centre, const CVec3& up);
    // Identity with the translation and, unless the angle is exactly 0, the z rotation.
    void Reset(const CVec3& position, float angle);
    void Reset(const CVec2& position, float angle);

    // --- Composition in place ---
    void Translate(const CVec3& t);
    void Translate(const CVec2& t);
    void Scale(const CVec3& s);
    void Scale(const CVec2& s);
    // RotX and RotY turn the opposite way to the usual right-handed rotations about x and y.
    void RotX(const float& angle);
    void RotY(const float& angle);
    // Turns x toward y: clockwise on the y-down screen.
    void RotZ(const float& angle);
    // Applies RotX, RotY, RotZ for each axis component that is exactly 1; others are ignored.
    void Rotate(const float& angle, const CVec3& axis);
    // Overwrites only the upper 2 × 2 with the z rotation.
    void RotateZ(const float& angle);
    // Overwrites only m[1] = k.y and m[4] = k.x.
    void Skew(const CVec2& k);

    // Maps a screen point (viewport's top-left (−1, −1), bottom-right (1, 1)) back through the
    // inverse of `transform` (the identity when it has none), scaled by depth.
    static CVec3 UnProject(CVec2 point, float depth, const CVec2& viewport, const CMatrix& transform);

    float m[16];
};
