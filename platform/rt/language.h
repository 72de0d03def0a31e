// The language the user reads, for the few texts the program writes itself (captions, button
// texts): Japanese or English. Texts that the system defines (a script's messages, the captions
// of form descriptions a script loads) never change with it.
#pragma once

#include <string>

namespace rt {

// The language part of the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty
// ("ja" for ja_JP.UTF-8); "en" when none is, and for the C and POSIX locales.
std::string UiLanguage();
bool JapaneseUi();
// `english`, or `japanese` for a reader of Japanese.
const char* UiText(const char* english, const char* japanese);

}  // namespace rt
