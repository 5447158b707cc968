/*
 * Builds single-axis rotations and applies them to row vectors. Each setter starts from the
 * identity, so successive calls replace one another instead of combining.
 */
#include "filters/matrix44.h"

#include <cmath>

#include "filters/vector3.h"

void T44Matrix::InitMatrix() {
    *this = T44Matrix();
    m00 = m11 = m22 = m33 = 1;
}

// As vectors are rows, a quarter turn takes +y to -z here.
void T44Matrix::SetXRotation(double theta) {
    InitMatrix();
    m11 = std::cos(theta);
    m21 = std::sin(theta);
    m12 = -std::sin(theta);
    m22 = std::cos(theta);
}

void T44Matrix::SetYRotation(double theta) {
    InitMatrix();
    m00 = std::cos(theta);
    m20 = -std::sin(theta);
    m02 = std::sin(theta);
    m22 = std::cos(theta);
}

void T44Matrix::SetZRotation(double theta) {
    InitMatrix();
    m00 = std::cos(theta);
    m10 = -std::sin(theta);
    m01 = std::sin(theta);
    m11 = std::cos(theta);
}

void T44Matrix::RotTransfer(const TVector3& vec, TVector3& worked) const {
    // Read into locals first, so vec and worked may be the same object.
    const double x = vec.x;
    const double y = vec.y;
    const double z = vec.z;
    const double wx = x * m00 + y * m10 + z * m20;
    const double wy = x * m01 + y * m11 + z * m21;
    const double wz = x * m02 + y * m12 + z * m22;
    worked.x = float(wx);
    worked.y = float(wy);
    worked.z = float(wz);
}
