// Geometry and colour value types of the engine: vectors, sizes, rectangles,
// colours and the 4x4 affine transform used by the scene graph.
// Plain values; no allocation, no global state.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Small value types that are copied freely and carry no link to the scene graph. Their defaults
// are neutral: vectors and sizes are zero, colours are opaque or plain white, and a matrix is the
// identity. Node relies on this, since an untouched colour multiplies without effect and an
// untouched matrix moves nothing.
constexpr float kPi = 3.14159265358979323846f;
inline float degToRad(float d) { return d * kPi / 180.0f; }

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Compares floats exactly, so results of different calculations may differ in the last bit;
    // use distance with a tolerance for those.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    // Half-open on both axes: Rect(0, 0, 10, 10) holds (0, 0) but not (10, 5). Rectangles sharing
    // an edge therefore never both claim a point on it, and one of zero width or height holds
    // nothing.
    bool contains(Vec2 p) const {
        return p.x >= origin.x && p.x < origin.x + size.width && p.y >= origin.y &&
               p.y < origin.y + size.height;
    }
};

struct Color3B {
    // White is the neutral tint, as x * 255 / 255 leaves a channel unchanged.
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

// Column-major 4x4 matrix (m[col * 4 + row]); points are column vectors.
struct Mat4 {
    // Each group of four is a column, so m[4] is row 0 of column 1 and m[12] is the x translation.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 translation(float x, float y, float z);
    static Mat4 scale(float x, float y, float z);
    static Mat4 rotationX(float radians);
    static Mat4 rotationY(float radians);
    static Mat4 rotationZ(float radians);

    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;
    // Treats the point as lying at z = 0 and drops the resulting z, which flattens a rotation
    // about x or y onto the plane.
    Vec2 transformPoint(Vec2 p) const {
        Vec3 r = transformPoint(Vec3{p.x, p.y, 0});
        return {r.x, r.y};
    }
    // General inverse; returns identity for a singular matrix (a node scaled to 0).
    Mat4 inverse() const;
};

}  // namespace engine
