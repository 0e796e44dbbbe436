// The page table and its policy for borrowing, showing and freeing.
//
// Locks: s_showMutex serialises shows (from the view task and the display
// task), so that the pans reach the panel in the order the table records
// them; it is held across the pan and the vertical-sync wait. s_tableMutex
// guards the page table for the few instructions of each operation and is
// never held while waiting. Order: s_showMutex, then s_tableMutex.
#include "dd_lcd.h"

#include <cstring>
#include <mutex>

#include "dd_util.h"

namespace {

DISPLAY_BUF g_displayBuffers[OMAPFB_PAGES]; // entry k is page k (under s_tableMutex)
S32 frame_buffer_fd = 0;                    // 1 once open, mapped and filled (under s_tableMutex)
std::mutex s_tableMutex; // lock level LOCK_LCD_TABLE
std::mutex s_showMutex;  // lock level LOCK_LCD_SHOW

// Fill colour of each page at a clear.
constexpr U16 s_au16ClearColour[OMAPFB_PAGES] = {0, 0, 0, 0};

// Entry of a pointer, or -1 when it is no page. Under s_tableMutex.
S32 s_s32Find(const void *pv)
{
    for (S32 k = 0; k < OMAPFB_PAGES; ++k) {
        if (g_displayBuffers[k].buf.buffer == pv) {
            return k;
        }
    }
    return -1;
}

// First entry on display, or -1. Under s_tableMutex.
S32 s_s32OnDisplay()
{
    for (S32 k = 0; k < OMAPFB_PAGES; ++k) {
        if (g_displayBuffers[k].bufferStatus == BUFFER_IS_ON_DISPLAY) {
            return k;
        }
    }
    return -1;
}

} // namespace

void DD_LCD_vInit()
{
    std::lock_guard<std::mutex> show(s_showMutex);
    std::lock_guard<std::mutex> lock(s_tableMutex);
    if (frame_buffer_fd == 0) {
        if (omapfb_open(&g_lcdSurface) != 0) {
            return;
        }
        if (omapfb_start(&g_lcdSurface) != 0) {
            omapfb_close(&g_lcdSurface);
            return;
        }
        omapfb_set_chromakey(&g_lcdSurface, 0x8401);
        frame_buffer_fd = 1;
    }
    g_lcdSurface.displayIdx = 0;
    for (DISPLAY_BUF &entry : g_displayBuffers) {
        entry.bufferStatus = BUFFER_IS_IDLE;
        omapfb_getpbuff(&g_lcdSurface, &entry.buf);
    }
}

U32 *DD_LCD_pu32GetDisplayBuffer()
{
    std::lock_guard<std::mutex> lock(s_tableMutex);
    if (frame_buffer_fd == 0) {
        return nullptr;
    }
    for (DISPLAY_BUF &entry : g_displayBuffers) {
        if (entry.bufferStatus == BUFFER_IS_IDLE) {
            entry.bufferStatus = BUFFER_IS_ALLOCATED;
            return static_cast<U32 *>(entry.buf.buffer);
        }
    }
    return nullptr;
}

void DD_LCD_vDisplayScreen(U32 *pu32ScreenBuffer)
{
    std::lock_guard<std::mutex> show(s_showMutex);
    S32 s32Previous = -1;
    osal_buf_t buf;
    {
        std::lock_guard<std::mutex> lock(s_tableMutex);
        if (frame_buffer_fd == 0 || pu32ScreenBuffer == nullptr) {
            return;
        }
        const S32 s32Page = s_s32Find(pu32ScreenBuffer);
        if (s32Page < 0) {
            // Not a page: its picture is copied into the page on display.
            const S32 s32Shown = s_s32OnDisplay();
            if (s32Shown >= 0) {
                std::memcpy(g_displayBuffers[s32Shown].buf.buffer, pu32ScreenBuffer,
                            static_cast<std::size_t>(g_lcdSurface.s.displaySize));
            }
            return;
        }
        if (g_displayBuffers[s32Page].bufferStatus == BUFFER_IS_ON_DISPLAY) {
            return;
        }
        s32Previous = s_s32OnDisplay();
        if (s32Previous >= 0) {
            g_displayBuffers[s32Previous].bufferStatus = BUFFER_IS_LEAVING;
        }
        g_displayBuffers[s32Page].bufferStatus = BUFFER_IS_ON_DISPLAY;
        buf = g_displayBuffers[s32Page].buf;
    }
    omapfb_putpbuff(&g_lcdSurface, &buf);
    std::lock_guard<std::mutex> lock(s_tableMutex);
    // Handed back meanwhile, it is idle already; otherwise it is free now.
    if (s32Previous >= 0 && g_displayBuffers[s32Previous].bufferStatus == BUFFER_IS_LEAVING) {
        g_displayBuffers[s32Previous].bufferStatus = BUFFER_IS_IDLE;
    }
}

void DD_LCD_vFreeDisplayBuffer(U32 *pu32Buffer)
{
    std::lock_guard<std::mutex> lock(s_tableMutex);
    if (frame_buffer_fd == 0) {
        return;
    }
    for (DISPLAY_BUF &entry : g_displayBuffers) {
        if (entry.buf.buffer == pu32Buffer) {
            entry.bufferStatus = BUFFER_IS_IDLE;
        }
    }
}

U32 *DD_LCD_pu32GetFrameBufferPointer()
{
    std::lock_guard<std::mutex> lock(s_tableMutex);
    if (frame_buffer_fd == 0) {
        return nullptr;
    }
    const S32 s32Shown = s_s32OnDisplay();
    return s32Shown < 0 ? nullptr : static_cast<U32 *>(g_displayBuffers[s32Shown].buf.buffer);
}

void DD_LCD_vScreenDump(U32 *pu32Buffer)
{
    std::lock_guard<std::mutex> lock(s_tableMutex);
    if (frame_buffer_fd == 0) {
        return;
    }
    const S32 s32Shown = s_s32OnDisplay();
    if (s32Shown >= 0) {
        DD_UTIL_Memcpy(pu32Buffer, g_displayBuffers[s32Shown].buf.buffer, OMAPFB_PAGE_BYTES);
    }
}

void DD_LCD_vCLS()
{
    U32 *pu32Cleared = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_tableMutex);
        if (frame_buffer_fd == 0) {
            return;
        }
        for (S32 k = 0; k < OMAPFB_PAGES; ++k) {
            // A page lent to a drawer stays its drawer's until handed back:
            // at a power-down the view task may still be drawing into it.
            if (g_displayBuffers[k].bufferStatus == BUFFER_IS_ALLOCATED) {
                continue;
            }
            U16 *pu16 = static_cast<U16 *>(g_displayBuffers[k].buf.buffer);
            for (S32 i = 0; i < g_lcdSurface.s.displaySize / 2; ++i) {
                pu16[i] = s_au16ClearColour[k];
            }
            if (pu32Cleared == nullptr) {
                pu32Cleared = static_cast<U32 *>(g_displayBuffers[k].buf.buffer);
            }
        }
    }
    if (pu32Cleared != nullptr) {
        DD_LCD_vDisplayScreen(pu32Cleared);
    }
}

DISPLAY_BUFFER_STATUS DD_LCD_eBufferStatus(S32 s32Page)
{
    std::lock_guard<std::mutex> lock(s_tableMutex);
    if (s32Page < 0 || s32Page >= OMAPFB_PAGES || frame_buffer_fd == 0) {
        return BUFFER_IS_IDLE;
    }
    return g_displayBuffers[s32Page].bufferStatus;
}

void DD_LCD_vSetupPins() {}
void DD_LCD_vDisplayPowerOff() {}
void DD_LCD_vDisplayPowerOn() {}
void DD_LCD_vLCDPowerOff() {}
void DD_LCD_vLCDPowerOn() {}
void DD_LCD_vEnable() {}
void DD_LCD_vDisable() {}
void DD_LCD_vDisplayOff() {}
void DD_LCD_vDisplayOn() {}
void DD_LCD_vSetVCom(float) {}
