#!/usr/bin/python3
"""Checks the almanac's sun and moon times (lines written by almanac_test)
against PyEphem. Sun lines: "sun LAT LON RISE SET" with UTC seconds; moon
lines: "moon YEAR MONTH DAY NEW FIRST FULL LAST" with the UTC seconds of the
dates' midnights. Prints the worst sun error by latitude band and exits 1 on
any error beyond its tolerance."""
import sys
import datetime
import ephem

EPOCH = datetime.datetime(1970, 1, 1)


def at(t):
    return ephem.Date(EPOCH + datetime.timedelta(seconds=t))


def seconds(d):
    return (ephem.Date(d).datetime() - EPOCH).total_seconds()


def main(path):
    worst = {50: 0.0, 60: 0.0}
    bad = 0
    sun = ephem.Sun()
    for line in open(path):
        f = line.split()
        if f[0] == 'sun':
            lat, lon, rise, sset = float(f[1]), float(f[2]), float(f[3]), float(f[4])
            obs = ephem.Observer()
            obs.lat, obs.lon = str(lat), str(lon)
            obs.pressure = 0
            obs.horizon = '-0:50'
            band = 50 if abs(lat) <= 50 else 60
            limit = 6.0 if band == 50 else 8.0
            for mine, fn in ((rise, obs.next_rising), (sset, obs.next_setting)):
                obs.date = at(mine - 6 * 3600)
                try:
                    theirs = seconds(fn(sun))
                except (ephem.AlwaysUpError, ephem.NeverUpError):
                    continue
                err = abs(theirs - mine) / 60.0
                worst[band] = max(worst[band], err)
                if err > limit:
                    bad += 1
                    print(f'sun {lat} {lon} {mine}: {err:.1f} min', file=sys.stderr)
        else:
            midnight = at(float(f[4]))
            for mine, fn in zip(f[5:9], (ephem.next_new_moon, ephem.next_first_quarter_moon,
                                         ephem.next_full_moon, ephem.next_last_quarter_moon)):
                first = seconds(fn(midnight))
                second = seconds(fn(at(first + 86400)))
                best = min(abs(float(mine) - first), abs(float(mine) - second)) / 86400.0
                if best > 2.0:
                    bad += 1
                    print(f'moon {f[1:4]}: {best:.2f} days off', file=sys.stderr)
    print(f'worst sun error: {worst[50]:.1f} min to 50 degrees, {worst[60]:.1f} min to 60 degrees')
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
