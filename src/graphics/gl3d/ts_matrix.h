// Matrix library of the fixed-point 3-D renderer.
//
// Number formats: fixed values are 16.16 (0x10000 = 1.0); matrix entries are
// 16.16 held in 64 bits; angles are 16.16 quarter turns (0x10000 = 90
// degrees, only the low 18 bits count); sine and cosine results are 2.30
// (0x40000000 = 1.0). Vectors are rows multiplied from the left (v' = v x M),
// so the translation is the last row.
#pragma once

#include "types.h"

// A 4 x 4 matrix, row-major, 16.16 entries in 64 bits.
typedef struct _tsMatrix {
    S64 m[4][4]; // m[row][column]
} tsMatrix;

// Sine and cosine of one angle.
typedef struct {
    S32 sin; // 2.30
    S32 cos; // 2.30
} TrigRec;

// A quarter sine wave in 2.14: entry i = 16384 x sin(i x 90 degrees / 1024).
// Generated from data/gl3d/sintab.txt.
extern const S16 SinTab[1025];

// Sine and cosine of a 16.16 quarter-turn angle, from SinTab.
void tsMatrix_Trig(S32 s32Angle, TrigRec *pTrig);
// All entries 0, the diagonal 1.0.
void tsMatrix_Identity(tsMatrix *pM);
// pM0 = pM2 x pM1, each entry the 64-bit sum of products shifted right by 16.
// pM0 may be the same matrix as pM1 or pM2.
void tsMatrix_Multiply(tsMatrix *pM0, const tsMatrix *pM1, const tsMatrix *pM2);
// Adds a 16.16 translation to the last row.
void tsMatrix_Translatex(tsMatrix *pM, S32 x, S32 y, S32 z);
// Perspective matrix: fov in degrees (full angle), aspect = width / height,
// near and far distances. Non-finite or out-of-range results saturate.
void tsMatrix_SetFOV(tsMatrix *pM, float fFov, float fAspect, float fZNear, float fZFar);
// Camera matrix from yaw and pitch (16.16 quarter turns) and a 16.16 centre
// point {x, y, z}; roll is not used.
void tsMatrix_Set(tsMatrix *pMat, S32 s32Yaw, S32 s32Pitch, S32 s32Roll, const S32 pCenter[3]);
// The 16 entries as floats (entry x 2^-16), row-major.
void tsMatrix_ToFloat(float pDst[16], const tsMatrix *pM);
// The low 32 bits of the 16 entries, row-major.
void tsMatrix_ToFix(S32 pDst[16], const tsMatrix *pM);
