#include "Main/Overlay/Hud/CQW_ZVGOCareer.h"

#include "Main/Overlay/Widgets/CQW_ZOGOTime.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

CQW_ZVGOCareer::CQW_ZVGOCareer(CQW_ZFlashFile* file) : CQW_ZVGOQuickRace(file) {}

CQW_ZVGOCareer::~CQW_ZVGOCareer() {}

void CQW_ZVGOCareer::InitAfterWrongWay() { m_oQueue.SetInfo(m_poVehicle, GetRace()); }

bool CQW_ZVGOCareer::RegisterAfterFlag(CQW_ZCallbackObj* obj, const char* name) {
    return m_oQueue.RegisterObj(obj, name);
}

void CQW_ZVGOCareer::FrameBeforeBase(float dt) { m_oQueue.Frame(dt); }

// The gap clips show only while their timers run: a group that shows again after a
// rewind must not bring back a gap that ran out meanwhile.
void CQW_ZVGOCareer::ShowPosition() { m_oPosition.ShowWithRunningGaps(); }
