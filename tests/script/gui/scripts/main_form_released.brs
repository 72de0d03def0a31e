// Releasing the main form ends the event loop as closing it does, once the handler that released
// it returns: brsw ends with the handler's output written.
var f = new VCLForm(true); f.show();
var stop = new VCLTimer(null); stop.Interval = 3000;
stop.onTimer = function (s) { println("loop still running 3 s later"); terminate(); };
var tk = new VCLTimer(null); tk.Interval = 20;
tk.onTimer = function (s) { tk.Enabled = false; f.release(); println("released"); };
eventLoop();
