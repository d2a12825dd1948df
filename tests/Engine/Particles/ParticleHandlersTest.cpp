// The tuning handlers: the bounded real handler, and the eighteen handlers of a point
// emitter (which field each edits, its analog rule, what it does without an emitter).
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Particles/PointEmitterHandlers.h"
#include "tests/Engine/Support/ParticleTestSupport.h"

using namespace NOX;

namespace {

// A variant as text, reals to five places, so that rows compare whatever the kind.
std::string Text(const GVariant& v) {
    // The kind is written in front of the value, so a real never compares equal to a vector or a
    // bool that happens to hold the same numbers. Text also shows the sign of a negative zero:
    // "-0.00000" and "0.00000" are different rows.
    char buf[128];
    switch (v.GetType()) {
        case GVariant::TYPE_BOOL: return v.GetBool() ? "bool true" : "bool false";
        case GVariant::TYPE_REAL: std::snprintf(buf, sizeof buf, "real %.5f", v.GetReal()); break;
        case GVariant::TYPE_COLOR: {
            const GColor c = v.GetColor();
            std::snprintf(buf, sizeof buf, "colour %d %d %d %d", c.r, c.g, c.b, c.a);
            break;
        }
        case GVariant::TYPE_VECTOR2: {
            const GVector2 p = v.GetVector2();
            std::snprintf(buf, sizeof buf, "vector2 %.5f %.5f", p.x, p.y);
            break;
        }
        case GVariant::TYPE_VECTOR3: {
            const GVector3 p = v.GetVector3();
            std::snprintf(buf, sizeof buf, "vector3 %.5f %.5f %.5f", p.x, p.y, p.z);
            break;
        }
        // Kinds without a case of their own compare by type number alone, not by content.
        default: std::snprintf(buf, sizeof buf, "type %u", v.GetType());
    }
    return buf;
}

GVariant Real(float f) { return GVariant(f); }
GVariant Bool(bool b) {
    GVariant v;
    v.SetBool(b);
    return v;
}
GVariant Color(u8 r, u8 g, u8 b, u8 a) {
    GVariant v;
    v.SetColor(GColor(r, g, b, a));
    return v;
}
GVariant Vector2(float x, float y) {
    GVariant v;
    v.SetVector2(GVector2(x, y));
    return v;
}
GVariant Vector3(float x, float y, float z) {
    GVariant v;
    v.SetVector3(GVector3(x, y, z));
    return v;
}

// Builds one handler for the given emitter, which may be null; the caller owns the handler, while
// the emitter stays with whoever made it.
typedef std::function<std::unique_ptr<PointEmitterParamHandler>(CPointEmitter*)> Maker;
// Gives the handler types one common signature so that they fit in a table. The handler is
// destroyed through its base pointer, which needs a virtual destructor in
// PointEmitterParamHandler.
template <class H>
Maker Make() {
    return [](CPointEmitter* e) { return std::unique_ptr<PointEmitterParamHandler>(new H(e)); };
}

// One handler: the field it edits (read from the emitter), a start value, and the field
// after analogAction(10, 20, 30, 40) from that start.
struct HandlerRow {
    // Compared character for character with the handler's GetLabel(), and also used as the trace
    // when a row fails.
    const char* label;
    Maker make;
    // Goes to the emitter directly instead of through the handler's GetValue(), so a handler that
    // writes and reads the same wrong field is still caught.
    std::function<GVariant(const CPointEmitter&)> field;
    // Both carry the variant kind the handler takes and returns, since the comparison by Text
    // includes the kind.
    GVariant start, afterAnalog;
};

std::vector<HandlerRow> Rows() {
    // Scalar rule from 0.5: step 0.01 x (5 x 20 + 40 / 5) = 1.08.
    const GVariant scalar = Real(1.58f);
    // These helpers turn a pointer to a member into a reader for the field column. The inner
    // lambda must capture f by value, because the reader is called long after the helper has
    // returned.
    auto real = [](float SPointEmissionParams::*f) {
        return [f](const CPointEmitter& e) { return Real(e.GetEmissionParams().*f); };
    };
    auto flag = [](bool SPointEmissionParams::*f) {
        return [f](const CPointEmitter& e) { return Bool(e.GetEmissionParams().*f); };
    };
    auto vec2 = [](GVector2 SPointEmissionParams::*f) {
        return [f](const CPointEmitter& e) { return Vector2((e.GetEmissionParams().*f).x, (e.GetEmissionParams().*f).y); };
    };
    auto vec3 = [](GVector3 SPointEmissionParams::*f) {
        return [f](const CPointEmitter& e) {
            const GVector3& v = e.GetEmissionParams().*f;
            return Vector3(v.x, v.y, v.z);
        };
    };
    typedef SPointEmissionParams P;
    // Proportional from (2, -2): x with 10 + 30 / 10, y with 20 + 40 / 10.
    const GVector2 scaled(2.0f * 1.13f + 0.13f, -2.0f * 0.76f + 0.24f);
    // Proportional from (2, -2, 0) with 10, 20, 30.
    const GVector3 moved(2.3f, -1.4f, 0.3f);
    // The direction handler moves the vector like the other proportional ones and then scales it
    // to unit length, so its row expects moved / length. The length is sqrt(2.3² + 1.4² + 0.3²),
    // about 2.709, which makes x about 0.849.
    const float length = moved.Length();
    // In the colour row each channel takes its own input and wraps as a byte: 250 + 10 = 260
    // becomes 4, while the others reach 25, 30 and 168. The flag rows end true because their rule
    // looks at the second input, and 20 is above 0.5.
    return {
        {"Start Color", Make<PointEmitterHandlerStartColor>(),
         [](const CPointEmitter& e) {
             const GColor& c = e.GetEmissionParams().m_StartColor;
             return Color(c.r, c.g, c.b, c.a);
         },
         Color(250, 5, 0, 128), Color(4, 25, 30, 168)},
        {"Start Scale", Make<PointEmitterHandlerStartScale>(), vec2(&P::m_StartScale), Vector2(2, -2),
         Vector2(scaled.x, scaled.y)},
        {"Start Scale Bias", Make<PointEmitterHandlerStartScaleBias>(), vec2(&P::m_StartScaleBias), Vector2(2, -2),
         Vector2(scaled.x, scaled.y)},
        {"Start Rotation (RAD)", Make<PointEmitterHandlerStartRotation>(), real(&P::m_fStartRotation), Real(0.5f),
         scalar},
        {"Start Rotation Bias (RAD)", Make<PointEmitterHandlerStartRotationBias>(), real(&P::m_fStartRotationBias),
         Real(0.5f), scalar},
        {"Speed Rotation (RAD)", Make<PointEmitterHandlerSpeedRotation>(), real(&P::m_fRotationSpeed), Real(0.5f),
         scalar},
        {"Speed Rotation Bias (RAD)", Make<PointEmitterHandlerSpeedRotationBias>(), real(&P::m_fRotationSpeedBias),
         Real(0.5f), scalar},
        {"Velocity", Make<PointEmitterHandlerVelocity>(), real(&P::m_fVelocity), Real(0.5f), scalar},
        {"Velocity Bias", Make<PointEmitterHandlerVelocityBias>(), real(&P::m_fVelocityBias), Real(0.5f), scalar},
        {"Velocity Bias Centered", Make<PointEmitterHandlerVelocityBiasCentered>(), flag(&P::m_bVelocityBiasCentered),
         Bool(false), Bool(true)},
        {"Inherit Velocity", Make<PointEmitterHandlerInheritVelocity>(), real(&P::m_fInheritVelocity), Real(0.5f),
         scalar},
        {"Inherit Position", Make<PointEmitterHandlerInheritPosition>(), real(&P::m_fInheritPosition), Real(0.5f),
         scalar},
        {"Position Bias", Make<PointEmitterHandlerPositionBias>(), vec3(&P::m_PositionBias), Vector3(2, -2, 0),
         Vector3(moved.x, moved.y, moved.z)},
        {"Position Bias Centered", Make<PointEmitterHandlerPositionBiasCentered>(), flag(&P::m_bPositionBiasCentered),
         Bool(false), Bool(true)},
        {"Direction", Make<PointEmitterHandlerDirection>(), vec3(&P::m_Direction), Vector3(2, -2, 0),
         Vector3(moved.x / length, moved.y / length, moved.z / length)},
        {"Direction Bias", Make<PointEmitterHandlerDirectionBias>(), vec3(&P::m_DirectionBias), Vector3(2, -2, 0),
         Vector3(moved.x, moved.y, moved.z)},
        {"Direction Bias Centered", Make<PointEmitterHandlerDirectionBiasCentered>(),
         flag(&P::m_bDirectionBiasCentered), Bool(false), Bool(true)},
        // Proportional with 20 from 2.
        {"Emission Rate", Make<PointEmitterHandlerEmissionRate>(),
         [](const CPointEmitter& e) { return Real(e.GetEmissionPeriod()); }, Real(2.0f), Real(2.6f)},
    };
}

// m_classes is a member, so it exists before SetUp creates the emitter and is destroyed after
// TearDown has released it. Keep the emitter's lifetime inside that span.
class ParticleHandlers : public ::testing::Test {
protected:
    void SetUp() override { m_emitter = CObjects3dManager::Create<CPointEmitter>(CPointEmitter::kClassId); }
    void TearDown() override { Release(m_emitter); }
    ParticleTest::ClassScope m_classes;
    CPointEmitter* m_emitter = nullptr;
};

}  // namespace

// The three rules on the worked values.
TEST(ParticleHandlerRules, WorkedValues) {
    // The change is (|v| + 1) x input / 100. The added 1 lets a value of zero move, and the
    // magnitude makes a positive input raise a negative value too: -2 + 3 x 0.1 = -1.7.
    EXPECT_NEAR(ProportionalChange(0.0f, 10.0f), 0.1f, 1e-6f);
    EXPECT_NEAR(ProportionalChange(2.0f, 10.0f), 2.3f, 1e-6f);
    EXPECT_NEAR(ProportionalChange(-2.0f, 10.0f), -1.7f, 1e-6f);
    // The step is v / 100 but at least 0.01, multiplied by 5 x the first input plus a fifth of the
    // second. Here 0.5 / 100 is under the minimum, so the change is 0.01 x 5 = 0.05.
    EXPECT_NEAR(ScalarChange(0.5f, 1.0f, 0.0f), 0.55f, 1e-6f);
    // The tolerance is wider here because neighbouring floats near 300 are already about 0.00003
    // apart.
    EXPECT_NEAR(ScalarChange(300.0f, 0.0f, 5.0f), 303.0f, 1e-4f);  // a step of 3: v / 100
    // v / 100 keeps its sign, so -0.03 falls below the minimum and the step is 0.01. Using the
    // magnitude instead would give -2.85.
    EXPECT_NEAR(ScalarChange(-3.0f, 1.0f, 0.0f), -2.95f, 1e-6f);   // never less than 0.01
    // The sum is cut to its low eight bits: 260 becomes 4, and 5 - 10 = -5 becomes 251.
    EXPECT_EQ(WrappedByteChange(250, 10.0f), 4);
    EXPECT_EQ(WrappedByteChange(5, -10.0f), 251);
    // The input loses its fraction toward zero before it is added, so 3.9 counts as 3 and -0.9 as
    // 0; rounding down would turn the latter into 4.
    EXPECT_EQ(WrappedByteChange(5, 3.9f), 8);
    EXPECT_EQ(WrappedByteChange(5, -0.9f), 5);
    EXPECT_EQ(WrappedByteChange(5, 1e9f), static_cast<unsigned char>((5 + 1000000000) & 0xFF));
    // Converting a NaN to an integer is undefined in C++, so the rule has to catch it first; the
    // byte stays as it was.
    EXPECT_EQ(WrappedByteChange(5, std::nanf("")), 5);
}

// The bounded real: SetValue stores only inside the bounds, the steps stop at them, and
// apply() follows each change.
TEST(ParticleHandlerRules, BoundedReal) {
    // Counts the calls of apply(), which shows when the handler reports a change even if the value
    // itself stays the same.
    struct Counting : GParamHandlerGReal {
        using GParamHandlerGReal::GParamHandlerGReal;
        void apply() override { ++applied; }
        int applied = 0;
    };
    float value = 0.5f;
    // The arguments are the lower bound, the upper bound, the step and the float to edit. The
    // handler works on that float in place, which is why the test can assign value directly
    // between calls, and the float must outlive the handler.
    Counting handler(0.0f, 1.0f, 0.1f, &value);
    EXPECT_EQ(handler.GetHandleType(), static_cast<unsigned int>(GParamHandler::HANDLE_REAL));
    handler.SetValue(GVariant(1.5f));
    EXPECT_EQ(value, 0.5f);
    // A refused value still runs apply().
    EXPECT_EQ(handler.applied, 1);
    handler.SetValue(GVariant(1.0f));
    EXPECT_EQ(value, 1.0f);
    // Unlike SetValue, a step that would pass a bound is not refused but stops there: 0.95 + 0.1
    // gives 1, and 0.05 - 0.1 gives 0.
    value = 0.95f;
    handler.incAction(0);
    EXPECT_EQ(value, 1.0f);
    value = 0.05f;
    handler.decAction(0);
    EXPECT_EQ(value, 0.0f);
    handler.analogAction(0, 1.0f, 0, 5.0f, 0);  // 0.1 x (5 + 1)
    EXPECT_NEAR(value, 0.6f, 1e-6f);
    // Two SetValue calls, one incAction, one decAction and one analogAction make five.
    EXPECT_EQ(handler.applied, 5);
    // The first and third inputs play no part, so 9 in both still counts as no change.
    handler.analogAction(9, 0.0f, 9, 0.0f, 0);  // no change: nothing, not even apply()
    EXPECT_EQ(handler.applied, 5);
    EXPECT_EQ(Text(handler.GetValue()), "real 0.60000");
}

// Each handler edits its own field, reads it back, and moves it by its rule.
TEST_F(ParticleHandlers, EachEditsItsFieldByItsRule) {
    for (const HandlerRow& row : Rows()) {
        SCOPED_TRACE(row.label);
        // All rows share one emitter, so each starts from default parameters. The emission rate is
        // reset by its own call because its row reads GetEmissionPeriod(), not a field of the
        // parameters.
        m_emitter->SetEmissionParams(SPointEmissionParams());
        m_emitter->SetEmissionRate(0.0f, 0.0f);
        std::unique_ptr<PointEmitterParamHandler> handler = row.make(m_emitter);
        EXPECT_STREQ(handler->GetLabel(), row.label);
        EXPECT_EQ(handler->GetHandleType(), static_cast<unsigned int>(GParamHandler::HANDLE_POINT_EMITTER));
        // SetValue stores the start as given, even for the direction, whose (2, -2, 0) is not
        // brought to unit length until the analog change.
        handler->SetValue(row.start);
        EXPECT_EQ(Text(row.field(*m_emitter)), Text(row.start));
        EXPECT_EQ(Text(handler->GetValue()), Text(row.start));
        handler->analogAction(10.0f, 20.0f, 30.0f, 40.0f);
        EXPECT_EQ(Text(row.field(*m_emitter)), Text(row.afterAnalog));
        // The engine's five-input change and the steps do nothing to them.
        handler->analogAction(1.0f, 1.0f, 1.0f, 1.0f, 0);
        handler->incAction(0);
        handler->decAction(0);
        EXPECT_EQ(Text(row.field(*m_emitter)), Text(row.afterAnalog));
    }
}

// The switch follows b alone; the direction handler keeps a zero direction zero (no
// division by its length) and a vector variant that holds nothing writes zero.
TEST_F(ParticleHandlers, SwitchesDirectionsAndEmptyValues) {
    // Exactly 0.5 leaves the switch off and 0.51 turns it on; the 9s in the other places must not
    // matter.
    PointEmitterHandlerVelocityBiasCentered centred(m_emitter);
    centred.analogAction(9.0f, 0.5f, 9.0f, 9.0f);
    EXPECT_FALSE(m_emitter->GetEmissionParams().m_bVelocityBiasCentered);
    centred.analogAction(0.0f, 0.51f, 0.0f, 0.0f);
    EXPECT_TRUE(m_emitter->GetEmissionParams().m_bVelocityBiasCentered);

    // Relies on a new emitter's direction being zero. Dividing by a zero length would give NaN,
    // which never compares equal to 0.
    PointEmitterHandlerDirection direction(m_emitter);
    direction.analogAction(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(m_emitter->GetEmissionParams().m_Direction, GVector3(0, 0, 0));
    direction.SetValue(Vector3(3, 0, 4));
    // Zero inputs move nothing, yet the vector is still brought to unit length: (3, 0, 4) has
    // length 5 and becomes (0.6, 0, 0.8).
    direction.analogAction(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(Text(direction.GetValue()), "vector3 0.60000 0.00000 0.80000");

    // The direction is (0.6, 0, 0.8) at this point, so the zero below shows that the empty variant
    // was written and not ignored.
    direction.SetValue(GVariant());
    EXPECT_EQ(m_emitter->GetEmissionParams().m_Direction, GVector3(0, 0, 0));
}

// Without an emitter every change is ignored and the answers are the defaults of the
// emission parameters (the period of a new emitter).
TEST_F(ParticleHandlers, WithoutAnEmitterNothingChanges) {
    for (const HandlerRow& row : Rows()) {
        SCOPED_TRACE(row.label);
        // Nothing in this loop changes m_emitter, so the bound handler keeps answering with a new
        // emitter's defaults, the reference for the handler without one.
        std::unique_ptr<PointEmitterParamHandler> bound = row.make(m_emitter);
        std::unique_ptr<PointEmitterParamHandler> handler = row.make(nullptr);
        EXPECT_EQ(handler->GetEmitter(), nullptr);
        handler->SetValue(row.start);
        handler->analogAction(10.0f, 20.0f, 30.0f, 40.0f);
        EXPECT_EQ(Text(handler->GetValue()), Text(bound->GetValue()));
    }
    // This default is true, so an answer of plain false for a missing emitter would fail here.
    EXPECT_EQ(Text(PointEmitterHandlerDirectionBiasCentered(nullptr).GetValue()), "bool true");
}
