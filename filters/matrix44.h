#pragma once

// A 4 x 4 matrix of doubles (row, column) used for rotations of space vectors: a vector is a
// row vector multiplied by the upper 3 x 3 block.

class TVector3;

class T44Matrix {
  public:
    double m00 = 0, m01 = 0, m02 = 0, m03 = 0;
    double m10 = 0, m11 = 0, m12 = 0, m13 = 0;
    double m20 = 0, m21 = 0, m22 = 0, m23 = 0;
    double m30 = 0, m31 = 0, m32 = 0, m33 = 0;

    // The identity.
    void InitMatrix();
    // The identity with a rotation by theta radians about the x, y or z axis.
    void SetXRotation(double theta);
    void SetYRotation(double theta);
    void SetZRotation(double theta);
    // worked := vec (a row vector) times the upper 3 x 3 block.
    void RotTransfer(const TVector3& vec, TVector3& worked) const;
};
