/*
 * Holds a font's charset, colour, pixel height, name, pitch and style, registers them for
 * streaming, and turns them into a Qt font for measuring and drawing. Each setter stores the value
 * and fires OnChange only when it differs, while Assign copies every field and fires once. Size in
 * points is not stored: it is computed from Height and the screen's pixels per inch through
 * MulDiv, in both directions.
 */
#include "platform/fw/font.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <cstdlib>

#include "platform/rt/utf8.h"

namespace fw {

// The names the Charset property is registered with below, paired with their numbers.
const rt::IdentMap& CharsetIdents() {
  static const rt::IdentMap m("TFontCharset", {{"ANSI_CHARSET", 0},
                                               {"DEFAULT_CHARSET", 1},
                                               {"SYMBOL_CHARSET", 2},
                                               {"MAC_CHARSET", 77},
                                               {"SHIFTJIS_CHARSET", 128},
                                               {"HANGEUL_CHARSET", 129},
                                               {"JOHAB_CHARSET", 130},
                                               {"GB2312_CHARSET", 134},
                                               {"CHINESEBIG5_CHARSET", 136},
                                               {"GREEK_CHARSET", 161},
                                               {"TURKISH_CHARSET", 162},
                                               {"VIETNAMESE_CHARSET", 163},
                                               {"HEBREW_CHARSET", 177},
                                               {"ARABIC_CHARSET", 178},
                                               {"BALTIC_CHARSET", 186},
                                               {"RUSSIAN_CHARSET", 204},
                                               {"THAI_CHARSET", 222},
                                               {"EASTEUROPE_CHARSET", 238},
                                               {"OEM_CHARSET", 255}});
  return m;
}

// a*b/c in 64 bits, rounded half away from zero; a zero divisor answers -1. Example MulDiv(-12,
// 72, 96): p = -864, q = (864 + 48) / 96 = 9, the signs differ, so -9.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t p = int64_t(a) * b;
  int64_t q = (std::llabs(p) + std::llabs(int64_t(c)) / 2) / std::llabs(int64_t(c));
  return int32_t(((p < 0) != (c < 0)) ? -q : q);
}

const rt::ClassInfo& TFont::StaticClassInfo() {
  // Size is marked not stored since Height already carries it; Pitch is written only when it
  // differs from fpDefault.
  static const rt::ClassInfo& info =
      rt::ClassBuilder<TFont>("TFont", &TPersistent::StaticClassInfo())
          .integer("Charset", CharsetIdents(), &TFont::Charset, &TFont::SetCharset)
          .integer("Color", ColorIdents(), &TFont::Color, &TFont::SetColor)
          .property("Height", &TFont::Height, &TFont::SetHeight)
          .property("Name", &TFont::Name, &TFont::SetName)
          .property("Pitch", &TFont::Pitch, &TFont::SetPitch)
          .defaultValue(fpDefault)
          .property("Size", &TFont::Size, &TFont::SetSize)
          .notStored()
          .property("Style", &TFont::Style, &TFont::SetStyle)
          .create([](TPersistent*) -> TPersistent* { return new TFont; })
          .build();
  return info;
}

TFont::TFont() = default;

void TFont::Changed() {
  if (OnChange) OnChange(this);
}

void TFont::SetCharset(TFontCharset c) {
  if (charset_ == c) return;
  charset_ = c;
  Changed();
}

void TFont::SetColor(TColor c) {
  if (color_ == c) return;
  color_ = c;
  Changed();
}

void TFont::SetHeight(int32_t h) {
  if (height_ == h) return;
  height_ = h;
  Changed();
}

void TFont::SetName(const std::string& n) {
  // An empty name is ignored, so a font always keeps a name.
  if (name_ == n || n.empty()) return;
  name_ = n;
  Changed();
}

void TFont::SetPitch(TFontPitch p) {
  if (pitch_ == p) return;
  pitch_ = p;
  Changed();
}

// Example at 96 pixels per inch: Height -12 gives -MulDiv(-12, 72, 96) = 9 points, and SetSize(9)
// gives -MulDiv(9, 96, 72) = -12 again.
int32_t TFont::Size() const { return -MulDiv(height_, 72, PixelsPerInch()); }

void TFont::SetSize(int32_t points) { SetHeight(-MulDiv(points, PixelsPerInch(), 72)); }

void TFont::SetStyle(TFontStyles s) {
  if (style_ == s) return;
  style_ = s;
  Changed();
}

void TFont::Assign(const TPersistent* source) {
  if (auto* f = dynamic_cast<const TFont*>(source)) {
    // An identical source changes nothing and notifies no one.
    if (SameAs(*f)) return;
    charset_ = f->charset_;
    color_ = f->color_;
    height_ = f->height_;
    name_ = f->name_;
    pitch_ = f->pitch_;
    style_ = f->style_;
    // Fields are set directly rather than through the setters so that listeners hear one change
    // instead of up to six.
    Changed();
    return;
  }
  // Anything not a TFont goes to the base class's Assign.
  TPersistent::Assign(source);
}

bool TFont::SameAs(const TFont& o) const {
  return charset_ == o.charset_ && color_ == o.color_ && height_ == o.height_ && name_ == o.name_ &&
         pitch_ == o.pitch_ && style_ == o.style_;
}

int32_t TFont::TextWidth(const std::string& text) const {
  // Without a Qt application there are no metrics: six pixels per UTF-8 character, so "abc"
  // measures 18.
  if (!QGuiApplication::instance()) return int32_t(rt::utf8::charCount(text)) * 6;
  QFontMetrics m(ToQFont());
  return int32_t(m.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size()))));
}

QFont TFont::ToQFont() const {
  QFont f(QString::fromUtf8(name_.c_str()));
  // A negative height is the character height; a positive one the cell height, whose internal
  // leading is taken as a fifth.
  int pixels = height_ < 0 ? -height_ : height_ > 0 ? std::max(1, height_ * 4 / 5) : 12;
  f.setPixelSize(std::max(1, pixels));
  f.setBold(style_.has(fsBold));
  f.setItalic(style_.has(fsItalic));
  f.setUnderline(style_.has(fsUnderline));
  f.setStrikeOut(style_.has(fsStrikeOut));
  if (pitch_ == fpFixed) f.setFixedPitch(true);
  // The hint lets Qt choose a monospace or sans-serif substitute when the named family is not
  // installed.
  f.setStyleHint(pitch_ == fpFixed ? QFont::Monospace : QFont::SansSerif);
  return f;
}

}  // namespace fw
