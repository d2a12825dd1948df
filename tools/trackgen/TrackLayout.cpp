/*
 * Finds where any point of the lap lies from the bends' radius, the straights' length and the
 * start line's offset from the main straight's beginning. The constructor fixes the lap, the
 * sample step and the sorted guidance nodes once, and the const methods then only read them. At
 * does the geometry; Side, Place and GridSlot build on it. Wrap lets distances below zero or past
 * the lap's end stand for points on the loop.
 */
#include "tools/trackgen/TrackLayout.h"

#include <algorithm>
#include <cmath>

namespace TrackGen {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Each bend is cut into this many guidance pieces.
constexpr int kBendPieces = 4;
}  // namespace

// The source is held by reference, so it must outlive the layout.
TrackLayout::TrackLayout(const STrackSource& source) : m_rSource(source), m_dLap(source.Lap()) {
    m_iSamples = std::max(3, static_cast<int>(std::lround(m_dLap / source.spacing)));
    // The step is refitted to the whole count, so that the samples close the loop evenly: a lap of
    // 1000 at spacing 3 gives 333 samples about 3.003 apart.
    m_dStep = m_dLap / m_iSamples;
    m_iLinkAhead = std::max(1, static_cast<int>(std::lround(source.link / m_dStep)));
    // A cubic Hermite piece through an arc of angle a matches the circle best with
    // tangents of 4 r tan(a / 4); the straights take the same length, which keeps them
    // straight as long as each piece is longer than a third of it.
    m_dTangent = 4.0 * source.radius * std::tan(kPi / kBendPieces / 4.0);
    const double s = source.straight, bend = kPi * source.radius;
    // Distances here run from the main straight's beginning: the segments' joints and the back
    // straight's middle. Subtracting start below rebases them to the start line.
    std::vector<double> along = {0.0, s, s + bend, s + bend + 0.5 * s, 2.0 * s + bend};
    for (int k = 1; k < kBendPieces; ++k) {
        along.push_back(s + bend * k / kBendPieces);
        along.push_back(2.0 * s + bend + bend * k / kBendPieces);
    }
    along.push_back(source.start);
    for (double g : along) m_aNodes.push_back(Wrap(g - source.start));
    std::sort(m_aNodes.begin(), m_aNodes.end());
}

double TrackLayout::Wrap(double distance) const {
    // fmod keeps the sign of its first argument: on a lap of 1000, -30 stays -30 and then becomes
    // 970.
    double d = std::fmod(distance, m_dLap);
    if (d < 0.0) d += m_dLap;
    return d;
}

void TrackLayout::At(double distance, NOX::GVector3& position, NOX::GVector3& tangent, int& segment) const {
    const double r = m_rSource.radius, s = m_rSource.straight, bend = kPi * r;
    const double g = Wrap(distance + m_rSource.start);
    double x = 0.0, z = 0.0, tx = 0.0, tz = 0.0;
    if (g < s) {
        segment = 0;
        x = r, z = g, tz = 1.0;
    } else if (g < s + bend) {
        segment = 1;
        const double a = (g - s) / r;
        x = r * std::cos(a), z = s + r * std::sin(a), tx = -std::sin(a), tz = std::cos(a);
    } else if (g < 2.0 * s + bend) {
        segment = 2;
        x = -r, z = s - (g - s - bend), tz = -1.0;
    } else {
        segment = 3;
        const double a = kPi + (g - 2.0 * s - bend) / r;
        x = r * std::cos(a), z = r * std::sin(a), tx = -std::sin(a), tz = std::cos(a);
    }
    position = NOX::GVector3(static_cast<float>(x), 0.0f, static_cast<float>(z));
    tangent = NOX::GVector3(static_cast<float>(tx), 0.0f, static_cast<float>(tz));
}

NOX::GVector3 TrackLayout::Side(double distance) const {
    NOX::GVector3 position, tangent;
    int segment = 0;
    At(distance, position, tangent, segment);
    // On the main straight this is +x, so a positive lateral points out of the oval.
    return NOX::GVector3(0.0f, 1.0f, 0.0f).Cross(tangent);
}

NOX::GVector3 TrackLayout::Place(double distance, double lateral) const {
    NOX::GVector3 position, tangent;
    int segment = 0;
    At(distance, position, tangent, segment);
    return position + Side(distance) * static_cast<float>(lateral);
}

int TrackLayout::NodeBefore(double distance) const {
    const double d = Wrap(distance);
    int node = 0;
    for (size_t k = 0; k < m_aNodes.size(); ++k) {
        // Samples that fall on a node within rounding belong to the piece it starts.
        if (m_aNodes[k] <= d + 1e-6) node = static_cast<int>(k);
    }
    return node;
}

std::vector<int> TrackLayout::CheckPointNodes() const {
    std::vector<int> nodes;
    for (int k = 0; k < m_rSource.checkPoints; ++k) {
        const double target = m_dLap * k / m_rSource.checkPoints;
        int best = 0;
        double bestGap = m_dLap;
        for (size_t n = 0; n < m_aNodes.size(); ++n) {
            const double gap = std::fabs(m_aNodes[n] - target);
            // The way across the start line may be shorter: on a lap of 1000, node 0 is 100 from a
            // target of 900, not 900.
            const double round = std::min(gap, m_dLap - gap);
            if (round < bestGap) bestGap = round, best = static_cast<int>(n);
        }
        // Two shares can pick the same node, so the list can be shorter than checkPoints.
        if (std::find(nodes.begin(), nodes.end(), best) == nodes.end()) nodes.push_back(best);
    }
    return nodes;
}

void TrackLayout::GridSlot(int k, NOX::GVector3& position, NOX::GVector3& direction) const {
    // Two abreast, the second column half a row further back.
    const int row = k / 2, column = k % 2;
    // With gridFirst 10 and gridRow 8, slots 0, 1 and 2 stand 10, 14 and 18 behind the line.
    const double back = m_rSource.gridFirst + m_rSource.gridRow * row + 0.5 * m_rSource.gridRow * column;
    const double lateral = column == 0 ? m_rSource.gridLateral : -m_rSource.gridLateral;
    int segment = 0;
    NOX::GVector3 centre;
    At(-back, centre, direction, segment);
    position = Place(-back, lateral);
}

}  // namespace TrackGen
