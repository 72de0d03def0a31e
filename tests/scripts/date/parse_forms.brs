// Date texts in the forms data sources and servers write (ISO 8601, RFC 1123/822/850, asctime) are
// read as the moment they name, in new Date(text) and Date.parse alike. Texts of the other forms
// keep their reading; an impossible date in one of these forms gives the current moment.
function utc(ms) { var d = new Date(ms); d.format = "yyyy-mm-dd hh:nn:ss.zzz"; return d.toUTCString(); }
function near(ms) { return Math.abs(ms - new Date().getTime()) < 60000; }
function show(group, texts) {
  println(group);
  for (var i = 0; i < texts.length; i++) {
    var ms = Date.parse(texts[i]);
    var same = new Date(texts[i]).getTime() == ms;
    println("  " + texts[i] + " -> " + utc(ms) + (same ? "" : " (new Date differs)"));
  }
}
show("ISO 8601 (a date alone is UTC midnight, a time without a zone local)", [
  "2026-01-05T10:20:30Z", "2026-01-05", "2026-01-05T10:20", "2026-01-05 10:20:30", "2026-01-05t10:20:30z",
  "2026-01-05T10:20:30.5+09:00", "2026-01-05T10:20:30.123456-0130", "  2024-02-29T23:59:59.999Z  ",
  "1969-12-31T23:59:59Z"]);
show("RFC 1123, 822, 850 and asctime", [
  "Mon, 05 Jan 2026 10:20:30 GMT", "05 Jan 2026 10:20 UT", "Mon, 5 Jan 2026 10:20:30 UTC",
  "Mon, 05 Jan 2026 10:20:30 +0900", "Mon, 05 Jan 2026 10:20:30 -0130", "Mon, 05 Jan 2026 10:20:30 Z",
  "Mon, 05 Jan 2026 10:20:30 EST", "Mon, 05 Jan 2026 10:20:30 EDT", "Mon, 05 Jan 2026 10:20:30 CST",
  "Mon, 05 Jan 2026 10:20:30 CDT", "Mon, 05 Jan 2026 10:20:30 MST", "Mon, 05 Jan 2026 10:20:30 MDT",
  "Mon, 05 Jan 2026 10:20:30 pst", "Mon, 05 Jan 2026 10:20:30 PDT", "Monday, 05-Jan-26 10:20:30 GMT",
  "Thursday, 01-Jan-70 00:00:00 GMT", "Mon Jan  5 10:20:30 2026", "Mon, 05 Jan 2026 10:20:30"]);
show("read as before", [
  "Feb 5, 2001 10:20:30", "SEPTEMBER 9 1999 8:07:06:5", "feb 5 2001 10:20 GMT", "2001/02/05 10:20:30",
  "2001/02/05", "Feb 5 2001 25:00", "December 31 1999 23:59:59:999"]);
var impossible = ["2026-13-05", "2026-02-31T10:00:00Z", "2026-01-05T25:00:00Z", "2026-01-05T10:60Z",
  "2026-01-05T10:20:30+24:00", "Mon, 31 Feb 2026 10:20:30 GMT", "Mon, 05 Jan 2026 24:00:00 GMT",
  "Mon Feb 30 10:20:30 2026", "Jan 5", ""];
var line = "impossible or unreadable, now:";
for (var i = 0; i < impossible.length; i++)
  line += " " + near(Date.parse(impossible[i])) + "/" + near(new Date(impossible[i]).getTime());
println(line);
