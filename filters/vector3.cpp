/*
 * Gives a space vector its length, scaling, products and axis rotations, changing the vector in
 * place where it is not just measured. Storage is single precision, while SetSize, DotProduct and
 * Distance compute in double. Each rotation builds a matrix for one axis and hands it to rotateBy.
 */
#include "filters/vector3.h"

#include <cmath>

#include "filters/matrix44.h"

void TVector3::Sets(float setx, float sety, float setz) {
    x = setx;
    y = sety;
    z = setz;
}

float TVector3::Size() const {
    const float xx = x * x;
    const float yy = y * y;
    const float zz = z * z;
    return std::sqrt(xx + yy + zz);
}

void TVector3::SetSize(double newsize) {
    const double len = Size();
    // A zero vector has no direction to scale, and dividing by its length would put NaN or
    // infinity into the fields.
    if (len == 0) return;
    const double k = newsize / len;
    x = float(x * k);
    y = float(y * k);
    z = float(z * k);
}

double TVector3::DotProduct(const TVector3& v) const {
    const double xx = double(x) * v.x;
    const double yy = double(y) * v.y;
    const double zz = double(z) * v.z;
    return xx + yy + zz;
}

double TVector3::Distance(const TVector3& v) const {
    const double dx = double(x) - v.x;
    const double dy = double(y) - v.y;
    const double dz = double(z) - v.z;
    const double dxx = dx * dx;
    const double dyy = dy * dy;
    const double dzz = dz * dz;
    const double sq = dxx + dyy + dzz;
    return sq == 0 ? 0.0 : std::sqrt(sq);
}

void TVector3::Sub(const TVector3& v) {
    x = x - v.x;
    y = y - v.y;
    z = z - v.z;
}

namespace {

void rotateBy(TVector3& v, const T44Matrix& m) {
    // The copy keeps the input apart from the output, so writing v cannot disturb components still
    // to be read.
    const TVector3 copy = v;
    m.RotTransfer(copy, v);
}

}  // namespace

void TVector3::RotateArroundX(double rad) {
    T44Matrix m;
    m.SetXRotation(rad);
    rotateBy(*this, m);
}

void TVector3::RotateArroundY(double rad) {
    T44Matrix m;
    m.SetYRotation(rad);
    rotateBy(*this, m);
}

void TVector3::RotateArroundZ(double rad) {
    T44Matrix m;
    m.SetZRotation(rad);
    rotateBy(*this, m);
}
