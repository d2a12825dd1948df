// The shape of a generated oval (tools/trackgen): the centre line by distance along the
// lap from the start line, and everything placed on it: guidance samples and nodes, the
// road's corners, the grid slots and the movable objects. Every point is computed from
// its index or distance alone, so points that two triangles share agree to the bit.
#pragma once
#include <vector>

#include "Core/GVector3.h"
#include "tools/trackgen/TrackSource.h"

namespace TrackGen {

class TrackLayout {
public:
    explicit TrackLayout(const STrackSource& source);

    // The main straight runs along +z at x = +radius from z = 0 to z = straight; the bends
    // turn left round (0, 0, straight) and (0, 0, 0). Segment: 0 main straight, 1 first
    // bend, 2 back straight, 3 second bend.
    void At(double distance, NOX::GVector3& position, NOX::GVector3& tangent, int& segment) const;
    // The samples' side vector (up x tangent) at the distance.
    NOX::GVector3 Side(double distance) const;

    int SampleCount() const { return m_iSamples; }
    double SampleStep() const { return m_dStep; }
    int LinkAhead() const { return m_iLinkAhead; }
    // Guidance nodes by distance from the start line (node 0 on it), and their tangents'
    // length: the bends' quarters are cubic arcs of the same length as the circle's.
    const std::vector<double>& NodeDistances() const { return m_aNodes; }
    double NodeTangent() const { return m_dTangent; }
    // The node a sample at this distance lies after.
    int NodeBefore(double distance) const;
    // The nodes flagged as check points: for each equal share of the lap, the node
    // nearest to its beginning.
    std::vector<int> CheckPointNodes() const;
    // Grid slot k (0 first): position and direction of travel.
    void GridSlot(int k, NOX::GVector3& position, NOX::GVector3& direction) const;
    // A point at a distance along the lap and a lateral offset along the side vector.
    NOX::GVector3 Place(double distance, double lateral) const;
    double Wrap(double distance) const;

    const STrackSource& Source() const { return m_rSource; }

private:
    const STrackSource& m_rSource;
    double m_dLap;
    int m_iSamples;
    double m_dStep;
    int m_iLinkAhead;
    double m_dTangent;
    std::vector<double> m_aNodes;
};

}  // namespace TrackGen
