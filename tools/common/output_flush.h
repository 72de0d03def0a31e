// What a script host does so that the script's output is not held back: standard output stays
// buffered (a script printing a million lines into a file or a pipe writes whole blocks), and the
// buffer is written out whenever the host is about to wait and when a signal ends the process.
#pragma once

namespace tools {

// Writes out what the script printed; for the hosts' waits (sleeping, the idle event loop).
void FlushOutput();

// Makes SIGTERM, SIGINT and SIGHUP write out standard output before they end the process as they
// would have (the process dies by that signal). A signal the host was started with ignored (nohup)
// stays ignored. Also flushes before every rt::Sleep.
void FlushOutputOnSignalsAndSleeps();

}  // namespace tools
