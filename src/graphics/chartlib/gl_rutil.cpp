// Chart-drawing library: the rotation context (angle, quadrant, fixed-point
// sine and cosine, centre and rotation area).
#include <cmath>
#include <cstdint>

#include "gp_gl.h"

namespace {

// Degrees to radians. This is the library's own constant, slightly above
// pi / 180; rotated chart overlays were laid out with it.
constexpr double kRadPerDegree = 0.017453292520882225;
constexpr double kDegreePerRad = 57.29577951;

// Truncation toward zero of a bounded value (|v| <= 1024 here).
SLONG s_Q10(double v) { return static_cast<SLONG>(v * 1024.0); }

// The angle check: brings the angle into (-180, 180], sets the angle in
// radians, its quadrant and the angle within the quadrant, and the Q10
// sine, cosine and shear factors.
void s_vCheckAndSetRotAng(GP_ROTCONTEXT *rc, double angle) {
    if (!std::isfinite(angle)) angle = 0.0;
    if (angle > 360.0) angle -= 360.0 * std::trunc(angle / 360.0);
    if (angle <= -180.0) angle += 360.0 + 360.0 * std::trunc(-angle / 360.0);
    if (angle > 180.0) angle -= 360.0;
    // Angles so large that the steps above lose all precision.
    if (!(angle > -180.0 && angle <= 180.0)) {
        angle = std::fmod(angle, 360.0);
        if (angle <= -180.0) angle += 360.0;
        if (angle > 180.0) angle -= 360.0;
    }

    rc->AngleRad = angle * kRadPerDegree;
    double norm;
    if (angle >= -45.0 && angle < 45.0) {
        rc->Quadrant = 1;
        norm = angle;
    } else if (angle >= 45.0 && angle < 135.0) {
        rc->Quadrant = 2;
        norm = angle - 90.0;
    } else if (angle >= -135.0 && angle < -45.0) {
        rc->Quadrant = 4;
        norm = angle + 90.0;
    } else {
        rc->Quadrant = 3;
        norm = angle > 0.0 ? angle - 180.0 : angle + 180.0;
    }
    rc->AngleNorm = norm * kRadPerDegree;
    rc->IntSinAngle = s_Q10(std::sin(rc->AngleRad));
    rc->IntCosAngle = s_Q10(std::cos(rc->AngleRad));
    rc->IntShearX = s_Q10(-std::tan(rc->AngleNorm / 2.0));
    rc->IntShearY = s_Q10(std::sin(rc->AngleNorm));
}

void s_vAfterAngle(GP_ROTCONTEXT *rc) {
    if (rc->AngleRad == 0.0) rc->RotAreaDestOrg = PIXELPOS{0, 0};
}

SINT s_Minus1(SINT v) { return v == INT32_MIN ? INT32_MIN : v - 1; }

} // namespace

UINT32 gr_ResetRotationContext(GP_ROTCONTEXT *rc) {
    s_vCheckAndSetRotAng(rc, 0.0);
    rc->CenterX = 0;
    rc->CenterY = 0;
    rc->CurrX = 0;
    rc->CurrY = 0;
    rc->PrevRotX = 0;
    rc->PrevRotY = 0;
    rc->x = 0;
    rc->y = 0;
    rc->xrot = 0;
    rc->yrot = 0;
    rc->pSrcGC = nullptr;
    rc->RotAreaSrcOrg = PIXELPOS{0, 0};
    rc->RotAreaDestOrg = PIXELPOS{0, 0};
    rc->RotAreaDim = PIXELDIM{0, 0};
    return GL_OK;
}

UINT32 gr_SetRotationAngle(GP_ROTCONTEXT *rc, DOUBLE degrees) {
    s_vCheckAndSetRotAng(rc, degrees);
    s_vAfterAngle(rc);
    return GL_OK;
}

UINT32 gr_StepRotationAngle(GP_ROTCONTEXT *rc, DOUBLE delta) {
    s_vCheckAndSetRotAng(rc, delta + rc->AngleRad * kDegreePerRad);
    s_vAfterAngle(rc);
    return GL_OK;
}

UINT32 gr_SetCenterOfRotation(GP_ROTCONTEXT *rc, SINT x, SINT y) {
    rc->CenterX = x;
    rc->CenterY = y;
    return GL_OK;
}

UINT32 gr_SetRotationAreaSource(GP_ROTCONTEXT *rc, GRCONTEXTPTR source) {
    rc->pSrcGC = source;
    return GL_OK;
}

UINT32 gr_SetRotationAreaSrcOrg(GP_ROTCONTEXT *rc, SINT x, SINT y) {
    rc->RotAreaSrcOrg = PIXELPOS{x, y};
    return GL_OK;
}

UINT32 gr_SetRotationAreaDestOrg(GP_ROTCONTEXT *rc, SINT x, SINT y) {
    rc->RotAreaDestOrg = PIXELPOS{x, y};
    return GL_OK;
}

UINT32 gr_SetRotationAreaDim(GP_ROTCONTEXT *rc, SINT width, SINT height) {
    rc->RotAreaDim = PIXELDIM{s_Minus1(width), s_Minus1(height)};
    return GL_OK;
}
