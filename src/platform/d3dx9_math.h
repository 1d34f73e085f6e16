// Matrix and vector helpers in the conventions the program is written in:
// row vectors (v' = v * M), left-handed coordinates, clip depth 0..1.
#pragma once

#include <cstdint>

using D3DCOLOR = std::uint32_t;

// Each channel is masked to its low 8 bits before shifting, so a value cannot spill into its
// neighbour. Alpha sits in the top byte and blue in the bottom one. For example, ARGB(0x80, 1, 2,
// 3) gives 0x80010203, and a red of 0x1FF contributes only 0xFF.
inline constexpr D3DCOLOR D3DCOLOR_ARGB(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return ((a & 0xFFu) << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}
// Alpha is fixed at 0xFF, so XRGB(255, 0, 0) gives 0xFFFF0000.
inline constexpr D3DCOLOR D3DCOLOR_XRGB(unsigned r, unsigned g, unsigned b) { return D3DCOLOR_ARGB(0xFF, r, g, b); }

struct D3DXVECTOR2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct D3DXVECTOR3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    D3DXVECTOR3() = default;
    constexpr D3DXVECTOR3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    // The compound operators change the vector in place and return it, and the free operators
    // below are built on them.
    D3DXVECTOR3& operator+=(const D3DXVECTOR3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    D3DXVECTOR3& operator-=(const D3DXVECTOR3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    D3DXVECTOR3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
};

// The left operand is taken by value, so the copy is changed and returned while the caller's
// vector stays as it was. Scalar multiplication is defined with the scalar on either side.
inline D3DXVECTOR3 operator+(D3DXVECTOR3 a, const D3DXVECTOR3& b) { return a += b; }
inline D3DXVECTOR3 operator-(D3DXVECTOR3 a, const D3DXVECTOR3& b) { return a -= b; }
inline D3DXVECTOR3 operator*(D3DXVECTOR3 a, float s) { return a *= s; }
inline D3DXVECTOR3 operator*(float s, D3DXVECTOR3 a) { return a *= s; }

struct D3DXVECTOR4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    D3DXVECTOR4() = default;
    constexpr D3DXVECTOR4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
};

// m[row][column]; the translation lives in row 3.
struct D3DXMATRIX {
    // Every element starts at zero, so a default-constructed matrix is the zero matrix, not the
    // identity. D3DXMatrixIdentity or a builder must fill it before it is used as a transform.
    float m[4][4] = {};

    D3DXMATRIX() = default;
    // Arguments come row by row: m12 is row 1, column 2, stored in m[0][1]. Under this convention
    // the fourth row holds the translation.
    constexpr D3DXMATRIX(float m11, float m12, float m13, float m14,
                         float m21, float m22, float m23, float m24,
                         float m31, float m32, float m33, float m34,
                         float m41, float m42, float m43, float m44)
        : m{{m11, m12, m13, m14}, {m21, m22, m23, m24}, {m31, m32, m33, m34}, {m41, m42, m43, m44}}
    {
    }

    float& operator()(int row, int column) { return m[row][column]; }
    float operator()(int row, int column) const { return m[row][column]; }
    // The 4x4 array is contiguous, so data() exposes 16 floats in row-major order, beginning with
    // the first row.
    const float* data() const { return &m[0][0]; }
    float* data() { return &m[0][0]; }
};

using D3DMATRIX = D3DXMATRIX;

// With row vectors, v * (a * b) applies a first and then b, so chains read left to right in the
// order the transforms take effect.
D3DXMATRIX operator*(const D3DXMATRIX& a, const D3DXMATRIX& b);
bool operator==(const D3DXMATRIX& a, const D3DXMATRIX& b);

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
// Returns null when the matrix cannot be inverted; the determinant is
// stored when asked for.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m);
D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle);
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up);
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zNear, float zFar);
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                       float zNear, float zFar);

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b);
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
float D3DXVec3Length(const D3DXVECTOR3* v);
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v);
// Row vector with w = 1, divided by the resulting w.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
// Row vector with w = 1, no division.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
// Row vector with w = 0 (directions).
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m);
