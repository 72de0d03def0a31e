/*
 * Parses date texts in two strict shapes, ISO 8601 and the internet mail and web forms, into a
 * TDateText. Each reader fills a local copy and writes the caller's `out` only when the whole text
 * was read and names a real moment. Small cursor helpers do the work: fixedDigits and literal
 * advance a shared position only on success, while clockTime and numericZone read whole tokens.
 * Every path ends in `checked`, which uses TryEncodeDate and range tests to refuse dates such as
 * 31 February. WallClockMs turns the fields back into milliseconds since the Unix epoch, using the
 * date-time day count.
 */
#include "support/date_text.h"

#include <cmath>

#include "platform/rt/utf8.h"
#include "support/date_time.h"

namespace support {

namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr double kUnixEpochDays = 25569;  // 1970-01-01 as a date-time

// Column 0 holds the short name and column 1 the long one; MonthOf returns the row index plus one,
// so the row order gives the month numbers.
const char* const kMonths[12][2] = {{"Jan", "January"}, {"Feb", "February"}, {"Mar", "March"},
                                    {"Apr", "April"},   {"May", "May"},      {"Jun", "June"},
                                    {"Jul", "July"},    {"Aug", "August"},   {"Sep", "September"},
                                    {"Oct", "October"}, {"Nov", "November"}, {"Dec", "December"}};
// Only isDayName reads this table, and it accepts either column, so the row order does not affect
// any result.
const char* const kDays[7][2] = {{"Sun", "Sunday"},   {"Mon", "Monday"}, {"Tue", "Tuesday"}, {"Wed", "Wednesday"},
                                 {"Thu", "Thursday"}, {"Fri", "Friday"}, {"Sat", "Saturday"}};

struct Zone {
  const char* name;
  int minutes;
};
// Offsets are in minutes east of UTC, with the same sign numericZone produces: EST -300 is five
// hours west. ReadInternetDate matches the names ignoring case.
const Zone kZones[] = {{"GMT", 0},     {"UT", 0},      {"UTC", 0},     {"Z", 0},       {"EST", -300}, {"EDT", -240},
                       {"CST", -360},  {"CDT", -300},  {"MST", -420},  {"MDT", -360},  {"PST", -480}, {"PDT", -420}};

// Used both by trim and by the word splitting in ReadInternetDate, so both agree on what separates
// words.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Exactly `count` digits at `pos`.
bool fixedDigits(std::string_view s, size_t& pos, size_t count, int& value) {
  if (pos + count > s.size()) return false;
  value = 0;
  for (size_t k = 0; k < count; ++k) {
    if (!isDigit(s[pos + k])) return false;
    value = value * 10 + (s[pos + k] - '0');
  }
  pos += count;
  return true;
}

bool literal(std::string_view s, size_t& pos, char c) {
  if (pos < s.size() && s[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

// A whole token of `min` to `max` digits.
bool digitsToken(std::string_view t, size_t min, size_t max, int& value) {
  if (t.size() < min || t.size() > max) return false;
  size_t pos = 0;
  return fixedDigits(t, pos, t.size(), value);
}

bool isDayName(std::string_view name) {
  for (const auto& day : kDays)
    if (rt::sameText(name, day[0]) || rt::sameText(name, day[1])) return true;
  return false;
}

// ±hhmm or ±hh:mm at `pos`, up to the end of `s`.
bool numericZone(std::string_view s, size_t pos, int& minutes, bool& possible) {
  if (pos >= s.size() || (s[pos] != '+' && s[pos] != '-')) return false;
  int sign = s[pos] == '-' ? -1 : 1;
  ++pos;
  int h, m;
  if (!fixedDigits(s, pos, 2, h)) return false;
  literal(s, pos, ':');
  if (!fixedDigits(s, pos, 2, m) || pos != s.size()) return false;
  possible = h <= 23 && m <= 59;
  minutes = sign * (h * 60 + m);
  return true;
}

// hh:mm, then :ss when `seconds` allows it (0: never, 1: optional, 2: required).
bool clockTime(std::string_view t, int seconds, TDateText& out) {
  size_t pos = 0;
  if (!fixedDigits(t, pos, 2, out.hour) || !literal(t, pos, ':') || !fixedDigits(t, pos, 2, out.minute)) return false;
  out.second = 0;
  if (seconds > 0 && literal(t, pos, ':')) {
    if (!fixedDigits(t, pos, 2, out.second)) return false;
  } else if (seconds == 2) {
    return false;
  }
  out.hasTime = true;
  return pos == t.size();
}

// TryEncodeDate refuses impossible dates. A second of 60 is refused here as well.
TDateTextRead checked(const TDateText& t) {
  TDateTime date;
  if (!TryEncodeDate(t.year, t.month, t.day, date) || t.hour > 23 || t.minute > 59 || t.second > 59)
    return TDateTextRead::kImpossible;
  return TDateTextRead::kRead;
}

// Without a day name: "D Mon ..." or "D-Mon-...", a day of one or two digits and a month's name.
bool beginsWithDayAndMonth(const std::string_view* words, size_t count) {
  if (count == 0) return false;
  int day;
  std::string_view first = words[0];
  size_t dash = first.find('-');
  if (dash == std::string_view::npos) return count >= 2 && digitsToken(first, 1, 2, day) && MonthOf(words[1]) != 0;
  std::string_view rest = first.substr(dash + 1);
  size_t next = rest.find('-');
  return next != std::string_view::npos && digitsToken(first.substr(0, dash), 1, 2, day) &&
         MonthOf(rest.substr(0, next)) != 0;
}

// Only a two-digit token is widened: 69 becomes 2069 and 70 becomes 1970. A four-digit "0069"
// stays 69.
int fullYear(int year, size_t digits) {
  if (digits != 2) return year;
  return year + (year >= 70 ? 1900 : 2000);
}

}  // namespace

int64_t TDateText::WallClockMs() const {
  TDateTime date = 0;
  TryEncodeDate(year, month, day, date);
  // The date-time is a day count, and llround turns the difference into whole days. For 1970-01-02
  // this gives 1 day, or 86400000 ms; dates before 1970 give negative values.
  int64_t days = int64_t(std::llround(date - kUnixEpochDays));
  return days * kMsPerDay + ((int64_t(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
}

TDateTextRead ReadIsoDate(std::string_view text, TDateText& out) {
  std::string_view s = trim(text);
  TDateText t;
  size_t pos = 0;
  // Anything that is not exactly 4-2-2 digits with dashes is left to the caller, including
  // "2026-1-5".
  if (!fixedDigits(s, pos, 4, t.year) || !literal(s, pos, '-') || !fixedDigits(s, pos, 2, t.month) ||
      !literal(s, pos, '-') || !fixedDigits(s, pos, 2, t.day))
    return TDateTextRead::kOtherForm;
  // From here on the text is an ISO date: one that does not go on as one names no moment.
  bool possible = true;
  // After the date, only "T", "t" or one blank may follow; anything else makes the text
  // kImpossible.
  if (pos < s.size()) {
    if (s[pos] != 'T' && s[pos] != 't' && s[pos] != ' ') return TDateTextRead::kImpossible;
    ++pos;
    // The clock token is the run of digits and colons, so for "10:20:30.5Z" clockTime sees
    // "10:20:30".
    size_t end = pos;
    while (end < s.size() && (isDigit(s[end]) || s[end] == ':')) ++end;
    if (!clockTime(s.substr(pos, end - pos), 1, t)) return TDateTextRead::kImpossible;
    pos = end;
    if (literal(s, pos, '.')) {
      // A fraction of a second: its first three digits are the milliseconds.
      size_t first = pos;
      while (pos < s.size() && isDigit(s[pos])) {
        // Only the first three digits count, and shorter fractions are scaled up below: ".5"
        // becomes 500, and ".1234" becomes 123.
        if (pos - first < 3) t.millisecond = t.millisecond * 10 + (s[pos] - '0');
        ++pos;
      }
      // A dot with no digit after it is refused.
      if (pos == first) return TDateTextRead::kImpossible;
      for (size_t n = pos - first; n < 3; ++n) t.millisecond *= 10;
    }
    if (pos < s.size()) {
      // "Z" must be the last character; "Zx" falls through to numericZone and fails there.
      if ((s[pos] == 'Z' || s[pos] == 'z') && pos + 1 == s.size()) {
        t.hasZone = true;
      } else if (numericZone(s, pos, t.zoneMinutes, possible)) {
        t.hasZone = true;
      } else {
        return TDateTextRead::kImpossible;
      }
    }
  }
  // An out-of-range numeric zone skips `checked`, because the result is kImpossible either way.
  TDateTextRead read = possible ? checked(t) : TDateTextRead::kImpossible;
  if (read == TDateTextRead::kRead) out = t;
  return read;
}

TDateTextRead ReadInternetDate(std::string_view text, TDateText& out) {
  // The words between blanks (a text of more words than any form has is none of them).
  std::string_view words[8];
  // At most eight words are kept. Meeting a ninth word sets tooMany, which also ends the scan.
  size_t count = 0;
  bool tooMany = false;
  std::string_view s = trim(text);
  for (size_t pos = 0; pos < s.size() && !tooMany;) {
    size_t end = pos;
    while (end < s.size() && !isBlank(s[end])) ++end;
    if (count == 8) tooMany = true;
    else words[count++] = s.substr(pos, end - pos);
    pos = end;
    while (pos < s.size() && isBlank(s[pos])) ++pos;
  }
  size_t i = 0;
  bool dayName = false;
  if (count > 0) {
    std::string_view first = words[0];
    // A trailing comma is allowed only on a day name; "5, Jan ..." is another form.
    if (!first.empty() && first.back() == ',') first.remove_suffix(1);
    dayName = isDayName(first);
    if (dayName) i = 1;
    else if (first.size() != words[0].size()) return TDateTextRead::kOtherForm;
  }
  // A text that begins as one of the forms (a day name, or a day and a month name) and does not
  // go on as one names no moment: read any other way, its words would name another date.
  const TDateTextRead notTheForm = dayName || beginsWithDayAndMonth(words, count)
                                       ? TDateTextRead::kImpossible
                                       : TDateTextRead::kOtherForm;
  if (tooMany) return notTheForm;

  TDateText t;
  bool possible = true;
  // asctime: day-name Mon D hh:mm:ss YYYY
  if (dayName && count >= 2 && MonthOf(words[1]) != 0) {
    t.month = MonthOf(words[1]);
    if (count != 5 || !digitsToken(words[2], 1, 2, t.day) || !clockTime(words[3], 2, t) ||
        !digitsToken(words[4], 4, 4, t.year))
      return notTheForm;
    TDateTextRead read = checked(t);
    if (read == TDateTextRead::kRead) out = t;
    return read;
  }
  // D Mon YYYY, or D-Mon-YY(YY)
  std::string_view dayText, monthText, yearText;
  if (i < count && words[i].find('-') != std::string_view::npos) {
    std::string_view d = words[i++];
    // `a` is valid because the word was found to hold a dash. Without a second dash there is no
    // year part.
    size_t a = d.find('-'), b = d.find('-', a + 1);
    if (b == std::string_view::npos) return notTheForm;
    dayText = d.substr(0, a);
    monthText = d.substr(a + 1, b - a - 1);
    yearText = d.substr(b + 1);
  } else if (i + 3 <= count) {
    dayText = words[i];
    monthText = words[i + 1];
    yearText = words[i + 2];
    i += 3;
  } else {
    return notTheForm;
  }
  t.month = MonthOf(monthText);
  if (!digitsToken(dayText, 1, 2, t.day) || t.month == 0 ||
      !(digitsToken(yearText, 2, 2, t.year) || digitsToken(yearText, 4, 4, t.year)))
    return notTheForm;
  // The year is widened by token length, so "26" gives 2026 and "2026" stays as it is.
  t.year = fullYear(t.year, yearText.size());
  // hh:mm[:ss], then the zone when there is one
  if (i >= count || !clockTime(words[i++], 1, t)) return notTheForm;
  if (i < count) {
    std::string_view zone = words[i++];
    bool named = false;
    // Zone names are tried first, then the ±hhmm form.
    for (const Zone& z : kZones) {
      if (rt::sameText(zone, z.name)) {
        t.zoneMinutes = z.minutes;
        named = true;
        break;
      }
    }
    if (!named && !numericZone(zone, 0, t.zoneMinutes, possible)) return notTheForm;
    t.hasZone = true;
  }
  // Words left over after the zone mean the text is not this form.
  if (i != count) return notTheForm;
  TDateTextRead read = possible ? checked(t) : TDateTextRead::kImpossible;
  if (read == TDateTextRead::kRead) out = t;
  return read;
}

int MonthOf(std::string_view name) {
  for (int m = 0; m < 12; ++m)
    if (rt::sameText(name, kMonths[m][0]) || rt::sameText(name, kMonths[m][1])) return m + 1;
  return 0;
}

}  // namespace support
