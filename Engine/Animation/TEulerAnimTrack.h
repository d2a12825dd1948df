// The part the four Euler track kinds share: the rotation order their angles are applied
// in (0 XYZ, 1 XZY, 2 YXZ, 3 YZX, 4 ZXY, 5 ZYX) and the two conversions of that order
// between Euler angles and quaternions. The conversions are picked once, when the order
// is set or loaded, not per evaluation; in an image their words are not data.
#pragma once
#include "Core/EulerRotation.h"
#include "Core/GMatrix.h"
#include "Engine/Animation/TAnimTrackKeyFramed.h"

namespace NOX {

template <class K>
class TEulerAnimTrack : public TAnimTrackKeyFramed<K> {
public:
    TEulerAnimTrack() : m_uiRotationOrder(0), m_pfnEulerToQuat(nullptr), m_pfnQuatToEuler(nullptr) { SelectConversions(); }

    // The order, then the two conversion words: written as null, and on loading set from
    // the order whatever the image held there. An order outside the six is refused.
    unsigned int Serialize(GArchive& archive) override {
        unsigned int total = TAnimTrackKeyFramed<K>::Serialize(archive);
        if (archive.IsWalking()) {
            total += archive >> m_uiRotationOrder;
            total += archive.ReserveRawMemory(0, m_pfnEulerToQuat);
            total += archive.ReserveRawMemory(0, m_pfnQuatToEuler);
            if (archive.IsReading()) {
                if (m_uiRotationOrder >= EULER_ORDER_COUNT) {
                    archive.MarkCorrupt("an Euler animation track's rotation order is not one of the six");
                } else {
                    SelectConversions();
                }
            }
        }
        return total;
    }

    unsigned int GetRotationOrder() const { return m_uiRotationOrder; }
    // False (nothing changed) for an order outside the six.
    bool SetRotationOrder(unsigned int order) {
        if (order >= EULER_ORDER_COUNT) return false;
        m_uiRotationOrder = order;
        SelectConversions();
        return true;
    }

protected:
    GQuaternion ToQuaternion(const GVector3& e) const {
        GQuaternion q;
        m_pfnEulerToQuat(e, q);
        return q;
    }
    GVector3 ToEuler(const GQuaternion& q) const {
        GVector3 e;
        m_pfnQuatToEuler(q, e);
        return e;
    }
    // Q2E(xq E2Q(e)): the rotation e followed by xq.
    GVector3 TransformedEuler(const GQuaternion& xq, const GVector3& e) const { return ToEuler(xq * ToQuaternion(e)); }
    // Q2E(E2Q(e) xq): xq followed by the rotation e.
    GVector3 PreTransformedEuler(const GVector3& e, const GQuaternion& xq) const { return ToEuler(ToQuaternion(e) * xq); }

    // The order whose axes are the images under a of the current order's axes (a row's
    // image is the first of its elements that is not exactly 0.0); XYZ when the images do
    // not make one of the six orders.
    void ChangeRotationOrder(const GMatrix& a) {
        static const unsigned int kAxes[EULER_ORDER_COUNT][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                                                 {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        unsigned int image[3];
        for (unsigned int row = 0; row < 3; ++row) image[row] = a(row, 0) != 0.0f ? 0 : (a(row, 1) != 0.0f ? 1 : 2);
        const unsigned int* current = kAxes[m_uiRotationOrder < EULER_ORDER_COUNT ? m_uiRotationOrder : 0];
        unsigned int order = 0;
        for (unsigned int o = 0; o < EULER_ORDER_COUNT; ++o) {
            if (kAxes[o][0] == image[current[0]] && kAxes[o][1] == image[current[1]] &&
                kAxes[o][2] == image[current[2]]) {
                order = o;
                break;
            }
        }
        SetRotationOrder(order);
    }

    u32 m_uiRotationOrder;
    EulerRad2QuatFunc m_pfnEulerToQuat;
    Quat2EulerRadFunc m_pfnQuatToEuler;

private:
    void SelectConversions() {
        m_pfnEulerToQuat = g_aEulerRad2QuatFuncs[m_uiRotationOrder];
        m_pfnQuatToEuler = g_aQuat2EulerRadFuncs[m_uiRotationOrder];
    }
};

}  // namespace NOX
