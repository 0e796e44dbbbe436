// The almanac: sunrise, sunset and civil twilight for a position and a date,
// the next day's sunrise and sunset, and the moon's phase with the dates of
// its next quarters. Low-precision solar coordinates with the sunrise
// equation; the moon by a mean synodic month. Clock times are UTC plus the
// time zone given (0 from every caller).
//
// One shared instance serves the four entry points; all callers draw on the
// view task. A caller on another thread takes one lock around each call.
#pragma once

#include "types.h"

class CAstroInfo {
public:
    enum AstroQuadrum {
        AstroQuadrumNewMoon = 1,
        AstroQuadrumWaxingCrescent = 2,
        AstroQuadrumFirstQuarter = 3,
        AstroQuadrumWaxingGibbous = 4,
        AstroQuadrumFullMoon = 5,
        AstroQuadrumWaningGibbous = 6,
        AstroQuadrumThirdQuarter = 7,
        AstroQuadrumWaningCrescent = 8,
    };

    CAstroInfo(double dLatitude, double dLongitude);

    // FALSE when the sun stays below the horizon all day (polar night): no
    // sunrise exists and the sunrise fields keep no clock time.
    BOOLEAN bCalculateAlmanac(U32 u32Year, U32 u32Month, U32 u32Day, double dTimezone);
    BOOLEAN bCalculateAlmanc(bool bNextDay, double *pdDay, double *pdRise, double *pdSet, double *pdMorningTwilight,
                             double *pdEveningTwilight);
    BOOLEAN bCalculateAlmanacToday(void);
    BOOLEAN bCalculateAlmanacTomorrow(void);
    double dConvertDaysToJ2000(U32 u32Year, U32 u32Month, U32 u32Day, double dHour);
    double dGetSunEclipticLongitude(double dDay);
    static double dAngleInRange(double dRadians);
    static double dHourAngle(double dLatitude, double dDeclination);
    static double dTwilightHourAngle(double dLatitude, double dDeclination);
    BOOLEAN bConvertHoursAndMinutesFromDouble(double dHours, U32 u32Year, U32 u32Month, U32 u32Day, U32 *pu32Hours,
                                              U32 *pu32Minutes, U32 *pu32Seconds);
    void vCalculateMoonPhase(double dDay);
    void vSetTomorrowDate(void);
    void vPrint(void);

    double m_dLatitude;
    double m_dLongitude;
    double m_dTimezone;
    U32 m_u32Year, m_u32Month, m_u32Day;
    U32 m_u32YearTomorrow, m_u32MonthTomorrow, m_u32DayTomorrow;
    U32 m_u32SunriseHours, m_u32SunriseMinutes, m_u32SunriseSeconds;
    U32 m_u32SunsetHours, m_u32SunsetMinutes, m_u32SunsetSeconds;
    U32 m_u32SunriseTomorrowHours, m_u32SunriseTomorrowMinutes, m_u32SunriseTomorrowSeconds;
    U32 m_u32SunsetTomorrowHours, m_u32SunsetTomorrowMinutes, m_u32SunsetTomorrowSeconds;
    U32 m_u32MoonriseHours, m_u32MoonriseMinutes, m_u32MoonriseSeconds;
    U32 m_u32MoonsetHours, m_u32MoonsetMinutes, m_u32MoonsetSeconds;
    U32 m_u32MorningTwilightHours, m_u32MorningTwilightMinutes, m_u32MorningTwilightSeconds;
    U32 m_u32EveningTwilightHours, m_u32EveningTwilightMinutes, m_u32EveningTwilightSeconds;
    U32 m_u32NextNewMoon_u32Year, m_u32NextNewMoon_u32Month, m_u32NextNewMoon_u32Day;
    U32 m_u32NextFirstQuarterMoon_u32Year, m_u32NextFirstQuarterMoon_u32Month, m_u32NextFirstQuarterMoon_u32Day;
    U32 m_u32NextFullMoon_u32Year, m_u32NextFullMoon_u32Month, m_u32NextFullMoon_u32Day;
    U32 m_u32NextLastQuarterMoon_u32Year, m_u32NextLastQuarterMoon_u32Month, m_u32NextLastQuarterMoon_u32Day;
    double m_dMoonPhase;               // -1 new moon .. 0 full moon .. just under 1
    double m_dMoonPhaseAngle;          // degrees, phase x 180
    double m_dMoonPercentIlluminated;  // 0 to 100
    bool m_bMoonWaxing;
    AstroQuadrum m_eQuadrum;
    U32 m_u32ValidityFlags;            // bits only ever set
    double m_dMeanLongitude;           // radians, of the last computation
    double m_dMeanAnomaly;             // radians
};

BOOLEAN ASTRO_bGetSunriseSunsetTimes(double dLatitude, double dLongitude, U32 u32Year, U32 u32Month, U32 u32Day,
                                     double dTimezone, U32 *pu32SunriseHour, U32 *pu32SunriseMinute,
                                     U32 *pu32SunsetHour, U32 *pu32SunsetMinute, U32 *pu32SunriseTomorrowHour,
                                     U32 *pu32SunriseTomorrowMinute);
BOOLEAN ASTRO_bGetMoonPhaseDates(double dLatitude, double dLongitude, U32 u32Year, U32 u32Month, U32 u32Day,
                                 double dTimezone, U32 *pu32NewMonth, U32 *pu32NewDay, U32 *pu32FullMonth,
                                 U32 *pu32FullDay, U32 *pu32FirstMonth, U32 *pu32FirstDay, U32 *pu32LastMonth,
                                 U32 *pu32LastDay);
BOOLEAN ASTRO_bGetNextMoonPhase(double dLatitude, double dLongitude, U32 u32Year, U32 u32Month, U32 u32Day,
                                double dTimezone, U32 *pu32Phase, U32 *pu32Month, U32 *pu32Day);
BOOLEAN ASTRO_bGetDateTomorrow(U32 *pu32Day, U32 *pu32Month, U32 *pu32Year);
// The shared instance (tests; null before the first call).
CAstroInfo *ASTRO_pInstance(void);
