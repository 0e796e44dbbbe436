// Navigation utilities shared by the chart and highway views, the navigation
// task and the navigation store:
// - the fixed-point toolkit of the drawing path: projection of Mercator-metre
//   (MM) offsets into pixels, integer sine, cosine and log2, an overflow-safe
//   segment intersection and radius test, clipping to a square and to the
//   highway view's visible wedge, heading arithmetic, the MM-per-metre scale;
// - the track delta ring (add, scan, gap markers, dropping the oldest);
// - position text (formatting and parsing latitudes and longitudes).
//
// Nothing here allocates, keeps state or takes a lock; a track is owned and
// locked by its caller (the current track under RES_NAV_DATA, a loaded saved
// track under RES_STATIC_TRACK).
//
// Fixed point: pixels per MM in Q20 (nPixelsPerMMM = 1 << (32 - chart scale)),
// rotation sine and cosine in Q10 (GP_ROTCONTEXT), the sine table in Q16,
// segment parameters in Q30 (box clipping) and Q16 (intersection, highway).
#pragma once

#include <cstdint>

#include "data_type.h"
#include "gp_rotcontext.h"
#include "types.h"
#include "u_nav_twr.h"

// --- Screen projection, integer trigonometry and clipping -------------------

// MM offset from the view centre -> pixel position, in place: optional
// rotation (null context: none), Q20 scale, plus pCenterOffset (the centre's
// pixel position). Callers clip MM segments first (U_NAV_vClipLineToBox) so
// that the scaled offsets fit 32 bits.
void U_NAV_vConvertMMToPixel(POINT *pPoint, const GP_ROTCONTEXT *pRotContext, const POINT *pCenterOffset,
                             S32 nPixelsPerMMM);
void U_NAV_vConvertMMToPixelNoRotation(POINT *pPoint, const POINT *pCenterOffset, S32 nPixelsPerMMM);
// Perspective projection of the highway view: the eye nEyeOffsetMM behind the
// view centre, the ground seen from half that height; nAltitude raises the
// point. A point at or behind the eye gives (0, 0).
void U_NAV_vConvertMMToHighwayViewPixel(POINT *pPoint, S32 nAltitude, GP_ROTCONTEXT *pRotContext,
                                        POINT *pCenterOffset, S32 nPixelsPerMMM, S32 nEyeOffsetMM);
// Rotation by the context's Q10 sine and cosine, rounded.
void U_NAV_vRotatePoint(const GP_ROTCONTEXT *pRotInfo, POINT *pptBefore, POINT *pptAfter);

// The arithmetic of U_NAV_vConvertMMToPixel (which calls it), for many
// points in one view: the rotation, the scale and the centre are read once,
// and each point costs a few multiplies with no call. At large scales
// (over 65536 pixels per 2^20 MM) the offsets are taken in sixteenths of an
// MM, or the rotation would round at whole MM, visibly; an absurd product
// saturates.
struct U_NAV_PIXEL_PROJECTOR {
    S64 qwCos;       // Q10 cosine of the rotation (1024 without one)
    S64 qwSin;       // Q10 sine of the rotation (0 without one)
    S64 qwScale;     // Q20 pixels per unit of the scaled offset
    S64 qwCentreX;   // pixel of the view centre
    S64 qwCentreY;
    bool bSixteenths; // offsets are taken in sixteenths of an MM
    bool bRotate;     // the rotation changes a point (not a plain north-up turn)

    U_NAV_PIXEL_PROJECTOR(const GP_ROTCONTEXT *pRotContext, const POINT *pCenterOffset, S32 nPixelsPerMMM)
        : qwCos(pRotContext != nullptr ? pRotContext->IntCosAngle : 1024),
          qwSin(pRotContext != nullptr ? pRotContext->IntSinAngle : 0),
          qwScale(nPixelsPerMMM > 65536 ? (nPixelsPerMMM >> 4) : nPixelsPerMMM), qwCentreX(pCenterOffset->x),
          qwCentreY(pCenterOffset->y), bSixteenths(nPixelsPerMMM > 65536),
          // (1024 x + 512) >> 10 is x: a context at no angle turns nothing.
          bRotate(qwCos != 1024 || qwSin != 0)
    {
    }

    POINT ptPixel(POINT pt) const
    {
        S64 x = pt.x;
        S64 y = pt.y;
        if (bSixteenths) {
            x *= 16;
            y *= 16;
        }
        if (bRotate) {
            const S64 rx = (x * qwCos - y * qwSin + 512) >> 10;
            y = (x * qwSin + y * qwCos + 512) >> 10;
            x = rx;
        }
        return POINT{static_cast<S32>(qwScaleQ20(x) + qwCentreX), static_cast<S32>(qwScaleQ20(y) + qwCentreY)};
    }

    // The largest step d (MM on each axis, -1 for none) such that any two
    // offsets within d of each other on both axes (and whose pixels fit 32
    // bits) come out within nPixels of each other on both axes. The turn
    // stretches a step by at most (|cos| + |sin|) / 1024; it rounds each
    // point to a unit (an MM, or a sixteenth at large scales) and the scale
    // rounds it to a pixel, so two points' pixels differ by less than the
    // stretched step in pixels, plus a unit in pixels, plus 1: d keeps the
    // first two within nPixels, and the difference, a whole number, within
    // nPixels too.
    S32 s32StepWithin(S32 nPixels) const
    {
        const S64 qwStretch = ((qwCos < 0 ? -qwCos : qwCos) + (qwSin < 0 ? -qwSin : qwSin)) * (bSixteenths ? 16 : 1) *
                              qwScale;
        const S64 qwRoom = (S64{nPixels} << 30) - (qwScale << 10);
        if (qwStretch <= 0 || qwRoom < 0) {
            return -1;
        }
        const S64 qwStep = qwRoom / qwStretch;
        return qwStep > INT32_MAX ? INT32_MAX : static_cast<S32>(qwStep);
    }

private:
    // (v x scale + 0.5) >> 20, the product saturated to 64 bits.
    S64 qwScaleQ20(S64 v) const
    {
        S64 p;
        if (__builtin_mul_overflow(v, qwScale, &p)) {
            p = (v < 0) != (qwScale < 0) ? INT64_MIN : INT64_MAX;
        }
        return (p > INT64_MAX - 0x80000 ? p : p + 0x80000) >> 20;
    }
};

// Sine and cosine of an angle in whole degrees (any value), Q16.
S32 U_NAV_nIntSin(S32 nAngle);
S32 U_NAV_nIntCos(S32 nAngle);
// floor(log2 |nVal|); 0 for 0 and +-1.
S32 U_NAV_nIntLog2(S32 nVal);

// Q16 parameter along pt1 -> pt2 at which the infinite line through pt3 and
// pt4 is crossed; 0x7FFFFFFF when parallel (or beyond 32 bits positive),
// 0x80000000 below. *ps32CrossProduct (when given) receives the direction
// cross product (pt2 - pt1) x (pt4 - pt3), saturated to 32 bits: its sign
// tells on which side of pt3 -> pt4 the segment runs; 0 when parallel.
// Coordinates are expected within +-2^30.
S32 U_NAV_s32LineSegmentIntersection(POINT pt1, POINT pt2, POINT pt3, POINT pt4, S32 *ps32CrossProduct);
// TRUE when the length of the offset ptMM is at most nThresholdMM.
BOOLEAN U_NAV_bDistanceLessThanOrEqual(POINT ptMM, S32 nThresholdMM);
// Clips a segment in place to the square nLowerLimit..nUpperLimit on both
// axes. There is no rejection: a segment wholly outside ends on the border.
void U_NAV_vClipLineToBox(POINT *ppt0, POINT *ppt1, S32 nLowerLimit, S32 nUpperLimit);
// Clips an MM segment (offsets from the view centre) in place to the highway
// view's visible region (rotated by the context); FALSE when none of it is
// visible.
BOOLEAN U_NAV_bClipLineToHighwayView(POINT *ppt0, POINT *ppt1, GP_ROTCONTEXT *pRotContext, S32 nEyeOffsetMM);

// nHeading1 - nHeading2 folded into -179..180 (degrees).
S16 U_NAV_nHeadingDiff(U16 nHeading1, U16 nHeading2);
// nHeading + nOffset folded into 0..359 (degrees).
U16 U_NAV_nHeadingSum(U16 nHeading, S16 nOffset);
// Mercator metres per 1024 ground metres at the northing nLatMM: a ground
// distance in metres is (metres x factor) >> 10 MM there. Northings beyond
// the table (past about 80.5 degrees) use its last row.
U16 U_NAV_u16ScalingMMPerKm(S32 nLatMM);

// --- Track delta ring --------------------------------------------------------

typedef enum tag_TRACKPOINT_TYPE : S32 {
    TRACKPOINT_INVALID = 0, // no more points
    TRACKPOINT_NORMAL = 1,  // connected to the previous point
    TRACKPOINT_GAP = 2,     // not connected to the previous point
} TRACKPOINT_TYPE;

// Empties a track (count and ring start); nothing else is touched.
void U_NAV_vClearTrack(TRACK_HEADER *pTrackHeader);
// Appends a point (depth u16Depth); with bGapPoint it is not connected to the
// previous one. Steps larger than 32767 MM are split into intermediate
// points; a full ring drops its oldest points.
void U_NAV_vAddTrackPoint(TRACK *pTrack, POINT ptNew, U16 u16Depth, BOOLEAN bGapPoint);
// The next point of a scan: set *pu16Iterator to 0 first and pass the same
// ppt each time (each call adds the next step to it). TRACKPOINT_INVALID at
// the end.
TRACKPOINT_TYPE U_NAV_eScanTrack(TRACK *pTrack, U16 *pu16Iterator, POINT *ppt, U16 *pu16Depth);
// A scan that walks a whole track in batches, for drawing: the same points
// and types as U_NAV_eScanTrack called from iterator 0, but the ring
// position is carried from point to point rather than found again for each.
// The depth is not given. Start it with U_NAV_vStartTrackScan; the track
// must not change while it runs.
struct U_NAV_TRACK_SCAN {
    U32 u32Next;  // the next point's position in the scan (0 = the base point)
    U32 u32Index; // ring index of the step to the next point
    U32 u32Age;   // that step's age: 0 = the oldest step, counted modulo the ring
    POINT pt;     // the point last given
};
void U_NAV_vStartTrackScan(U_NAV_TRACK_SCAN *pScan);
// Up to nMax further points into aPoints and their types into aeType; the
// number given, 0 at the end.
U32 U_NAV_u32ScanTrackBatch(const TRACK *pTrack, U_NAV_TRACK_SCAN *pScan, POINT *aPoints, TRACKPOINT_TYPE *aeType,
                            U32 nMax);
// TRUE when the step at ring index nDeltaIndex is the first half of a gap
// marker in use.
BOOLEAN U_NAV_bTrackDeltaIsGapPoint(const TRACK *pTrack, U16 nDeltaIndex);
// Cuts the track back before the segment on which ptRemove lies; FALSE when
// no segment holds it.
BOOLEAN U_NAV_bRemoveTrackPoint(TRACK *pTrack, POINT ptRemove);

// --- Position text -----------------------------------------------------------

// Position formats (values 0 to 4 of the same setting are date and time
// formats).
typedef enum tag_NAV_FORMAT_ENUM : S32 {
    F_DD_DDDDD = 5,  // decimal degrees
    F_DD_MM_MMM = 6, // degrees and decimal minutes
    F_DD_MM_SS = 7,  // degrees, minutes and seconds
} NAV_FORMAT_ENUM;

typedef enum tag_INFO_POSITION_SPACING : S32 {
    IPS_NO_SPACE = 0, // the number follows the hemisphere letter directly
    IPS_SPACE = 1,    // a space follows the hemisphere letter
} INFO_POSITION_SPACING;

// The degree mark of position text (an 8-bit character; 0x00BA in 16-bit text).
inline constexpr char U_NAV_DEGREE_MARK = static_cast<char>(0xBA);
// Bytes a position text may need: the letter (4 characters), the space and
// 30 more characters, as 16-bit text with its terminator.
inline constexpr U32 U_NAV_POSITION_TEXT_BYTES = 2 * (4 + 1 + 30) + 2;

// A latitude (eType D_POSITION_LAT) or longitude (any other type) in degrees
// as text in the current language's form, with the hemisphere letter of
// language nLang: "N 45º30.000'" and the like. sValue must hold
// U_NAV_POSITION_TEXT_BYTES.
void U_NAV_vFormatPosition(DATA_TYPE eType, double dValue, char *sValue, NAV_FORMAT_ENUM eFormat, U32 nLang,
                           INFO_POSITION_SPACING ePositionHasSpace);
// Parses position text of any of the three formats in the current language
// (eFormat and nLang are not consulted): TRUE when the hemisphere letter is
// recognised, the value (negative for S or W) in *pdValue. Text without the
// separator after the letter, or whose number is not finite, gives FALSE and
// leaves *pdValue untouched. sValue is read up to its terminator only.
BOOLEAN U_NAV_bParsePosition(DATA_TYPE eType, char *sValue, double *pdValue, NAV_FORMAT_ENUM eFormat, U32 nLang);
