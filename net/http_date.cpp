/*
 * Converts between the library's date-time numbers, broken-down records, Unix seconds and HTTP
 * date text. Local and GMT values are converted through Unix seconds with the C library's
 * localtime_r and mktime. ParseHttpDate tries the strict internet-date reader first, then falls
 * back to splitting on blanks and dashes, taking the day or year from today when they cannot be
 * read. FormatHttpDateTime converts a local value to GMT before FormatHttpDate prints it. Several
 * failures fall back to the current time.
 */
#include "net/http_date.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

#include "net/url.h"
#include "platform/rt/utf8.h"
#include "regex/regexpr.h"
#include "support/date_text.h"

namespace net {

const char* const ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
const char* const ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

namespace {

constexpr double kUnixEpochDays = 25569;  // 1970-01-01 as a date-time

TDateTime FromTm(const std::tm& t) {
  TDateTime result = 0;
  // localtime_r can report second 60 for a leap second; it is clamped so the encode does not fail,
  // which would leave the result at 0.
  TryEncodeDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, std::min(t.tm_sec, 59), 0,
                    result);
  return result;
}

// Digits only. A number too large for any date field reads as the largest int, which no date
// takes: kept as a word would be, at the current value, it would name another date.
bool IsNumber(const std::string& text, int& value) {
  if (text.empty()) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = std::min<int64_t>(v * 10 + (c - '0'), INT32_MAX);
  }
  value = static_cast<int>(v);
  return true;
}

}  // namespace

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                       TDateTime& result) {
  TDateTime date, time;
  if (!support::TryEncodeDate(year, month, day, date) || !support::TryEncodeTime(hour, minute, second, millisecond, time)) {
    return false;
  }
  result = date + time;
  return true;
}

TSystemTime DecodeDateTime(TDateTime value) {
  // Rounding to whole milliseconds first keeps a value just under a second boundary from decoding
  // as 59.999. When the value is negative, the remainder is moved into 0..86399999 and a day is
  // borrowed: -0.25 gives ms -21600000, so days becomes -1 and rest becomes 64800000, which is
  // 1899-12-29 18:00.
  auto ms = static_cast<int64_t>(std::llround(value * 86400000.0));
  int64_t days = ms / 86400000, rest = ms % 86400000;
  if (rest < 0) {
    rest += 86400000;
    --days;
  }
  int y, m, d;
  support::DecodeDate(static_cast<double>(days), y, m, d);
  TSystemTime t;
  t.wYear = static_cast<uint16_t>(y);
  t.wMonth = static_cast<uint16_t>(m);
  t.wDay = static_cast<uint16_t>(d);
  int64_t weekday = (days + 6) % 7;  // day 0, 1899-12-30, was a Saturday
  // The C++ remainder keeps the dividend's sign, so days before -6 come out negative and are
  // lifted. For example, day -8 gives -2 and then 5, Friday. Day 25569 gives 4, Thursday.
  t.wDayOfWeek = static_cast<uint16_t>(weekday < 0 ? weekday + 7 : weekday);
  t.wHour = static_cast<uint16_t>(rest / 3600000);
  t.wMinute = static_cast<uint16_t>(rest / 60000 % 60);
  t.wSecond = static_cast<uint16_t>(rest / 1000 % 60);
  t.wMilliseconds = static_cast<uint16_t>(rest % 1000);
  return t;
}

TDateTime UnixTimeToLocal(int64_t seconds) {
  time_t t = static_cast<time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return support::Now();
  return FromTm(local);
}

int64_t LocalToUnixTime(TDateTime local) {
  TSystemTime s = DecodeDateTime(local);
  std::tm t{};
  t.tm_year = s.wYear - 1900;
  t.tm_mon = s.wMonth - 1;
  t.tm_mday = s.wDay;
  t.tm_hour = s.wHour;
  t.tm_min = s.wMinute;
  t.tm_sec = s.wSecond;
  // With -1, mktime decides from the zone rules whether daylight saving applies to that date.
  t.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&t));
}

TDateTime UtcToLocalTime(TDateTime gmt) {
  if (!std::isfinite(gmt)) return support::Now();
  // The small addition lifts a value that floating error puts just below a whole second, such as
  // 0.9999999 s, before it is floored.
  auto seconds = static_cast<int64_t>(std::floor((gmt - kUnixEpochDays) * 86400.0 + 0.0005));
  return UnixTimeToLocal(seconds);
}

TDateTime SystemTimeToDateTimeSafe(const TSystemTime& time) {
  TDateTime result;
  if (!TryEncodeDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, 0, result)) {
    return support::Now();
  }
  return result;
}

int MonthNameToNumber(const std::string& name) {
  const int month = support::MonthOf(name);
  return month ? month : 1;
}

TDateTime ParseHttpDate(const std::string& text) {
  // A well-formed date (any of the three HTTP forms, with its zone; none means GMT) is read
  // exactly; anything else word by word.
  support::TDateText named;
  if (support::ReadInternetDate(text, named) == support::TDateTextRead::kRead)
    return UnixTimeToLocal(named.UtcMs() / 1000);
  TDateTime now = support::Now();
  TSystemTime today = DecodeDateTime(now);
  std::vector<std::string> fields;
  regex::SplitByPattern("[\\s-]+", Trim(text), fields);
  // The fallback expects weekday, day, month, year and time in fields 0 to 4.
  if (fields.size() < 5) return now;
  int day, year;
  if (!IsNumber(fields[1], day)) day = today.wDay;
  int month = MonthNameToNumber(fields[2]);
  if (!IsNumber(fields[3], year)) {
    year = today.wYear;
  } else if (year < 100) {
    // Two-digit cookie years: 70-99 are 19xx, 00-69 are 20xx.
    year += year >= 70 ? 1900 : 2000;
  }
  TDateTime date;
  if (!TryEncodeDateTime(year, month, day, 0, 0, 0, 0, date)) return now;
  // The date is encoded at midnight and the clock text is added to it. The sum is then read as
  // GMT.
  return UtcToLocalTime(date + support::TextToTime(fields[4], 0));
}

std::string FormatHttpDate(const TSystemTime& time) {
  // Re-encoding recomputes wDayOfWeek instead of trusting the record's own value. A date that does
  // not exist prints as the current time.
  TSystemTime t = DecodeDateTime(SystemTimeToDateTimeSafe(time));
  char text[64];
  std::snprintf(text, sizeof text, "%s, %.2d %s %.4d %.2d:%.2d:%.2d GMT", ShortDayNames[t.wDayOfWeek], t.wDay,
                ShortMonthNames[t.wMonth - 1], t.wYear, t.wHour, t.wMinute, t.wSecond);
  return text;
}

std::string FormatHttpDateTime(TDateTime local) {
  // The text says GMT, so the local time is converted first.
  int64_t seconds = LocalToUnixTime(local);
  // The days are counted from 1899-12-30, so 0 seconds gives 25569, which is 1970-01-01 00:00.
  TDateTime gmt = kUnixEpochDays + static_cast<double>(seconds) / 86400.0;
  return FormatHttpDate(DecodeDateTime(gmt));
}

}  // namespace net
