// Real roots of cubic and quadratic equations (the Bezier animation track uses it to
// find a curve parameter).
#pragma once

namespace NOX {

// Real roots of a x^3 + b x^2 + c x + d = 0 into roots (room for 3); returns their count.
// With a = 0 the equation is solved as a quadratic (or linear) one: a complex pair gives
// 0 with the real component in roots[0] and the imaginary one in roots[1].
int SolveCubicEquation(float a, float b, float c, float d, float* roots);

// Roots of the monic cubic x^3 + a x^2 + b x + c = 0; disc receives its discriminant
// (0 for a double or triple root). With disc > 0 only roots[0] is written.
void MpFindCubicRoots(float a, float b, float c, float* roots, float& disc);

}  // namespace NOX
