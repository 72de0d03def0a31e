// A text that begins as an ISO 8601, RFC 1123, RFC 850 or asctime date but does not go on as one,
// or holds a number too large for its field, or whose words do not begin with a month, names no moment: new Date(text) and Date.parse give
// the current moment, not a date made of its words. Beside each, the text that does read.
function utc(ms) { var d = new Date(ms); d.format = "yyyy-mm-dd hh:nn:ss.zzz"; return d.toUTCString(); }
function near(ms) { return Math.abs(ms - new Date().getTime()) < 60000; }
var pairs = [
  ["Mon Jan  5 10:20:30 99999999999", "Mon Jan  5 10:20:30 2026"],
  ["Mon, 05 Jan 99999999999 10:20:30 GMT", "Mon, 05 Jan 2026 10:20:30 GMT"],
  ["Monday, 05-Jan-99999999999 10:20:30 GMT", "Monday, 05-Jan-26 10:20:30 GMT"],
  ["Mon, 4294967301 Jan 2026 10:20:30 GMT", "Mon, 5 Jan 2026 10:20:30 GMT"],
  ["2026-01-05T10:20:30.", "2026-01-05T10:20:30.5"],
  ["2026-01-05T10:20:30Zjunk", "2026-01-05T10:20:30Z"],
  ["Jan 5 4294969297 10:20:30", "Jan 5 2026 10:20:30"],
  ["2026/01/05 10:20:30 GMT", "2026/01/05 10:20:30"],
  ["05.01.2026 10:20:30", "January 5, 2026 10:20:30"],
  ["10:20:30 GMT", "Jan 20 30 10:20:30"]];
for (var i = 0; i < pairs.length; i++)
  println(near(Date.parse(pairs[i][0])) + "/" + near(new Date(pairs[i][0]).getTime()) + " " + pairs[i][0] +
          " | " + utc(Date.parse(pairs[i][1])) + " " + pairs[i][1]);
