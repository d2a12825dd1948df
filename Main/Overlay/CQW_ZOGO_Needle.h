// The rpm gauge's rpm needle ("IMG_lancetta"): a picture turned about its pivot by the
// car's engine speed between the rest angle (at the car's rpm floor) and the redline
// angle (at the scale's top, the car's maximum engine speed rounded up to a thousand
// rpm), then placed on the dial. The car's "RPM" values come from its career record.
// The nitro needle shares the layout and the turning (CQW_ZOGO_NitroNeedle).
#pragma once
#include "Core/GMatrix2D.h"
#include "QuibPlayer/Views/CQW_ZFrameInterface.h"

class CQW_BaseVehicle;
class CQW_RPG_Car;

class CQW_ZOGO_Needle : public CQW_ZFrameInterface {
public:
    // Engine speed (rad/s) to revolutions a minute.
    static constexpr float kRadToRpm = 9.549296f;
    static constexpr float kDegToRad = 0.017453292f;

    explicit CQW_ZOGO_Needle(const char* name = "IMG_lancetta");
    // Takes its user matrix back from its object.
    ~CQW_ZOGO_Needle();

    void Init() override { CQW_ZFrameInterface::Init(); }
    // Turns the picture to the car's value; nothing without an object.
    void Frame(float dt) override;
    // The scale and the placement from the selected race's car; without a vehicle the
    // top of the scale stays as it was.
    virtual void SetInfo(CQW_BaseVehicle* vehicle);

    float GetLow() const { return m_fLow; }
    float GetHigh() const { return m_fHigh; }
    float GetStartAngle() const { return m_fStartAngle; }
    float GetEndAngle() const { return m_fEndAngle; }
    float GetDegreesPerUnit() const { return m_fDegreesPerUnit; }
    float GetPosX() const { return m_fPosX; }
    float GetPosY() const { return m_fPosY; }
    float GetPivotX() const { return m_fPivotX; }
    float GetPivotY() const { return m_fPivotY; }
    // The angle (degrees) of the last frame.
    float GetAngle() const { return m_fAngle; }
    const NOX::GMatrix2D& GetMatrix() const { return m_oCurrent; }

    // The career record of the selected race's car, or null.
    static const CQW_RPG_Car* SelectedCar();

protected:
    // The value the needle shows this frame (0 without a vehicle).
    virtual float Value() const;
    // The pivot as the base matrix's translation; the degrees per unit from the angles
    // and the scale. A scale without extent leaves the needle at its start angle.
    void SetScale(float pivotX, float pivotY, float start, float end);

    CQW_BaseVehicle* m_poVehicle;
    float m_fPosX, m_fPosY;
    float m_fPivotX, m_fPivotY;
    float m_fStartAngle, m_fEndAngle;
    float m_fLow, m_fHigh;
    float m_fDegreesPerUnit;
    NOX::GMatrix2D m_oBase;
    NOX::GMatrix2D m_oCurrent;
    float m_fAngle;
};
