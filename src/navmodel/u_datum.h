// Datum shift between WGS 84 (every position inside the system) and the map
// datum the user selects ("SDTM"), by the standard Molodensky transformation.
// Pure functions: no state, no lock, no allocation.
#pragma once

#include "types.h"
#include "u_datum_types.h" // DATUM_PLANE and ELLIPSOID, generated from data/nav/

// Shift parameters of a datum to WGS 84.
typedef struct tag_ELLIPSOID_DELTAS {
    double da; // WGS 84 semi-major axis minus the datum ellipsoid's (m)
    double df; // WGS 84 flattening minus the datum ellipsoid's, times 10^4
    double dx; // shift of the datum's centre to WGS 84 (m)
    double dy;
    double dz;
} ELLIPSOID_DELTAS;

// A reference ellipsoid.
typedef struct tag_ELLIPSOID_SPEC {
    double EquatorialRadius;    // m
    double eccentricitySquared; // e^2 = 2f - f^2
    double flattening;          // f
} ELLIPSOID_SPEC;

// One row of the datum table.
typedef struct tag_GEODETIC_DATUM {
    DATUM_PLANE datum;
    ELLIPSOID ellipsoid;
    ELLIPSOID_DELTAS deltas;
} GEODETIC_DATUM;

// What the transformation needs of a datum (the shift uses only da and df of
// the ellipsoid; the ellipsoid row comes along for reference).
typedef struct tag_DATUM_INFO {
    ELLIPSOID_DELTAS deltas;
    ELLIPSOID_SPEC ellipsoid;
} DATUM_INFO;

typedef struct tag_GEODETIC_POSITION {
    double lat; // radians
    double lon; // radians
    double alt; // m above the ellipsoid
} GEODETIC_POSITION;

typedef struct tag_POSITION_DELTAS {
    double d_phi;    // radians
    double d_lambda; // radians
    double dh;       // m
} POSITION_DELTAS;

// WGS 84 degrees to degrees in datum dp (longitude in (-180, 180]). Datums
// without a row of their own get zero shifts.
void WGS84_2_Datum(double WLatDeg, double WLonDeg, double *pLatDeg, double *pLonDeg, DATUM_PLANE dp);
// Degrees in datum dp to WGS 84 degrees.
void Datum_2_WGS84(DATUM_PLANE dp, double WLatDeg, double WLonDeg, double *pLatDeg, double *pLonDeg);
// The shift from the datum to WGS 84 at a position given in the datum.
void datum_Molodensky(DATUM_INFO *pDatum, GEODETIC_POSITION *pInput, POSITION_DELTAS *pOutput);

// The row of a datum (the NO_MORE_DATUMS row for a datum without one).
const GEODETIC_DATUM *U_DATUM_pFindDatum(DATUM_PLANE dp);
// The ellipsoid table row (the zero row for _NO_MORE_ELLIPSOIDS and beyond).
const ELLIPSOID_SPEC *U_DATUM_pGetEllipsoid(ELLIPSOID e);
