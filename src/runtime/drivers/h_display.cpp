// Screen calls of the tasks, forwarded to the page driver.
#include "h_display.h"

#include "dd_lcd.h"
#include "g_types.h"

// The driver is initialised before the display is powered on.
void H_DISPLAY_vInitScreen(S32)
{
    DD_LCD_vInit();
    DD_LCD_vDisplayPowerOn();
}

U32 *H_DISPLAY_pu32GetDisplayBuffer()
{
    return DD_LCD_pu32GetDisplayBuffer();
}

// A null bitmap leaves the screen as it is.
void H_DISPLAY_vDisplayBitmap(BITMAP *pBitmap)
{
    if (pBitmap != nullptr) {
        DD_LCD_vDisplayScreen(pBitmap->pBuffer);
    }
}

void H_DISPLAY_vFreeDisplayBuffer(U32 *pu32Buffer)
{
    DD_LCD_vFreeDisplayBuffer(pu32Buffer);
}

U32 *H_DISPLAY_psbGetFrameBufferPointer()
{
    return DD_LCD_pu32GetFrameBufferPointer();
}

// The pages are cleared first, while the display is still on; the panel's own power goes last.
void H_DISPLAY_vPowerDown()
{
    DD_LCD_vCLS();
    DD_LCD_vDisplayOff();
    DD_LCD_vDisplayPowerOff();
    DD_LCD_vLCDPowerOff();
}

void H_DISPLAY_vScreenDump(U32 *pu32Buffer)
{
    DD_LCD_vScreenDump(pu32Buffer);
}
