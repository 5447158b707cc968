#pragma once

// A space vector of three singles, for the lights of the older lighting renderer.

class TVector3 {
  public:
    float x = 0;
    float y = 0;
    float z = 0;

    void Sets(float setx, float sety, float setz);
    float Size() const;
    // Scaled to the length newsize; a zero vector stays zero.
    void SetSize(double newsize);
    double DotProduct(const TVector3& v) const;
    // The Euclidean distance to v (exactly 0 for equal vectors).
    double Distance(const TVector3& v) const;
    void Sub(const TVector3& v);
    // Turned by rad radians about one axis, through the rotation matrices of T44Matrix.
    void RotateArroundX(double rad);
    void RotateArroundY(double rad);
    void RotateArroundZ(double rad);
};
