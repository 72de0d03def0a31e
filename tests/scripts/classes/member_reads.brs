// Reading members of plain objects: own members first, then the natives of the class, then the
// prototype; a member named prototype never hides the class's prototype.
function P(x) { this.x = x; }
P.prototype = {shared: "from prototype", x: "prototype x"};
var p = new P(1);
var s = "";
for (var i = 0; i < 2; i++) s += p.x + " " + p.shared + "; ";
println(s);
p.shared = "own";
println(p.shared + " " + P.prototype.shared);
println(typeof(p.hasKey) + " " + p.hasKey("x"));
p.hasKey = "replaced";
println(p.hasKey);
p.removeKey("x");
println(p.x);
var o = {prototype: 5, n: 1};
println(typeof(o.prototype) + " " + o.hasKey("prototype"));
try { println(o.missing); } catch (e) { println("missing: " + e); }
// One site reads, writes and indexes objects whose members sit in other places, also while their
// members come and go and a table grows past a few members and shrinks again.
function read(o) { return o.b; }
function write(o, v) { o.b = v; }
function at(o, k) { return o[k]; }
var shapes = [{b: 1}, {a: 0, b: 2}, {b: 3, c: 4, d: 5}, {z: 0, y: 0, b: 6}];
var r = "";
for (var round = 0; round < 2; round++)
  for (var i = 0; i < shapes.length; i++) r += read(shapes[i]) + "/" + at(shapes[i], "b") + " ";
println(r);
var g = {a: 1, b: 2, c: 3};
println(read(g) + " " + at(g, "c"));
g.removeKey("a");
println(read(g) + " " + at(g, "c"));
g.aa = 7; g.a = 8;
println(read(g) + " " + at(g, "c") + " " + at(g, "a"));
for (var n = 0; n < 20; n++) g["m" + n] = n;
write(g, "large");
println(read(g) + " " + at(g, "m7") + " " + at(g, "c"));
for (var n = 0; n < 20; n++) g.removeKey("m" + n);
println(read(g) + " " + at(g, "c") + " " + g.getKeys().length);
g.removeKey("b");
try { println(read(g)); } catch (e) { println("removed: " + e); }
write(g, "again");
println(read(g) + " " + at(g, "b"));
// Names of any length, the empty one too; names alike in their first eight bytes stay apart.
var named = {};
var names = ["", "n", "abcdefgh", "abcdefghi", "abcdefghj", "ABCDEFGH", "日本語の名前"];
for (var n = 0; n < names.length; n++) named[names[n]] = n;
var found = "";
for (var n = 0; n < names.length; n++) found += at(named, names[n]) + (named.hasKey(names[n]) ? "" : "?") + " ";
named.removeKey("abcdefghi");
println(found + named.abcdefghj + " " + named.hasKey("abcdefghi") + " " + named.getKeys().length);
