// A NUL byte is an ordinary character of a text: no standard function cuts the text there.
z = String.fromCharCode(0);
s = "a" + z + "b";
// The text with each NUL shown as \0, and its length in characters.
function shown(v) {
  var t = "" + v, out = "";
  for (var i = 0; i < t.length; i++) out += t.charCodeAt(i) == 0 ? "\\0" : t.charAt(i);
  return out + " (" + t.length + ")";
}
function table(title, cases) {
  println(title);
  for (var i = 0; i < cases.length; i += 2) println("  " + cases[i] + ": " + shown(cases[i + 1]));
}
table("escaping", [
  "escape", escape(s), "encodeURIComponent", encodeURIComponent(s), "encodeURI", encodeURI(s),
  "unescape", unescape("a%00b"), "decodeURI", decodeURI("a%00b"), "decodeURIComponent", decodeURIComponent("a%00b"),
  "round trip", unescape(escape("日" + z + "本 x")) == "日" + z + "本 x"]);
table("String", [
  "toUpperCase", s.toUpperCase(), "trim", (" " + s + " ").trim(), "bold", s.bold(), "link", s.link(s),
  "toSJIS back", ("日" + z + "本").toSJIS().toUTF8(), "toJIS back", ("日" + z + "本").toJIS().fromJIStoSJIS().toUTF8(),
  "toEUC back", ("日" + z + "本").toEUC().fromEUCtoSJIS().toUTF8(), "toZenkaku", ("ｶ" + z + "ｷ").toZenkaku(),
  "split", s.split(z).length, "indexOf", s.indexOf("b"), "localeCompare", s.localeCompare("a" + z + "c")]);
table("Array, format, RegExp, Date", [
  "join", [s, s].join(z), "format", format("%s|" + z + "%d", s, 1),
  "test", new RegExp("a" + z + "b").test(s) + " " + new RegExp("a" + z + "c").test(s),
  "replace", s.replace(z, "-") + " " + "x".replace("x", s), "source", new RegExp(s).source,
  "parseInt", isNaN(parseInt("1" + z + "5")) + " " + isNaN(parseFloat("1" + z + "5")),
  "Date format", (function () { var d = new Date(0); d.format = "yyyy" + z + "mm"; return d.toUTCString(); })()]);
