// Fixed-point 3-D renderer: the display context, its matrix stacks and point
// projections (ts_display.cpp), and vertex processing, clipping and
// rasterisation of textured quads and line strips (ts_render.cpp).
//
// The interface is shaped like a fixed-function graphics pipeline. Calling
// order: tsDisplay_Init; set the projection (tsDisplay_MatrixMode with
// TS_PROJECTION, tsDisplay_LoadIdentity, tsDisplay_Perspective) and the
// model-view (TS_MODELVIEW, tsDisplay_LoadIdentity or tsDisplay_LoadMatrixx,
// tsDisplay_Translatex); tsDisplay_CombineMatrices after every change;
// tsDisplay_ProcessVertices for a vertex range; any number of
// tsDisplay_DrawTextureQuad and tsDisplay_DrawLineStrip calls on indices into
// that range; tsDisplay_SwapBuffers.
//
// Pixels are RGB565, line 0 first, `Width` pixels per line, at most
// TS_MAX_LINES lines. A context belongs to one thread; nothing here locks.
#pragma once

#include "ts_matrix.h"
#include "types.h"

#define TS_MAX_LINES 480      // lines of the scan table, so of any back buffer
#define TS_MAX_WIDTH 32767    // widest screen whose 16.16 x coordinates fit 32 bits
#define TS_STACK_DEPTH 16     // entries of each matrix stack; 15 are usable (0 .. 14)
#define TS_CLIP_VERTS 72      // working space of the polygon clipper
#define TS_TEXTURES 128       // texture pointer slots

// Result and error codes (`Error` holds the last error).
#define TS_OK 0u
#define TS_ERR 0x80000000u
#define TS_ERR_MVStackOverflow 0x80000001u
#define TS_ERR_ProjStackOverflow 0x80000002u
#define TS_ERR_MVStackUnderflow 0x80000003u
#define TS_ERR_ProjStackUnderflow 0x80000004u
#define TS_ERR_NoAvailableTextures 0x80000005u

// Matrix modes.
#define TS_MODELVIEW 0
#define TS_PROJECTION 1
#define TS_TEXTURE 2

// Render modes: full 3-D, or flat (every vertex on the ground plane).
#define tsRM_FULL 0
#define tsRM_FLAT 1

// Outcode bits of a transformed vertex.
#define TS_CLIP_BOTTOM 1  // y below -w
#define TS_CLIP_TOP 2     // y above w
#define TS_CLIP_LEFT 4    // x below -w
#define TS_CLIP_RIGHT 8   // x above w
#define TS_CLIP_NEAR 16   // z below 0
#define TS_CLIP_FAR 32    // z above w (never clipped)
#define TS_CLIP_W0 64     // w is 0: cannot be projected

// A screen vertex.
typedef struct _tsVertex {
    S32 x;      // 16.16 pixels
    S32 y;      // 16.16 lines
    S32 w;      // clip-space w
    S64 iw;     // 1 / w in 16.16, computed as 2^32 / w (up to 2^32 for w = 1)
    S32 u;      // texture coordinate, 16.16, 0 .. 0xFFFF spans the texture once
    S32 v;      // texture coordinate, flipped (0xFFFF - client v)
    U32 color;  // not used by the rasteriser
} tsVertex;

// A transformed (clip-space) vertex.
typedef struct _tsTVertex {
    S32 x, y, z, w; // clip space, 16.16
    S32 u, v;       // texture coordinates as in tsVertex
    U32 color;      // not used by the rasteriser
    U32 clip;       // outcode (TS_CLIP_ bits)
} tsTVertex;

// One scan line of the polygon being filled.
typedef struct _tsScan {
    S32 points; // edges that crossed the line
    S32 x1;     // left end, 16.16
    S64 z1;     // 1 / w of the line, (iw << 24)
    S64 u1, v1; // left end texture coordinates divided by w
    S32 x2;     // right end, 16.16
    S64 u2, v2; // right end texture coordinates divided by w
} tsScanInfo;

typedef U32 TICKS;

// A texture tile cache entry; kept for the context's layout, not used.
typedef struct tile_cache {
    S32 tile;
    S32 active;
    TICKS tix;
} tsTileCache;

// The display context. Fields are set through the tsDisplay_ calls; the
// client sets `CurTexturePtr` directly.
typedef struct _tsDisplay {
    S32 Width;          // pixels per line (0 .. TS_MAX_WIDTH)
    S32 Height;         // lines (0 .. TS_MAX_LINES)
    S32 DispSize;       // Width x Height
    S32 RenderPitch;    // bytes per line: Width x 2
    U32 ClientState;    // kept, not read
    U32 GeneralState;   // tsDisplay_Enable / tsDisplay_Disable bits; not read
    U32 Error;          // last error (TS_ERR_ code); nothing clears it
    S32 RenderMode;     // tsRM_FULL or tsRM_FLAT
    U32 CurColor;       // line colour, RGB565 in the low 16 bits
    U32 ClearColor;     // kept, not read

    // Client arrays; only the vertex and texture-coordinate pointers are used:
    // three S32 per vertex (2048 = 1.0) and two 16.16 S32 per vertex.
    const void *VertexArray;
    S32 VertexSize, VertexStride, VertexType;
    const void *ColorArray;
    S32 ColorSize, ColorStride, ColorType;
    const void *TexCoordArray;
    S32 TexCoordSize, TexCoordStride, TexCoordType;

    tsTVertex *TVerts;  // transformed vertices of the last tsDisplay_ProcessVertices
    S32 TVertCount;     // capacity of TVerts
    tsVertex *SVerts;   // screen vertices of the last tsDisplay_ProcessVertices
    S32 SVertCount;     // capacity of SVerts

    tsTVertex ClipTVerts[TS_CLIP_VERTS]; // clipper working space
    tsVertex ClipVerts[TS_CLIP_VERTS];
    S32 ClipIndices[TS_CLIP_VERTS];

    S32 MatrixMode;     // TS_MODELVIEW, TS_PROJECTION or TS_TEXTURE
    S32 MVStackPtr;     // top index of ModelView (0 .. 14)
    S32 ProjStackPtr;   // top index of Projection (0 .. 14)

    BOOLEAN UpdateOpenGlMatrix; // kept, not used
    tsMatrix OpenGlMatrix;      // kept, not used
    S32 vertOffsetX, vertOffsetY; // kept, not used

    tsMatrix Combine;                     // model-view top x projection top
    tsMatrix ModelView[TS_STACK_DEPTH];   // the model-view stack
    tsMatrix Projection[TS_STACK_DEPTH];  // the projection stack

    S32 CameraX, CameraY, CameraZ;        // kept, not used

    U16 *BackBuffer;     // drawing goes here
    U16 *FrontBuffer;    // the page on show
    U16 *RenderSurface;  // = BackBuffer

    S32 ViewScaleX, ViewScaleY; // half the width and height, whole pixels
    S32 ViewTransX, ViewTransY; // half the width and height, 16.16

    U16 *Texture[TS_TEXTURES];  // cleared at start, not used
    const U16 *CurTexturePtr;   // the 512 x 512 tiled texture the rasteriser samples

    BOOLEAN WireFrame, NoClipping; // kept, not used

    tsScanInfo Scans[TS_MAX_LINES]; // scan table of the polygon being filled
    S32 MinScan, MaxScan;           // its line range

    // Whether TVerts / SVerts came from the renderer's allocator (and may be
    // freed when they must grow) or from tsDisplay_SetVertexBuffers (the
    // client's, never freed here).
    BOOLEAN OwnsTVerts, OwnsSVerts;
} tsDisplay;

// A global context pointer; nothing uses it.
extern tsDisplay *g_CurDisplay;

// --- Context, matrix stacks and projections (ts_display.cpp) ---

// Clears the whole context and sets the size (clamped to TS_MAX_WIDTH x
// TS_MAX_LINES), view scale and translation, flat render mode and the two
// buffers. The stacks start at index 0 with all-zero matrices. pParam is not
// used. A context that owns vertex buffers should be given back with
// tsDisplay_Release first.
void tsDisplay_Init(tsDisplay *m, S32 s32Width, S32 s32Height, U16 *pFront, U16 *pBack, void *pParam);
// Sets the size (clamped as in tsDisplay_Init), view scale and translation.
void tsDisplay_Resize(tsDisplay *m, S32 s32Width, S32 s32Height);
// Empties the scan table, exchanges front and back buffer.
void tsDisplay_SwapBuffers(tsDisplay *m);
void tsDisplay_SetColor(tsDisplay *m, U32 u32Color);
// Fills the render surface: flat mode DispSize RGB565 pixels of color;
// full mode DispSize 32-bit words of color (low half) and alpha (high half).
void tsDisplay_ClearColorx(tsDisplay *m, U32 u32Color, U32 u32Alpha);
void tsDisplay_Enable(tsDisplay *m, U32 u32State);
void tsDisplay_Disable(tsDisplay *m, U32 u32State);
void tsDisplay_VertexPointer(tsDisplay *m, S32 s32Size, S32 s32Type, S32 s32Stride, const void *pv);
void tsDisplay_ColorPointer(tsDisplay *m, S32 s32Size, S32 s32Type, S32 s32Stride, const void *pv);
void tsDisplay_TexCoordPointer(tsDisplay *m, S32 s32Size, S32 s32Type, S32 s32Stride, const void *pv);
// Hands the context client buffers of u32Count transformed and screen
// vertices; the client keeps them and frees them.
void tsDisplay_SetVertexBuffers(tsDisplay *m, tsTVertex *pTrans, tsVertex *pScreen, S32 s32Count);
// Frees the vertex buffers that the renderer allocated itself.
void tsDisplay_Release(tsDisplay *m);
void tsDisplay_MatrixMode(tsDisplay *m, S32 s32Mode);
void tsDisplay_LoadIdentity(tsDisplay *m);
void tsDisplay_LoadMatrixx(tsDisplay *m, const tsMatrix *pMatrix);
// top = T x top, T the identity translated by (x, y, z) in 16.16.
void tsDisplay_Translatex(tsDisplay *m, S32 x, S32 y, S32 z);
// top = P x top, P from tsMatrix_SetFOV.
void tsDisplay_Perspective(tsDisplay *m, float fFov, float fAspect, float fZNear, float fZFar);
// Does nothing.
void tsDisplay_Rotatex(tsDisplay *m, S32 s32Amount, S32 x, S32 y, S32 z);
// Copies the top into the next entry; refused with TS_ERR_MVStackOverflow or
// TS_ERR_ProjStackOverflow in `Error` when the top index is 14.
void tsDisplay_PushMatrix(tsDisplay *m);
// Lowers the top index; refused with TS_ERR_MVStackUnderflow or
// TS_ERR_ProjStackUnderflow at index 0.
void tsDisplay_PopMatrix(tsDisplay *m);
// Combine = model-view top x projection top.
void tsDisplay_CombineMatrices(tsDisplay *m);
// Do nothing.
void tsDisplay_Reserve(tsDisplay *m, void *pTcPtr);
void tsDisplay_UnReserve(tsDisplay *m, void *pTcPtr);
// Projects the 16.16 point (x, y, z) to whole screen pixels (rounded); FALSE
// when its w is 0.
BOOLEAN tsDisplay_ProjectPoint(tsDisplay *m, S32 x, S32 y, S32 z, S32 *pSx, S32 *pSy);
// TRUE when the point's w is not 0 and its outcode has none of the bits of
// u32ClipCheck.
BOOLEAN tsDisplay_ClipCheck(tsDisplay *m, S32 x, S32 y, S32 z, U32 u32ClipCheck);
// Inverse projections: the x at which the point (x, y, z) lies on screen
// column screenX, and the z at which it lies on screen line screenY.
void tsDisplay_CalcX(tsDisplay *m, S32 s32ScreenX, S32 *pX, S32 y, S32 z);
void tsDisplay_CalcZ(tsDisplay *m, S32 s32ScreenY, S32 x, S32 y, S32 *pZ);

// --- Vertices, clipping and rasterisation (ts_render.cpp) ---

// Transforms vertices startVertex .. endVertex - 1 through Combine into
// TVerts / SVerts (index 0 is startVertex). Returns 1 when the AND of all
// outcodes is 0 (something may be visible), else 0; 0 for no vertices or
// when no buffer could be had.
U32 tsDisplay_ProcessVertices(tsDisplay *m, S32 s32StartVertex, S32 s32EndVertex);
// Draws s32Count / 4 quads, four indices each, textured with CurTexturePtr.
void tsDisplay_DrawTextureQuad(tsDisplay *m, S32 s32Count, const S32 *pIndices);
// Draws the s32Count - 1 segments of a strip in CurColor.
void tsDisplay_DrawLineStrip(tsDisplay *m, S32 s32Count, const S32 *pIndices);
// Adds one polygon edge to the scan table; returns 1.
U32 tsDisplay_CalcScans(tsDisplay *m, const tsVertex *pV0, const tsVertex *pV1);
// Fills every scan line that two or more edges crossed and empties the
// table; returns 0.
U32 tsDisplay_DrawScans(tsDisplay *m);
// One line from pV0 up to but excluding pV1, low 16 bits of u32Color.
void tsDisplay_DrawLine(tsDisplay *m, const tsVertex *pV0, const tsVertex *pV1, U32 u32Color);
// Clips the polygon of s32Count transformed vertices in ClipTVerts against
// the near, left, right, bottom and top planes, projects the survivors into
// ClipVerts and lists them in ClipIndices; returns their number.
S32 tsDisplay_ClipUVW(tsDisplay *m, S32 s32Count);
// Clips the segment pA - pB (clip space) to the view and writes its screen
// ends; returns the number of ends left (0 or 2).
S32 tsDisplay_ClipUV(tsDisplay *m, const tsTVertex *pA, const tsTVertex *pB, tsVertex *pOutA, tsVertex *pOutB);
// Signed distances of a clip-space vertex to the side planes (inside >= 0).
S64 cliptestx(const tsTVertex *pV);   // x + w
S64 cliptestxw(const tsTVertex *pV);  // w - x
S64 cliptesty(const tsTVertex *pV);   // y + w
S64 cliptestyw(const tsTVertex *pV);  // w - y
