/*
 * Keeps a tree of menu items under menus, gives each item a program-wide command number, tidies
 * hotkeys and separator lines, dispatches clicks and reports changes. Each item holds its children
 * and a parent pointer, and only a menu's root item has menu_ set. Setters call MenuChanged, which
 * climbs to that root and calls the menu's Changed; that runs OnChange and then each registered
 * view. Menus find items by command, handle or shortcut with a depth-first search. Main menus can
 * merge other main menus' top items into one bar ordered by group, and popup menus run OnPopup and
 * update actions before handing off to a service. Several calls hold a liveness token because a
 * handler they run may free the object.
 */
#include "platform/fw/menus.h"

#include <algorithm>
#include <cctype>

#include "platform/fw/dispatch.h"
#include "platform/fw/errors.h"
#include "platform/rt/persistent.h"

namespace fw {

// Built once on first call; it describes the change event as sender, source item and a flag saying
// whether the menu's shape changed.
const rt::MethodType& MenuChangeEventType() {
  using P = rt::MethodParam;
  static const rt::MethodType type{
      "TMenuChangeEvent", {P{"Sender", "TObject", false}, P{"Source", "TMenuItem"}, P{"Rebuild", "Boolean"}}};
  return type;
}

namespace {

// Command numbers: unique among the live items of the program, never 0.
std::vector<bool>& usedCommands() {
  // One flag per 16-bit value, so every uint16_t is a valid index.
  static std::vector<bool> used(0x10000, false);
  return used;
}
uint16_t gNextCommand = 1;

// Scans round-robin from gNextCommand, wrapping 0xFFFF to 1 so 0 is never handed out; 0xFFFF tries
// visit each of 1..0xFFFF once. Example: next is 0xFFFF and taken, so the following try is 1.
uint16_t AllocateCommand() {
  auto& used = usedCommands();
  for (int tries = 0; tries < 0xFFFF; ++tries) {
    uint16_t c = gNextCommand;
    gNextCommand = gNextCommand == 0xFFFF ? 1 : uint16_t(gNextCommand + 1);
    if (!used[c]) {
      used[c] = true;
      return c;
    }
  }
  return 0;  // every number is taken: the item has none
}

// 0 is never marked used, so there is nothing to release for it.
void ReleaseCommand(uint16_t c) {
  if (c) usedCommands()[c] = false;
}

// Set through SetPopupMenuService; while it is null, Popup shows nothing.
IPopupMenuService* gPopupService = nullptr;

std::string lowerAscii(std::string s) {
  // Each byte goes through unsigned char, since tolower is undefined for negative values other
  // than EOF.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The accelerator key of a caption (lower case); 0 when it has none.
char HotkeyOf(const std::string& caption) {
  // The bound i + 1 < size ignores a trailing "&", and "&&" skips both bytes. Example: "Save
  // &&Exit &Now" passes the "&&" and returns 'n'.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return char(std::tolower(static_cast<unsigned char>(caption[i + 1])));
  }
  return 0;
}

// Walks up from root through parents; true when item is root or one of its ancestors, and
// inserting such an item under root would form a cycle.
bool InTree(const TMenuItem* item, const TMenuItem* root) {
  for (const TMenuItem* p = root; p; p = p->Parent())
    if (p == item) return true;
  return false;
}

}  // namespace

// Example: "A&&B &C" gives "A&B C"; a lone trailing "&" is dropped.
std::string StripHotkey(const std::string& caption) {
  std::string out;
  out.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    // "&x" is x with a mark; "&&" is one "&".
    if (caption[i] == '&' && ++i == caption.size()) break;
    out += caption[i];
  }
  return out;
}

IPopupMenuService* PopupMenuService() { return gPopupService; }
void SetPopupMenuService(IPopupMenuService* service) { gPopupService = service; }

// ---- TMenuItem ----

const rt::ClassInfo& TMenuItem::StaticClassInfo() {
  using T = TMenuItem;
  // Built once: names TComponent's class info as base, lists each published property with getter,
  // setter and default, and gives a factory that casts the owner to TComponent.
  static const rt::ClassInfo& info =
      rt::ClassBuilder<T>("TMenuItem", &TComponent::StaticClassInfo())
          .property("Action", &T::Action, &T::SetAction)
          .property("AutoCheck", &T::AutoCheck, &T::SetAutoCheck).defaultValue(false)
          .property("AutoHotkeys", &T::AutoHotkeys, &T::SetAutoHotkeys).defaultValue(maParent)
          .property("AutoLineReduction", &T::AutoLineReduction, &T::SetAutoLineReduction).defaultValue(maParent)
          .property("Break", &T::Break, &T::SetBreak).defaultValue(mbNone)
          .property("Caption", &T::Caption, &T::SetCaption)
          .property("Checked", &T::Checked, &T::SetChecked).defaultValue(false)
          .property("Default", &T::Default, &T::SetDefault).defaultValue(false)
          .property("Enabled", &T::Enabled, &T::SetEnabled).defaultValue(true)
          .property("GroupIndex", &T::GroupIndex, &T::SetGroupIndex).defaultValue(0)
          .property("HelpContext", &T::HelpContext, &T::SetHelpContext).defaultValue(0)
          .property("Hint", &T::Hint, &T::SetHint)
          .property("ImageIndex", &T::ImageIndex, &T::SetImageIndex).defaultValue(-1)
          .property("RadioItem", &T::RadioItem, &T::SetRadioItem).defaultValue(false)
          .property("ShortCut", &T::ShortCut, &T::SetShortCut).defaultValue(0)
          .property("Visible", &T::Visible, &T::SetVisible).defaultValue(true)
          .event("OnClick", NotifyEventType(), &T::OnClick)
          .create([](rt::TPersistent* owner) -> rt::TPersistent* { return new TMenuItem(static_cast<TComponent*>(owner)); })
          .build();
  return info;
}

// Each item takes a command number as it is built, lines and a menu's root item included; it is 0
// when none is free.
TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), command_(AllocateCommand()) {}

// Children are detached before they are freed, so their destructors skip the parent branch and
// leave this list alone while it is being emptied.
TMenuItem::~TMenuItem() {
  actionLink_.reset();
  // The children go with their item (those of a form leave the form's list as they go).
  while (!items_.empty()) {
    TMenuItem* child = items_.back();
    items_.pop_back();
    child->parent_ = nullptr;
    child->Free();
  }
  // The parent hears of the loss with a rebuild; MenuChanged stays silent if the parent or its
  // owner is being destroyed.
  if (parent_) {
    TMenuItem* parent = parent_;
    auto& siblings = parent->items_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    parent->MenuChanged(true);
  }
  if (handle_) ReleaseHandle(handle_);
  // Returns the number to the pool so a later item can reuse it.
  ReleaseCommand(command_);
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) raise<EListError>(msg::ListIndexError, {std::to_string(index)});
  return items_[size_t(index)];
}

int TMenuItem::MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }

// Example: with 3 siblings, index 10 clamps to 2. After the erase the list is one shorter, so the
// clamped index is still a valid insert position.
void TMenuItem::SetMenuIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->items_;
  const int current = MenuIndex();
  index = std::clamp(index, 0, int(siblings.size()) - 1);
  if (index == current) return;
  siblings.erase(siblings.begin() + current);
  siblings.insert(siblings.begin() + index, this);
  parent_->MenuChanged(true);
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Add(const std::vector<TMenuItem*>& items) {
  // Every item is checked before any goes in: all of them or none.
  for (size_t i = 0; i < items.size(); ++i) {
    TMenuItem* item = items[i];
    if (!item) continue;
    // Refused if the item already has a parent, is a menu's root, or is this item or one of its
    // ancestors; the inner loop refuses duplicates within the list.
    if (item->parent_ || item->menu_ || InTree(item, this)) raise<EMenuError>(msg::MenuReinserted);
    for (size_t j = 0; j < i; ++j)
      if (items[j] == item) raise<EMenuError>(msg::MenuReinserted);
  }
  bool added = false;
  for (TMenuItem* item : items) {
    if (!item) continue;
    items_.push_back(item);
    item->parent_ = this;
    added = true;
  }
  // One notification for the whole batch, and none if every entry was null.
  if (added) MenuChanged(true);
}

// Null is ignored; index may equal Count to append. Reinsertion is checked before the index.
void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) return;
  if (item->parent_ || item->menu_ || InTree(item, this)) raise<EMenuError>(msg::MenuReinserted);
  if (index < 0 || index > Count()) raise<EMenuError>(msg::MenuIndexError);
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  MenuChanged(true);
}

void TMenuItem::Delete(int index) {
  // Items raises for a bad index before anything changes.
  TMenuItem* item = Items(index);
  items_.erase(items_.begin() + index);
  item->parent_ = nullptr;
  auto alive = LivenessToken();
  MenuChanged(true);
  // Only items made by NewLine are freed here; any other item is returned to its caller without a
  // parent.
  if (item->madeByMenu_) {
    item->Withdraw();
    FreeWhenIdle(item);
  }
}

void TMenuItem::Remove(TMenuItem* item) {
  int index = IndexOf(item);
  // Only direct children are found.
  if (index < 0) raise<EMenuError>(msg::MenuNotFound);
  Delete(index);
}

// The swap empties the list before anything is withdrawn, so notifications see no children. Unlike
// Delete, every child is freed, whether madeByMenu_ is set or not, and last child first.
void TMenuItem::Clear() {
  if (items_.empty()) return;
  std::vector<TMenuItem*> children;
  children.swap(items_);
  for (TMenuItem* child : children) child->parent_ = nullptr;
  // Out of the menu and gone for everybody at once; the memory of one whose click is running goes
  // once no handler runs.
  for (TMenuItem* child : children) child->Withdraw();
  for (auto it = children.rbegin(); it != children.rend(); ++it) FreeWhenIdle(*it);
  MenuChanged(true);
}

// Children are never null, since Add and Insert skip null, so searching for null gives -1.
int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : int(it - items_.begin());
}

// Compares case-insensitively in ASCII with the marks removed, so "file" finds "&File"; the first
// match wins.
TMenuItem* TMenuItem::Find(const std::string& caption) const {
  const std::string wanted = lowerAscii(StripHotkey(caption));
  for (TMenuItem* item : items_)
    if (lowerAscii(StripHotkey(item->caption_)) == wanted) return item;
  return nullptr;
}

// Only a menu's root item has menu_ set, so a detached tree gives null.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* top = this;
  while (top->parent_) top = top->parent_;
  return top->menu_;
}

// Lines are ownerless and marked madeByMenu_, so Delete frees them.
TMenuItem* TMenuItem::NewLine() {
  auto* line = new TMenuItem(nullptr);
  line->caption_ = cLineCaption;
  line->madeByMenu_ = true;
  return line;
}

int TMenuItem::NewTopLine() {
  Insert(0, NewLine());
  return 0;
}

int TMenuItem::NewBottomLine() {
  Insert(Count(), NewLine());
  return Count() - 1;
}

// Gives -1 and inserts nothing when item is not a direct child.
int TMenuItem::InsertNewLineBefore(TMenuItem* item) {
  int index = IndexOf(item);
  if (index < 0) return -1;
  Insert(index, NewLine());
  return index;
}

int TMenuItem::InsertNewLineAfter(TMenuItem* item) {
  int index = IndexOf(item);
  if (index < 0) return -1;
  Insert(index + 1, NewLine());
  return index + 1;
}

// The first pass reserves each unique existing mark; items with no mark or a repeated one wait.
// The second gives each waiting item the first free ASCII letter or digit of its plain caption.
// Example: "&File" then "&Find" reserves f, then "Find" becomes "F&ind". Hidden items, lines and
// empty captions neither get nor reserve keys, and an item with no free character keeps its
// caption.
bool TMenuItem::RethinkHotkeys() {
  std::vector<bool> used(256, false);
  std::vector<TMenuItem*> pending;
  for (TMenuItem* item : items_) {
    if (!item->visible_ || item->IsLine() || item->caption_.empty()) continue;
    char key = HotkeyOf(item->caption_);
    if (key && !used[static_cast<unsigned char>(key)]) {
      used[static_cast<unsigned char>(key)] = true;
    } else {
      pending.push_back(item);
    }
  }
  bool changed = false;
  for (TMenuItem* item : pending) {
    const std::string plain = StripHotkey(item->caption_);
    for (size_t i = 0; i < plain.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(plain[i]);
      // Only ASCII letters and digits become keys, so key stays within 0..127.
      if (c >= 0x80 || !std::isalnum(c)) continue;
      unsigned char key = static_cast<unsigned char>(std::tolower(c));
      if (used[key]) continue;
      used[key] = true;
      // The plain caption with "&" doubled where it was doubled, and the new mark.
      std::string caption;
      for (size_t j = 0; j < plain.size(); ++j) {
        if (j == i) caption += '&';
        caption += plain[j];
        if (plain[j] == '&') caption += '&';
      }
      // Goes through SetCaption so the menu is notified.
      item->SetCaption(caption);
      changed = true;
      break;
    }
  }
  return changed;
}

// Hides a visible line that comes first or follows another visible line, then a trailing one.
// Example: [line, A, line, line, B, line] leaves only the second line shown. Hidden items are
// skipped entirely. It iterates a copy because SetVisible notifies, and handlers may change
// items_. It only hides, never shows.
bool TMenuItem::RethinkLines() {
  bool changed = false;
  bool lastWasLine = true;  // a line at the top separates nothing
  TMenuItem* lastLine = nullptr;
  for (TMenuItem* item : std::vector<TMenuItem*>(items_)) {
    if (!item->visible_) continue;
    if (item->IsLine()) {
      if (lastWasLine) {
        item->SetVisible(false);
        changed = true;
        continue;
      }
      lastWasLine = true;
      lastLine = item;
    } else {
      lastWasLine = false;
      lastLine = nullptr;
    }
  }
  // lastLine is set only when the last visible item was a line left visible.
  if (lastWasLine && lastLine) {
    lastLine->SetVisible(false);
    changed = true;
  }
  return changed;
}

void TMenuItem::Click() {
  // A disabled item ignores clicks.
  if (!enabled_) return;
  auto alive = LivenessToken();
  TBasicAction* action = Action();
  // AutoCheck toggles only when no action is linked.
  if (autoCheck_ && !action) SetChecked(!checked_);
  // SetChecked notifies the menu, and a handler may free this item.
  if (alive.expired()) return;
  // A handler shared with the action's execute event is reached through the action link instead of
  // directly.
  if (OnClick && (!action || !(OnClick == action->OnExecuteEvent())))
    OnClick(this);
  else if (action)
    actionLink_->Execute(this);
}

void TMenuItem::InitiateAction() {
  if (actionLink_) actionLink_->Update();
}

// Iterates a copy because updates may change the children; each is still checked to be a child,
// and the loop stops if this item is freed.
void TMenuItem::InitiateActions() {
  auto alive = LivenessToken();
  for (TMenuItem* item : std::vector<TMenuItem*>(items_)) {
    if (alive.expired()) return;
    if (IndexOf(item) >= 0) item->InitiateAction();
  }
}

// Allocated on first use and released in the destructor.
HWND TMenuItem::Handle() {
  if (!handle_) handle_ = AllocateHandle(this);
  return handle_;
}

// Example: "Open" to cLineCaption asks for a rebuild; "Open" to "Close" does not.
void TMenuItem::SetCaption(const std::string& v) {
  if (v == caption_) return;
  // Turning into a line or out of one changes the shape of the menu.
  const bool shape = (v == cLineCaption) != IsLine();
  caption_ = v;
  MenuChanged(shape);
}

void TMenuItem::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  if (v && radioItem_) TurnSiblingsOff();
  MenuChanged(false);
}

// Unchecks siblings that are radio items with the same group index; each notifies for itself, and
// no setter runs, so there is no recursion.
void TMenuItem::TurnSiblingsOff() {
  if (!parent_) return;
  for (TMenuItem* sibling : parent_->items_)
    if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_ && sibling->checked_) {
      sibling->checked_ = false;
      sibling->MenuChanged(false);
    }
}

void TMenuItem::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  MenuChanged(false);
}

void TMenuItem::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  MenuChanged(false);
}

// Siblings are cleared without their own notifications; this item sends one.
void TMenuItem::SetDefault(bool v) {
  if (v == default_) return;
  // One default item among the siblings.
  if (v && parent_)
    for (TMenuItem* sibling : parent_->items_)
      if (sibling != this) sibling->default_ = false;
  default_ = v;
  MenuChanged(false);
}

void TMenuItem::SetRadioItem(bool v) {
  if (v == radioItem_) return;
  radioItem_ = v;
  // Becoming a radio item while checked makes this the group's checked item.
  if (v && checked_) TurnSiblingsOff();
  MenuChanged(false);
}

void TMenuItem::SetGroupIndex(uint8_t v) {
  if (v == groupIndex_) return;
  groupIndex_ = v;
  // The rule applies to the new group.
  if (radioItem_ && checked_) TurnSiblingsOff();
  // The bar of a merged main menu is ordered by group.
  MenuChanged(true);
}

void TMenuItem::SetShortCut(TShortCut v) {
  if (v == shortCut_) return;
  shortCut_ = v;
  MenuChanged(false);
}

void TMenuItem::SetImageIndex(int32_t v) {
  if (v == imageIndex_) return;
  imageIndex_ = v;
  MenuChanged(false);
}

void TMenuItem::SetBreak(TMenuBreak v) {
  if (v == break_) return;
  break_ = v;
  MenuChanged(true);
}

// On a successful link the item copies the action's state; while loading, only fields still at
// their defaults. The lambda recopies the whole state from whichever action is linked when it
// runs.
void TMenuItem::SetAction(TBasicAction* action) {
  if (action == Action()) return;
  auto changed = [this] {
    if (TBasicAction* a = Action()) ActionChange(a, false);
  };
  if (LinkAction(actionLink_, action, changed)) ActionChange(action, HasState(csLoading));
}

// Only TCustomAction carries state. With checkDefaults a field is taken only while it is default:
// empty caption, unchecked, enabled, help context 0, empty hint, image -1, no shortcut, visible.
// Each setter notifies separately.
void TMenuItem::ActionChange(TBasicAction* sender, bool checkDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(sender);
  if (!a) return;
  if (!checkDefaults || caption_.empty()) SetCaption(a->Caption());
  if (!checkDefaults || !checked_) SetChecked(a->Checked());
  if (!checkDefaults || enabled_) SetEnabled(a->Enabled());
  if (!checkDefaults || helpContext_ == 0) SetHelpContext(a->HelpContext());
  if (!checkDefaults || hint_.empty()) SetHint(a->Hint());
  if (!checkDefaults || imageIndex_ == -1) SetImageIndex(a->ImageIndex());
  if (!checkDefaults || shortCut_ == 0) SetShortCut(a->ShortCut());
  if (!checkDefaults || visible_) SetVisible(a->Visible());
}

void TMenuItem::MenuChanged(bool rebuild) {
  // Nobody hears of the changes while the item or its form goes.
  if (HasState(csDestroying) || (Owner() && Owner()->HasState(csDestroying))) return;
  TMenu* menu = GetParentMenu();
  if (!menu || menu->HasState(csDestroying)) return;
  // A root item reports null as source, so listeners see null for changes to the top-level list.
  menu->Changed(parent_ ? this : nullptr, rebuild);
}

// Top-level items name the menu as parent component; deeper ones name their item.
TComponent* TMenuItem::GetParentComponent() const {
  if (parent_ && parent_->menu_) return parent_->menu_;
  return parent_;
}

// A TMenu parent puts the item under its root item; other parents are ignored.
void TMenuItem::SetParentComponent(TComponent* parent) {
  if (auto* menu = dynamic_cast<TMenu*>(parent))
    menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(parent))
    item->Add(this);
}

// Only children owned by root are reported; proc may change the list, so a copy is walked.
void TMenuItem::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TMenuItem* item : std::vector<TMenuItem*>(items_))
    if (item->Owner() == root) proc(item);
}

void TMenuItem::SetChildOrder(TComponent* child, int order) {
  // Reorders direct children only.
  if (auto* item = dynamic_cast<TMenuItem*>(child); item && item->parent_ == this) item->SetMenuIndex(order);
}

// ---- TMenu ----

const rt::ClassInfo& TMenu::StaticClassInfo() {
  using T = TMenu;
  static const rt::ClassInfo& info =
      rt::ClassBuilder<T>("TMenu", &TComponent::StaticClassInfo())
          .property("AutoHotkeys", &T::AutoHotkeys, &T::SetAutoHotkeys).defaultValue(0)
          .property("AutoLineReduction", &T::AutoLineReduction, &T::SetAutoLineReduction).defaultValue(0)
          .property("OwnerDraw", &T::OwnerDraw, &T::SetOwnerDraw).defaultValue(false)
          .event("OnChange", MenuChangeEventType(), &T::OnChange)
          .build();
  return info;
}

// The root item is ownerless; menu_ marks it as the point where GetParentMenu stops.
TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) { items_->menu_ = this; }

void TMenuItem::WithdrawParts() {
  // A copy, since Withdraw may change items_.
  const std::vector<TMenuItem*> children = items_;
  for (TMenuItem* child : children) child->Withdraw();
}

// Views are dropped first so none runs during teardown; clearing menu_ means the root's
// destruction finds no menu to notify.
TMenu::~TMenu() {
  views_.clear();
  items_->menu_ = nullptr;
  items_->Free();
  if (handle_) ReleaseHandle(handle_);
}

HWND TMenu::Handle() { return items_->Handle(); }

// False when no item has the command; otherwise true, even when Click ignores a disabled item.
bool TMenu::DispatchCommand(uint16_t command) {
  TMenuItem* item = FindItem(command, fkCommand);
  if (!item) return false;
  item->Click();
  return true;
}

bool TMenu::DispatchPopup(HWND handle) {
  TMenuItem* item = FindItem(int32_t(handle), fkHandle);
  if (!item) return false;
  auto alive = item->LivenessToken();
  // Child actions are updated before the click, and the click is skipped if that freed the item.
  item->InitiateActions();
  if (!alive.expired()) item->Click();
  return true;
}

// Depth-first preorder from the root's children, pushed reversed so the first child pops first;
// the root is not tested. Zero values never match. Example: [A(A1), B] is visited A, A1, B.
TMenuItem* TMenu::FindItem(int32_t value, TFindItemKind kind) const {
  std::vector<TMenuItem*> stack(items_->items_.rbegin(), items_->items_.rend());
  while (!stack.empty()) {
    TMenuItem* item = stack.back();
    stack.pop_back();
    bool match = false;
    switch (kind) {
      case fkCommand: match = item->command_ != 0 && value == item->command_; break;
      case fkHandle: match = item->handle_ != 0 && HWND(value) == item->handle_; break;
      case fkShortCut: match = item->shortCut_ != 0 && item->shortCut_ == value; break;
    }
    if (match) return item;
    stack.insert(stack.end(), item->items_.rbegin(), item->items_.rend());
  }
  return nullptr;
}

int32_t TMenu::GetHelpContext(int32_t value, bool byCommand) const {
  TMenuItem* item = FindItem(value, byCommand ? fkCommand : fkHandle);
  // 0 when no item matches.
  return item ? item->HelpContext() : 0;
}

// Ids rise from nextView_ and are not reused, so RemoveView removes only that view.
int TMenu::AddView(TView view) {
  views_.emplace_back(nextView_, std::move(view));
  return nextView_++;
}

void TMenu::RemoveView(int id) {
  views_.erase(std::remove_if(views_.begin(), views_.end(), [id](const auto& v) { return v.first == id; }),
               views_.end());
}

// OnChange runs first, then the views, from a copy. A view removed by an earlier one is skipped,
// and the loop stops if the menu is freed.
void TMenu::Changed(TMenuItem* source, bool rebuild) {
  if (HasState(csDestroying) || (Owner() && Owner()->HasState(csDestroying))) return;
  auto alive = LivenessToken();
  if (OnChange) OnChange(this, source, rebuild);
  if (alive.expired()) return;
  auto views = views_;
  for (auto& [id, view] : views) {
    bool still = std::any_of(views_.begin(), views_.end(), [id = id](const auto& v) { return v.first == id; });
    if (still) view(source, rebuild);
    if (alive.expired()) return;
  }
}

void TMenu::GetChildren(const TGetChildProc& proc, TComponent* root) { items_->GetChildren(proc, root); }

void TMenu::SetChildOrder(TComponent* child, int order) { items_->SetChildOrder(child, order); }

// ---- TMainMenu ----

const rt::ClassInfo& TMainMenu::StaticClassInfo() {
  static const rt::ClassInfo& info =
      rt::ClassBuilder<TMainMenu>("TMainMenu", &TMenu::StaticClassInfo())
          .property("AutoMerge", &TMainMenu::AutoMerge, &TMainMenu::SetAutoMerge).defaultValue(false)
          .create([](rt::TPersistent* owner) -> rt::TPersistent* { return new TMainMenu(static_cast<TComponent*>(owner)); })
          .build();
  return info;
}

TMainMenu::TMainMenu(TComponent* owner) : TMenu(owner) {}

TMainMenu::~TMainMenu() {
  // Drops the free notifications registered in Merge.
  for (TMainMenu* m : merged_) m->RemoveFreeNotification(this);
}

void TMainMenu::Merge(TMainMenu* menu) {
  // Null, this menu and repeats are ignored; the free notification lets Notification drop a merged
  // menu once it goes.
  if (!menu || menu == this || std::find(merged_.begin(), merged_.end(), menu) != merged_.end()) return;
  merged_.push_back(menu);
  menu->FreeNotification(this);
  Changed(nullptr, true);
}

void TMainMenu::Unmerge(TMainMenu* menu) {
  auto it = std::find(merged_.begin(), merged_.end(), menu);
  if (it == merged_.end()) return;
  merged_.erase(it);
  menu->RemoveFreeNotification(this);
  Changed(nullptr, true);
}

// Starts with this menu's top items, then adds each merged menu's items in merge order. Each one
// removes bar items of its group that came from elsewhere and goes before the first item with a
// higher group. Example: own [File 0, Edit 1, Help 9], merged [Edit2 1, Tools 1], gives [File,
// Edit2, Tools, Help].
std::vector<TMenuItem*> TMainMenu::BarItems() const {
  std::vector<TMenuItem*> bar;
  for (int i = 0; i < Items()->Count(); ++i) bar.push_back(Items()->Items(i));
  for (TMainMenu* other : merged_) {
    const TMenuItem* top = other->Items();
    for (int i = 0; i < top->Count(); ++i) {
      TMenuItem* item = top->Items(i);
      // The merged item replaces the items of its group that came before it from elsewhere.
      bar.erase(std::remove_if(bar.begin(), bar.end(),
                               [&](TMenuItem* b) {
                                 return b->GroupIndex() == item->GroupIndex() && b->Parent() != top;
                               }),
                bar.end());
      auto at = std::find_if(bar.begin(), bar.end(), [&](TMenuItem* b) { return b->GroupIndex() > item->GroupIndex(); });
      bar.insert(at, item);
    }
  }
  return bar;
}

void TMainMenu::Notification(TComponent* component, TOperation operation) {
  TMenu::Notification(component, operation);
  // Only the removal of a merged menu changes the bar.
  if (operation != opRemove) return;
  auto it = std::find(merged_.begin(), merged_.end(), component);
  if (it == merged_.end()) return;
  merged_.erase(it);
  Changed(nullptr, true);
}

// ---- TPopupMenu ----

const rt::ClassInfo& TPopupMenu::StaticClassInfo() {
  using T = TPopupMenu;
  static const rt::ClassInfo& info =
      rt::ClassBuilder<T>("TPopupMenu", &TMenu::StaticClassInfo())
          .property("Alignment", &T::Alignment, &T::SetAlignment).defaultValue(paLeft)
          .property("AutoPopup", &T::AutoPopup, &T::SetAutoPopup).defaultValue(true)
          .property("HelpContext", &T::HelpContext, &T::SetHelpContext).defaultValue(0)
          .property("TrackButton", &T::TrackButton, &T::SetTrackButton).defaultValue(tbRightButton)
          .event("OnPopup", NotifyEventType(), &T::OnPopup)
          .create([](rt::TPersistent* owner) -> rt::TPersistent* { return new TPopupMenu(static_cast<TComponent*>(owner)); })
          .build();
  return info;
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}

// Stores the point, runs OnPopup, updates actions, then shows the menu; each step is skipped if
// the one before freed the menu.
void TPopupMenu::Popup(int32_t x, int32_t y) {
  popupPoint_ = {x, y};
  auto alive = LivenessToken();
  if (OnPopup) OnPopup(this);
  if (alive.expired()) return;
  Items()->InitiateActions();
  if (alive.expired()) return;
  if (IPopupMenuService* service = PopupMenuService()) {
    // The menu's own loop stands on the menu (and its caller on more): what its handlers free waits.
    TDispatchScope scope;
    service->Popup(*this, x, y);
  }
}

// The free notification moves to the new component so Notification can clear the pointer.
void TPopupMenu::SetPopupComponent(TComponent* c) {
  if (c == popupComponent_) return;
  if (popupComponent_) popupComponent_->RemoveFreeNotification(this);
  popupComponent_ = c;
  if (c) c->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
  TMenu::Notification(component, operation);
  // Forgets the popup component once it is freed.
  if (operation == opRemove && component == popupComponent_) popupComponent_ = nullptr;
}

}  // namespace fw
