// The intimidation challenge's row of cars ("MOV_INTIMIDATE"): seven markers "MOV_00" to
// "MOV_06" and "MOV_PLAYER", each with an "IMG_SLASH" inside. The markers stand in race
// order on the places the movie laid them out, centred on the row for the number of
// cars; a slash crosses each opponent the human car has intimidated. The knock-out bar
// is the same row for the opponents knocked out.
//
// The opponents are every car of the race but the human one, in vehicle order: marker k
// is the k-th opponent and its slash follows that car's bit in the human car's mask, so
// the human car may stand anywhere in the vehicle list.
#pragma once
#include <cstdint>

#include "Core/GMatrix2D.h"
#include "Main/Overlay/CQW_ZOGOImage.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_GenericChallengeObject.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"

class CAbsRace;
class CQW_PlayComponent;

class CQW_ZOGOIntimidationBar : public CQW_ZOGO_GenericChallengeObject {
public:
    static constexpr const char* kName = "MOV_INTIMIDATE";
    static constexpr int kOpponentSlots = 7;
    static constexpr int kSlots = 8;
    // The human car's marker.
    static constexpr int kPlayerSlot = 7;

    // Takes the running race's cars.
    CQW_ZOGOIntimidationBar() : CQW_ZOGOIntimidationBar(kName, false) {}
    ~CQW_ZOGOIntimidationBar() override = default;

    using CQW_ZOGO_GenericChallengeObject::RegisterObj;
    // The own object (hidden and disabled when not in use); inside it the markers, each
    // laid-out place kept and the marker hidden, and their slashes. True when taken.
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name);
    void Frame(float dt) override;

    const NOX::GMatrix2D& GetPlace(int slot) const { return m_aoPlaces[slot]; }
    CQW_ZOGOImage& GetMarker(int slot) { return m_aoMarkers[slot]; }
    CQW_ZOGOImage& GetSlash(int slot) { return m_aoSlashes[slot]; }

protected:
    CQW_ZOGOIntimidationBar(const char* name, bool hidePlayer);
    // The human car's mask of opponents marked, one bit per vehicle index.
    virtual uint8_t Mask(const CQW_PlayComponent& human) const;

private:
    // Marker slot at the laid-out place of race place `place` (nothing off the row).
    void Place(int slot, int place);

    NOX::GMatrix2D m_aoPlaces[kSlots];
    // Hook-less interfaces that unhook their objects when the bar goes.
    CQW_ZOGOImage m_aoMarkers[kSlots];
    CQW_ZOGOImage m_aoSlashes[kSlots];
    CAbsRace* m_poRace;
    bool m_bHidePlayer;
};
