// A damped spring: stiffness k, damping c, mass m, position x, velocity v.
#pragma once

struct CQW_Spring {
    float k = 0.0f;
    float c = 0.0f;
    float m = 1.0f;
    float x = 0.0f;
    float v = 0.0f;
};
