/*
 * Percent-encodes and decodes text byte by byte, with one encoder and one decoder that the six
 * script-facing wrappers call with different settings. The encoder keeps safe bytes, optionally
 * turns blanks into "+", and escapes all other bytes. The decoder first checks IsUrlEncoded and
 * returns the text untouched when that finds no escape.
 */
#include "net/url_escape.h"

#include <string_view>

#include "regex/regexpr.h"

namespace net {

namespace {

bool IsSafe(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         std::string_view("!'()*-._").find(char(c)) != std::string_view::npos;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string UrlEncode(const std::string& text, const std::string& extraSafe, bool spaceAsPlus) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (IsSafe(c) || extraSafe.find(ch) != std::string::npos) {
      out += ch;
    } else if (c == ' ' && spaceAsPlus) {
      out += '+';
    } else {
      out += '%';
      // Example: "é" in UTF-8 is the bytes 0xC3 0xA9; 0xC3 >> 4 is 12 and 0xC3 & 15 is 3, which
      // gives "%c3", and the second byte gives "%a9".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string UrlDecode(const std::string& text, bool plusAsSpace) {
  // Because of this check, "a+b" with plusAsSpace comes back as "a+b", while "a+b%20" becomes "a b
  // ".
  if (!IsUrlEncoded(text)) return text;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // This test comes before the hex escape, so "%%41" decodes to "%41" and not to "%A".
    if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
      out += '%';
      ++i;
    } else if (int hi = c == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1,
               lo = hi >= 0 ? HexValue(text[i + 2]) : -1;
               lo >= 0) {
      // A "%" that starts no escape ("%zz") stays as it is rather than becoming a NUL byte.
      out += static_cast<char>(hi * 16 + lo);
      // This skips the two digits just consumed, so "%41" gives "A" and the digits are not copied
      // a second time.
      i += 2;
    } else if (c == '+' && plusAsSpace) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

std::string Escape(const std::string& text) { return UrlEncode(text, "", true); }
std::string Unescape(const std::string& text) { return UrlDecode(text, true); }
std::string EncodeURI(const std::string& text) { return UrlEncode(text, ";/?:@&=+,#", false); }
std::string EncodeURIComponent(const std::string& text) { return UrlEncode(text, "", false); }
std::string DecodeURI(const std::string& text) { return UrlDecode(text, false); }
std::string DecodeURIComponent(const std::string& text) { return UrlDecode(text, false); }


bool IsUrlEncoded(const std::string& text) { return regex::MatchOnce("\\%[0-9a-fA-F][0-9a-fA-F]", text); }

}  // namespace net
