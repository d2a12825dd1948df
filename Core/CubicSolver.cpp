#include "Core/CubicSolver.h"

#include <cmath>

namespace NOX {

namespace {

const float kThird = 1.0f / 3.0f;
const float kTwo27 = 2.0f / 27.0f;
const float kDiscEpsilon = 1e-8f;
const float kRootEpsilon = 1e-6f;
const float kQuadEpsilon = 2.384185791015625e-7f;  // 2^-22
const float kSqrt3 = 1.7320508f;

float Sqrt(float v) { return static_cast<float>(std::sqrt(double(v))); }

// Real cube root through a power, carrying the sign of v.
float Cbrt(float v) {
    const float m = static_cast<float>(std::pow(double(std::fabs(v)), 1.0 / 3.0));
    return v < 0.0f ? -m : m;
}

float Poly(float a, float b, float c, float x) { return ((x + a) * x + b) * x + c; }
float Slope(float a, float b, float x) { return 3.0f * x * x + 2.0f * a * x + b; }

float NewtonStep(float a, float b, float c, float x) { return x - Poly(a, b, c, x) / Slope(a, b, x); }

}  // namespace

void MpFindCubicRoots(float a, float b, float c, float* roots, float& disc) {
    if (b == 0.0f && c == 0.0f) {
        // x^2 (x + a): one root at -a, a double root at 0.
        roots[0] = -a;
        roots[1] = 0.0f;
        roots[2] = 0.0f;
        disc = 0.0f;
        return;
    }

    // Depressed cubic t^3 + p t + q with x = t - shift.
    const float p = b - a * a * kThird;
    const float q = a * (kTwo27 * a * a - b * kThird) + c;
    const float shift = a * kThird;
    const float halfQ = q * 0.5f;
    const float thirdP = p * kThird;
    const float D = halfQ * halfQ + thirdP * thirdP * thirdP;
    disc = D;

    if (D > kDiscEpsilon) {
        const float s = Sqrt(D);
        roots[0] = Cbrt(-halfQ + s) + Cbrt(-halfQ - s) - shift;
        return;
    }

    if (std::fabs(D) <= kDiscEpsilon) {
        disc = 0.0f;
        const float t = Cbrt(-halfQ);
        roots[0] = 2.0f * t - shift;
        roots[1] = roots[2] = -t - shift;
        if (std::fabs(halfQ) <= kRootEpsilon) {
            // Close to a triple root the cube root is poor; polish it, unless the slope
            // vanishes (a true triple root at -a/3).
            float x = roots[0];
            for (int step = 0; step < 2; ++step) {
                if (std::fabs(Slope(a, b, x)) <= kDiscEpsilon) {
                    roots[0] = roots[1] = roots[2] = -shift;
                    return;
                }
                x = NewtonStep(a, b, c, x);
            }
            roots[0] = x;
            roots[1] = roots[2] = -(a + x) * 0.5f;
        }
        return;
    }

    // Three real roots (trigonometric form).
    const float r = Sqrt(static_cast<float>(std::pow(double(std::fabs(thirdP)), 3.0)));
    const float phi = static_cast<float>(std::acos(double(-halfQ / r)));
    const float m = static_cast<float>(std::pow(double(r), 1.0 / 3.0));
    const float cosT = static_cast<float>(std::cos(double(phi * kThird)));
    const float sinT = static_cast<float>(std::sin(double(phi * kThird)));
    roots[0] = 2.0f * m * cosT - shift;
    roots[1] = -m * cosT - kSqrt3 * m * sinT - shift;
    roots[2] = -m * cosT + kSqrt3 * m * sinT - shift;
    if (r <= kRootEpsilon || roots[0] <= kRootEpsilon || roots[1] <= kRootEpsilon || roots[2] <= kRootEpsilon) {
        for (int i = 0; i < 3; ++i) {
            roots[i] = NewtonStep(a, b, c, roots[i]);
            roots[i] = NewtonStep(a, b, c, roots[i]);
        }
    }
}

int SolveCubicEquation(float a, float b, float c, float d, float* roots) {
    if (a != 0.0f) {
        float disc = 0.0f;
        MpFindCubicRoots(b / a, c / a, d / a, roots, disc);
        return disc > 0.0f ? 1 : 3;
    }
    if (std::fabs(b) < kRootEpsilon) {
        if (std::fabs(c) < kRootEpsilon) return 0;
        roots[0] = -d / c;
        return 1;
    }
    const float D = c * c - 4.0f * b * d;
    if (D > kQuadEpsilon) {
        // The form that avoids cancellation between c and the square root.
        const float s = Sqrt(D);
        const float h = c >= 0.0f ? -(c + s) * 0.5f : -(c - s) * 0.5f;
        roots[0] = h / b;
        roots[1] = d / h;
        return 2;
    }
    if (D >= -kQuadEpsilon) {
        roots[0] = roots[1] = -c / (2.0f * b);
        return 2;
    }
    // Complex pair: the real component, then the imaginary one.
    roots[0] = -c / (2.0f * b);
    roots[1] = Sqrt(-D) / (2.0f * b);
    return 0;
}

}  // namespace NOX
