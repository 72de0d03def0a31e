// A counted repeat of a group that holds a counted repeat, an alternation or a back-reference goes
// over the same stretch of text again from every start position. On a long text that work runs out
// of the regex engine's budget and raises, as a test, a global replace and a split, instead of
// taking a time that grows with the square of the text; the searches of a global replace share
// the budget, also when each of them finds a match.
s = "a".multiply(100000);
function attempt(label, f) {
  try {
    println(label + " answered " + f());
  } catch (e) {
    println(label + " raised " + e);
  }
}
attempt("test", function () { return new RegExp("(a{1000}){1000}").test(s); });
attempt("replace", function () { return s.replace(/(a{1000}){1000}/g, "x").length; });
attempt("split", function () { return s.split(/(a{1000}){1000}/).length; });
attempt("alternation", function () { return (/(a{1000}|b){1000}/).test(s); });
attempt("back-reference", function () { return (/(a)(\1{1000}){1000}/).test(s); });
attempt("replace at every character", function () { return s.replace(/(a{1000}){1000}|a/g, "x").length; });
// On a shorter text the same work is within the budget: the answers stand.
t = "a".multiply(5000);
println(new RegExp("(a{1000}){1000}").test(t) + " " + t.replace(/(a{1000}){1000}|a/g, "x").length + " " +
        t.split(/(a{1000}){2}/).length + " " + (/(a)(\1{999}){5}/).test(t));
