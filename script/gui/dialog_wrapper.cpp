/*
 * Wraps the framework's common dialogs (open, save, font, find, replace) as script objects. The
 * base class registers "execute" and hooks close and show. Each subclass names its framework class
 * in VCLClass, adds its own events in HookEvents, and routes execute to ExecuteDialog, which
 * reports whether the dialog's Execute returned true. Every HookEvents skips hooking when no
 * framework object is bound. The open dialog keeps a files_ object, created with the wrapper and
 * detached or dropped on release and dispose, that GetFiles points at the dialog's current file
 * list.
 */
#include "script/gui/dialog_wrapper.h"

namespace gui {

using namespace engine;
using namespace dialog_events;

// ---- common dialog ----

const rt::ClassInfo& TJVCLBaseCommonDialog::StaticClassInfo() {
  static const rt::ClassInfo& info =
      rt::ClassBuilder<TJVCLBaseCommonDialog>("TJVCLBaseCommonDialog", &TJVCLComponent::StaticClassInfo()).build();
  return info;
}

TJVCLBaseCommonDialog::TJVCLBaseCommonDialog(TJBaseEngine* engine, TJValueList* param)
    : TJVCLComponent(engine, param) {}

const rt::ClassInfo& TJVCLBaseCommonDialog::VCLClass() const { return fw::TCommonDialog::StaticClassInfo(); }

void TJVCLBaseCommonDialog::RegistMethods() {
  TJVCLComponent::RegistMethods();
  RegistMethod("execute", &TJVCLBaseCommonDialog::DoExecute);
}

void TJVCLBaseCommonDialog::HookEvents() {
  TJVCLComponent::HookEvents();
  if (!VCL()) return;
  Hook<konClose>(Dialog()->OnClose);
  Hook<konShow>(Dialog()->OnShow);
}

// The base version only checks the binding and argument count and leaves the result untouched.
// Each concrete dialog overrides it to call ExecuteDialog.
void TJVCLBaseCommonDialog::DoExecute(TJValueList* args, TJValue&) { CheckVCL(args, 0); }

void TJVCLBaseCommonDialog::ExecuteDialog(TJValueList* args, TJValue& result) {
  CheckVCL(args, 0);
  // False is set first, so the result is false unless Execute runs and returns true.
  result.SetBool(false);
  // TJKeepAlive on this wrapper is held for the whole call, while the dialog runs and fires script
  // events.
  TJKeepAlive keep(this);
  bool done = false;
  Guard([&] { done = Dialog()->Execute(); });
  result.SetBool(done);
}

// ---- open and save ----

const rt::ClassInfo& TJVCLBaseOpenDialog::StaticClassInfo() {
  using T = TJVCLBaseOpenDialog;
  static const rt::ClassInfo& info = rt::ClassBuilder<T>("TJVCLBaseOpenDialog", &TJVCLBaseCommonDialog::StaticClassInfo())
                                         .property("Files", &T::GetFiles)
                                         .build();
  return info;
}
BR_GUI_CREATING_CLASS_INFO(TJVCLOpenDialog, TJVCLBaseOpenDialog)

TJVCLBaseOpenDialog::TJVCLBaseOpenDialog(TJBaseEngine* engine, TJValueList* param)
    : TJVCLBaseCommonDialog(engine, param) {
  RegistName("VCLOpenDialog");
}

// files_ is detached, not dropped, when the wrapper is destroyed.
TJVCLBaseOpenDialog::~TJVCLBaseOpenDialog() { files_.Detach(); }

const rt::ClassInfo& TJVCLBaseOpenDialog::VCLClass() const { return fw::TOpenDialog::StaticClassInfo(); }

void TJVCLBaseOpenDialog::CreateObjects() {
  TJVCLBaseCommonDialog::CreateObjects();
  // files_ is created with the wrapper's other objects, so GetFiles has something to point.
  files_.Create(Engine());
}

void TJVCLBaseOpenDialog::ReleaseVCL() {
  // The base is released first, then files_ is detached. Dispose drops files_ before the base
  // disposal.
  TJVCLBaseCommonDialog::ReleaseVCL();
  files_.Detach();
}

void TJVCLBaseOpenDialog::Dispose() {
  files_.Drop();
  TJVCLBaseCommonDialog::Dispose();
}

namespace {
// The bridge takes the event and lets every item be listed, whatever handler a form file set.
void includeAll(void*, const fw::TOFNotifyEx&, bool&) {}
}  // namespace

void TJVCLBaseOpenDialog::HookEvents() {
  TJVCLBaseCommonDialog::HookEvents();
  if (!VCL()) return;
  fw::TOpenDialog* d = OpenDialog();
  // The can-close flag goes to scripts through HandleCanClose, not through the generic Hook.
  d->OnCanClose = fw::TCloseQueryEvent(&HandleCanClose, this);
  Hook<konFolderChange>(d->OnFolderChange);
  Hook<konSelectionChange>(d->OnSelectionChange);
  Hook<konTypeChange>(d->OnTypeChange);
  // Replaces any include-item handler with includeAll.
  d->OnIncludeItem = fw::TIncludeItemEvent(&includeAll, this);
}

void TJVCLBaseOpenDialog::HandleCanClose(void* data, fw::TObject* sender, bool& canClose) {
  auto* w = static_cast<TJVCLBaseOpenDialog*>(data);
  // The single boxed flag sits at a[1]. If the script leaves it unreadable, the dialog's own value
  // is kept.
  w->Fire(konCanClose, sender, [&](TJValueList& a) { a.AddObject(NewBooleanBox(w->Engine(), canClose)); },
          [&](TJValueList& a) { canClose = BooleanBoxValue(a[1], canClose); });
}

void TJVCLBaseOpenDialog::DoExecute(TJValueList* args, TJValue& result) { ExecuteDialog(args, result); }

TJObject* TJVCLBaseOpenDialog::GetFiles() const {
  // The binding is checked first, then files_ is pointed at the dialog's current Files list on
  // every read.
  const_cast<TJVCLBaseOpenDialog*>(this)->CheckVCL(nullptr, 0);
  return files_.Point(OpenDialog()->Files());
}

const rt::ClassInfo& TJVCLBaseSaveDialog::StaticClassInfo() {
  static const rt::ClassInfo& info =
      rt::ClassBuilder<TJVCLBaseSaveDialog>("TJVCLBaseSaveDialog", &TJVCLBaseOpenDialog::StaticClassInfo()).build();
  return info;
}
BR_GUI_CREATING_CLASS_INFO(TJVCLSaveDialog, TJVCLBaseSaveDialog)

TJVCLBaseSaveDialog::TJVCLBaseSaveDialog(TJBaseEngine* engine, TJValueList* param)
    : TJVCLBaseOpenDialog(engine, param) {
  RegistName("VCLSaveDialog");
}

const rt::ClassInfo& TJVCLBaseSaveDialog::VCLClass() const { return fw::TSaveDialog::StaticClassInfo(); }

// ---- font ----

const rt::ClassInfo& TJVCLBaseFontDialog::StaticClassInfo() {
  static const rt::ClassInfo& info =
      rt::ClassBuilder<TJVCLBaseFontDialog>("TJVCLBaseFontDialog", &TJVCLBaseCommonDialog::StaticClassInfo()).build();
  return info;
}
BR_GUI_CREATING_CLASS_INFO(TJVCLFontDialog, TJVCLBaseFontDialog)

TJVCLBaseFontDialog::TJVCLBaseFontDialog(TJBaseEngine* engine, TJValueList* param)
    : TJVCLBaseCommonDialog(engine, param) {
  RegistName("VCLFontDialog");
}

const rt::ClassInfo& TJVCLBaseFontDialog::VCLClass() const { return fw::TFontDialog::StaticClassInfo(); }

void TJVCLBaseFontDialog::HookEvents() {
  TJVCLBaseCommonDialog::HookEvents();
  if (!VCL()) return;
  FontDialog()->OnApply = fw::TFDApplyEvent(&HandleApply, this);
}

void TJVCLBaseFontDialog::HandleApply(void* data, fw::TObject* sender, fw::HWND wnd) {
  auto* w = static_cast<TJVCLBaseFontDialog*>(data);
  // The window handle reaches the script as a double. Nothing is read back.
  w->Fire(konApply, sender, [&](TJValueList& a) { a.AddDouble(double(wnd)); }, [](TJValueList&) {});
}

void TJVCLBaseFontDialog::DoExecute(TJValueList* args, TJValue& result) { ExecuteDialog(args, result); }

// ---- find and replace ----

const rt::ClassInfo& TJVCLBaseFindDialog::StaticClassInfo() {
  static const rt::ClassInfo& info =
      rt::ClassBuilder<TJVCLBaseFindDialog>("TJVCLBaseFindDialog", &TJVCLBaseCommonDialog::StaticClassInfo()).build();
  return info;
}
BR_GUI_CREATING_CLASS_INFO(TJVCLFindDialog, TJVCLBaseFindDialog)

TJVCLBaseFindDialog::TJVCLBaseFindDialog(TJBaseEngine* engine, TJValueList* param)
    : TJVCLBaseCommonDialog(engine, param) {
  RegistName("VCLFindDialog");
}

const rt::ClassInfo& TJVCLBaseFindDialog::VCLClass() const { return fw::TFindDialog::StaticClassInfo(); }

void TJVCLBaseFindDialog::RegistMethods() {
  TJVCLBaseCommonDialog::RegistMethods();
  RegistMethod("closeDialog", &TJVCLBaseFindDialog::DoCloseDialog);
}

void TJVCLBaseFindDialog::HookEvents() {
  TJVCLBaseCommonDialog::HookEvents();
  if (!VCL()) return;
  Hook<konFind>(FindDialog()->OnFind);
}

void TJVCLBaseFindDialog::DoExecute(TJValueList* args, TJValue& result) { ExecuteDialog(args, result); }

void TJVCLBaseFindDialog::DoCloseDialog(TJValueList* args, TJValue& result) {
  // Returns the wrapper itself and holds TJKeepAlive while the dialog closes.
  CheckVCL(args, 0);
  result.SetObject(this);
  TJKeepAlive keep(this);
  Guard([&] { FindDialog()->CloseDialog(); });
}

const rt::ClassInfo& TJVCLBaseReplaceDialog::StaticClassInfo() {
  static const rt::ClassInfo& info =
      rt::ClassBuilder<TJVCLBaseReplaceDialog>("TJVCLBaseReplaceDialog", &TJVCLBaseFindDialog::StaticClassInfo())
          .build();
  return info;
}
BR_GUI_CREATING_CLASS_INFO(TJVCLReplaceDialog, TJVCLBaseReplaceDialog)

TJVCLBaseReplaceDialog::TJVCLBaseReplaceDialog(TJBaseEngine* engine, TJValueList* param)
    : TJVCLBaseFindDialog(engine, param) {
  RegistName("VCLReplaceDialog");
}

const rt::ClassInfo& TJVCLBaseReplaceDialog::VCLClass() const { return fw::TReplaceDialog::StaticClassInfo(); }

void TJVCLBaseReplaceDialog::HookEvents() {
  TJVCLBaseFindDialog::HookEvents();
  if (!VCL()) return;
  // The replace dialog keeps the find event hooked by the base and adds OnReplace.
  Hook<konReplace>(static_cast<fw::TReplaceDialog*>(VCL())->OnReplace);
}

}  // namespace gui
