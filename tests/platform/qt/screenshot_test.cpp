// A small form drawn on the offscreen platform and saved as a PNG: the pixels show that every
// control drew itself where the form description put it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/fw/application.h"
#include "platform/fw/button.h"
#include "platform/fw/check_box.h"
#include "platform/fw/edit.h"
#include "platform/fw/form.h"
#include "platform/fw/group_box.h"
#include "platform/fw/label.h"
#include "platform/fw/list_box.h"
#include "platform/fw/list_view.h"
#include "platform/fw/memo.h"
#include "platform/fw/page_control.h"
#include "platform/fw/panel.h"
#include "platform/fw/radio_button.h"
#include "platform/fw/registration.h"
#include "platform/fw/spin.h"
#include "platform/fw/status_bar.h"
#include "platform/fw/tab_control.h"
#include "platform/fw/tool_bar.h"
#include "platform/fw/tree_view.h"
#include "platform/qt/host.h"
#include "platform/qt/peer.h"
#include "platform/rt/typeinfo.h"

namespace {

using namespace fw;

// A form description in the text format that ReadComponentText parses: a yellow 320x240 dialog
// holding a navy panel, a red label, an edit, a button, a checked check box, a checked radio
// button and a three-row list box. The pixel checks look these bounds up through BoundsRect rather
// than repeating the numbers.
const char* const kSample = R"(object Sample: TForm
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Sample'
  ClientHeight = 240
  ClientWidth = 320
  Color = clYellow
  Font.Height = -12
  Font.Name = 'IPAPGothic'
  object Panel1: TPanel
    Left = 8
    Top = 8
    Width = 304
    Height = 40
    BevelOuter = bvNone
    Color = clNavy
    TabOrder = 0
  end
  object Label1: TLabel
    Left = 8
    Top = 56
    Width = 120
    Height = 16
    AutoSize = False
    Caption = 'ラベル Label'
    Font.Color = clRed
    Font.Height = -14
    Font.Name = 'IPAPGothic'
    ParentFont = False
  end
  object Edit1: TEdit
    Left = 8
    Top = 80
    Width = 140
    Height = 24
    TabOrder = 1
    Text = 'edit text'
  end
  object Button1: TButton
    Left = 8
    Top = 112
    Width = 100
    Height = 28
    Caption = 'Button'
    TabOrder = 2
  end
  object CheckBox1: TCheckBox
    Left = 8
    Top = 150
    Width = 120
    Height = 20
    Caption = 'Check'
    Checked = True
    TabOrder = 3
  end
  object RadioButton1: TRadioButton
    Left = 8
    Top = 180
    Width = 140
    Height = 20
    Caption = 'Radio'
    Checked = True
    TabOrder = 5
  end
  object ListBox1: TListBox
    Left = 168
    Top = 80
    Width = 144
    Height = 96
    ItemHeight = 16
    Items.Strings = (
      'first'
      'second'
      'third')
    TabOrder = 4
  end
end
)";

using Pixel = std::function<bool(QRgb)>;

// Each channel must lie within the tolerance of its target: with the default of 24, the pixel
// (20,10,140) counts as near (0,0,128).
bool Near(QRgb p, int r, int g, int b, int tolerance = 24) {
  return std::abs(qRed(p) - r) <= tolerance && std::abs(qGreen(p) - g) <= tolerance &&
         std::abs(qBlue(p) - b) <= tolerance;
}
// All three channels must be below 110, so only the darker core of smoothed letters counts, not
// their pale edges.
bool Dark(QRgb p) { return qRed(p) < 110 && qGreen(p) < 110 && qBlue(p) < 110; }
bool Yellow(QRgb p) { return Near(p, 255, 255, 0); }

// The rectangle is half-open: Right and Bottom are excluded, so {0,0,10,5} visits 50 pixels. The
// predicate's bool adds 1 or 0 to the count.
int Count(const QImage& img, const TRect& r, const Pixel& pred) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) n += pred(img.pixel(x, y));
  return n;
}
int Area(const TRect& r) { return r.Width() * r.Height(); }
// Shrinks each side by d: {8,8,312,48} with d=2 becomes {10,10,310,46}.
TRect Inset(const TRect& r, int d) { return {r.Left + d, r.Top + d, r.Right - d, r.Bottom - d}; }

class ScreenshotTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "qtfw_screenshot_tests";
    static char* argv[] = {name, nullptr};
    // One host serves every test in the suite and is kept for the whole run, so each test draws
    // through the same Qt application.
    if (!host) host = new qtfw::TQtHost(argc, argv);
  }
  void TearDown() override {
    // Destroys the forms each test created, then settles so their deferred deletions run before
    // the next test starts.
    DestroyApplication();
    settle();
  }
  static void settle() {
    // Repeated passes let events queued while other events are handled, such as layout and paint
    // requests, run before a grab.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  // Grabs the form's Qt widget after settling and converts it to RGB32, so pixel reads and
  // whole-image equality do not depend on the format. A control without a Qt peer or widget gives
  // a null image.
  static QImage shot(TControl* form) {
    settle();
    auto* peer = dynamic_cast<qtfw::TQtPeer*>(form->Peer());
    if (!peer || !peer->Widget()) return {};
    return peer->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  template <class T>
  static T* part(TComponent* form, const char* name) {
    // Yields null when no component has that name or it is not a T.
    return dynamic_cast<T*>(form->FindComponent(name));
  }
  static qtfw::TQtHost* host;
};
qtfw::TQtHost* ScreenshotTest::host = nullptr;

TEST_F(ScreenshotTest, EveryControlOfASmallFormDraws) {
  // Registration lets ReadComponentText create each class from its name in the description.
  RegisterFrameworkClasses();
  auto* form = new TForm(Application());
  ReadComponentText(form, kSample);
  // Called after the description is read and before any part is looked up or shown.
  form->AfterConstruction();
  auto* list = part<TListBox>(form, "ListBox1");
  auto* check = part<TCheckBox>(form, "CheckBox1");
  ASSERT_TRUE(list && check);
  // Selects the second row, so it is drawn in the highlight colour checked below.
  list->SetItemIndex(1);
  form->Show();
  QImage img = shot(form);
  // The grab matches the description's ClientWidth of 320 and ClientHeight of 240.
  ASSERT_EQ(img.size(), QSize(320, 240));
  const std::string file = testing::TempDir() + "fw_controls_sample.png";
  ASSERT_TRUE(img.save(QString::fromStdString(file), "PNG"));
  QImage saved(QString::fromStdString(file));
  // PNG is lossless, so the file read back must equal the grabbed image pixel for pixel.
  ASSERT_EQ(saved.convertToFormat(QImage::Format_RGB32), img);

  auto rect = [&](const char* name) { return part<TControl>(form, name)->BoundsRect(); };
  // The form's own colour around the controls.
  EXPECT_GT(Count(img, {130, 56, 160, 72}, Yellow), 400);
  // The panel: its colour, edge to edge.
  const TRect panel = rect("Panel1");
  // The panel {8,8,312,48} inset by 2 covers 300x36 = 10800 pixels, so more than 9720 of them must
  // be navy.
  EXPECT_GT(Count(img, Inset(panel, 2), [](QRgb p) { return Near(p, 0, 0, 128); }), Area(Inset(panel, 2)) * 9 / 10);
  // The label: red letters on the form's colour.
  const TRect label = rect("Label1");
  // More than 30 strongly red pixels show that the label's letters drew in its own font colour.
  EXPECT_GT(Count(img, label, [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90; }), 30);
  // Over a third of the label must stay yellow, because the label does not paint a background of
  // its own.
  EXPECT_GT(Count(img, label, Yellow), Area(label) / 3);
  // The edit: a white field with its dark text.
  const TRect edit = rect("Edit1");
  // The edit is 140x24 = 3360 pixels, so more than 1680 of the 2412 pixels inside the 3-pixel
  // inset must be white.
  EXPECT_GT(Count(img, Inset(edit, 3), [](QRgb p) { return Near(p, 255, 255, 255, 8); }), Area(edit) / 2);
  EXPECT_GT(Count(img, Inset(edit, 3), Dark), 20);
  // The button: a face that is not the form's colour, with its caption.
  const TRect button = rect("Button1");
  // Fewer than 280 yellow pixels, a tenth of the button's 100x28, may show through its face.
  EXPECT_LT(Count(img, Inset(button, 3), Yellow), Area(button) / 10);
  EXPECT_GT(Count(img, Inset(button, 3), Dark), 20);
  // The list box: white rows, the selected one in the highlight colour, text in the others.
  const TRect lb = rect("ListBox1");
  // Item rectangles are in the list box's own coordinates; onForm shifts them by the list box's
  // Left and Top to find them in the grab.
  const TRect row0 = list->ItemRect(0), row1 = list->ItemRect(1);
  auto onForm = [&](TRect r) { return TRect{lb.Left + r.Left, lb.Top + r.Top, lb.Left + r.Right, lb.Top + r.Bottom}; };
  // At least half of the selected second row, inset by 2, must be within 12 of this highlight
  // colour.
  EXPECT_GT(Count(img, Inset(onForm(row1), 2), [](QRgb p) { return Near(p, 10, 36, 106, 12); }),
            Area(Inset(onForm(row1), 2)) / 2);
  EXPECT_GT(Count(img, onForm(row0), Dark), 15);
  EXPECT_GT(Count(img, Inset(lb, 3), [](QRgb p) { return Near(p, 255, 255, 255, 8); }), Area(lb) / 2);
  // The check box: its box and caption drew, and the check mark is what changes when it clears.
  const TRect cb = rect("CheckBox1");
  EXPECT_GT(Count(img, cb, Dark), 20);
  // Unchecks the box and grabs again; only the first 20 columns of the check box are compared,
  // where its box is drawn, and more than 4 pixels must differ.
  check->SetChecked(false);
  QImage cleared = shot(form);
  int changed = 0;
  for (int y = cb.Top; y < cb.Bottom; ++y)
    for (int x = cb.Left; x < cb.Left + 20; ++x) changed += img.pixel(x, y) != cleared.pixel(x, y);
  EXPECT_GT(changed, 4);
  // The radio button: its caption and checked circle on the form's colour, which it takes over.
  const TRect radio = rect("RadioButton1");
  EXPECT_GT(Count(img, radio, Dark), 20);
  // The radio's last 60 columns, from Left+80 to Right, over its 20 rows hold 1200 pixels; more
  // than 990 of them must be yellow.
  EXPECT_GT(Count(img, {radio.Left + 80, radio.Top, radio.Right, radio.Bottom}, Yellow), 55 * 20 * 9 / 10);
  // Elsewhere nothing moved.
  EXPECT_EQ(img.copy(0, 0, 320, 76), cleared.copy(0, 0, 320, 76));
  EXPECT_EQ(img.copy(lb.Left, lb.Top, lb.Width(), lb.Height()), cleared.copy(lb.Left, lb.Top, lb.Width(), lb.Height()));
}

// Each control twice, the second disabled: the disabled one writes its caption in grey where the
// enabled one writes it dark.
TEST_F(ScreenshotTest, DisabledControlsGreyTheirText) {
  // The form is built in code rather than from a description, so its size, colour and border are
  // set before AfterConstruction.
  RegisterFrameworkClasses();
  auto* form = new TForm(Application());
  form->SetBorderStyle(bsDialog);
  form->SetClientSize(320, 240);
  form->SetColor(clWhite);
  form->AfterConstruction();
  struct Pair {
    TControl* on;
    TControl* off;
    // The offset past an indicator, for example a check box's box, so that the indicator is not
    // counted as text.
    int textLeft;  // where the caption starts (after a check box's box)
  };
  std::vector<Pair> pairs;
  // A generic lambda: the twin is a new object of the control's own type. The enabled control goes
  // at x=8 and its twin at x=168, both 140x28, with rows 36 pixels apart, so row 5 spans y 188 to
  // 216.
  auto place = [&](auto* control, int row, int textLeft) {
    using C = std::remove_pointer_t<decltype(control)>;
    auto* twin = new C(form);
    int x = 8;
    for (TControl* c : {static_cast<TControl*>(control), static_cast<TControl*>(twin)}) {
      c->SetParent(form);
      c->SetBounds(x, 8 + row * 36, 140, 28);
      c->SetText("MMMM Text");
      x += 160;
    }
    // Only the twin is disabled, so each pair differs in nothing but its enabled state.
    twin->SetEnabled(false);
    pairs.push_back({control, twin, textLeft});
  };
  place(new TButton(form), 0, 6);
  place(new TCheckBox(form), 1, 22);
  place(new TRadioButton(form), 2, 22);
  place(new TLabel(form), 3, 0);
  place(new TEdit(form), 4, 6);
  // The list box shows text only through its items, so it gets its row before place copies it.
  auto* list = new TListBox(form);
  list->Items()->Add("MMMM Text");
  place(list, 5, 6);
  // The twin made inside place starts empty and needs its own row.
  static_cast<TListBox*>(pairs.back().off)->Items()->Add("MMMM Text");
  form->Show();
  QImage img = shot(form);
  ASSERT_FALSE(img.isNull());
  img.save(QString::fromStdString(testing::TempDir() + "fw_disabled_controls.png"), "PNG");
  // Grey within 40 of mid grey on every channel.
  auto grey = [](QRgb p) { return Near(p, 128, 128, 128, 40); };
  for (const Pair& pair : pairs) {
    const std::string name = pair.on->ClassName();
    auto text = [&](TControl* c) {
      // The check box at {8,44,148,72} becomes {12,48,144,68} after the inset, and then starts at
      // 34 once its textLeft of 22 is skipped.
      const TRect r = Inset(c->BoundsRect(), 4);
      return TRect{r.Left + pair.textLeft, r.Top, r.Right, r.Bottom};
    };
    EXPECT_GT(Count(img, text(pair.on), Dark), 15) << name;
    // At most 2 dark pixels are allowed in the disabled twin's text area.
    EXPECT_LE(Count(img, text(pair.off), Dark), 2) << name;
    EXPECT_GT(Count(img, text(pair.off), grey), 15) << name;
  }
}


// Every control that shows a text, in the font's colour (blue here) twice: the first enabled, the
// second disabled. `left` places the copy; `suffix` names it.
std::string EveryTextControl(const std::string& suffix, int left) {
  // Builds description text for one column of controls. Each object name gets the suffix, so the
  // On and Off copies stay distinct in the same form. Each object is indented as a child of the
  // form.
  std::string t;
  auto add = [&](const std::string& cls, const std::string& name, int top, int width, int height,
                 const std::string& extra) {
    t += "  object " + name + suffix + ": " + cls + "\n    Left = " + std::to_string(left) +
         "\n    Top = " + std::to_string(top) + "\n    Width = " + std::to_string(width) +
         "\n    Height = " + std::to_string(height) + "\n" + extra + "  end\n";
  };
  add("TPanel", "Panel", 4, 140, 24, "    Caption = 'MMMM Panel'\n");
  // With Align set to alNone, each bar keeps the Left, Top, Width and Height given here.
  add("TStatusBar", "Status", 32, 140, 22,
      "    Align = alNone\n    Panels = <\n      item\n        Text = 'MMMM'\n        Width = 70\n      end\n"
      "      item\n        Text = 'Bar'\n        Width = 60\n      end>\n");
  add("TStatusBar", "Simple", 58, 140, 22, "    Align = alNone\n    SimplePanel = True\n    SimpleText = 'MMMM Simple'\n");
  add("TCoolBar", "Cool", 84, 140, 30,
      "    Align = alNone\n    Bands = <\n      item\n        Text = 'MMMM Band'\n        Width = 130\n      end>\n");
  add("TTabControl", "Tabs", 118, 140, 50, "    Tabs.Strings = (\n      'MMMM'\n      'Tab')\n");
  // The sheets carry the suffix too, so the two copies' sheet names stay distinct.
  add("TPageControl", "Pages", 172, 140, 50,
      "    object SheetA" + suffix + ": TTabSheet\n      Caption = 'MMMM'\n    end\n"
      "    object SheetB" + suffix + ": TTabSheet\n      Caption = 'Page'\n    end\n");
  add("TGroupBox", "Group", 226, 140, 36, "    Caption = 'MMMM Group'\n");
  add("TRadioGroup", "Radios", 266, 140, 60, "    Caption = 'MMMM'\n    Items.Strings = (\n      'MMMM Item')\n");
  add("TComboBox", "Combo", 330, 140, 24, "    Text = 'MMMM Combo'\n");
  add("TMemo", "Memo", 358, 140, 40, "    Lines.Strings = (\n      'MMMM Memo')\n");
  // A number stands in for letters, since a spin edit's text is its value.
  add("TSpinEdit", "Spin", 402, 140, 24, "    Value = 8888888\n");
  add("TToolBar", "Tools", 430, 140, 26,
      "    Align = alNone\n    ShowCaptions = True\n    object Tool" + suffix +
          ": TToolButton\n      Caption = 'MMMM'\n    end\n");
  // The report view gets its columns here; its row is added by the test after the form is read.
  add("TListView", "List", 460, 140, 60,
      "    ViewStyle = vsReport\n    Columns = <\n      item\n        Caption = 'MMMM'\n        Width = 70\n      end\n"
      "      item\n        Caption = 'Col'\n        Width = 60\n      end>\n");
  // The tree starts empty; its nodes are added in code after the form is read.
  add("TTreeView", "Tree", 524, 140, 40, "");
  add("TCheckListBox", "Checks", 568, 140, 24, "    Items.Strings = (\n      'MMMM Check')\n");
  return t;
}

// The framework registers the first-tier classes for descriptions; the bars, views and their
// parts are registered by the script bridge, which these tests do without.
void RegisterEveryTextClass() {
  // The first-tier classes come first, then only the classes listed here are added, so each class
  // named in EveryTextControl can be created from a description.
  RegisterFrameworkClasses();
  for (const rt::ClassInfo* cls :
       {&TStatusBar::StaticClassInfo(), &TCoolBar::StaticClassInfo(), &TTabControl::StaticClassInfo(),
        &TPageControl::StaticClassInfo(), &TTabSheet::StaticClassInfo(), &TSpinEdit::StaticClassInfo(),
        &TToolBar::StaticClassInfo(), &TToolButton::StaticClassInfo(), &TTreeView::StaticClassInfo()})
    rt::RegisterClass(*cls);
}

// Where a control lies on its form's client area.
TRect OnForm(TControl* c) {
  // Adds the Left and Top of every ancestor except the form itself, because the loop stops at the
  // parent that has no parent. A tool button at {4,2,...} inside a toolbar at Left 8, Top 430 ends
  // up at {12,432,...}.
  TRect r = c->BoundsRect();
  for (TControl* p = c->Parent(); p && p->Parent(); p = p->Parent()) {
    r.Left += p->Left(), r.Right += p->Left();
    r.Top += p->Top(), r.Bottom += p->Top();
  }
  return r;
}

bool FontBlue(QRgb p) { return qBlue(p) > 150 && qRed(p) < 100 && qGreen(p) < 100; }
// Grey ink, on any light background it was smoothed into.
bool GreyInk(QRgb p) {
  // Grey means the channels are within 30 of each other, with the highest below 200 and the lowest
  // above 60: (128,128,128) passes, while a light background such as (230,230,230) fails.
  const int hi = std::max({qRed(p), qGreen(p), qBlue(p)}), lo = std::min({qRed(p), qGreen(p), qBlue(p)});
  return hi - lo < 30 && hi < 200 && lo > 60;
}

// A pair of the same control, the second disabled (itself or through a parent): where the first
// writes its text in the font's colour, the second writes the same text in grey.
void ExpectGreyedText(const QImage& img, TControl* on, TControl* off) {
  ASSERT_TRUE(on && off);
  const std::string name = on->Name();
  // Both controls must have the same size, because each ink pixel of the first is looked up at the
  // same offset inside the second.
  const TRect a = OnForm(on), b = OnForm(off);
  int ink = 0, grey = 0;
  for (int y = a.Top; y < a.Bottom; ++y)
    for (int x = a.Left; x < a.Right; ++x)
      if (FontBlue(img.pixel(x, y))) {
        ++ink;
        grey += GreyInk(img.pixel(x - a.Left + b.Left, y - a.Top + b.Top));
      }
  // With 40 ink pixels in the enabled control, the disabled one needs at least 32 grey ones there
  // and at most 2 blue pixels anywhere in its rectangle.
  EXPECT_GT(ink, 15) << name;
  EXPECT_LE(Count(img, b, FontBlue), 2) << name;
  EXPECT_GE(grey, ink * 8 / 10) << name;
}

TEST_F(ScreenshotTest, EveryControlWithTextGreysItWhenDisabled) {
  RegisterEveryTextClass();
  auto* form = new TForm(Application());
  ReadComponentText(form, "object Every: TForm\n  BorderStyle = bsDialog\n  ClientHeight = 600\n  ClientWidth = 320\n"
                          "  Color = clWhite\n  Font.Color = clBlue\n  Font.Height = -12\n" +
                              EveryTextControl("On", 8) + EveryTextControl("Off", 168) + "end\n");
  form->AfterConstruction();
  // List views and trees get their contents in code, once for each copy.
  for (const char* suffix : {"On", "Off"}) {
    auto* list = part<TListView>(form, (std::string("List") + suffix).c_str());
    auto* tree = part<TTreeView>(form, (std::string("Tree") + suffix).c_str());
    ASSERT_TRUE(list && tree);
    TListItem* item = list->Items()->Add();
    item->SetCaption("MMMM");
    item->SubItems()->Add("Sub");
    // MakeVisible expands the parent node so the child row is drawn as well.
    tree->Items()->AddChild(tree->Items()->Add(nullptr, "MMMM Node"), "Child")->MakeVisible();
  }
  std::vector<std::string> names;
  for (int i = 0; i < form->ComponentCount(); ++i) {
    const std::string name = form->Components(i)->Name();
    // Every name ending in Off is collected without its suffix, but only the form's direct
    // children are disabled. The sheets and the tool button stay enabled themselves and are
    // skipped below.
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "Off") == 0) {
      names.push_back(name.substr(0, name.size() - 3));
      if (auto* c = dynamic_cast<TControl*>(form->Components(i)); c && c->Parent() == form) c->SetEnabled(false);
    }
  }
  form->Show();
  QImage img = shot(form);
  ASSERT_FALSE(img.isNull());
  img.save(QString::fromStdString(testing::TempDir() + "fw_disabled_every_control.png"), "PNG");
  for (const std::string& name : names) {
    // The sheets and the tool button sit inside their pair; their parent is what was disabled.
    if (name == "SheetA" || name == "SheetB" || name == "Tool") continue;
    ExpectGreyedText(img, part<TControl>(form, (name + "On").c_str()), part<TControl>(form, (name + "Off").c_str()));
  }
}

// Controls enabled themselves inside a disabled panel look disabled too: a user cannot reach them.
TEST_F(ScreenshotTest, ControlsOfADisabledParentGreyTheirText) {
  RegisterEveryTextClass();
  auto* form = new TForm(Application());
  // Builds a borderless panel holding eight controls; the Off panel is disabled at the end while
  // its children remain enabled, as the check on each child below requires.
  auto holder = [](const std::string& suffix, int left) {
    std::string inner;
    auto add = [&](const std::string& cls, const std::string& name, int top, int height, const std::string& extra) {
      inner += "    object " + name + suffix + ": " + cls + "\n      Left = 4\n      Top = " + std::to_string(top) +
               "\n      Width = 130\n      Height = " + std::to_string(height) + "\n" + extra + "    end\n";
    };
    add("TLabel", "Label", 4, 16, "      Caption = 'MMMM Label'\n");
    add("TButton", "Button", 24, 26, "      Caption = 'MMMM'\n");
    add("TEdit", "Edit", 54, 24, "      Text = 'MMMM Edit'\n");
    add("TCheckBox", "Check", 82, 20, "      Caption = 'MMMM Check'\n");
    add("TListBox", "Box", 106, 24, "      Items.Strings = (\n        'MMMM Row')\n");
    add("TPanel", "Inner", 134, 24, "      Caption = 'MMMM Inner'\n");
    add("TTabControl", "Tabs", 162, 44, "      Tabs.Strings = (\n        'MMMM')\n");
    add("TTreeView", "Tree", 210, 40, "");
    return "  object Holder" + suffix + ": TPanel\n    Left = " + std::to_string(left) +
           "\n    Top = 4\n    Width = 140\n    Height = 256\n    BevelOuter = bvNone\n" + inner + "  end\n";
  };
  ReadComponentText(form, "object Held: TForm\n  BorderStyle = bsDialog\n  ClientHeight = 264\n  ClientWidth = 300\n"
                          "  Color = clWhite\n  Font.Color = clBlue\n  Font.Height = -12\n" +
                              holder("On", 4) + holder("Off", 154) + "end\n");
  form->AfterConstruction();
  for (const char* suffix : {"On", "Off"})
    part<TTreeView>(form, (std::string("Tree") + suffix).c_str())->Items()->Add(nullptr, "MMMM Node");
  // Only the holder panel is disabled.
  part<TControl>(form, "HolderOff")->SetEnabled(false);
  form->Show();
  QImage img = shot(form);
  ASSERT_FALSE(img.isNull());
  img.save(QString::fromStdString(testing::TempDir() + "fw_disabled_parent.png"), "PNG");
  for (const char* name : {"Label", "Button", "Edit", "Check", "Box", "Inner", "Tabs", "Tree"}) {
    auto* off = part<TControl>(form, (std::string(name) + "Off").c_str());
    ASSERT_TRUE(off && off->Enabled()) << name;
    ExpectGreyedText(img, part<TControl>(form, (std::string(name) + "On").c_str()), off);
  }
}

// Captions where the system puts them, on the game's black: the check box's and the radio
// button's on their parent's colour, the group box's on its frame line, the tool buttons' and a
// checked list view's first column's whole.
TEST_F(ScreenshotTest, CaptionsSitWhereTheSystemPutsThem) {
  RegisterEveryTextClass();
  auto* form = new TForm(Application());
  ReadComponentText(form, R"(object Captions: TForm
  BorderStyle = bsDialog
  ClientHeight = 200
  ClientWidth = 400
  Color = clBlack
  Font.Color = clWhite
  Font.Height = -12
  Font.Name = 'IPAPGothic'
  object Music: TCheckBox
    Left = 8
    Top = 8
    Width = 100
    Height = 20
    Caption = 'Music'
    Color = clBlack
    ParentColor = False
  end
  object Radio: TRadioButton
    Left = 8
    Top = 36
    Width = 100
    Height = 20
    Caption = 'Radio'
  end
  object Group: TGroupBox
    Left = 8
    Top = 64
    Width = 180
    Height = 60
    Caption = 'Group'
  end
  object Tools: TToolBar
    Left = 200
    Top = 8
    Width = 190
    Height = 30
    Align = alNone
    Font.Color = clBlack
    ParentFont = False
    ShowCaptions = True
    object Open: TToolButton
      Caption = 'Open'
    end
    object Save: TToolButton
      Caption = 'Save'
    end
  end
  object List: TListView
    Left = 200
    Top = 60
    Width = 190
    Height = 120
    Checkboxes = True
    Color = clWhite
    Font.Color = clBlack
    ParentFont = False
    ViewStyle = vsReport
  end
end
)");
  form->AfterConstruction();
  auto* list = part<TListView>(form, "List");
  ASSERT_NE(list, nullptr);
  list->Columns()->Add()->SetCaption("Name");
  list->Items()->Add()->SetCaption("row 0");
  form->Show();
  QImage img = shot(form);
  ASSERT_FALSE(img.isNull());
  img.save(QString::fromStdString(testing::TempDir() + "fw_captions.png"), "PNG");
  // Black allows 8 per channel; light needs all three channels above 150.
  auto black = [](QRgb p) { return Near(p, 0, 0, 0, 8); };
  auto light = [](QRgb p) { return qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) > 150; };
  // Metrics for the form's font give the caption widths the checks below expect.
  const QFontMetrics metrics(form->Font()->ToQFont());

  // Check box and radio button: light letters on black; nothing lighter behind them.
  for (const char* name : {"Music", "Radio"}) {
    const TRect r = OnForm(part<TControl>(form, name));
    // The caption area starts 20 pixels in, past the box or the circle.
    const TRect caption = {r.Left + 20, r.Top, r.Right, r.Bottom};
    EXPECT_GT(Count(img, caption, light), 15) << name;
    EXPECT_GT(Count(img, caption, black), Area(caption) * 7 / 10) << name;
    // The last 30 columns must be entirely black: 600 pixels for a control 20 rows high.
    EXPECT_EQ(Count(img, {r.Right - 30, r.Top, r.Right, r.Bottom}, black), 30 * r.Height()) << name;
  }

  // Group box: the middle of the caption's letters lies on the frame's top line.
  const TRect group = OnForm(part<TControl>(form, "Group"));
  // Scanning down the column 20 pixels left of the group's right edge, the first pixel that is not
  // black is the frame's top line.
  int line = -1;
  for (int y = group.Top; y < group.Bottom && line < 0; ++y)
    if (!black(img.pixel(group.Right - 20, y))) line = y;
  int inkTop = -1, inkBottom = -1;
  // Looks for the caption's light pixels in a band from the group's top, one line height plus 4
  // deep, spanning the caption's width from 4 to 8 pixels past the left edge.
  for (int y = group.Top; y < group.Top + metrics.height() + 4; ++y)
    for (int x = group.Left + 4; x < group.Left + 8 + metrics.horizontalAdvance("Group"); ++x)
      if (light(img.pixel(x, y))) {
        if (inkTop < 0) inkTop = y;
        inkBottom = y;
      }
  ASSERT_GE(line, 0);
  ASSERT_GE(inkTop, 0);
  // The midpoint of the ink's rows must be within 2 pixels of the frame line.
  EXPECT_LE(std::abs((inkTop + inkBottom) / 2 - line), 2) << inkTop << "-" << inkBottom << " line " << line;

  // Tool buttons: each as wide as its caption needs, its letters clear of its edges.
  for (const char* name : {"Open", "Save"}) {
    auto* button = part<TControl>(form, name);
    const TRect r = OnForm(button);
    // Each button must be at least 8 pixels wider than its caption's advance.
    EXPECT_GE(r.Width(), metrics.horizontalAdvance(QString::fromUtf8(button->Caption().c_str())) + 8) << name;
    // left starts at Right and right at Left, so the first dark pixel found sets both.
    int left = r.Right, right = r.Left;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (Dark(img.pixel(x, y))) left = std::min(left, x), right = std::max(right, x);
    EXPECT_GT(left, r.Left + 2) << name;
    EXPECT_LT(right, r.Right - 3) << name;
  }

  // List view: the first column's text keeps its room beside the check box.
  const TRect label = list->ItemRect(0, drLabel);
  EXPECT_GE(label.Width(), metrics.horizontalAdvance("row 0") + 4);
  const TRect at = OnForm(list);
  const TRect text = {at.Left + label.Left, at.Top + label.Top, at.Left + label.Right, at.Top + label.Bottom};
  int right = text.Left;
  for (int y = text.Top; y < text.Bottom; ++y)
    for (int x = text.Left; x < text.Right; ++x)
      if (Dark(img.pixel(x, y))) right = std::max(right, x);
  // The rightmost dark pixel must reach past the width of "row", so the whole "row 0" drew, and it
  // must stay more than 3 pixels inside the label's right edge.
  EXPECT_GT(right, text.Left + metrics.horizontalAdvance("row"));
  EXPECT_LT(right, text.Right - 3);
}

}  // namespace
