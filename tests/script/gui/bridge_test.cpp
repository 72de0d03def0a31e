// The GUI bridge driven by scripts against the framework's models (no windows): wrapper identity,
// binding and unbinding, events and their arguments, the form's close protocol and descriptions,
// the edit and memo surface, and the faults the bridge guards against.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/fw/button.h"
#include "platform/fw/drag_drop.h"
#include "platform/fw/form.h"
#include "platform/fw/form_text.h"
#include "script/gui/caster.h"
#include "script/gui/component_wrapper.h"
#include "tests/script/gui/gui_fixture.h"

namespace {

using guitest::TGuiScript;

// The same button is reached as a named member, through components(0) and controls(0), and again
// through findChildControl; each route is expected to give the identical wrapper, and one click
// through the other route runs the handler once.
TEST(GuiBridge, OneWrapperPerComponentWhateverTheRoute) {
  TGuiScript s;
  auto r = s.Run(R"(
    var f = new VCLForm();
    f.loadFromText("object F: TForm\n object B1: TButton\n Caption = 'x'\n end\nend\n");
    var b = f.B1;
    println((b === f.components(0)) + " " + (b === f.controls(0)) + " " + (b.parent === f) + " " + (b.Owner === f));
    println(b.VCLclassName + " " + f.VCLclassName + " " + b.ComponentIndex + " " + f.ComponentCount);
    // A wrapper reached another way does not take the events of the one the script holds.
    var hits = 0;
    b.onClick = function() { hits++; };
    var again = f.findChildControl("B1");
    again.click();
    println(hits + " " + (again === b));
  )");
  EXPECT_EQ(r.err, "");
  // Each script println ends in CRLF.
  EXPECT_EQ(r.out, "true true true true\r\nTButton TForm 0 1\r\n1 true\r\n");
}

// The caster picks a wrapper class by the component's class: a window control with no family of
// its own gets VCLWinControl, a graphic control VCLControl, a button VCLButton, and a font the
// generic VCL wrapper.
TEST(GuiBridge, CasterPicksTheNearestListedClass) {
  TGuiScript s;
  auto& engine = s.Component().Engine();
  fw::TForm form(nullptr);
  auto* scroll = new fw::TWinControl(&form);  // a window control no family claims
  auto* graphic = new fw::TGraphicControl(&form);
  auto* button = new fw::TButton(&form);
  gui::TJVCLCaster& caster = gui::GetCaster();
  engine::TJRef<engine::TJObject> w1(caster.Cast(scroll, &engine));
  engine::TJRef<engine::TJObject> w2(caster.Cast(graphic, &engine));
  engine::TJRef<engine::TJObject> w3(caster.Cast(button, &engine));
  engine::TJRef<engine::TJObject> w4(caster.Cast(form.Font(), &engine));
  EXPECT_EQ(w1->Name(), "VCLWinControl");
  EXPECT_EQ(w2->Name(), "VCLControl");
  EXPECT_EQ(w3->Name(), "VCLButton");
  EXPECT_EQ(w4->Name(), "VCL");
  // Casting the same button again returns the wrapper already made; casting null returns null.
  EXPECT_EQ(caster.Cast(button, &engine), w3.get());
  EXPECT_EQ(caster.Cast(nullptr, &engine), nullptr);
}

// Tag reads and writes straight through to the button. While bound, the button's BridgeLink points
// at the wrapper; after release it is null, yet the tag value stays.
TEST(GuiBridge, TagPassesThroughAndSurvivesUnbinding) {
  TGuiScript s;
  auto& engine = s.Component().Engine();
  fw::TForm form(nullptr);
  form.SetName("TagForm");
  auto* button = new fw::TButton(&form);
  button->SetName("Tagged");
  button->SetParent(&form);
  button->SetTag(7);
  {
    engine::TJRef<engine::TJObject> w(gui::GetCaster().Cast(button, &engine));
    auto* wrapper = static_cast<gui::TJVCLComponent*>(w.get());
    EXPECT_EQ(wrapper->GetTag(), 7);
    wrapper->SetTag(9);
    EXPECT_EQ(button->Tag(), 9);
    EXPECT_EQ(button->BridgeLink(), wrapper);
    wrapper->ReleaseVCL();
    EXPECT_EQ(button->BridgeLink(), nullptr);
    EXPECT_EQ(button->Tag(), 9);
  }
  // The description written never holds a wrapper's address.
  EXPECT_NE(fw::WriteComponentText(&form).find("Tag = 9"), std::string::npos);
}

// Dropping the form frees it along with its button. The button's wrapper stays reachable but
// unbound: counts read as 0 and -1, and click raises EVCLError with "TButton - VCL is null".
TEST(GuiBridge, FreedComponentLeavesItsWrapperUnbound) {
  TGuiScript s;
  auto r = s.Run(R"(
    var f = new VCLForm();
    f.loadFromText("object F: TForm\n object B1: TButton\n end\nend\n");
    var b = f.B1;
    f = null;
    println(b.ComponentCount + " " + b.ComponentIndex);
    b.click();
  )");
  EXPECT_EQ(r.out, "0 -1\r\n");
  EXPECT_NE(r.err.find("EVCLError"), std::string::npos);
  EXPECT_NE(r.err.find("TButton - VCL is null"), std::string::npos) << r.err;
}

// A refused enum name raises a catchable EVCLError and leaves bsSizeable in place. The final
// numeric write is left uncaught, so its message appears in err.
TEST(GuiBridge, RefusedWriteIsAnErrorAndCreatesNoMember) {
  TGuiScript s;
  auto r = s.Run(R"(
    var f = new VCLForm();
    try { f.BorderStyle = "bsBogus"; } catch (e) { println(e); }
    println(f.BorderStyle);
    f.BorderStyle = "bsDialog";
    println(f.BorderStyle);
    f.BorderStyle = 12345;
  )");
  EXPECT_EQ(r.out, "EVCLError\r\nbsSizeable\r\nbsDialog\r\n");
  EXPECT_NE(r.err.find("Invalid property value: BorderStyle"), std::string::npos) << r.err;
}

// The handler drops the script's last reference to the form while the event is running; no error
// occurs and the button's Caption still reads "go" afterwards.
TEST(GuiBridge, HandlerThatFreesItsOwnFormDoesNotCrash) {
  TGuiScript s;
  auto r = s.Run(R"(
    var f = new VCLForm();
    var b = new VCLButton(f);
    b.onClick = function(sender) { f = null; println("dropped " + sender.Caption); };
    b.Caption = "go";
    b.click();
    println("after " + b.Caption);
  )");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "dropped go\r\nafter go\r\n");
  // The form went once the event was over, its button with it.
  int forms = fw::Screen()->FormCount();
  auto r2 = s.Run(R"(
    var f = new VCLForm();
    var b = new VCLButton(f);
    b.onClick = function() { f = null; };
    b.click();
    println(b.Caption == "");
  )");
  EXPECT_EQ(r2.out, "true\r\n");
  EXPECT_EQ(fw::Screen()->FormCount(), forms);
}

// The button made inside build() has no script variable once the function returns, yet it stays on
// the form with its handler. A VCLButton given 5 instead of a component ends up with no parent,
// leaving the form with one control.
TEST(GuiBridge, ControlsPlacedOnAFormStayWithTheirHandlers) {
  TGuiScript s;
  auto r = s.Run(R"(
    var f = new VCLForm();
    function build() {
      var b = new VCLButton(f);
      b.Name = "Go";
      b.onClick = function() { println("still here"); };
    }
    build();
    f.controls(0).click();
    var moved = new VCLButton(5);
    println(moved.hasParent() + " " + f.ControlCount);
  )");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "still here\r\nfalse 1\r\n");
}

// The close-query handler clears canClose and then throws. close() raises EVCLError, and onClose
// never runs, so closed stays 0.
TEST(GuiBridge, BoxedArgumentsAreCopiedBackEvenWhenTheHandlerThrows) {
  TGuiScript s;
  auto r = s.Run(R"(
    var f = new VCLForm();
    f.Name = "Boxes";
    f.onCloseQuery = function(sender, canClose) { canClose.bool = false; throw "stop"; };
    var closed = 0;
    f.onClose = function() { closed++; };
    // A script error raised inside a native's framework call arrives as the native's error.
    try { f.close(); } catch (e) { println("caught " + e + " " + closed); }
  )");
  EXPECT_EQ(r.out, "caught EVCLError 0\r\n");
  fw::TCustomForm* form = nullptr;
  for (int i = 0; i < fw::Screen()->FormCount(); ++i)
    if (fw::Screen()->Forms(i)->Name() == "Boxes") form = fw::Screen()->Forms(i);
  ASSERT_NE(form, nullptr);
  bool canClose = true;
  s.Component().Engine().MainFinished = false;  // errors in handlers reach the caller
  // Handler dispatch from native calls is enabled only around the direct call and turned off again
  // afterwards.
  s.AllowEvents(true);
  // Calling the handler directly rethrows the script error, yet canClose is already false: the
  // boxed value is copied back before the error propagates.
  EXPECT_THROW(form->OnCloseQuery(form, canClose), engine::EJThrow);
  s.AllowEvents(false);
  EXPECT_FALSE(canClose);
}

// Handlers rewrite their boxed arguments. For key presses, 'a' (97) becomes 0 and any other key
// becomes 66, which is 'B'. The key down 0x41 is printed as 65 and then zeroed, and a shift set
// prints as its names joined by commas.
TEST(GuiBridge, KeyAndMouseEventsReachHandlersWithTheirArguments) {
  TGuiScript s;
  auto r = s.Run(R"(
    var f = new VCLForm();
    var e = new VCLEdit(f);
    e.Name = "E";
    e.onKeyPress = function(sender, key) { if (key.int == 97) key.int = 0; else key.int = 66; };
    e.onKeyDown = function(sender, key, shift) { println("down " + key.int + " [" + shift + "]"); key.int = 0; };
    e.onMouseDown = function(sender, button, shift, x, y) { println(button + " [" + shift + "] " + x + "," + y + " " + (sender === e)); };
  )");
  EXPECT_EQ(r.err, "");
  // The handlers run from the framework's input calls, as a peer makes them.
  auto* form = dynamic_cast<fw::TForm*>(fw::Screen()->Forms(fw::Screen()->FormCount() - 1));
  ASSERT_NE(form, nullptr);
  auto* edit = dynamic_cast<fw::TWinControl*>(form->FindChildControl("E"));
  ASSERT_NE(edit, nullptr);
  s.AllowEvents(true);
  char a = 'a', z = 'z';
  edit->KeyPress(a);
  edit->KeyPress(z);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(z, 'B');
  uint16_t key = 0x41;
  EXPECT_TRUE(edit->KeyDown(key, fw::TShiftState{fw::ssShift, fw::ssCtrl}));
  EXPECT_EQ(key, 0);
  edit->MouseDown(fw::mbLeft, fw::TShiftState{fw::ssShift, fw::ssLeft}, 3, 4);
  s.AllowEvents(false);
  EXPECT_EQ(s.Out(), "down 65 [ssShift,ssCtrl]\r\nmbLeft [ssShift,ssLeft] 3,4 true\r\n");
  EXPECT_EQ(s.Err(), "");
}

// Only the first form reports main, and closing the main form after eventLoop() sets terminated.
// In onClose the default action reads caHide; an unknown name leaves the form hidden, numeric 0
// keeps it shown, and caFree frees it.
TEST(GuiBridge, MainFormClosingEndsTheEventLoopAndCloseActionsApply) {
  TGuiScript s;
  auto r = s.Run(R"(
    var f = new VCLForm(true);
    var g = new VCLForm(1);
    println(f.main + " " + g.main + " " + new VCLForm().main);
    eventLoop();
    f.show();
    f.close();
    println("terminated " + terminated + " visible " + f.Visible);
    var h = new VCLForm();
    h.onClose = function(sender, action) { println("action " + action.text); action.text = "nonsense"; };
    h.show(); h.close();
    println("hidden " + !h.Visible);
    h.onClose = function(sender, action) { action.text = 0; };
    h.show(); h.close();
    println("kept " + h.Visible);
    h.onClose = function(sender, action) { action.text = "caFree"; };
    h.close();
  )");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "true false false\r\nterminated true visible false\r\naction caHide\r\nhidden true\r\nkept true\r\n");
  // caFree: the form went once the event was over.
  auto r2 = s.Run(R"(
    var h = new VCLForm();
    h.onClose = function(sender, action) { action.text = 2; };
    h.close();
  )");
  EXPECT_EQ(r2.err, "");
}

TEST(GuiBridge, FormDescriptionsRoundTripThroughTextAndFiles) {
  namespace fsys = std::filesystem;
  // The process id makes the directory unique, so parallel runs do not share files.
  fsys::path dir = fsys::temp_directory_path() / ("gui_bridge_" + std::to_string(::getpid()));
  fsys::create_directories(dir);
  std::string path = (dir / "saved.dfm").string();
  std::string binPath = (dir / "binary.dfm").string();
  {
    // The inner scope closes the stream, so the binary file is complete before the script reads
    // it.
    std::ofstream bin(binPath, std::ios::binary);
    // Both a text description written by saveToFile and a binary one made here must load through
    // loadFromFile.
    bin << fw::ObjectTextToBinary("object F: TForm\n  Caption = 'From binary'\n  object L1: TLabel\n    Caption = 'hi'\n  end\nend\n");
  }
  TGuiScript s;
  auto r = s.Run(R"(
    var f = new VCLForm();
    f.loadFromText("object Form1: TForm\n Caption = 'T'\n object Memo1: TMemo\n Left = 3\n end\n object Button1: TButton\n Caption = 'B'\n end\nend\n");
    f.saveToFile(")" + path + R"(");
    var g = new VCLForm();
    g.loadFromFile(")" + path + R"(");
    println(g.Caption + " " + g.Memo1.Left + " " + g.Button1.Caption + " " + (g.saveToText() == f.saveToText()));
    var b = new VCLForm();
    b.loadFromFile(")" + binPath + R"(");
    println(b.Caption + " " + b.L1.Caption);
    try { b.loadFromFile("no such file.dfm"); } catch (e) { println(e); }
    b.loadFromText("object X: TForm\n  Caption = \n");
  )");
  EXPECT_EQ(r.out, "T 3 B true\r\nFrom binary hi\r\nEVCLError\r\n");
  // Broken text reports the parser's own message with its line.
  EXPECT_NE(r.err.find("TForm - "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("line"), std::string::npos) << r.err;
  fsys::remove_all(dir);
}

// scrollBy moves children and keeps their size: 10+5=15 and 20-3=17. scaleBy(2,1) then doubles:
// 30, 34 and width 200. scrollBy(0,0) is accepted, but scaleBy(1,0) fails with "Division by zero".
TEST(GuiBridge, ScrollByMovesChildrenAndScaleByScales) {
  TGuiScript s;
  auto r = s.Run(R"(
    var f = new VCLForm();
    var b = new VCLButton(f);
    b.setBounds(10, 20, 100, 30);
    f.scrollBy(5, -3);
    println(b.Left + " " + b.Top + " " + b.Width + " " + b.Height);
    f.scaleBy(2, 1);
    println(b.Left + " " + b.Top + " " + b.Width);
    f.scrollBy(0, 0);
    f.scaleBy(1, 0);
  )");
  EXPECT_EQ(r.out, "15 17 100 30\r\n30 34 200\r\n");
  EXPECT_NE(r.err.find("TForm - Division by zero"), std::string::npos) << r.err;
}

// f.Font gives the same wrapper on each read. Once the form is freed, writing through the held
// font wrapper reports "VCL is null".
TEST(GuiBridge, SubObjectWrapperDiesWithItsOwner) {
  TGuiScript s;
  auto r = s.Run(R"(
    var f = new VCLForm();
    var font = f.Font;
    font.Size = 14;
    println(f.Font.Size + " " + (font === f.Font));
    f = null;
    font.Size = 3;
  )");
  EXPECT_EQ(r.out, "14 true\r\n");
  EXPECT_NE(r.err.find("VCL is null"), std::string::npos) << r.err;
}

// When the caster adopts a component it hooks the component's events; releasing the wrapper
// unhooks all of them, so a later Click calls nothing.
TEST(GuiBridge, UnbindingAnAdoptedComponentClearsItsEvents) {
  TGuiScript s;
  auto& engine = s.Component().Engine();
  fw::TForm form(nullptr);
  auto* button = new fw::TButton(&form);
  {
    engine::TJRef<engine::TJObject> w(gui::GetCaster().Cast(button, &engine));
    EXPECT_TRUE(bool(button->OnClick));
    EXPECT_TRUE(bool(button->OnKeyDown));
    static_cast<gui::TJVCLComponent*>(w.get())->ReleaseVCL();
  }
  EXPECT_FALSE(bool(button->OnClick));
  EXPECT_FALSE(bool(button->OnKeyDown));
  EXPECT_FALSE(bool(button->OnMouseDown));
  button->Click();  // nothing left to call
}

// Event names come in script form, starting with "on" (onClick, not OnClick), and include
// onDragDropFiles. The leading and trailing commas make indexOf match whole names only.
TEST(GuiBridge, EventNamesComeFromThePublishedEvents) {
  TGuiScript s;
  auto r = s.Run(R"(
    var b = new VCLButton();
    var names = b.getEvents();
    var text = "," + names.join(",") + ",";
    println(text.indexOf(",onClick,") >= 0 && text.indexOf(",onKeyDown,") >= 0 && text.indexOf(",onStartDrag,") >= 0);
    println(text.indexOf(",onDragDropFiles,") >= 0 && text.indexOf(",OnClick,") < 0);
  )");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "true\r\ntrue\r\n");
}

// SelStart and SelLength count characters, not bytes: start 2, length 3 in the seven-character
// text selects 語テキ. onChange fires once for the Text write and once more for the SelText replace,
// and undo restores the text. The memo's lines and caretPos give the same wrapper on each read,
// and once the memo is gone, lines reports "strings is null".
TEST(GuiBridge, EditSelectionCountsCharactersAndMemoLinesFollowTheText) {
  TGuiScript s;
  auto r = s.Run(R"(
    var e = new VCLEdit();
    var changes = 0;
    e.onChange = function() { changes++; };
    e.Text = "日本語テキスト";
    e.SelStart = 2; e.SelLength = 3;
    println(e.SelText + " " + e.SelStart + " " + e.SelLength + " " + changes);
    e.SelText = "x";
    println(e.Text + " " + e.Modified + " " + e.CanUndo + " " + changes);
    e.undo();
    println(e.Text);
    var m = new VCLMemo();
    var lines = m.lines;
    m.text = "one\ntwo";
    println(lines.count + " " + lines[1] + " " + (lines === m.lines));
    m.SelStart = 5;
    var c = m.caretPos;
    println(c.x + "," + c.y + " " + (c === m.caretPos));
    m = null;
    lines.count;
  )");
  EXPECT_EQ(r.out,
            "語テキ 2 3 1\r\n日本xスト true true 2\r\n日本語テキスト\r\n2 two true\r\n0,1 true\r\n");
  EXPECT_NE(r.err.find("strings is null"), std::string::npos) << r.err;
  // Writing an unknown name on an edit and reading SelText of an empty edit both complete without
  // error.
  auto r2 = s.Run("var e = new VCLEdit(); e.ReleaseDummy = 1; var x = new VCLEdit(); x.SelText;");
  EXPECT_EQ(r2.err, "");
}

TEST(GuiBridge, UnboundWrapperMethodsSayVclIsNull) {
  TGuiScript s;
  auto& engine = s.Component().Engine();
  fw::TForm form(nullptr);
  auto* button = new fw::TButton(&form);
  engine::TJRef<engine::TJObject> w(gui::GetCaster().Cast(button, &engine));
  auto* wrapper = static_cast<gui::TJVCLComponent*>(w.get());
  wrapper->ReleaseVCL();
  try {
    // Errors from CheckVCL arrive as EJThrow, with the type and message kept in separate fields.
    wrapper->CheckVCL(nullptr, 0);
    ADD_FAILURE() << "no error";
  } catch (const engine::EJThrow& e) {
    EXPECT_EQ(e.ErrorType, "EVCLError");
    EXPECT_EQ(e.message(), "TButton - VCL is null");
  }
}

// A freed control's properties say what its methods say, read or written.
TEST(GuiBridge, PropertiesOfAFreedControlSayVclIsNull) {
  // After the button is freed, a write and a method call both raise EVCLError, while an unknown
  // name raises ENameError instead. hasKey("Caption") is false, and an uncaught read of Caption
  // reports "VCL is null".
  TGuiScript s;
  auto r = s.Run(R"(
    var f = new VCLForm();
    f.loadFromText("object F: TForm\n object Button1: TButton\n  Caption = 'go'\n end\nend\n");
    var b = f.Button1;
    println(b.Caption);
    f = null;
    try { b.Caption = "x"; } catch (e) { println("write " + e); }
    try { b.click(); } catch (e) { println("method " + e); }
    try { b.noSuchName; } catch (e) { println("unknown " + e); }
    println(b.hasKey("Caption"));
    b.Caption;
  )");
  EXPECT_EQ(r.out, "go\r\nwrite EVCLError\r\nmethod EVCLError\r\nunknown ENameError\r\nfalse\r\n");
  EXPECT_NE(r.err.find("EVCLError(11) => TButton - VCL is null"), std::string::npos) << r.err;
}

// getProperties: the component's names in its class's order (base class first), the wrapper's
// own, then the children in the order the component owns them.
TEST(GuiBridge, PropertiesListTheComponentThenTheWrapperThenTheChildren) {
  // The first two names are the base class's Name and Tag. The last two are the children in
  // ownership order (Zed1 before Able1), not alphabetical. The "_" prefix keeps a property name
  // from matching a member the plain object already has.
  TGuiScript s;
  auto r = s.Run(R"(
    var f = new VCLForm();
    f.loadFromText("object F: TForm\n object Zed1: TButton\n end\n object Able1: TLabel\n end\nend\n");
    var p = f.getProperties();
    println(p.slice(0, 2).join(","));
    println(p.slice(-2).join(","));
    function at(list, name) { for (var i = 0; i < list.length; i++) if (list[i] == name) return i; return -1; }
    println([at(p, "Left") < at(p, "Caption"), at(p, "Caption") < at(p, "ComponentCount"),
             at(p, "Visible") < at(p, "main"), at(p, "main") < at(p, "Zed1")].join(" "));
    var names = {}, repeated = 0;
    for (var i = 0; i < p.length; i++) {
      var k = "_" + p[i].toLowerCase();
      if (names.hasKey(k)) repeated++;
      names[k] = true;
    }
    println(repeated);
    var q = new VCLButton().getProperties();
    println(q.slice(0, 2).join(",") + " " + (at(q, "Caption") < at(q, "VCLclassName")));
  )");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "Name,Tag\r\nZed1,Able1\r\ntrue true true true\r\n0\r\nName,Tag true\r\n");
}

TEST(GuiBridge, DroppedFilesAndTextReachTheScriptInClientCoordinates) {
  namespace fsys = std::filesystem;
  TGuiScript s;
  auto r = s.Run(R"(
    var f = new VCLForm();
    f.Name = "DropForm";
    f.acceptDrop = true;
    println(f.acceptDrop);
    f.onDragDropFiles = function(sender, x, y, files) { println("files " + x + "," + y + " " + files.count + " " + files[1] + " " + (sender === f)); };
    f.onDragDropText = function(sender, x, y, text) { println("text " + x + "," + y + " " + text); };
  )");
  EXPECT_EQ(r.err, "");
  fw::TForm* form = nullptr;
  for (int i = 0; i < fw::Screen()->FormCount(); ++i)
    if (fw::Screen()->Forms(i)->Name() == "DropForm") form = dynamic_cast<fw::TForm*>(fw::Screen()->Forms(i));
  ASSERT_NE(form, nullptr);
  // The script set acceptDrop, and the test needs the form's drop target to exist in order to feed
  // it drags.
  fw::TDragDropTarget* target = form->DropTarget();
  ASSERT_NE(target, nullptr);
  s.AllowEvents(true);
  fw::TDragData files;
  files.IsFiles = true;
  files.Files = {"/tmp/a.txt", "/tmp/b.txt"};
  // A file drag is offered with Copy and a text drag with Link. Drop coordinates reach the
  // handlers unchanged, and files[1] is the second path.
  EXPECT_EQ(target->DragEnter(files), fw::TDropEffect::Copy);
  target->Drop(files, 12, 34);
  fw::TDragData text;
  text.Text = "dropped";
  EXPECT_EQ(target->DragEnter(text), fw::TDropEffect::Link);
  target->Drop(text, 5, 6);
  s.AllowEvents(false);
  EXPECT_EQ(s.Out(), "true\r\nfiles 12,34 2 /tmp/b.txt true\r\ntext 5,6 dropped\r\n");
  EXPECT_EQ(s.Err(), "");
}

// A drag service that records what the program offers.
class TRecordingDrags : public fw::IDragDropService {
 public:
  void Register(fw::TWinControl&) override {}
  void Revoke(fw::TWinControl&) override {}
  bool StartDrag(const fw::TDragData& data, fw::TDropEffect allowed) override {
    drags.push_back(data);
    effects.push_back(allowed);
    return true;
  }
  std::vector<fw::TDragData> drags;
  std::vector<fw::TDropEffect> effects;
};

TEST(GuiBridge, DragsOutOfAFormCarryOnlyExistingFiles) {
  namespace fsys = std::filesystem;
  fsys::path dir = fsys::temp_directory_path() / ("gui_drag_" + std::to_string(::getpid()));
  fsys::create_directories(dir);
  std::ofstream(dir / "one.txt") << "1";
  std::ofstream(dir / "two.txt") << "2";
  TRecordingDrags drags;
  // The recorder is installed before the script runs and removed before the checks, so no later
  // code reaches this local object.
  fw::SetDragDropService(&drags);
  TGuiScript s;
  std::string d = dir.string();
  auto r = s.Run(R"(
    var f = new VCLForm();
    f.doDragDropFiles(")" + d + R"(", ["one.txt", "missing.txt", "two.txt"]);
    f.doDragDropFiles(")" + d + R"(/one.txt\n)" + d + R"(/two.txt");
    f.doDragDropFiles(")" + d + R"(", ["missing.txt"]);
    f.doDragDropText("some text");
    f.doDragDropText();
  )");
  fw::SetDragDropService(nullptr);
  EXPECT_NE(r.err.find("TForm - arguments error"), std::string::npos) << r.err;
  ASSERT_EQ(drags.drags.size(), 3u);
  EXPECT_EQ(drags.drags[0].Files, (std::vector<std::string>{d + "/one.txt", d + "/two.txt"}));
  EXPECT_EQ(drags.drags[1].Files.size(), 2u);
  EXPECT_EQ(drags.effects[0], fw::TDropEffect::Copy);
  EXPECT_EQ(drags.drags[2].Text, "some text");
  EXPECT_EQ(drags.effects[2], fw::TDropEffect::Link);
  fsys::remove_all(dir);
}

}  // namespace
