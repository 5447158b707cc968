#pragma once

// A plane vector of two singles, for the twist and emboss kernels of the older filter set.

class TVector2 {
  public:
    float x = 0;
    float y = 0;

    // Turned by rad radians about the origin (counter-clockwise for y up).
    void Rotate(float rad);
    float Size() const;
    void Mul(float m);
};
