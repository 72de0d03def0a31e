/*
 * JapaneseUi and UiText both rest on UiLanguage, which reads the environment anew on each call.
 */
#include "platform/rt/language.h"

#include <cstdlib>

namespace rt {

std::string UiLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string locale(value);
    if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return "en";
    // Cut at the first "_", "." or "@": "de@euro" gives "de", and a value with none of them stays
    // whole.
    return locale.substr(0, locale.find_first_of("_.@"));
  }
  return "en";
}

bool JapaneseUi() { return UiLanguage() == "ja"; }

const char* UiText(const char* english, const char* japanese) { return JapaneseUi() ? japanese : english; }

}  // namespace rt
