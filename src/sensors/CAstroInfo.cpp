// The almanac.
#include "CAstroInfo.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "gtime.h"

namespace {

// Turns a position, a date and a time zone into clock times for sunrise, sunset and twilight, and
// into the moon's phase and coming quarter dates. bCalculateAlmanac stores the date, derives
// tomorrow's, then puts both days through the same solar formula; today's run also does the moon.
// Results stay in member fields, with flag bits marking groups that were filled. The ASTRO_
// functions read them from one shared object, which the sunrise call replaces when the position
// changes. That call computes each time, while the moon and date calls reuse what the last
// calculation left.
constexpr double PI = 3.14159265358979323846;
constexpr double RAD = PI / 180.0;
constexpr double SYNODIC_RATE = 0.03386319198397918; // 1 / 29.530588861 days
// The same month as SYNODIC_RATE, in seconds (29.530588861 x 86400); change the two together, or
// the phase and the quarter dates drift apart.
constexpr double SYNODIC_SECONDS = 2551442.8775903997;
// Half the sun's 0.53 degree disc plus 34' of refraction; civil twilight.
constexpr double SUNRISE_ALTITUDE = 0.831667 * RAD;
constexpr double TWILIGHT_ALTITUDE = 6.0 * RAD;

// Owned here: s_pInstanceFor creates and deletes it. Null until the first sunrise or moon call.
CAstroInfo *s_pAstroInfo = nullptr;

// Counts days from 1 January 2000, which gives 0: 734000 - 3500 + 30 + 1 - 730531. The divisions
// must stay integer divisions, since their truncation is what places the month lengths and leap
// days; 1 March 2000 gives 60 (31 + 29).
S32 s_s32DayNumber(S32 y, S32 m, S32 d)
{
    return 367 * y - 7 * (y + (m + 9) / 12) / 4 + 275 * m / 9 + d - 730531;
}

// The hour angle for an altitude; NaN in polar night (no crossing).
double s_dHourAngle(double dLatitude, double dDeclination, double dAltitude)
{
    // South of the equator tan(latitude) is negative, so the altitude is negated too; their
    // product then lengthens the day in both hemispheres.
    const double s = dLatitude >= 0.0 ? 1.0 : -1.0;
    // x is minus the cosine of the hour angle. At latitude 45 with declination 0 and the sunrise
    // altitude it is about 0.0145, which gives 90.83 degrees, or 6.06 hours each side of noon.
    const double x = std::tan(dDeclination + s * dAltitude) * std::tan(dLatitude * RAD);
    // The sun does not set: half a turn makes the day 24 hours long. The limit just under 1 also
    // keeps asin within its domain.
    if (x > 0.99999) {
        return PI;
    }
    if (x < -1.0) {
        return std::nan("");
    }
    return std::asin(x) + PI / 2.0;
}

U32 s_u32DaysIn(U32 y, U32 m)
{
    static const U32 s_au32Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bLeap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The modulo keeps the index inside the table for a month outside 1 to 12, even for 0, where
    // the unsigned subtraction wraps.
    return m == 2 && bLeap ? 29 : s_au32Days[(m - 1) % 12];
}

// Gives the UTC date of t; if the conversion fails, the three outputs keep their old values.
void s_vDateOf(time_t t, U32 *pY, U32 *pM, U32 *pD)
{
    struct tm tmUtc {};
    if (gmtime_r(&t, &tmUtc) != nullptr) {
        *pY = static_cast<U32>(tmUtc.tm_year + 1900);
        *pM = static_cast<U32>(tmUtc.tm_mon + 1);
        *pD = static_cast<U32>(tmUtc.tm_mday);
    }
}

} // namespace

// Computes nothing: the fields stay zero until bCalculateAlmanac runs. Flag 0x1 is set from the
// start, as the position is already known.
CAstroInfo::CAstroInfo(double dLatitude, double dLongitude)
    : m_dLatitude(dLatitude), m_dLongitude(dLongitude), m_dTimezone(0), m_u32Year(0), m_u32Month(0), m_u32Day(0),
      m_u32YearTomorrow(0), m_u32MonthTomorrow(0), m_u32DayTomorrow(0), m_u32SunriseHours(0), m_u32SunriseMinutes(0),
      m_u32SunriseSeconds(0), m_u32SunsetHours(0), m_u32SunsetMinutes(0), m_u32SunsetSeconds(0),
      m_u32SunriseTomorrowHours(0), m_u32SunriseTomorrowMinutes(0), m_u32SunriseTomorrowSeconds(0),
      m_u32SunsetTomorrowHours(0), m_u32SunsetTomorrowMinutes(0), m_u32SunsetTomorrowSeconds(0),
      m_u32MoonriseHours(0), m_u32MoonriseMinutes(0), m_u32MoonriseSeconds(0), m_u32MoonsetHours(0),
      m_u32MoonsetMinutes(0), m_u32MoonsetSeconds(0), m_u32MorningTwilightHours(0), m_u32MorningTwilightMinutes(0),
      m_u32MorningTwilightSeconds(0), m_u32EveningTwilightHours(0), m_u32EveningTwilightMinutes(0),
      m_u32EveningTwilightSeconds(0), m_u32NextNewMoon_u32Year(0), m_u32NextNewMoon_u32Month(0),
      m_u32NextNewMoon_u32Day(0), m_u32NextFirstQuarterMoon_u32Year(0), m_u32NextFirstQuarterMoon_u32Month(0),
      m_u32NextFirstQuarterMoon_u32Day(0), m_u32NextFullMoon_u32Year(0), m_u32NextFullMoon_u32Month(0),
      m_u32NextFullMoon_u32Day(0), m_u32NextLastQuarterMoon_u32Year(0), m_u32NextLastQuarterMoon_u32Month(0),
      m_u32NextLastQuarterMoon_u32Day(0), m_dMoonPhase(0), m_dMoonPhaseAngle(0), m_dMoonPercentIlluminated(0),
      m_bMoonWaxing(false), m_eQuadrum(AstroQuadrumNewMoon), m_u32ValidityFlags(0x1), m_dMeanLongitude(0),
      m_dMeanAnomaly(0)
{
}

// Drops whole turns and returns an angle from 0 up to 2 pi. trunc keeps the sign, so a negative
// angle needs one more turn: -pi/2 becomes 3 pi/2.
double CAstroInfo::dAngleInRange(double dRadians)
{
    double r = dRadians / (2.0 * PI);
    r = (r - std::trunc(r)) * 2.0 * PI;
    return r < 0.0 ? r + 2.0 * PI : r;
}

double CAstroInfo::dHourAngle(double dLatitude, double dDeclination)
{
    return s_dHourAngle(dLatitude, dDeclination, SUNRISE_ALTITUDE);
}

double CAstroInfo::dTwilightHourAngle(double dLatitude, double dDeclination)
{
    return s_dHourAngle(dLatitude, dDeclination, TWILIGHT_ALTITUDE);
}

// The day number stands for noon of its date, so midnight lies half a day earlier: 1 January 2000
// gives -0.5 at hour 0 and 0 at hour 12.
double CAstroInfo::dConvertDaysToJ2000(U32 u32Year, U32 u32Month, U32 u32Day, double dHour)
{
    return static_cast<double>(s_s32DayNumber(static_cast<S32>(u32Year), static_cast<S32>(u32Month),
                                              static_cast<S32>(u32Day)) +
                               730531) -
           730531.5 + dHour / 24.0;
}

// Besides returning the true longitude, this leaves the mean longitude in a member, which
// bCalculateAlmanc reads straight after for the equation of time. The two sine terms correct the
// mean longitude for the uneven speed of the orbit.
double CAstroInfo::dGetSunEclipticLongitude(double dDay)
{
    m_dMeanLongitude = dAngleInRange((280.461 + 0.9856474 * dDay) * RAD);
    m_dMeanAnomaly = dAngleInRange((357.528 + 0.9856003 * dDay) * RAD);
    return dAngleInRange(m_dMeanLongitude + 1.915 * RAD * std::sin(m_dMeanAnomaly) +
                         0.020 * RAD * std::sin(2.0 * m_dMeanAnomaly));
}

// Gives one day's sun times in hours on the clock of m_dTimezone. They may fall below 0 or above
// 24; bConvertHoursAndMinutesFromDouble folds them back. With bNextDay it needs the date that
// vSetTomorrowDate stored.
BOOLEAN CAstroInfo::bCalculateAlmanc(bool bNextDay, double *pdDay, double *pdRise, double *pdSet,
                                     double *pdMorningTwilight, double *pdEveningTwilight)
{
    const U32 y = bNextDay ? m_u32YearTomorrow : m_u32Year;
    const U32 m = bNextDay ? m_u32MonthTomorrow : m_u32Month;
    const U32 d = bNextDay ? m_u32DayTomorrow : m_u32Day;
    const double dDay = s_s32DayNumber(static_cast<S32>(y), static_cast<S32>(m), static_cast<S32>(d));
    // Must run before LL is formed, because it refreshes m_dMeanLongitude for this day.
    const double lambda = dGetSunEclipticLongitude(dDay);
    const double epsilon = (23.439 - 0.0000004 * dDay) * RAD;
    const double alpha = std::atan2(std::cos(epsilon) * std::sin(lambda), std::cos(lambda));
    const double delta = std::asin(std::sin(epsilon) * std::sin(lambda));
    double LL = m_dMeanLongitude - alpha;
    // atan2 gives alpha from -pi to pi while the mean longitude runs from 0 to 2 pi. At 200
    // degrees alpha is near -160, so the difference is already near 360; at 100 degrees it is near
    // 0 and needs the added turn to match.
    if (m_dMeanLongitude < PI) {
        LL += 2.0 * PI;
    }
    // The equation of time in hours. If the mean longitude leads alpha by 1 degree, LL is 361
    // degrees and E is -0.067 hours, so noon comes 4 minutes earlier.
    const double E = 24.0 * (1.0 - LL / (2.0 * PI));
    const double ha = dHourAngle(m_dLatitude, delta);
    const double hb = dTwilightHourAngle(m_dLatitude, delta);
    // East longitude is positive and 15 degrees make an hour: at longitude -90 with time zone 0,
    // solar noon falls near 18:00.
    const double noon = m_dTimezone + 12.0 - m_dLongitude / 15.0 + E;
    *pdDay = dDay;
    *pdRise = noon - 12.0 * ha / PI;
    *pdSet = noon + 12.0 * ha / PI;
    // Twilight without a crossing (the sun never 6 degrees down) is the
    // sunrise itself.
    const double t = std::isnan(hb) ? 0.0 : 12.0 * (hb - ha) / PI;
    *pdMorningTwilight = *pdRise - t;
    *pdEveningTwilight = *pdSet + t;
    // In polar night ha is NaN and so are all four times, which the conversion later turns into
    // zeros. A sun that never sets counts as TRUE, with rise and set 12 hours either side of noon.
    return std::isnan(ha) ? FALSE : TRUE;
}

BOOLEAN CAstroInfo::bConvertHoursAndMinutesFromDouble(double dHours, U32 u32Year, U32 u32Month, U32 u32Day,
                                                      U32 *pu32Hours, U32 *pu32Minutes, U32 *pu32Seconds)
{
    *pu32Hours = 0;
    *pu32Minutes = 0;
    *pu32Seconds = 0;
    // Stops the NaN of polar night before the casts to int, which are undefined for it; the
    // outputs are already zero.
    if (!std::isfinite(dHours)) {
        return FALSE;
    }
    // trunc gives hours, minutes and seconds the same sign, so a negative time splits
    // consistently: -1.5 becomes -1 hour and -30 minutes.
    const double dWhole = std::trunc(dHours);
    const double dMinutes = (dHours - dWhole) * 60.0;
    const double dSeconds = (dMinutes - std::trunc(dMinutes)) * 60.0;
    struct tm tmTime {};
    tmTime.tm_year = static_cast<int>(u32Year) - 1900;
    tmTime.tm_mon = static_cast<int>(u32Month) - 1;
    tmTime.tm_mday = static_cast<int>(u32Day);
    tmTime.tm_hour = static_cast<int>(dWhole);
    tmTime.tm_min = static_cast<int>(std::trunc(dMinutes));
    tmTime.tm_sec = static_cast<int>(std::trunc(dSeconds));
    // timegm normalises out-of-range fields, so -1:30 comes out as 22:30 and 25:15 as 01:15. Only
    // the clock time is returned; the shift to a neighbouring day is dropped.
    const time_t t = timegm(&tmTime);
    struct tm tmOut {};
    if (t == static_cast<time_t>(-1) || gmtime_r(&t, &tmOut) == nullptr) {
        return FALSE;
    }
    *pu32Hours = static_cast<U32>(tmOut.tm_hour);
    *pu32Minutes = static_cast<U32>(tmOut.tm_min);
    *pu32Seconds = static_cast<U32>(tmOut.tm_sec);
    return TRUE;
}

// Runs the sun first, since the moon needs the day number it yields; that number is valid even in
// polar night, so the moon is still computed then.
BOOLEAN CAstroInfo::bCalculateAlmanacToday(void)
{
    double dDay = 0, dRise = 0, dSet = 0, dMorning = 0, dEvening = 0;
    const BOOLEAN bSun = bCalculateAlmanc(false, &dDay, &dRise, &dSet, &dMorning, &dEvening);
    struct Field {
        double dHours;
        U32 *pH, *pM, *pS;
        U32 u32Bit;
    } const aFields[] = {
        {dRise, &m_u32SunriseHours, &m_u32SunriseMinutes, &m_u32SunriseSeconds, 0x8},
        {dSet, &m_u32SunsetHours, &m_u32SunsetMinutes, &m_u32SunsetSeconds, 0x10},
        {dMorning, &m_u32MorningTwilightHours, &m_u32MorningTwilightMinutes, &m_u32MorningTwilightSeconds, 0x200},
        {dEvening, &m_u32EveningTwilightHours, &m_u32EveningTwilightMinutes, &m_u32EveningTwilightSeconds, 0x400},
    };
    // A failed conversion zeroes its fields and adds no bit. Bits are not cleared either, so one
    // set for an earlier date stays set.
    for (const Field &f : aFields) {
        if (bConvertHoursAndMinutesFromDouble(f.dHours, m_u32Year, m_u32Month, m_u32Day, f.pH, f.pM, f.pS) != FALSE) {
            m_u32ValidityFlags |= f.u32Bit;
        }
    }
    vCalculateMoonPhase(dDay);
    m_u32MoonriseHours = m_u32MoonriseMinutes = m_u32MoonriseSeconds = 0;
    m_u32MoonsetHours = m_u32MoonsetMinutes = m_u32MoonsetSeconds = 0;
    return bSun;
}

// Needs vSetTomorrowDate first. Twilight is computed but not kept, and the moon fields stay those
// of today. Afterwards the mean longitude and anomaly members belong to tomorrow.
BOOLEAN CAstroInfo::bCalculateAlmanacTomorrow(void)
{
    double dDay = 0, dRise = 0, dSet = 0, dMorning = 0, dEvening = 0;
    const BOOLEAN bSun = bCalculateAlmanc(true, &dDay, &dRise, &dSet, &dMorning, &dEvening);
    if (bConvertHoursAndMinutesFromDouble(dRise, m_u32YearTomorrow, m_u32MonthTomorrow, m_u32DayTomorrow,
                                          &m_u32SunriseTomorrowHours, &m_u32SunriseTomorrowMinutes,
                                          &m_u32SunriseTomorrowSeconds) != FALSE) {
        m_u32ValidityFlags |= 0x20;
    }
    if (bConvertHoursAndMinutesFromDouble(dSet, m_u32YearTomorrow, m_u32MonthTomorrow, m_u32DayTomorrow,
                                          &m_u32SunsetTomorrowHours, &m_u32SunsetTomorrowMinutes,
                                          &m_u32SunsetTomorrowSeconds) != FALSE) {
        m_u32ValidityFlags |= 0x40;
    }
    return bSun;
}

void CAstroInfo::vSetTomorrowDate(void)
{
    m_u32YearTomorrow = m_u32Year;
    m_u32MonthTomorrow = m_u32Month;
    m_u32DayTomorrow = m_u32Day + 1;
    // The month is checked before its length is looked up; outside 1 to 12 the day is simply one
    // higher. From 31 December 2023, day 32 exceeds 31, the month passes 12, and the result is 1
    // January 2024.
    if (m_u32Month >= 1 && m_u32Month <= 12 && m_u32DayTomorrow > s_u32DaysIn(m_u32Year, m_u32Month)) {
        m_u32DayTomorrow = 1;
        if (++m_u32MonthTomorrow > 12) {
            m_u32MonthTomorrow = 1;
            ++m_u32YearTomorrow;
        }
    }
    m_u32ValidityFlags |= 0x4;
}

BOOLEAN CAstroInfo::bCalculateAlmanac(U32 u32Year, U32 u32Month, U32 u32Day, double dTimezone)
{
    m_u32Year = u32Year;
    m_u32Month = u32Month;
    m_u32Day = u32Day;
    m_dTimezone = dTimezone;
    m_u32ValidityFlags |= 0x2;
    // Has to follow the date fields it reads and precede the calculation for tomorrow.
    vSetTomorrowDate();
    const BOOLEAN bToday = bCalculateAlmanacToday();
    // Kept as its own statement so that tomorrow is still filled in when today has no sunrise; the
    // result is FALSE if either day lacks one.
    const BOOLEAN bTomorrow = bCalculateAlmanacTomorrow();
    return bToday != FALSE && bTomorrow != FALSE ? TRUE : FALSE;
}

void CAstroInfo::vCalculateMoonPhase(double dDay)
{
    // Measures the share of a mean month since a new moon at day 5.09766 and maps it to -1 up to
    // 1: a new moon gives -1, half a month later gives 0, the full moon. The range holds from day
    // number 6 (7 January 2000), where the argument of fmod is positive.
    m_dMoonPhase = (std::fmod((dDay - 5.09766) * SYNODIC_RATE, 1.0) - 0.5) * 2.0;
    m_dMoonPhaseAngle = m_dMoonPhase * 180.0;
    // An angle of -180 lights 0 percent, -90 lights 50 and 0 lights 100.
    m_dMoonPercentIlluminated = 50.0 + 50.0 * std::cos(m_dMoonPhaseAngle * RAD);
    m_bMoonWaxing = m_dMoonPhaseAngle < 0.0;
    m_u32ValidityFlags |= 0x8000;
    GTIME base{};
    // Midnight UTC of the date, to match the UTC dates s_vDateOf produces. On failure the phase
    // values are already new, but the quarter dates and the quadrum keep their earlier values.
    if (GTIME_bMakeDate(&base, static_cast<int>(m_u32Year), static_cast<int>(m_u32Month), static_cast<int>(m_u32Day),
                        TRUE) == FALSE) {
        return;
    }
    // The phase covers 2 units a month, so half the distance to a target phase (1, -0.5, 0 or 0.5)
    // is the fraction of a month still to wait.
    struct Event {
        double dFraction;
        U32 *pY, *pM, *pD;
        U32 u32Bit;
    } aEvents[] = {
        {(1.0 - m_dMoonPhase) / 2.0, &m_u32NextNewMoon_u32Year, &m_u32NextNewMoon_u32Month, &m_u32NextNewMoon_u32Day,
         0x800},
        {(-0.5 - m_dMoonPhase) / 2.0, &m_u32NextFirstQuarterMoon_u32Year, &m_u32NextFirstQuarterMoon_u32Month,
         &m_u32NextFirstQuarterMoon_u32Day, 0x1000},
        {-m_dMoonPhase / 2.0, &m_u32NextFullMoon_u32Year, &m_u32NextFullMoon_u32Month, &m_u32NextFullMoon_u32Day,
         0x2000},
        {(0.5 - m_dMoonPhase) / 2.0, &m_u32NextLastQuarterMoon_u32Year, &m_u32NextLastQuarterMoon_u32Month,
         &m_u32NextLastQuarterMoon_u32Day, 0x4000},
    };
    for (Event &e : aEvents) {
        // This month's event has passed, so take the next one. At phase 0.2 the full moon gives
        // -0.1, then 0.9, about 26.6 days ahead; the last quarter gives 0.15, about 4.4 days.
        if (e.dFraction < 0.0) {
            e.dFraction += 1.0;
        }
        const time_t t = base.tv_sec + static_cast<time_t>(e.dFraction * SYNODIC_SECONDS);
        s_vDateOf(t, e.pY, e.pM, e.pD);
        m_u32ValidityFlags |= e.u32Bit;
    }
    // Choose a crescent or gibbous first; the date checks below override it on the day of a
    // principal phase.
    const bool bGibbous = m_dMoonPercentIlluminated > 50.0;
    if (m_bMoonWaxing) {
        m_eQuadrum = bGibbous ? AstroQuadrumWaxingGibbous : AstroQuadrumWaxingCrescent;
    } else {
        m_eQuadrum = bGibbous ? AstroQuadrumWaningGibbous : AstroQuadrumWaningCrescent;
    }
    // Leaving out the year is enough: the events lie at most about 30 days ahead, so an equal day
    // and month means today.
    auto bToday = [this](U32 m, U32 d) { return m == m_u32Month && d == m_u32Day; };
    if (bToday(m_u32NextNewMoon_u32Month, m_u32NextNewMoon_u32Day)) {
        m_eQuadrum = AstroQuadrumNewMoon;
    } else if (bToday(m_u32NextFirstQuarterMoon_u32Month, m_u32NextFirstQuarterMoon_u32Day)) {
        m_eQuadrum = AstroQuadrumFirstQuarter;
    } else if (bToday(m_u32NextFullMoon_u32Month, m_u32NextFullMoon_u32Day)) {
        m_eQuadrum = AstroQuadrumFullMoon;
    } else if (bToday(m_u32NextLastQuarterMoon_u32Month, m_u32NextLastQuarterMoon_u32Day)) {
        m_eQuadrum = AstroQuadrumThirdQuarter;
    }
}

// Prints the fields without looking at the validity flags, so 0:0:0 can also mean that no time was
// found.
void CAstroInfo::vPrint(void)
{
    std::printf("--------------------------------------------------\n");
    std::printf("Lat: %f, Lon: %f, TZ: %f\n", m_dLatitude, m_dLongitude, m_dTimezone);
    std::printf("Today: %u/%u/%u -- Tomorrow: %u/%u/%u\n", m_u32Year, m_u32Month, m_u32Day, m_u32YearTomorrow,
                m_u32MonthTomorrow, m_u32DayTomorrow);
    std::printf("Sunrise Today:    %u:%u:%u\n", m_u32SunriseHours, m_u32SunriseMinutes, m_u32SunriseSeconds);
    std::printf("Sunset Today:     %u:%u:%u\n", m_u32SunsetHours, m_u32SunsetMinutes, m_u32SunsetSeconds);
    std::printf("Sunrise Tomorrow: %u:%u:%u\n", m_u32SunriseTomorrowHours, m_u32SunriseTomorrowMinutes,
                m_u32SunriseTomorrowSeconds);
    std::printf("Sunset Tomorrow:  %u:%u:%u\n", m_u32SunsetTomorrowHours, m_u32SunsetTomorrowMinutes,
                m_u32SunsetTomorrowSeconds);
    std::printf("Morning Twilight: %u:%u:%u\n", m_u32MorningTwilightHours, m_u32MorningTwilightMinutes,
                m_u32MorningTwilightSeconds);
    std::printf("Evening Twilight: %u:%u:%u\n", m_u32EveningTwilightHours, m_u32EveningTwilightMinutes,
                m_u32EveningTwilightSeconds);
    std::printf("--------------------------------------------------\n");
    std::printf("Moonrise:    %u:%u:%u\n", m_u32MoonriseHours, m_u32MoonriseMinutes, m_u32MoonriseSeconds);
    std::printf("Moonset:     %u:%u:%u\n", m_u32MoonsetHours, m_u32MoonsetMinutes, m_u32MoonsetSeconds);
    std::printf("New Moon:    %u/%u/%u\n", m_u32NextNewMoon_u32Year, m_u32NextNewMoon_u32Month, m_u32NextNewMoon_u32Day);
    std::printf("First Quarter: %u/%u/%u\n", m_u32NextFirstQuarterMoon_u32Year, m_u32NextFirstQuarterMoon_u32Month,
                m_u32NextFirstQuarterMoon_u32Day);
    std::printf("Full Moon:    %u/%u/%u\n", m_u32NextFullMoon_u32Year, m_u32NextFullMoon_u32Month,
                m_u32NextFullMoon_u32Day);
    std::printf("Last Quarter: %u/%u/%u\n", m_u32NextLastQuarterMoon_u32Year, m_u32NextLastQuarterMoon_u32Month,
                m_u32NextLastQuarterMoon_u32Day);
    std::printf("Phase: %f, angle: %f, Percent: %f, wax: %d, quad: %d\n", m_dMoonPhase, m_dMoonPhaseAngle,
                m_dMoonPercentIlluminated, m_bMoonWaxing ? 1 : 0, static_cast<int>(m_eQuadrum));
}

// The caller must not delete the pointer, nor keep it across a sunrise call, which may replace the
// object.
CAstroInfo *ASTRO_pInstance(void)
{
    return s_pAstroInfo;
}

namespace {

CAstroInfo *s_pInstanceFor(double dLatitude, double dLongitude)
{
    // The coordinates are compared exactly, so the smallest change discards the object with its
    // results and flags. The new one is empty until its caller runs bCalculateAlmanac.
    if (s_pAstroInfo == nullptr || s_pAstroInfo->m_dLatitude != dLatitude || s_pAstroInfo->m_dLongitude != dLongitude) {
        delete s_pAstroInfo;
        s_pAstroInfo = new CAstroInfo(dLatitude, dLongitude);
    }
    return s_pAstroInfo;
}

} // namespace

// Recalculates on every call and writes all the outputs, even when it returns FALSE. Since FALSE
// may stem from tomorrow alone, today's times can still be valid then; a missing sunrise reads
// 0:00.
BOOLEAN ASTRO_bGetSunriseSunsetTimes(double dLatitude, double dLongitude, U32 u32Year, U32 u32Month, U32 u32Day,
                                     double dTimezone, U32 *pu32SunriseHour, U32 *pu32SunriseMinute,
                                     U32 *pu32SunsetHour, U32 *pu32SunsetMinute, U32 *pu32SunriseTomorrowHour,
                                     U32 *pu32SunriseTomorrowMinute)
{
    CAstroInfo *p = s_pInstanceFor(dLatitude, dLongitude);
    const BOOLEAN bSun = p->bCalculateAlmanac(u32Year, u32Month, u32Day, dTimezone);
    *pu32SunriseHour = p->m_u32SunriseHours;
    *pu32SunriseMinute = p->m_u32SunriseMinutes;
    *pu32SunsetHour = p->m_u32SunsetHours;
    *pu32SunsetMinute = p->m_u32SunsetMinutes;
    *pu32SunriseTomorrowHour = p->m_u32SunriseTomorrowHours;
    *pu32SunriseTomorrowMinute = p->m_u32SunriseTomorrowMinutes;
    return bSun;
}

BOOLEAN ASTRO_bGetMoonPhaseDates(double dLatitude, double dLongitude, U32 u32Year, U32 u32Month, U32 u32Day,
                                 double dTimezone, U32 *pu32NewMonth, U32 *pu32NewDay, U32 *pu32FullMonth,
                                 U32 *pu32FullDay, U32 *pu32FirstMonth, U32 *pu32FirstDay, U32 *pu32LastMonth,
                                 U32 *pu32LastDay)
{
    // The position, date and time zone count only when no object exists yet. Otherwise the dates
    // come from the latest calculation, so a sunrise call for the wanted date has to come first.
    if (s_pAstroInfo == nullptr) {
        (void)s_pInstanceFor(dLatitude, dLongitude)->bCalculateAlmanac(u32Year, u32Month, u32Day, dTimezone);
    }
    const CAstroInfo *p = s_pAstroInfo;
    *pu32NewMonth = p->m_u32NextNewMoon_u32Month;
    *pu32NewDay = p->m_u32NextNewMoon_u32Day;
    *pu32FullMonth = p->m_u32NextFullMoon_u32Month;
    *pu32FullDay = p->m_u32NextFullMoon_u32Day;
    *pu32FirstMonth = p->m_u32NextFirstQuarterMoon_u32Month;
    *pu32FirstDay = p->m_u32NextFirstQuarterMoon_u32Day;
    *pu32LastMonth = p->m_u32NextLastQuarterMoon_u32Month;
    *pu32LastDay = p->m_u32NextLastQuarterMoon_u32Day;
    return TRUE;
}

// Follows the same reuse rule as ASTRO_bGetMoonPhaseDates. The phase returned is an AstroQuadrum
// value.
BOOLEAN ASTRO_bGetNextMoonPhase(double dLatitude, double dLongitude, U32 u32Year, U32 u32Month, U32 u32Day,
                                double dTimezone, U32 *pu32Phase, U32 *pu32Month, U32 *pu32Day)
{
    if (s_pAstroInfo == nullptr) {
        (void)s_pInstanceFor(dLatitude, dLongitude)->bCalculateAlmanac(u32Year, u32Month, u32Day, dTimezone);
    }
    const CAstroInfo *p = s_pAstroInfo;
    // On the day of a principal phase its stored date is today, so that case moves on to the
    // following phase: a new moon reports the first quarter, as a waxing crescent does.
    switch (p->m_eQuadrum) {
    case CAstroInfo::AstroQuadrumNewMoon:
    case CAstroInfo::AstroQuadrumWaxingCrescent:
        *pu32Phase = CAstroInfo::AstroQuadrumFirstQuarter;
        *pu32Month = p->m_u32NextFirstQuarterMoon_u32Month;
        *pu32Day = p->m_u32NextFirstQuarterMoon_u32Day;
        break;
    case CAstroInfo::AstroQuadrumFirstQuarter:
    case CAstroInfo::AstroQuadrumWaxingGibbous:
        *pu32Phase = CAstroInfo::AstroQuadrumFullMoon;
        *pu32Month = p->m_u32NextFullMoon_u32Month;
        *pu32Day = p->m_u32NextFullMoon_u32Day;
        break;
    case CAstroInfo::AstroQuadrumThirdQuarter:
    case CAstroInfo::AstroQuadrumWaningCrescent:
        *pu32Phase = CAstroInfo::AstroQuadrumNewMoon;
        *pu32Month = p->m_u32NextNewMoon_u32Month;
        *pu32Day = p->m_u32NextNewMoon_u32Day;
        break;
    case CAstroInfo::AstroQuadrumFullMoon:
    case CAstroInfo::AstroQuadrumWaningGibbous:
        *pu32Phase = CAstroInfo::AstroQuadrumThirdQuarter;
        *pu32Month = p->m_u32NextLastQuarterMoon_u32Month;
        *pu32Day = p->m_u32NextLastQuarterMoon_u32Day;
        break;
    }
    return TRUE;
}

BOOLEAN ASTRO_bGetDateTomorrow(U32 *pu32Day, U32 *pu32Month, U32 *pu32Year)
{
    // There is no date here to calculate from, so without an earlier call the outputs stay
    // untouched.
    if (s_pAstroInfo == nullptr) {
        return FALSE;
    }
    *pu32Day = s_pAstroInfo->m_u32DayTomorrow;
    *pu32Month = s_pAstroInfo->m_u32MonthTomorrow;
    *pu32Year = s_pAstroInfo->m_u32YearTomorrow;
    return TRUE;
}
