// A driving-style profile of "Data\AIConfig*.dat" (docs/formats/ai-config.md): how far
// a computer driver may corner and how hard it brakes. The AI manager keeps three, and
// gives each car one by its paintwork.
#pragma once

struct SQW_AIProfile {
    float fLeaveTrajectory = 1.3f;  // kept; the driving does not use it
    float fReachTrajectory = 1.5f;  // kept; the driving does not use it
    float fSideRadiusMultiplier = 1.0f;
    float fDecelerationMultiplier = 1.0f;

    // "AI_Clean" as the file's defaults give it.
    static const SQW_AIProfile& Clean() {
        static const SQW_AIProfile clean;
        return clean;
    }
};
