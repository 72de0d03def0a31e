// Readers of the date texts that data sources and servers write: ISO 8601 ("2026-01-05",
// "2026-01-05T10:20:30.5+09:00") and the internet forms (RFC 1123 and 822
// "Mon, 05 Jan 2026 10:20:30 GMT", RFC 850 "Monday, 05-Jan-26 10:20:30 GMT", asctime
// "Mon Jan  5 10:20:30 2026"). Both are strict about the shape, so that a text of any other form is
// left to the caller's own reading, and refuse a text of the right shape that names no real moment
// (month 13, 31 February, hour 25) instead of moving it to another date. A text that begins as one
// of these forms but does not go on as one (a field too long, words left over) names no moment
// either: read word by word, it would name a third date.
#pragma once

#include <cstdint>
#include <string_view>

namespace support {

struct TDateText {
  int year = 1970, month = 1, day = 1;  // month 1..12
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  bool hasTime = false;  // ISO: a time of day was given (the internet forms always give one)
  bool hasZone = false;  // a zone was given, `zoneMinutes` east of UTC
  int zoneMinutes = 0;

  // The fields as milliseconds since 1970-01-01 00:00, taken as a UTC wall clock (no zone applied).
  int64_t WallClockMs() const;
  // The moment: the wall clock less the zone (a text without a zone is read as UTC here).
  int64_t UtcMs() const { return WallClockMs() - int64_t(zoneMinutes) * 60000; }
};

enum class TDateTextRead {
  kOtherForm,   // not a text of this form: the caller reads it its own way
  kImpossible,  // begins as the form, but no such date, time or zone, or not the form to its end
  kRead,
};

// YYYY-MM-DD, optionally followed by "T" (or a blank) and hh:mm[:ss[.fraction]], then optionally
// "Z", ±hh:mm or ±hhmm. Blanks around the text are ignored; letters in any case. A text that begins
// with YYYY-MM-DD is of this form.
TDateTextRead ReadIsoDate(std::string_view text, TDateText& out);
// [day name[,]] D Mon YYYY hh:mm[:ss] [zone], the date also as D-Mon-YY(YY); or the asctime form
// "day-name Mon D hh:mm:ss YYYY". A two-digit year 70..99 is 19xx, 00..69 20xx. The zone: GMT,
// UT, UTC, Z, ±hhmm (or ±hh:mm) or one of EST EDT CST CDT MST MDT PST PDT; names in any case. A
// text that begins with a day name, or with a day of one or two digits and a month name ("5 Jan",
// "05-Jan-"), is of this form.
TDateTextRead ReadInternetDate(std::string_view text, TDateText& out);
// The number (1..12) of a month's English name, short ("Jan") or long ("January"), in any case;
// 0 for any other word.
int MonthOf(std::string_view name);

}  // namespace support
