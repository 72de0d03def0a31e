/*
 * Answers a script's message boxes and input prompts on the controlling terminal instead of in
 * windows. The constructor opens /dev/tty when standard input or standard error is a terminal;
 * without it, every method returns at once with false or the first button. Ask is the one read
 * path: MessageBox, InputLine and InputText each print a prompt through it and read a line, and it
 * flushes what the script printed before each question.
 */
#include "tools/brs/console_ui.h"

#include <termios.h>
#include <unistd.h>

#include <vector>

#include "platform/rt/utf8.h"

namespace brs {

using namespace stdlib;

namespace {

struct Button {
  int id;
  const char* word;
};

// The button set comes from the flags' button bits alone; any other value gives a lone "ok", whose
// id is also the answer when nothing can be read.
std::vector<Button> ButtonsOf(int flags) {
  switch (flags & mbButtonMask) {
    case mbOKCancel: return {{idOK, "ok"}, {idCancel, "cancel"}};
    case mbAbortRetryIgnore: return {{idAbort, "abort"}, {idRetry, "retry"}, {idIgnore, "ignore"}};
    case mbYesNoCancel: return {{idYes, "yes"}, {idNo, "no"}, {idCancel, "cancel"}};
    case mbYesNo: return {{idYes, "yes"}, {idNo, "no"}};
    case mbRetryCancel: return {{idRetry, "retry"}, {idCancel, "cancel"}};
    default: return {{idOK, "ok"}};
  }
}

}  // namespace

TConsoleHostUI::TConsoleHostUI() {
  // The terminal is opened as a file of its own, so prompts still reach the user when standard
  // input or output is redirected.
  if (isatty(STDIN_FILENO) || isatty(STDERR_FILENO)) tty_ = std::fopen("/dev/tty", "r+");
}

TConsoleHostUI::~TConsoleHostUI() {
  if (tty_) std::fclose(tty_);
}

bool TConsoleHostUI::Ask(const std::string& prompt, std::string& answer) {
  if (!tty_) return false;
  std::fflush(stdout);  // what the script printed comes before the question
  std::fputs(prompt.c_str(), tty_);
  std::fflush(tty_);
  answer.clear();
  int c;
  while ((c = std::fgetc(tty_)) != EOF && c != '\n') answer += char(c);
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  // An answer cut off by end of input still counts; only end of input with nothing typed fails.
  return c != EOF || !answer.empty();
}

int TConsoleHostUI::MessageBox(const std::string& text, const std::string& caption, int flags) {
  std::vector<Button> buttons = ButtonsOf(flags);
  if (!tty_) return buttons.front().id;
  std::string prompt = "[" + caption + "] " + text + " (";
  for (size_t i = 0; i < buttons.size(); ++i) prompt += std::string(i ? "/" : "") + buttons[i].word;
  prompt += ") ";
  std::string answer;
  // An unrecognized answer asks again: for yes/no/cancel, "Y" or "yes" gives idYes, "x" repeats
  // the prompt, and end of input gives idYes.
  while (Ask(prompt, answer)) {
    if (answer.empty()) return buttons.front().id;
    for (const Button& b : buttons)
      if (rt::lowerCase(answer) == b.word || rt::asciiLower(answer[0]) == b.word[0]) return b.id;
  }
  return buttons.front().id;
}

bool TConsoleHostUI::InputLine(const std::string& message, std::string& text, char32_t passwordChar,
                               const std::string& caption, int) {
  if (!tty_) return false;
  // A password is not shown while it is typed (nor is the default it would replace).
  termios saved{};
  bool hidden = passwordChar != 0 && tcgetattr(fileno(tty_), &saved) == 0;
  if (hidden) {
    termios quiet = saved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    // TCSAFLUSH drops input typed before echo goes off; if either call fails, the prompt goes
    // ahead with echo on.
    hidden = tcsetattr(fileno(tty_), TCSAFLUSH, &quiet) == 0;
  }
  std::string shown = passwordChar != 0 || text.empty() ? "" : " [" + text + "]";
  std::string answer;
  bool answered = Ask("[" + caption + "] " + message + shown + ": ", answer);
  if (hidden) {
    tcsetattr(fileno(tty_), TCSAFLUSH, &saved);
    // With echo off, the user's Enter is not shown, so the line end is written here.
    std::fputs("\n", tty_);
    std::fflush(tty_);
  }
  if (!answered) return false;
  // An empty line keeps the default already in text.
  if (!answer.empty()) text = answer;
  return true;
}

bool TConsoleHostUI::InputText(const std::string& message, std::string& text, const std::string& caption, int, int) {
  if (!tty_) return false;
  std::fputs(("[" + caption + "] " + message + " (end with a line holding only \".\")\n").c_str(), tty_);
  std::string all;
  std::string line;
  while (Ask("", line)) {
    if (line == ".") {
      text = all;
      return true;
    }
    // Lines are joined with CR LF and the closing "." line is left out; end of input before it
    // fails and leaves text unchanged.
    all += (all.empty() ? "" : "\r\n") + line;
  }
  return false;
}

}  // namespace brs
