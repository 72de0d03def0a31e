/*
 * Routes message boxes, input queries and modal forms through one installable service, falling
 * back to a built-in quiet service that answers as if each dialog were simply closed. The free
 * functions build a request and hand it to whatever DialogService returns at that moment, so
 * installing or scoping a service redirects them all. TScriptedDialogs appends a log entry before
 * calling its handler and writes the handler's result back into that entry afterwards.
 */
#include "platform/fw/dialogs.h"

#include "platform/fw/application.h"
#include "platform/rt/language.h"

namespace fw {

namespace {

class TQuietDialogs : public IDialogService {
 public:
  int32_t MessageBox(const TMessageRequest& request) override { return CloseResult(request.Buttons); }
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
  int32_t ShowModal(TCustomForm&) override { return mrCancel; }
};

IDialogService* gService = nullptr;

}  // namespace

IDialogService& DialogService() {
  // A function-local static, so the returned reference stays valid for the program's whole run
  // even when no service is ever installed.
  static TQuietDialogs quiet;
  return gService ? *gService : quiet;
}

void SetDialogService(IDialogService* service) { gService = service; }

// Saves the service in force and restores it in the destructor, so nested scopes unwind in reverse
// order back to the outer one.
TDialogServiceScope::TDialogServiceScope(IDialogService* service) : previous_(gService) { gService = service; }
TDialogServiceScope::~TDialogServiceScope() { gService = previous_; }

std::string MessageDlgCaption(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return rt::UiText("Warning", "警告");
    case mtError: return rt::UiText("Error", "エラー");
    case mtInformation: return rt::UiText("Information", "情報");
    case mtConfirmation: return rt::UiText("Confirm", "確認");
    // mtCustom, and any value the switch does not name, falls through to the application's title.
    case mtCustom: break;
  }
  return Application()->Title();
}

int32_t CloseResult(TMsgDlgButtons buttons) {
  // Closing a box (its close button, Escape) answers Cancel whatever the buttons, except that a
  // box with OK alone can only be acknowledged.
  if (buttons.bits == TMsgDlgButtons{mbOK}.bits) return mrOk;
  return mrCancel;
}

int32_t MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int32_t helpContext) {
  TMessageRequest r;
  r.Caption = MessageDlgCaption(type);
  r.Text = text;
  r.Type = type;
  r.Buttons = buttons;
  r.HelpContext = helpContext;
  return DialogService().MessageBox(r);
}

void ShowMessage(const std::string& text) {
  TMessageRequest r;
  r.Caption = Application()->Title();
  r.Text = text;
  r.Type = mtCustom;
  r.Buttons = TMsgDlgButtons{mbOK};
  DialogService().MessageBox(r);
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue,
                     bool* cancelled) {
  std::string value = defaultValue;
  const bool ok = DialogService().InputQuery(caption, prompt, value);
  if (cancelled) *cancelled = !ok;
  // On cancel the default comes back even if the service wrote into `value`.
  return ok ? value : defaultValue;
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  // Works on a copy so that the caller's `value` is left untouched when the query is cancelled.
  std::string answer = value;
  if (!DialogService().InputQuery(caption, prompt, answer)) return false;
  value = answer;
  return true;
}

int32_t TScriptedDialogs::MessageBox(const TMessageRequest& request) {
  Log.push_back({"message", request.Caption, request.Text, 0});
  // An index rather than a reference, because a handler that opens further dialogs appends to Log
  // and may reallocate it.
  size_t at = Log.size() - 1;
  int32_t result = OnMessage ? OnMessage(request) : CloseResult(request.Buttons);
  Log[at].result = result;
  return result;
}

bool TScriptedDialogs::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  Log.push_back({"input", caption, prompt, 0});
  size_t at = Log.size() - 1;
  std::optional<std::string> answer;
  if (OnInput) answer = OnInput(caption, prompt, value);
  Log[at].result = answer ? mrOk : mrCancel;
  if (!answer) return false;
  value = *answer;
  return true;
}

int32_t TScriptedDialogs::ShowModal(TCustomForm& form) {
  Log.push_back({"modal", form.Caption(), form.ClassName(), 0});
  size_t at = Log.size() - 1;
  int32_t result = OnModal ? OnModal(form) : mrCancel;
  // The form is given the result too, as a real modal run would leave it.
  form.SetModalResult(result);
  Log[at].result = result;
  return result;
}

}  // namespace fw
