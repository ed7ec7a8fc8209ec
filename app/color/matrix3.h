/*
 * Array-based vector and matrix types with a matrix-vector product and an inverse, all constexpr,
 * so constant conversion matrices can be inverted at compile time.
 */
#pragma once
// Three-component vectors and 3 × 3 matrices for the colour space conversions.
#include <array>

namespace zephra::app {

using Vec3 = std::array<double, 3>;
using Matrix3 = std::array<Vec3, 3>;

// Row-major: row i of m dotted with v gives component i.
constexpr Vec3 operator*(const Matrix3& m, const Vec3& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// The inverse of a regular matrix, by cofactors.
constexpr Matrix3 inverse(const Matrix3& m) {
    const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    // Expanded along the first row, reusing the three cofactors that also form the first column of
    // the inverse.
    const double determinant = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    // Each entry is a transposed cofactor divided by the determinant.
    return {{{c00 / determinant, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / determinant,
              (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / determinant},
             {c01 / determinant, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / determinant,
              (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / determinant},
             {c02 / determinant, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / determinant,
              (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / determinant}}};
}

}  // namespace zephra::app
