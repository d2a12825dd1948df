// A damped spring: stiffness k, damping c, mass m, position x, velocity v.
#pragma once

struct CQW_Spring {
    float k = 0.0f;
    float c = 0.0f;
    float m = 1.0f;
    float x = 0.0f;
    float v = 0.0f;

    // One step of h seconds, semi-implicit in the damping so that a stiff spring on a
    // long frame still settles instead of blowing up. A spring without mass stays put.
    void Step(float h) {
        if (!(m > 0.0f)) return;
        const float q = 1.0f + h * c / m;
        x += v * h / q;
        v = (v - x * h * k / m) / q;
    }
};
