// The names scripts see for the framework classes behind every GUI constructor, and the size,
// wheel and help events driven through the framework's models (no windows): who asks first, what
// the handlers' boxes change, and what a refusal leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fw/application.h"
#include "platform/fw/edit.h"
#include "platform/fw/form.h"
#include "platform/fw/keys.h"
#include "platform/fw/panel.h"
#include "script/gui/class_names.h"
#include "script/gui/component_wrapper.h"
#include "tests/script/gui/gui_fixture.h"

namespace {

using guitest::TGuiScript;

fw::TCustomForm* FormNamed(const std::string& name) {
  for (int i = 0; i < fw::Screen()->FormCount(); ++i)
    if (fw::Screen()->Forms(i)->Name() == name) return fw::Screen()->Forms(i);
  return nullptr;
}

// Each constructor "VCLThing" makes a TThing, and its wrapper names TThing in VCLclassName and
// in every error it raises, once unbound too.
TEST(GuiClassNames, EveryConstructorNamesItsOwnFrameworkClass) {
  // One script engine serves every constructor below, so each round runs on top of what the
  // earlier rounds left.
  TGuiScript s;
  // Holds each component wrapper the engine creates during a round, so the wrapper that `new` made
  // can still be reached from C++ after the script returns.
  std::vector<engine::TJRef<engine::TJObject>> made;
  // The hook sees every new engine object, and the dynamic_cast keeps only component wrappers.
  s.Component().SetOnNewObject([&](engine::TBrindle*, engine::TJObject* o) {
    if (dynamic_cast<gui::TJVCLComponent*>(o)) made.emplace_back(o);
  });
  for (const char* constructor : gui::kVCLClassNames) {
    // The three-letter prefix is dropped and T is put in front: "VCLForm" gives "Form" and then
    // "TForm", the name that both VCLclassName and the error must show.
    const std::string expected = "T" + std::string(constructor).substr(3);
    // Emptied each round, so the search below sees only the wrappers made by this constructor's
    // script.
    made.clear();
    auto r = s.Run("var w = new " + std::string(constructor) + "(); println(w.VCLclassName);");
    EXPECT_EQ(r.err, "") << constructor;
    EXPECT_EQ(r.out, expected + "\r\n") << constructor;
    gui::TJVCLComponent* wrapper = nullptr;
    // The wrapper is chosen by its engine Name, which equals the constructor's name; when several
    // match, the last one made wins.
    for (auto& o : made)
      if (o->Name() == constructor) wrapper = static_cast<gui::TJVCLComponent*>(o.get());
    ASSERT_NE(wrapper, nullptr) << constructor;
    // Unbinding the wrapper by hand makes the check below meet a null framework object, and that
    // is the case whose message must still name TThing.
    wrapper->ReleaseVCL();
    try {
      // If the check returns normally, the round is marked failed but the loop goes on to the
      // remaining constructors.
      wrapper->CheckVCL(nullptr, 0);
      ADD_FAILURE() << constructor << ": no error";
    } catch (const engine::EJThrow& e) {
      // Both the error type and its text are checked: for VCLEdit the message must read "TEdit -
      // VCL is null".
      EXPECT_EQ(e.ErrorType, "EVCLError");
      EXPECT_EQ(e.message(), expected + " - VCL is null");
    }
  }
  // The callback refers to `made`, which is declared after `s` and so is destroyed first; clearing
  // the hook leaves `s` without a callback into that vector.
  s.Component().SetOnNewObject(nullptr);
}

// getEvents lists every event the component publishes, whether or not its family delivers it.
TEST(GuiClassNames, EveryClassListsEveryPublishedEvent) {
  // Each group ends in a comma so that groups can be joined with +. The last name of a row has no
  // comma after it, which is why VCLRadioButton adds ",onDblClick" with its own leading comma.
  const std::string mouse = "onMouseDown,onMouseMove,onMouseUp,";
  const std::string drag = "onDragDrop,onDragOver,onEndDock,onEndDrag,onStartDock,onStartDrag,onContextPopup,";
  const std::string focus = "onEnter,onExit,";
  const std::string keys = "onKeyDown,onKeyPress,onKeyUp,";
  const std::string dock = "onDockDrop,onDockOver,onGetSiteInfo,onUnDock,";
  const std::string drop = "onDragDropText,onDragDropFiles,";
  const std::string windowed = drag + focus + mouse + drop;
  const std::string listBox = windowed + keys + "onClick,onDblClick,onData,onDataFind,onDataObject,onDrawItem,onMeasureItem";
  const std::string tabs = windowed + dock + "onChange,onChanging,onGetImageIndex,onResize,onDrawTab";
  const std::string dialog = "onClose,onShow,";
  const std::string fileDialog = dialog + "onCanClose,onFolderChange,onIncludeItem,onSelectionChange,onTypeChange";
  const std::string button = windowed + keys + "onClick";
  const std::string edit = windowed + keys + "onChange,onClick,onDblClick";
  // Only presence is checked below, so the order of a row need not match getEvents, and extra
  // events in the output are allowed.
  const std::pair<const char*, std::string> expected[] = {
      {"VCLForm", windowed + keys + dock + "onActivate,onCreate,onDeactivate,onDestroy,onHide,onPaint,onResize,onShow,"
                  "onClick,onDblClick,onCanResize,onConstrainedResize,onMouseWheel,onMouseWheelDown,onMouseWheelUp,"
                  "onClose,onCloseQuery,onHelp,onShortCut"},
      {"VCLEdit", edit},
      {"VCLButton", button},
      {"VCLMemo", edit},
      {"VCLLabel", drag + mouse + "onClick,onDblClick,onMouseEnter,onMouseLeave"},
      {"VCLTimer", "onTimer"},
      {"VCLMenuItem", "onClick"},
      {"VCLMainMenu", "onChange"},
      {"VCLPopupMenu", "onChange,onPopup"},
      {"VCLCheckBox", button},
      {"VCLRadioButton", button + ",onDblClick"},
      {"VCLListBox", listBox},
      {"VCLComboBox", windowed + keys + "onChange,onClick,onDropDown,onCloseUp,onDblClick,onDrawItem,onMeasureItem,onSelect"},
      {"VCLGroupBox", windowed + dock + "onClick,onDblClick"},
      {"VCLRadioGroup", drag + focus + drop + "onClick"},
      {"VCLPanel", windowed + dock + "onCanResize,onClick,onDblClick,onResize,onConstrainedResize"},
      {"VCLSplitter", "onCanResize,onMoved,onPaint"},
      {"VCLCheckListBox", listBox + ",onClickCheck"},
      {"VCLImage", drag + mouse + "onClick,onDblClick,onProgress"},
      {"VCLTabControl", tabs},
      {"VCLTabSheet", "onContextPopup,onDragDrop,onDragOver,onEndDrag,onStartDrag,onHide,onResize,onShow," + focus + mouse + drop},
      {"VCLPageControl", tabs},
      {"VCLProgressBar", windowed},
      {"VCLTreeView", windowed + keys + "onClick,onDblClick,onAdvancedCustomDraw,onAdvancedCustomDrawItem,onChange,"
                      "onChanging,onCollapsed,onCollapsing,onCompare,onCustomDraw,onCustomDrawItem,onDeletion,onEditing,"
                      "onEdited,onExpanded,onExpanding,onGetImageIndex,onGetSelectedIndex"},
      {"VCLListView", windowed + keys + "onClick,onDblClick,onResize,onAdvancedCustomDraw,onAdvancedCustomDrawItem,"
                      "onAdvancedCustomDrawSubItem,onChange,onChanging,onColumnClick,onColumnDragged,onColumnRightClick,"
                      "onCompare,onCustomDraw,onCustomDrawItem,onCustomDrawSubItem,onData,onDataFind,onDataHint,"
                      "onDataStateChange,onDeletion,onDrawItem,onEdited,onEditing,onGetImageIndex,onGetSubItemImage,"
                      "onInfoTip,onInsert,onSelectItem"},
      {"VCLStatusBar", drag + mouse + drop + "onClick,onDblClick,onDrawPanel,onHint,onResize"},
      {"VCLToolButton", drag + mouse + "onClick"},
      {"VCLToolBar", windowed + dock + "onClick,onDblClick,onResize,onCustomDraw,onCustomDrawButton,"
                     "onAdvancedCustomDraw,onAdvancedCustomDrawButton"},
      {"VCLCoolBar", windowed + dock + "onChange,onClick,onDblClick,onResize"},
      {"VCLAction", "onExecute,onUpdate,onHint"},
      {"VCLOpenDialog", fileDialog},
      {"VCLSaveDialog", fileDialog},
      {"VCLFontDialog", dialog + "onApply"},
      {"VCLFindDialog", dialog + "onFind"},
      {"VCLReplaceDialog", dialog + "onFind,onReplace"},
      {"VCLSpinEdit", "onDragDrop,onDragOver,onEndDrag,onStartDrag," + focus + keys + mouse + drop + "onChange,onClick,onDblClick"},
      {"VCLUpDown", focus + mouse + drop + "onContextPopup,onChanging,onChangingEx,onClick"},
  };
  // The table must be as long as kVCLClassNames, so a constructor added there without a row here
  // fails at once.
  ASSERT_EQ(std::size(expected), std::size(gui::kVCLClassNames));
  TGuiScript s;
  for (const auto& [constructor, names] : expected) {
    // Only the first output line is used, up to the carriage return of println's "\r\n".
    auto r = s.Run("println(new " + std::string(constructor) + "().getEvents().join(','));");
    ASSERT_EQ(r.err, "") << constructor;
    // Wrapping the list in commas makes each lookup match whole names: ",onClick," is not found
    // inside ",onClickCheck,".
    const std::string listed = "," + r.out.substr(0, r.out.find('\r')) + ",";
    size_t from = 0;
    // Splits the row at commas. The last name has no comma after it, so find's npos is turned into
    // the string's end; a row that ends in a comma stops when `from` reaches the size.
    while (from < names.size()) {
      size_t comma = names.find(',', from);
      if (comma == std::string::npos) comma = names.size();
      const std::string name = names.substr(from, comma - from);
      EXPECT_NE(listed.find("," + name + ","), std::string::npos) << constructor << " lacks " << name;
      from = comma + 1;
    }
  }
}

TEST(GuiResize, EverySizeChangeAsksCanResizeThenTheLimits) {
  TGuiScript s;
  auto r = s.Run(R"(
    var f = new VCLForm();
    var p = new VCLPanel(f);
    p.setBounds(0, 0, 100, 50);
    p.onCanResize = function(sender, w, h, resize) {
      println("panel asks " + w.int + "x" + h.int + " " + (sender === p) + " " + resize.bool);
      if (w.int > 300) resize.bool = false;
      if (w.int == 150) { w.int = 160; h.int = 70; }
    };
    p.Width = 400;
    println(p.Width + "x" + p.Height);
    p.Width = 150;
    println(p.Width + "x" + p.Height);
    // A refused size keeps the size; the move still happens.
    p.setBounds(5, 6, 500, 500);
    println(p.Left + "," + p.Top + " " + p.Width + "x" + p.Height);
    // A move alone asks nothing.
    p.Left = 9;
    f.onCanResize = function(sender, w, h, resize) { println("form asks " + w.int + "x" + h.int); };
    f.onConstrainedResize = function(sender, minWidth, minHeight, maxHeight, maxWidth) {
      println("limits " + minWidth.int + " " + minHeight.int + " " + maxHeight.int + " " + maxWidth.int);
      minWidth.int = 250;
      maxHeight.int = 200;
    };
    f.onResize = function() { println("resized " + f.Width + "x" + f.Height); };
    f.Width = 100;
    f.Height = 900;
    // A handler that raises stops the change; the error reaches the script that made it.
    f.onConstrainedResize = function(sender, minWidth, minHeight, maxHeight, maxWidth) { maxWidth.int = 260; throw "no"; };
    try { f.Width = 400; } catch (e) { println("caught " + e); }
    println(f.Width);
  )");
  EXPECT_EQ(r.err, "");
  // Trace: the panel refuses 400 (over 300) and stays 100x50, its boxes turn 150 into 160x70, and
  // setBounds refuses 500x500 yet still moves it to 5,6; p.Left = 9 prints nothing. The form is
  // asked 100x271, keeping its current height. The limit boxes start at 0 on every call; the
  // handler raises the width to 250 and caps the height at 200, so the form ends at 250x200.
  // Asking for 900 high ends at the same 250x200, so onResize stays silent. The throwing limit
  // handler then leaves the width at 250.
  EXPECT_EQ(r.out,
            "panel asks 400x50 true true\r\n100x50\r\n"
            "panel asks 150x50 true true\r\n160x70\r\n"
            "panel asks 500x500 true true\r\n5,6 160x70\r\n"
            "form asks 100x271\r\nlimits 0 0 0 0\r\nresized 250x200\r\n"
            "form asks 250x900\r\nlimits 0 0 0 0\r\n"
            "form asks 400x200\r\ncaught no\r\n250\r\n");
}

TEST(GuiWheel, TheWheelReachesTheFormThroughTheControlUnderTheMouse) {
  TGuiScript s;
  auto r = s.Run(R"(
    var f = new VCLForm();
    f.Name = "Wheel";
    var b = new VCLButton(f);
    b.Name = "B";
    f.onMouseWheel = function(sender, shift, delta, pos, handled) {
      println("wheel " + (sender === f) + " " + shift + " " + delta + " " + pos.x + "," + pos.y + " " + handled.bool);
      handled.bool = delta == -240;
    };
    f.onMouseWheelDown = function(sender, shift, pos, handled) { println("down " + shift + " " + pos.x + "," + pos.y); };
    f.onMouseWheelUp = function(sender, shift, pos, handled) { println("up"); handled.bool = true; };
    var names = "," + f.getEvents().join(",") + ",";
    var wanted = ["onCanResize", "onConstrainedResize", "onMouseWheel", "onMouseWheelDown", "onMouseWheelUp", "onHelp"];
    var all = true;
    for (var i = 0; i < wanted.length; i++) all = all && names.indexOf("," + wanted[i] + ",") >= 0;
    println(all);
  )");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "true\r\n");
  fw::TCustomForm* form = FormNamed("Wheel");
  ASSERT_NE(form, nullptr);
  fw::TControl* button = form->FindChildControl("B");
  ASSERT_NE(button, nullptr);
  // Between this call and AllowEvents(false), the C++ calls below run the script's handlers, whose
  // prints are appended to s.Out() after the script's own "true".
  s.AllowEvents(true);
  // The handlers see this set as the text "ssShift". An empty set prints as nothing, which is why
  // the expected lines below have double spaces.
  fw::TShiftState shift;
  shift.include(fw::ssShift);
  // Not handled by the wheel handler: one notch down, then the button's parent answers.
  EXPECT_FALSE(button->MouseWheel(shift, -120, {30, 40}));
  // Half notches add up; the handler that handles the notch stops it.
  EXPECT_FALSE(button->MouseWheel({}, 60, {1, 2}));
  // The second 60 completes 120, one notch up. onMouseWheelUp sets handled, so the call returns
  // true. The position reaches the form as given, 1,2, with no mapping.
  EXPECT_TRUE(button->MouseWheel({}, 60, {1, 2}));
  // Handled by the wheel handler itself: no notch event.
  EXPECT_TRUE(button->MouseWheel({}, -240, {3, 4}));
  // A disabled control passes the wheel on as well.
  button->SetEnabled(false);
  // Even when disabled, the button hands the wheel to the form: at -120 the wheel handler leaves
  // handled false, and the down handler does not set it.
  EXPECT_FALSE(button->MouseWheel({}, -120, {5, 6}));
  s.AllowEvents(false);
  // Each MouseWheel call prints its onMouseWheel line first, with handled false on entry. A notch
  // line follows only when that handler left handled false and a full 120 has built up.
  EXPECT_EQ(s.Out(),
            "true\r\n"
            "wheel true ssShift -120 30,40 false\r\ndown ssShift 30,40\r\n"
            "wheel true  60 1,2 false\r\nwheel true  60 1,2 false\r\nup\r\n"
            "wheel true  -240 3,4 false\r\n"
            "wheel true  -120 5,6 false\r\ndown  5,6\r\n");
}

// F1 is pressed on an edit that has no help context of its own. The handler receives three
// arguments: a command, the context 42 taken from the panel above the edit, and a callHelp box
// that starts true.
TEST(GuiHelp, F1AsksTheFormWithTheNearestHelpContext) {
  TGuiScript s;
  auto r = s.Run(R"(
    var f = new VCLForm();
    f.Name = "Helped";
    var p = new VCLPanel(f);
    p.HelpContext = 42;
    var e = new VCLEdit(p);
    e.Name = "E";
    f.onHelp = function(command, data, callHelp) {
      println(arguments.length + " " + command + " " + data + " " + callHelp.bool);
      callHelp.bool = false;
    };
  )");
  EXPECT_EQ(r.err, "");
  fw::TCustomForm* form = FormNamed("Helped");
  ASSERT_NE(form, nullptr);
  // The panel is the form's only control, so it sits at index 0.
  auto* panel = dynamic_cast<fw::TWinControl*>(form->Controls(0));
  ASSERT_NE(panel, nullptr);
  auto* edit = dynamic_cast<fw::TWinControl*>(panel->FindChildControl("E"));
  ASSERT_NE(edit, nullptr);
  s.AllowEvents(true);
  // KeyDown takes the key as a variable, which is why it is set to F1 again before the second
  // call.
  uint16_t key = fw::VK_F1;
  // Returns true because the form's onHelp answered and the key is consumed.
  EXPECT_TRUE(edit->KeyDown(key, {}));
  // Once the edit has its own context, its 7 is sent instead of the panel's 42.
  edit->SetHelpContext(7);
  key = fw::VK_F1;
  EXPECT_TRUE(edit->KeyDown(key, {}));
  s.AllowEvents(false);
  EXPECT_EQ(s.Out(), "3 1 42 true\r\n3 1 7 true\r\n");
  // Without a handler the key goes on.
  fw::TForm plain(nullptr);
  auto* other = new fw::TEdit(&plain);
  other->SetParent(&plain);
  key = fw::VK_F1;
  EXPECT_FALSE(other->KeyDown(key, {}));
}

}  // namespace
