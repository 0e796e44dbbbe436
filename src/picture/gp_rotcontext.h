// The rotation context of the chart-drawing library and the scalar and
// position types it is made of. Kept apart from gp_gl.h so that code which
// only turns points (screen projection) does not depend on the library.
#pragma once

#include "types.h"

typedef S32 SINT;
typedef S32 SLONG;
typedef double DOUBLE;

typedef struct {
    SINT px; // column
    SINT py; // row (physical) or y (logical), as the call says
} PIXELPOS;

typedef struct {
    SINT pw; // width in pixels
    SINT ph; // height in pixels
} PIXELDIM;

// The graphics context is the library's (gp_gl.h); a rotation only points at one.
typedef struct gr_context_tag GR_CONTEXT;
typedef GR_CONTEXT *GRCONTEXTPTR;

// The rotation context: an angle with its fixed-point sine and cosine
// (scaled by 1024), a centre and the state of an area rotation.
typedef struct gp_rotcontext_tag {
    DOUBLE AngleRad;         // angle in radians, (-pi, pi]
    DOUBLE AngleNorm;        // angle within its quadrant, [-pi/4, pi/4), radians
    SINT Quadrant;           // 1 .. 4
    SINT CenterX, CenterY;   // centre of rotation
    SINT CurrX, CurrY;
    SINT PrevRotX, PrevRotY;
    SINT x, y;
    SINT xrot, yrot;
    GRCONTEXTPTR pSrcGC;     // source of an area rotation
    PIXELPOS RotAreaSrcOrg;
    PIXELPOS RotAreaDestOrg;
    PIXELDIM RotAreaDim;     // width - 1 and height - 1
    SLONG IntSinAngle;       // sin x 1024, truncated
    SLONG IntCosAngle;       // cos x 1024, truncated
    SLONG IntShearX;         // -tan(AngleNorm / 2) x 1024, truncated
    SLONG IntShearY;         // sin(AngleNorm) x 1024, truncated
} GP_ROTCONTEXT;
