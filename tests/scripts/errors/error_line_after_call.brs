// Once a call has ended well, an error names the line of the statement that failed, not a line
// inside the callee: operands run last to first, so helper, the comparer and the replacer ran
// before `nope` failed.
function helper() {
  var t = 1;
  return t;
}
var sorted = [3, 1, 2].sort(function (a, b) {
  return a - b;
});
var v = nope + helper() + "a".replace(/a/, function (m) {
  return m;
}) + sorted.length;
