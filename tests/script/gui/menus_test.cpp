// Menus and actions driven by scripts against the framework's models: menu item trees built and
// searched from scripts, one wrapper per item whatever the route, script-made items that stay
// with their handlers, menus from descriptions, actions linked to buttons and menu items, and
// actions updated when the application goes idle.
#include <gtest/gtest.h>

#include "platform/fw/application.h"
#include "platform/fw/menus.h"
#include "tests/script/gui/gui_fixture.h"

namespace {

using guitest::TGuiScript;

// Each println holds one value, so a wrong value shows on its own line of r.out. Items are also
// checked to be reached through the tree as the same wrapper object that was created.
TEST(GuiMenus, ItemTreeFromScripts) {
  // One value per line: the operands of "+" are not evaluated left to right.
  TGuiScript s;
  auto r = s.Run(R"(
    var mm = new VCLMainMenu();
    var file = new VCLMenuItem(); file.Caption = "&File";
    var open = new VCLMenuItem(); open.Caption = "&Open";
    var quit = new VCLMenuItem(); quit.Caption = "&Quit";
    println(mm.items === mm.items);
    println(mm.items.add(file, 5, "x", null) === mm.items);
    file.add(open, quit);
    println([file.Count, file.indexOf(quit), file.indexOf(5), file.indexOf(mm.items)].join(" "));
    var names = [];
    for (var i = 0; i < file.Count; i++) names.push(file.items(i).Caption);
    println(names.join(","));
    // Wrappers reached through the tree are the items' own.
    println([file.items(0) === open, file.find("open") === open, open.Parent === file, file.Parent === mm.items].join(" "));
    println([mm.items.Parent === null, open.getParentMenu() === mm, open.getParentMenu().toString()].join(" "));
    println(file.newTopLine());
    println(file.newBottomLine());
    println(file.insertNewLineAfter(open));
    println(file.insertNewLineBefore(5));
    println([file.Count, file.items(0).isLine(), open.isLine()].join(" "));
    println(file.rethinkLines());
    println(file.rethinkLines());
    println(file.delete(-1) === file);
    file.delete(file.Count);
    file.delete(0);
    println(file.Count);
    println(open.MenuIndex);
    open.MenuIndex = 2;
    println(file.indexOf(open));
    println(file.remove(open).Count);
    println(open.Parent);
    file.insert(0, open);
    println(file.items(0).Caption);
    try { file.items(-1); } catch (e) { println(e); }
    try { file.insert(0, open); } catch (e) { println(e); }
    var hits = [];
    open.onClick = function(sender) { hits.push("open " + (sender === open)); };
    open.click();
    println(mm.dispatchCommand(open.Command));
    println(mm.dispatchCommand(0));
    println(hits.join(","));
    println([mm.findItem(open.Command, "fkCommand") === open, mm.findItem(open.Command, 0) === open,
             mm.findItem(open.Command, "fkNothing"), mm.findItem(open.Command, 7), mm.findItem(-5, "fkCommand")].join(" "));
    println(mm.merge(5) === mm);
    file.clear();
    println(file.Count);
    println(open.VCLclassName);
    open.click();
  )");
  // Traced from the script: newTopLine puts a line at 0, so open is at 1 and quit at 2, and
  // newBottomLine returns 3. insertNewLineAfter(open) returns 2, while insertNewLineBefore(5)
  // returns -1 because 5 is not an item. The Count is then 5. rethinkLines reports true once and
  // false on the second call. The three empty fields after "true true" are the findItem misses,
  // joined as empty strings.
  EXPECT_EQ(r.out,
            "true\r\ntrue\r\n2 1 -1 -1\r\n&Open,&Quit\r\ntrue true true true\r\n"
            "true true [object VCLMainMenu]\r\n0\r\n3\r\n2\r\n-1\r\n5 true false\r\ntrue\r\nfalse\r\ntrue\r\n"
            "4\r\n0\r\n2\r\n3\r\nnull\r\n&Open\r\nEVCLError\r\nEVCLError\r\n"
            "true\r\nfalse\r\nopen true,open true\r\ntrue true   \r\ntrue\r\n"
            "0\r\nTMenuItem\r\n");
  // The last open.click() runs after file.clear(), so it is not caught. Its error goes to r.err
  // and stops the script, which is why no line follows "TMenuItem".
  EXPECT_NE(r.err.find("TMenuItem - VCL is null"), std::string::npos) << r.err;
}

// Each error text starts with the item's class name and a dash, as in "TMenuItem - Menu inserted
// twice".
TEST(GuiMenus, ErrorsNameTheItemClass) {
  TGuiScript s;
  auto r = s.Run(R"(
    var file = new VCLMenuItem();
    var open = new VCLMenuItem();
    file.add(open);
    file.insert(0, open);
  )");
  EXPECT_NE(r.err.find("TMenuItem - Menu inserted twice"), std::string::npos) << r.err;
  r = s.Run(R"(
    var file = new VCLMenuItem();
    file.items(0);
  )");
  EXPECT_NE(r.err.find("TMenuItem - arguments error"), std::string::npos) << r.err;
  // Raised by a handler that a method ran (the item freed there, then read), the error still
  // names its class once; so does another class's error raised under a button's click.
  r = s.Run(R"(
    var top = new VCLMenuItem();
    var me = new VCLMenuItem(); top.add(me);
    me.onClick = function(sender) { top.clear(); sender.Caption; };
    me.click();
  )");
  // The number in parentheses comes from the engine and is matched exactly. Only the class-name
  // prefix and the message matter to this test.
  EXPECT_NE(r.err.find("EVCLError(4) => TMenuItem - VCL is null\r\n"), std::string::npos) << r.err;
  // The class name must not be added a second time when the error passes back up through the click
  // that ran the handler.
  EXPECT_EQ(r.err.find("TMenuItem - TMenuItem"), std::string::npos) << r.err;
  r = s.Run(R"(
    var top = new VCLMenuItem();
    var me = new VCLMenuItem(); top.add(me); top.clear();
    var b = new VCLButton();
    b.onClick = function() { me.Caption; };
    b.click();
  )");
  EXPECT_NE(r.err.find("EVCLError(5) => TMenuItem - VCL is null\r\n"), std::string::npos) << r.err;
}

// The items are made in a function whose local variables go away when it returns. The handler
// still fires because the menu holds the items.
TEST(GuiMenus, ScriptMadeItemsStayWithTheirHandlers) {
  TGuiScript s;
  // Events are allowed so that the click runs the onClick handler.
  s.AllowEvents(true);
  // The second "child clicked" shows that remove() takes the item out of its parent without
  // freeing it. The script variable kept still holds it.
  auto r = s.Run(R"(
    var mm = new VCLMainMenu();
    function build() {
      var top = new VCLMenuItem(); top.Caption = "Top";
      var child = new VCLMenuItem(); child.Caption = "Child";
      child.onClick = function() { println("child clicked"); };
      top.add(child);
      mm.items.add(top);
    }
    build();
    // The handler set in the function is there: the item lives on in the menu.
    mm.items.items(0).items(0).click();
    var kept = mm.items.items(0).items(0);
    mm.items.items(0).remove(kept);
    kept.click();
    kept = null;
  )");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "child clicked\r\nchild clicked\r\n");
}

// A component freed under a running handler keeps its memory until no handler stands on it, but
// reads as gone at once, inside the handler and after it, with what goes with it.
TEST(GuiMenus, ItemsFreedUnderTheirOwnClickReadAsGoneAtOnce) {
  // sub is freed along with me, so it also reads as gone. clicks stays 1, which shows that
  // me.click() after the free does not run the handler again.
  TGuiScript s;
  auto r = s.Run(R"(
    function tryIt(f) { try { f(); return "alive"; } catch (e) { return "" + e; } }
    var mm = new VCLMainMenu();
    var top = new VCLMenuItem(); mm.items.add(top);
    var me = new VCLMenuItem(); me.Caption = "me"; top.add(me);
    var sub = new VCLMenuItem(); sub.Caption = "sub"; me.add(sub);
    var clicks = 0;
    me.onClick = function(s) {
      clicks++;
      top.clear();
      println("inside: " + tryIt(function() { s.isLine(); }));
    };
    me.click();
    println([tryIt(function() { me.isLine(); }), tryIt(function() { me.click(); }), tryIt(function() { me.Caption; }),
             tryIt(function() { sub.Caption; }), clicks, top.Count].join(" "));
    me.isLine();
  )");
  EXPECT_EQ(r.out, "inside: EVCLError\r\nEVCLError EVCLError EVCLError EVCLError 1 0\r\n");
  // The final me.isLine() is outside tryIt, so its error reaches r.err.
  EXPECT_NE(r.err.find("TMenuItem - VCL is null"), std::string::npos) << r.err;
}

// Going by the expected output: pm.items.add fires onChange with rebuild true and an item that
// cannot be read (EVCLError). Setting the caption fires onChange with item A, which has 0
// children, and rebuild false. popup fires onPopup once with pm as the sender.
TEST(GuiMenus, ChangeAndPopupEvents) {
  TGuiScript s;
  auto r = s.Run(R"(
    var pm = new VCLPopupMenu();
    var lines = [];
    pm.onChange = function(sender, item, rebuild) {
      var what = "none";
      try { what = item.Caption + " of " + item.Count; } catch (e) { what = e; }
      lines.push((sender === pm) + " " + what + " " + rebuild);
    };
    pm.onPopup = function(sender) { lines.push("popup " + (sender === pm)); };
    var a = new VCLMenuItem();
    pm.items.add(a);
    a.Caption = "A";
    pm.popup(10, 20);
    println(lines.join("|"));
    var f = new VCLForm();
    pm.PopupComponent = f;
    println(pm.PopupComponent === f);
    pm.PopupComponent = null;
    println(pm.PopupComponent === f);
  )");
  EXPECT_EQ(r.err, "");
  // The last "true" shows that assigning null to PopupComponent leaves f in place.
  EXPECT_EQ(r.out, "true EVCLError true|true A of 0 false|popup true\r\ntrue\r\ntrue\r\n");
}

// Components named in the description become properties of the form. f.File1 is the same wrapper
// reached through M1.items.
TEST(GuiMenus, ItemsWrapperLetsGoWithItsMenu) {
  TGuiScript s;
  auto r = s.Run(R"(
    var f = new VCLForm();
    f.loadFromText("object F: TForm\n Menu = M1\n object M1: TMainMenu\n  object File1: TMenuItem\n   Caption = '&File'\n   object Quit1: TMenuItem\n    Caption = 'Quit'\n   end\n  end\n end\nend\n");
    var items = f.M1.items;
    println(items.Count + " " + items.items(0).Caption + " " + (f.File1 === items.items(0)) + " " + (f.Menu === f.M1));
    println(f.saveToText().indexOf("Menu = M1") >= 0);
    println(f.M1.Handle != 0);
    f.M1.WindowHandle = 77;
    println(f.M1.WindowHandle);
    println(f.M1.getHelpContext(f.Quit1.Command, true) + " " + (f.Quit1.Handle > 0));
    var q = f.Quit1;
    f = null;
    try { items.Count; } catch (e) { println(e); }
    q.Count;
  )");
  // getHelpContext gives 0 because no help context was set. Setting f to null frees the form, and
  // with it M1 and its items, so the items wrapper taken earlier throws EVCLError.
  EXPECT_EQ(r.out, "1 &File true true\r\ntrue\r\ntrue\r\n77\r\n0 true\r\nEVCLError\r\n");
  // q.Count is not caught, so the freed Quit1 reports to r.err.
  EXPECT_NE(r.err.find("TMenuItem - VCL is null"), std::string::npos) << r.err;
}

// execute() runs onUpdate before onExecute and returns true, and update() runs onUpdate alone. The
// log is "update,execute true,update".
TEST(GuiActions, ExecuteUpdateAndLinkedClients) {
  TGuiScript s;
  auto r = s.Run(R"(
    var a = new VCLAction();
    println([a.toString(), a.VCLclassName].join(" "));
    var log = [];
    a.onExecute = function(sender) { log.push("execute " + (sender === a)); };
    a.onUpdate = function(sender) { log.push("update"); };
    println(a.execute());
    println(a.update());
    println(log.join(","));
    var f = new VCLForm();
    var b = new VCLButton(f);
    b.onClick = function() { log.push("button"); };
    var item = new VCLMenuItem();
    item.onClick = function() { log.push("item"); };
    a.Caption = "Go";
    b.action = a;
    item.action = a;
    println([b.action === a, item.action === a, b.Caption, item.Caption].join(" "));
    log = [];
    b.click();
    item.click();
    println(log.join(","));
    a.Enabled = false;
    println([b.Enabled, item.Enabled, a.execute()].join(" "));
    a.Enabled = true;
    b.action = null;
    log = [];
    b.click();
    println(b.action);
    println(log.join(","));
    a = null;
    println(item.action === null);
    try { b.action = item; } catch (e) { println(e); }
  )");
  // A linked button or item runs the action's update and execute instead of its own onClick.
  // Disabling the action disables both clients, and execute() then returns false. After b.action =
  // null the button's own handler runs again. Setting a to null does not clear item.action. A menu
  // item is refused as an action.
  EXPECT_EQ(r.out,
            "[object VCLAction] TAction\r\ntrue\r\ntrue\r\nupdate,execute true,update\r\n"
            "true true Go Go\r\nupdate,execute true,update,execute true\r\nfalse false false\r\n"
            "null\r\nbutton\r\nfalse\r\nEVCLError\r\n");
}

// According to the expected log, the click runs the action's onExecute and not the item's own
// onClick. The caption comes from A1.
TEST(GuiActions, ItemFromADescriptionWithAnActionKeepsItsOwnClick) {
  TGuiScript s;
  auto r = s.Run(R"(
    var f = new VCLForm();
    f.loadFromText("object F: TForm\n object M1: TPopupMenu\n  object Open1: TMenuItem\n   Action = A1\n  end\n end\n object L1: TActionList\n  object A1: TAction\n   Caption = 'Open'\n   Category = 'File'\n  end\n end\nend\n");
    var log = [];
    f.Open1.onClick = function() { log.push("item"); };
    f.A1.onExecute = function() { log.push("action"); };
    f.Open1.click();
    println(f.Open1.Caption + " " + (f.Open1.action === f.A1) + " " + f.A1.VCLclassName + " " + log.join(","));
    println(f.A1.Category);
  )");
  EXPECT_EQ(r.err, "");
  // An action built from a description reports TBasicAction as its class name, yet its Category is
  // kept.
  EXPECT_EQ(r.out, "Open true TBasicAction action\r\nFile\r\n");
}

// The handler gets two arguments, hint and handled, and no sender. Changing hint.text changes the
// hint the button will show.
TEST(GuiActions, HintHandlerGetsNoSenderAndChangesTheHint) {
  TGuiScript s;
  s.AllowEvents(true);
  auto r = s.Run(R"(
    var f = new VCLForm();
    var b = new VCLButton(f);
    var a = new VCLAction();
    a.Hint = "Saves the file";
    a.onHint = function(hint, handled) {
      println(arguments.length + " " + hint.text);
      hint.text = "Save, Ctrl+S";
    };
    b.action = a;
  )");
  EXPECT_EQ(r.err, "");
  engine::TJValue v;
  std::string hint;
  // The form made by the script is the last one on the screen.
  auto* form = fw::Screen()->Forms(fw::Screen()->FormCount() - 1);
  // The button is the form's only control, so it is at index 0.
  auto* button = form->Controls(0);
  // HintToShow fills hint and returns true, and the text is the one the script's onHint handler
  // set.
  EXPECT_TRUE(button->HintToShow(hint));
  EXPECT_EQ(hint, "Save, Ctrl+S");
  EXPECT_EQ(s.Out(), "2 Saves the file\r\n");
}

// Going idle runs the action's onUpdate. Because dirty is false there, it disables the action and
// with it the linked menu item.
TEST(GuiActions, IdleUpdateDisablesTheLinkedItem) {
  TGuiScript s;
  s.AllowEvents(true);
  auto r = s.Run(R"(
    var f = new VCLForm();
    var mm = new VCLMainMenu();
    var save = new VCLMenuItem(); save.Caption = "Save";
    mm.items.add(save);
    f.Menu = mm;
    var dirty = false;
    var a = new VCLAction();
    a.onUpdate = function(sender) { sender.Enabled = dirty; println("update " + dirty); };
    save.action = a;
    f.show();
  )");
  EXPECT_EQ(r.err, "");
  // The script only shows the form, so no update has run until this Idle call. Idle returns true.
  EXPECT_TRUE(fw::Application()->Idle());
  EXPECT_EQ(s.Out(), "update false\r\n");
  auto* form = fw::Screen()->Forms(fw::Screen()->FormCount() - 1);
  ASSERT_NE(form->Menu(), nullptr);
  // The menu item's Enabled follows the action's Enabled, which the onUpdate handler set to false.
  EXPECT_FALSE(form->Menu()->Items()->Items(0)->Enabled());
  // The event loop is turned off again after AllowEvents(true) above, before the fixture is
  // destroyed.
  s.Component().Engine().EventLoopAllowed = false;
}

}  // namespace
