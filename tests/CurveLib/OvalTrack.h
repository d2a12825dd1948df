// A generated oval for the AI's tests and fuzz seeds: two straights along z joined by two
// half circles, its guidance samples (".buf" records) every `spacing` metres in the
// direction of travel (+z on the straight at x = +radius), and its guidance graph of four
// nodes (one where each straight and each bend begins), both written by the project's
// writers. Samples' side is up x tangent, as a car's side axis is.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "Core/GVector3.h"
#include "CurveLib/CQW_HermiteCurveGraphWriter.h"
#include "CurveLib/CQW_SaveSplineInfo.h"

namespace CurveTest {

struct OvalTrack {
    float straight = 150.0f;
    float radius = 40.0f;
    float spacing = 2.0f;
    float halfWidth = 6.0f;  // both sides
    int linkAhead = 5;       // the link sample, this many samples ahead

    float Length() const { return 2.0f * straight + 2.0f * 3.14159265f * radius; }
    int Count() const { return static_cast<int>(std::lround(Length() / spacing)); }
    float Step() const { return Length() / static_cast<float>(Count()); }

    // Position and unit tangent at arc length s from the start of the first straight;
    // segment: 0 first straight, 1 first bend, 2 second straight, 3 second bend.
    void At(float s, NOX::GVector3& position, NOX::GVector3& tangent, int& segment) const {
        const float pi = 3.14159265f;
        const float bend = pi * radius;
        if (s < straight) {
            segment = 0;
            position = NOX::GVector3(radius, 0.0f, s);
            tangent = NOX::GVector3(0.0f, 0.0f, 1.0f);
        } else if (s < straight + bend) {
            segment = 1;
            const float a = (s - straight) / radius;
            position = NOX::GVector3(radius * std::cos(a), 0.0f, straight + radius * std::sin(a));
            tangent = NOX::GVector3(-std::sin(a), 0.0f, std::cos(a));
        } else if (s < 2.0f * straight + bend) {
            segment = 2;
            position = NOX::GVector3(-radius, 0.0f, straight - (s - straight - bend));
            tangent = NOX::GVector3(0.0f, 0.0f, -1.0f);
        } else {
            segment = 3;
            const float a = pi + (s - 2.0f * straight - bend) / radius;
            position = NOX::GVector3(radius * std::cos(a), 0.0f, radius * std::sin(a));
            tangent = NOX::GVector3(-std::sin(a), 0.0f, std::cos(a));
        }
    }

    // The records: single successors and predecessors round the loop, distances falling
    // from (count - 1) x step at sample 0 to 0 at the last one.
    std::vector<CQW_SaveSplineInfo> Samples() const {
        const int n = Count();
        std::vector<CQW_SaveSplineInfo> records(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            CQW_SaveSplineInfo& r = records[static_cast<size_t>(i)];
            int segment = 0;
            At(Step() * static_cast<float>(i), r.vPosition, r.vTangent, segment);
            r.vUp = NOX::GVector3(0.0f, 1.0f, 0.0f);
            r.vSide = r.vUp.Cross(r.vTangent);
            r.iLink = (i + linkAhead) % n;
            r.fInvRadius = segment % 2 == 1 ? -1.0f / radius : 0.0f;
            r.fHalfWidthSide = r.fHalfWidthOpposite = halfWidth;
            r.iNodeA = segment;
            r.iNodeB = (segment + 1) % 4;
            r.fDistance = Step() * static_cast<float>(n - 1 - i);
            r.iNumNext = r.iNumPrev = 1;
            r.aiNext[0] = (i + 1) % n;
            r.aiPrev[0] = (i + n - 1) % n;
        }
        return records;
    }

    // The guidance graph "AIGuidanceSpline" (or the name given): a "CheckPoint" bool per
    // node, set on the nodes listed.
    CQW_HermiteCurveGraphWriter::SGraph Graph(const std::vector<int>& checkPoints = {},
                                              const std::string& name = "AIGuidanceSpline") const {
        CQW_HermiteCurveGraphWriter::SGraph graph;
        graph.name = name;
        graph.dictionary.push_back({"CheckPoint", CQW_CurveNodeData::eBool});
        const float starts[4] = {0.0f, straight, straight + 3.14159265f * radius,
                                 2.0f * straight + 3.14159265f * radius};
        for (int k = 0; k < 4; ++k) {
            CQW_HermiteCurveGraphWriter::SNode node;
            int segment = 0;
            NOX::GVector3 tangent;
            At(starts[k], node.position, tangent, segment);
            node.tangent = tangent * (k % 2 == 0 ? straight : 2.0f * radius);
            CQW_CurveNodeData flag;
            bool on = false;
            for (int c : checkPoints) on = on || c == k;
            flag.SetBool(on);
            node.values.push_back(flag);
            node.adjacencies.push_back((k + 1) % 4);
            graph.nodes.push_back(node);
        }
        return graph;
    }
};

}  // namespace CurveTest
