/*
 * A tree of text nodes and the view that shows them. Each TTreeNode keeps its children in a
 * vector, its parent and its index in that vector. TTreeNodes owns a hidden, always-expanded root,
 * the node count, an id map and a cursor cache for Item. TCustomTreeView keeps the selection, drop
 * target, edit state and a lazily rebuilt list of visible rows, and tells its peer through
 * PeerChanged. Nodes move only through Link and Unlink, which keep every index_ equal to the
 * node's slot. Deleted nodes expire their liveness token at once but are freed later, so code that
 * runs handlers checks its tokens after each call.
 */
#include "platform/fw/tree_view.h"

#include "platform/fw/warm_sort.h"

#include <algorithm>
#include <cstring>

#include "platform/fw/dispatch.h"
#include "platform/fw/errors.h"
#include "platform/fw/font.h"
#include "platform/fw/keys.h"
#include "platform/fw/reader.h"
#include "platform/fw/writer.h"
#include "platform/rt/utf8.h"

namespace fw {

namespace {

// Builds one parameter of an event signature; `var` marks a parameter the handler receives by
// reference and may change.
rt::MethodParam param(const char* name, const char* type, bool var = false) { return rt::MethodParam{name, type, var}; }

// Shared by every event that only passes Sender and Node (expanded, collapsed, change, deletion,
// image index queries).
const rt::MethodType& NodeEventType() {
  static const rt::MethodType type{"TTVExpandedEvent", {param("Sender", "TObject"), param("Node", "TTreeNode")}};
  return type;
}
const rt::MethodType& ChangingEventType() {
  static const rt::MethodType type{"TTVChangingEvent", {param("Sender", "TObject"), param("Node", "TTreeNode"),
                                                        param("AllowChange", "Boolean", true)}};
  return type;
}
const rt::MethodType& CollapsingEventType() {
  static const rt::MethodType type{"TTVCollapsingEvent", {param("Sender", "TObject"), param("Node", "TTreeNode"),
                                                          param("AllowCollapse", "Boolean", true)}};
  return type;
}
const rt::MethodType& ExpandingEventType() {
  static const rt::MethodType type{"TTVExpandingEvent", {param("Sender", "TObject"), param("Node", "TTreeNode"),
                                                         param("AllowExpansion", "Boolean", true)}};
  return type;
}
const rt::MethodType& EditingEventType() {
  static const rt::MethodType type{"TTVEditingEvent", {param("Sender", "TObject"), param("Node", "TTreeNode"),
                                                       param("AllowEdit", "Boolean", true)}};
  return type;
}
const rt::MethodType& EditedEventType() {
  static const rt::MethodType type{
      "TTVEditedEvent", {param("Sender", "TObject"), param("Node", "TTreeNode"), param("S", "String", true)}};
  return type;
}
const rt::MethodType& CompareEventType() {
  static const rt::MethodType type{"TTVCompareEvent",
                                   {param("Sender", "TObject"), param("Node1", "TTreeNode"), param("Node2", "TTreeNode"),
                                    param("Data", "Integer"), param("Compare", "Integer", true)}};
  return type;
}
const rt::MethodType& CustomDrawEventType() {
  static const rt::MethodType type{
      "TTVCustomDrawEvent", {param("Sender", "TObject"), param("ARect", "TRect"), param("DefaultDraw", "Boolean", true)}};
  return type;
}
const rt::MethodType& CustomDrawItemEventType() {
  static const rt::MethodType type{"TTVCustomDrawItemEvent",
                                   {param("Sender", "TObject"), param("Node", "TTreeNode"),
                                    param("State", "TCustomDrawState"), param("DefaultDraw", "Boolean", true)}};
  return type;
}
const rt::MethodType& AdvancedCustomDrawEventType() {
  static const rt::MethodType type{"TTVAdvancedCustomDrawEvent",
                                   {param("Sender", "TObject"), param("ARect", "TRect"),
                                    param("Stage", "TCustomDrawStage"), param("DefaultDraw", "Boolean", true)}};
  return type;
}
const rt::MethodType& AdvancedCustomDrawItemEventType() {
  static const rt::MethodType type{
      "TTVAdvancedCustomDrawItemEvent",
      {param("Sender", "TObject"), param("Node", "TTreeNode"), param("State", "TCustomDrawState"),
       param("Stage", "TCustomDrawStage"), param("PaintImages", "Boolean", true), param("DefaultDraw", "Boolean", true)}};
  return type;
}

// Texts in order, ignoring ASCII case (bytes otherwise).
int32_t CompareText(std::string_view a, std::string_view b) {
  // Worked: "abc" against "ABD" lowers both, meets 'c' < 'd' and gives -1; "ab" against "abc"
  // matches through the shorter text and gives -1 by length. Bytes outside 'A'..'Z' compare by raw
  // unsigned value.
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// Four raw bytes in the machine's byte order; readInt reads them back the same way.
void writeInt(TStream& s, int32_t v) { s.WriteBuffer(&v, 4); }
int32_t readInt(TStream& s) {
  int32_t v = 0;
  s.ReadBuffer(&v, 4);
  return v;
}

}  // namespace

// ---- TTreeNode ----

const rt::ClassInfo& TTreeNode::StaticClassInfo() {
  static const rt::ClassInfo& info = rt::ClassBuilder<TTreeNode>("TTreeNode", &TPersistent::StaticClassInfo()).build();
  return info;
}

TTreeNode::TTreeNode(TTreeNodes* owner) : owner_(owner) {}

namespace {
// Hook installed by SetTreeNodeBridgeRelease and called from the node destructor with the node's
// bridge link; while it is null, nothing is called.
void (*nodeBridgeRelease)(void* link) = nullptr;
}  // namespace

void SetTreeNodeBridgeRelease(void (*release)(void* link)) { nodeBridgeRelease = release; }

// Children go first, each freeing its own subtree. Resetting alive_ expires every token handed
// out. The link is cleared before the hook runs, so the hook never meets a node that still holds
// it.
TTreeNode::~TTreeNode() {
  for (TTreeNode* child : children_) delete child;
  if (itemId_) ReleaseHandle(HWND(itemId_));
  alive_.reset();
  if (void* link = bridgeLink_) {
    bridgeLink_ = nullptr;
    if (nodeBridgeRelease) nodeBridgeRelease(link);
  }
}

// The block is made on the first request. A node marked deleted answers an empty weak_ptr, which
// callers see as already expired.
std::weak_ptr<const void> TTreeNode::LivenessToken() const {
  if (deleted_) return {};
  if (!alive_) alive_ = std::make_shared<int>(0);
  return alive_;
}

TCustomTreeView* TTreeNode::TreeView() const { return owner_ ? owner_->Owner() : nullptr; }

// Top-level nodes keep the hidden root in parent_ but answer null here, so the root never shows up
// as anybody's parent.
TTreeNode* TTreeNode::Parent() const {
  return parent_ && owner_ && parent_ != owner_->Root() ? parent_ : nullptr;
}

// Counts the ancestors below the root: a top-level node is level 0, and its child is level 1.
int32_t TTreeNode::Level() const {
  int32_t level = 0;
  for (TTreeNode* p = Parent(); p; p = p->Parent()) ++level;
  return level;
}

// Counts every node before this one in depth-first order, expanded or not, so the cost grows with
// the node's position.
int32_t TTreeNode::AbsoluteIndex() const {
  int32_t index = 0;
  for (const TTreeNode* n = GetPrev(); n; n = n->GetPrev()) ++index;
  return index;
}

TTreeNode* TTreeNode::Item(int32_t index) const {
  if (index < 0 || index >= Count()) raise<EListError>(msg::ListIndexError, {std::to_string(index)});
  return children_[size_t(index)];
}

// Reads the neighbour straight from the parent's vector at index_ + 1. This depends on Renumber
// having kept index_ current.
TTreeNode* TTreeNode::GetNextSibling() const {
  if (!parent_ || index_ + 1 >= parent_->Count()) return nullptr;
  return parent_->children_[size_t(index_ + 1)];
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  if (!parent_ || index_ <= 0) return nullptr;
  return parent_->children_[size_t(index_ - 1)];
}

// Pre-order successor: the first child, otherwise the next sibling of this node or of the nearest
// ancestor that has one. Example: A holds A1 and A2; after A2 the climb reaches A and returns A's
// sibling B. The loop ends at the root, whose parent_ is null.
TTreeNode* TTreeNode::GetNext() const {
  if (!children_.empty()) return children_.front();
  for (const TTreeNode* n = this; n && n->parent_; n = n->parent_) {
    if (TTreeNode* s = n->GetNextSibling()) return s;
  }
  return nullptr;
}

// Pre-order predecessor: the deepest last descendant of the previous sibling, otherwise the
// parent. For the first top-level node that is null, because Parent hides the root.
TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* prev = GetPrevSibling();
  if (!prev) return Parent();
  while (!prev->children_.empty()) prev = prev->children_.back();
  return prev;
}

// Same walk as GetNext, but it enters children only of expanded nodes. A node hidden under a
// collapsed ancestor answers null.
TTreeNode* TTreeNode::GetNextVisible() const {
  if (!IsVisible()) return nullptr;
  if (expanded_ && !children_.empty()) return children_.front();
  for (const TTreeNode* n = this; n && n->parent_; n = n->parent_) {
    if (TTreeNode* s = n->GetNextSibling()) return s;
  }
  return nullptr;
}

// Goes down through expanded last children only, so it lands on the row drawn directly above this
// one.
TTreeNode* TTreeNode::GetPrevVisible() const {
  if (!IsVisible()) return nullptr;
  TTreeNode* prev = GetPrevSibling();
  if (!prev) return Parent();
  while (prev->expanded_ && !prev->children_.empty()) prev = prev->children_.back();
  return prev;
}

// Answers only for a direct child of this node; any other value gives null.
TTreeNode* TTreeNode::GetNextChild(const TTreeNode* value) const {
  return value && value->parent_ == this ? value->GetNextSibling() : nullptr;
}

TTreeNode* TTreeNode::GetPrevChild(const TTreeNode* value) const {
  return value && value->parent_ == this ? value->GetPrevSibling() : nullptr;
}

// Walks the proper ancestors only, so a node is never its own parent here.
bool TTreeNode::HasAsParent(const TTreeNode* value) const {
  if (!value) return false;
  for (TTreeNode* p = Parent(); p; p = p->Parent())
    if (p == value) return true;
  return false;
}

int32_t TTreeNode::IndexOf(const TTreeNode* value) const {
  return value && value->parent_ == this ? value->index_ : -1;
}

// True for a linked node whose ancestors below the root are all expanded. Unlinked nodes (deleted,
// or in the middle of a move) are never visible.
bool TTreeNode::IsVisible() const {
  if (!parent_) return false;
  for (TTreeNode* p = Parent(); p; p = p->Parent())
    if (!p->expanded_) return false;
  return true;
}

// Under text sorting a rename can move the node. The place is counted with the node skipped, so it
// is an index into the vector after Unlink. Example: siblings "a","c","e" with "c" renamed to "f"
// give place 2, and the node moves to the end; renamed to "b", place stays 1 and nothing moves.
void TTreeNode::SetText(const std::string& text) {
  if (text_ == text) return;
  text_ = text;
  TCustomTreeView* view = TreeView();
  if (!view) return;
  if (view->SortType() == stText || view->SortType() == stBoth) {
    TTreeNode* p = parent_;
    if (p) {
      const int32_t place = view->SortedPlace(p, text_, this);
      if (place != index_) {
        owner_->Unlink(this);
        owner_->Link(this, p, std::min(place, p->Count()));
        view->TreeChanged();
        return;
      }
    }
  }
  view->NodeChanged();
}

// Image indexes affect drawing only, so the view gets a state change rather than a content
// rebuild.
void TTreeNode::SetImageIndex(int32_t v) {
  imageIndex_ = v;
  if (TreeView()) TreeView()->NodeChanged();
}

void TTreeNode::SetSelectedIndex(int32_t v) {
  selectedIndex_ = v;
  if (TreeView()) TreeView()->NodeChanged();
}

void TTreeNode::SetStateIndex(int32_t v) {
  stateIndex_ = v;
  if (TreeView()) TreeView()->NodeChanged();
}

void TTreeNode::SetOverlayIndex(int32_t v) {
  overlayIndex_ = v;
  if (TreeView()) TreeView()->NodeChanged();
}

// Goes through Expand and Collapse so OnExpanding and OnCollapsing can veto the change.
void TTreeNode::SetExpanded(bool value) {
  if (value) Expand(false);
  else Collapse(false);
}

void TTreeNode::SetCut(bool value) {
  cut_ = value;
  if (TreeView()) TreeView()->NodeChanged();
}

// The drop target is held by the view, so a node knows whether it is the target only through the
// view.
bool TTreeNode::DropTarget() const { return TreeView() && TreeView()->DropTarget() == this; }

// Clearing affects the view only when this node is the current target; another node's target state
// stays.
void TTreeNode::SetDropTarget(bool value) {
  TCustomTreeView* view = TreeView();
  if (!view) return;
  if (value) view->SetDropTarget(this);
  else if (view->DropTarget() == this) view->SetDropTarget(nullptr);
}

void TTreeNode::SetFocused(bool value) {
  focused_ = value;
  if (TreeView()) TreeView()->NodeChanged();
}

// Selection is held by the view; a node outside any view is never selected.
bool TTreeNode::Selected() const { return TreeView() && TreeView()->Selected() == this; }

void TTreeNode::SetSelected(bool value) {
  TCustomTreeView* view = TreeView();
  if (!view) return;
  if (value) view->SetSelected(this);
  else if (view->Selected() == this) view->SetSelected(nullptr);
}

void TTreeNode::SetHasChildren(bool value) {
  hasChildren_ = value;
  if (TreeView()) TreeView()->NodeChanged();
}

// Allocated on first request and entered into the owner's ids_ map so GetNode can turn the id back
// into the node. ForgetNode removes the entry, and the destructor releases the handle.
int32_t TTreeNode::ItemId() const {
  if (!itemId_) {
    itemId_ = int32_t(AllocateHandle(const_cast<TTreeNode*>(this)));
    if (owner_) owner_->ids_[itemId_] = const_cast<TTreeNode*>(this);
  }
  return itemId_;
}

HWND TTreeNode::Handle() const { return owner_ ? owner_->Handle() : 0; }

// CanExpand runs OnExpanding, which may delete this node or the whole view, so the token is
// checked before the flag is set. A node whose deletion is running is not expanded. Recursion
// happens even when this node was already open or was vetoed, and walks by index because handlers
// may change the vector.
void TTreeNode::Expand(bool recurse) {
  TCustomTreeView* view = TreeView();
  auto alive = LivenessToken();
  if (!expanded_ && HasChildren() && view && view->CanExpand(this)) {
    if (alive.expired() || deleting_) return;
    expanded_ = true;
    view->TreeChanged();
    if (view->OnExpanded) view->OnExpanded(view, this);
    if (alive.expired()) return;
  }
  if (!recurse) return;
  for (size_t i = 0; i < children_.size(); ++i) {
    children_[i]->Expand(true);
    if (alive.expired()) return;
  }
}

// Mirrors Expand. A selection under the collapsed node is moved onto it directly through
// selected_, so OnChanging and OnChange do not fire for that move.
void TTreeNode::Collapse(bool recurse) {
  TCustomTreeView* view = TreeView();
  auto alive = LivenessToken();
  if (expanded_ && view && view->CanCollapse(this)) {
    if (alive.expired() || deleting_) return;
    expanded_ = false;
    // A selection inside the collapsed part moves to the node.
    if (view->Selected() && view->Selected()->HasAsParent(this)) view->selected_ = this;
    view->TreeChanged();
    if (view->OnCollapsed) view->OnCollapsed(view, this);
    if (alive.expired()) return;
  }
  if (!recurse) return;
  for (size_t i = 0; i < children_.size(); ++i) {
    children_[i]->Collapse(true);
    if (alive.expired()) return;
  }
}

void TTreeNode::Delete() {
  if (owner_) owner_->Delete(this);
}

// Always deletes the last child. If a deletion does not shrink the vector (a child whose own
// deletion is already running returns at once), the loop stops instead of spinning. A single
// TreeChanged follows.
void TTreeNode::DeleteChildren() {
  if (!owner_) return;
  while (!children_.empty()) {
    const size_t before = children_.size();
    owner_->DeleteNode(children_.back());
    if (children_.size() >= before) break;
  }
  if (TreeView()) TreeView()->TreeChanged();
}

// Where a node goes when attached in `mode` beside or under `relative` (none: the top level).
void TTreeNode::AttachPoint(TTreeNode* root, TTreeNode* relative, TNodeAttachMode mode, TTreeNode*& parent,
                            int32_t& index) {
  switch (mode) {
    case naAdd:
      parent = relative ? relative->parent_ : root;
      index = parent->Count();
      break;
    case naAddFirst:
      parent = relative ? relative->parent_ : root;
      index = 0;
      break;
    case naAddChild:
      parent = relative ? relative : root;
      index = parent->Count();
      break;
    case naAddChildFirst:
      parent = relative ? relative : root;
      index = 0;
      break;
    default:
      parent = relative ? relative->parent_ : root;
      index = relative ? relative->index_ : parent->Count();
      break;
  }
}

// A node with no parent (the root, or one being deleted) is left alone. Moves into the node's own
// subtree or into another tree raise.
void TTreeNode::MoveTo(TTreeNode* destination, TNodeAttachMode mode) {
  if (!owner_ || !parent_) return;
  if (destination == this || (destination && destination->HasAsParent(this)))
    raise<EInvalidOperation>("Cannot move a node into itself or its descendants");
  if (destination && destination->owner_ != owner_) raise<EInvalidOperation>("Cannot move a node to another tree");
  TTreeNode* parent;
  int32_t index;
  AttachPoint(owner_->Root(), destination, mode, parent, index);
  // A node put under one whose deletion runs would go unseen by it and stay behind.
  if (!parent || (parent->deleting_ && parent != parent_)) raise<EInvalidOperation>("Node is being deleted");
  // The position counts without the node itself when it stays under the same parent.
  if (parent == parent_ && index > index_) --index;
  owner_->Unlink(this);
  owner_->Link(this, parent, std::clamp(index, 0, parent->Count()));
  if (TCustomTreeView* view = TreeView()) view->TreeChanged();
}

// The node's children are sorted even when the view's SortType is stNone.
bool TTreeNode::AlphaSort(bool recurse) {
  TCustomTreeView* view = TreeView();
  if (!view) return false;
  view->SortChildren(this, recurse);
  view->TreeChanged();
  return true;
}

// The top is counted in rows from TopRow: row 5 with TopRow 2 starts 3 item heights down. The
// text-only box starts at TextLeft and is the text's width plus a margin on each side. A node that
// is not shown gets an empty rect.
TRect TTreeNode::DisplayRect(bool textOnly) const {
  TCustomTreeView* view = TreeView();
  if (!view) return {};
  const int32_t row = view->RowOf(this);
  if (row < 0) return {};
  const int32_t top = (row - view->TopRow()) * TCustomTreeView::ItemHeight;
  if (!textOnly) return {0, top, view->ClientWidth(), top + TCustomTreeView::ItemHeight};
  const int32_t left = view->TextLeft(this);
  return {left, top, left + view->TextWidth(text_) + 2 * TCustomTreeView::TextMargin,
          top + TCustomTreeView::ItemHeight};
}

bool TTreeNode::EditText() {
  TCustomTreeView* view = TreeView();
  return view && view->StartEdit(this);
}

void TTreeNode::EndEdit(bool cancel) {
  TCustomTreeView* view = TreeView();
  if (view && view->EditingNode() == this) view->FinishEdit(cancel);
}

// The chain is built from the inner ancestor outward and expanded from the outermost in, so each
// Expand runs on a node whose own row is already shown. Then the view scrolls. Example: PageRows
// 10, TopRow 0 and row 14 give SetTopRow(5), which shows rows 5 to 14.
void TTreeNode::MakeVisible() {
  TCustomTreeView* view = TreeView();
  if (!view) return;
  auto alive = LivenessToken();
  std::vector<TTreeNode*> chain;
  for (TTreeNode* p = Parent(); p; p = p->Parent()) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    (*it)->Expand(false);
    if (alive.expired()) return;
  }
  const int32_t row = view->RowOf(this);
  if (row < 0) return;
  if (row < view->TopRow()) view->SetTopRow(row);
  else if (row >= view->TopRow() + view->PageRows()) view->SetTopRow(row - view->PageRows() + 1);
}

// Copies the node's own fields and Data pointer but not its children, its expanded state or its
// place. The drop target is set when the source is one and is never cleared here.
void TTreeNode::Assign(const TPersistent* source) {
  auto* node = dynamic_cast<const TTreeNode*>(source);
  if (!node) {
    TPersistent::Assign(source);
    return;
  }
  text_ = node->text_;
  data_ = node->data_;
  imageIndex_ = node->imageIndex_;
  selectedIndex_ = node->selectedIndex_;
  stateIndex_ = node->stateIndex_;
  overlayIndex_ = node->overlayIndex_;
  focused_ = node->focused_;
  cut_ = node->cut_;
  hasChildren_ = node->hasChildren_;
  if (TCustomTreeView* view = TreeView()) {
    if (node->DropTarget()) view->SetDropTarget(this);
    view->NodeChanged();
  }
}

// ---- TTreeNodes ----

const rt::ClassInfo& TTreeNodes::StaticClassInfo() {
  static const rt::ClassInfo& info =
      rt::ClassBuilder<TTreeNodes>("TTreeNodes", &TPersistent::StaticClassInfo()).build();
  return info;
}

// The root stays expanded so that row building and IsVisible treat the top level as shown. The
// root is owned here; every other node is made with new and freed by its parent's destructor or by
// the deferred release after DeleteNode.
TTreeNodes::TTreeNodes(TCustomTreeView* owner) : owner_(owner), root_(std::make_unique<TTreeNode>(this)) {
  root_->expanded_ = true;
}

TTreeNodes::~TTreeNodes() = default;

TPersistent* TTreeNodes::GetOwner() const { return owner_; }

HWND TTreeNodes::Handle() const { return owner_ ? owner_->Handle() : 0; }

TTreeNode* TTreeNodes::GetFirstNode() const { return root_->GetFirstChild(); }

// Indexes count all nodes depth-first. Example: after Item(5), Item(7) walks two steps on from the
// cached node, while Item(3) starts again from the first node. Link and Unlink drop the cache
// because positions shift.
TTreeNode* TTreeNodes::Item(int32_t index) const {
  if (index < 0 || index >= count_) raise<EListError>(msg::ListIndexError, {std::to_string(index)});
  // Walks on from the node asked for last when that is on the way (loops over every index).
  TTreeNode* node;
  int32_t at;
  if (cacheNode_ && cacheIndex_ >= 0 && cacheIndex_ <= index) {
    node = cacheNode_;
    at = cacheIndex_;
  } else {
    node = GetFirstNode();
    at = 0;
  }
  while (node && at < index) {
    node = node->GetNext();
    ++at;
  }
  cacheNode_ = node;
  cacheIndex_ = at;
  return node;
}

TTreeNode* TTreeNodes::GetNode(int32_t itemId) const {
  auto it = ids_.find(itemId);
  return it == ids_.end() ? nullptr : it->second;
}

// Rewrites index_ from `from` to the end of the vector. Callers pass the first slot whose position
// changed.
void TTreeNodes::Renumber(TTreeNode* parent, int32_t from) {
  for (size_t i = size_t(std::max(from, 0)); i < parent->children_.size(); ++i) parent->children_[i]->index_ = int32_t(i);
}

// The caller keeps index within 0..Count. count_ is not touched here, so moves reuse this function
// without recounting.
void TTreeNodes::Link(TTreeNode* node, TTreeNode* parent, int32_t index) {
  node->parent_ = parent;
  parent->children_.insert(parent->children_.begin() + index, node);
  Renumber(parent, index);
  cacheNode_ = nullptr;
}

// A null parent_ is how the rest of the code recognises a node that is out of the tree. The old
// index_ is left as it was.
void TTreeNodes::Unlink(TTreeNode* node) {
  TTreeNode* parent = node->parent_;
  if (!parent) return;
  parent->children_.erase(parent->children_.begin() + node->index_);
  Renumber(parent, node->index_);
  node->parent_ = nullptr;
  cacheNode_ = nullptr;
}

// Creates, links and counts a node without notifying anyone; callers send Changed themselves or
// batch inside BeginUpdate.
TTreeNode* TTreeNodes::InsertAt(TTreeNode* parent, int32_t index, const std::string& s, void* data) {
  auto* node = new TTreeNode(this);
  node->text_ = s;
  node->data_ = data;
  Link(node, parent, index);
  ++count_;
  return node;
}

// Under text sorting the mode's index is discarded. SortedPlace puts the node after every sibling
// that compares lower or equal, so equal texts keep their order of arrival. Example: siblings
// "a","b","b","c" plus "b" gives index 3.
TTreeNode* TTreeNodes::AddNode(TTreeNode* relative, const std::string& s, void* data, TNodeAttachMode mode) {
  if (relative && relative->owner_ != this) raise<EInvalidOperation>("Node belongs to another tree");
  if (relative && !relative->parent_) raise<EInvalidOperation>("Node is being deleted");
  TTreeNode* parent;
  int32_t index;
  TTreeNode::AttachPoint(root_.get(), relative, mode, parent, index);
  if (parent->deleting_) raise<EInvalidOperation>("Node is being deleted");
  if (owner_ && (owner_->SortType() == stText || owner_->SortType() == stBoth))
    index = owner_->SortedPlace(parent, s, nullptr);
  TTreeNode* node = InsertAt(parent, index, s, data);
  Changed();
  return node;
}

void TTreeNodes::Changed() {
  if (owner_) owner_->TreeChanged();
}

// Drops every reference the collection and view hold to the node: its id entry, the Item cache,
// and the view's selection, drop target and editing pointers.
void TTreeNodes::ForgetNode(TTreeNode* node) {
  if (node->itemId_) ids_.erase(node->itemId_);
  if (cacheNode_ == node) cacheNode_ = nullptr;
  if (owner_) owner_->NodeRemoving(node);
}

// deleting_ is set before OnDeletion, so re-entrant calls for the same node return at once, and
// AddNode and MoveTo refuse it as a parent. The handler may delete other nodes or the whole view.
void TTreeNodes::DeleteNode(TTreeNode* node) {
  if (!node || node->deleting_ || !node->parent_) return;
  node->deleting_ = true;
  auto alive = node->LivenessToken();
  if (owner_ && owner_->OnDeletion) owner_->OnDeletion(owner_, node);
  if (alive.expired()) return;
  // A child whose deletion is already running (its handler deleted this node) is left to that
  // deletion; every other child goes with this node, or it would stay counted under a freed parent.
  for (;;) {
    TTreeNode* next = nullptr;
    for (auto it = node->children_.rbegin(); it != node->children_.rend() && !next; ++it)
      if (!(*it)->deleting_) next = *it;
    if (!next) break;
    DeleteNode(next);
  }
  // A nested deletion may already have unlinked this node; in that case its bookkeeping was done
  // there.
  if (!node->parent_) return;
  ForgetNode(node);
  Unlink(node);
  --count_;
  // Out of the tree and dead to everybody at once. The memory may still be on a row being painted
  // or under a running handler: it goes when neither is any more.
  node->deleted_ = true;
  node->alive_.reset();
  if (owner_ && owner_->Painting()) {
    owner_->deferred_.push_back(node);
    return;
  }
  ReleaseWhenIdle([node] { delete node; });
}

// Nodes of another collection are ignored; the single Changed covers the whole subtree.
void TTreeNodes::Delete(TTreeNode* node) {
  if (!node || node->owner_ != this) return;
  DeleteNode(node);
  Changed();
}

// Same loop as DeleteChildren: it stops if a deletion leaves the count unchanged.
void TTreeNodes::Clear() {
  while (!root_->children_.empty()) {
    const size_t before = root_->children_.size();
    DeleteNode(root_->children_.back());
    if (root_->children_.size() >= before) break;
  }
  Changed();
}

// While the count is above zero, TreeChanged and NodeChanged skip the peer. The last EndUpdate
// sends one Changed; an EndUpdate without a matching BeginUpdate is ignored.
void TTreeNodes::BeginUpdate() { ++updateCount_; }

void TTreeNodes::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TTreeNodes::Assign(const TPersistent* source) {
  auto* other = dynamic_cast<const TTreeNodes*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  // Assigning to itself would Clear the source before copying it.
  if (other == this) return;
  BeginUpdate();
  Clear();
  // Copies the structure, texts, image indexes and HasChildren; Data stays null, and expansion and
  // selection start fresh.
  std::function<void(const TTreeNode*, TTreeNode*)> copy = [&](const TTreeNode* from, TTreeNode* to) {
    for (const TTreeNode* c : from->children_) {
      TTreeNode* n = InsertAt(to, to->Count(), c->text_, nullptr);
      n->imageIndex_ = c->imageIndex_;
      n->selectedIndex_ = c->selectedIndex_;
      n->stateIndex_ = c->stateIndex_;
      n->overlayIndex_ = c->overlayIndex_;
      n->hasChildren_ = c->hasChildren_;
      copy(c, n);
    }
  };
  copy(other->root_.get(), root_.get());
  EndUpdate();
}

// One line per node in depth-first order: Level tabs, the text, then CRLF. Example: A with child B
// gives "A\r\n\tB\r\n". An empty tree writes nothing.
void TTreeNodes::WriteText(TStream& stream) const {
  std::string out;
  for (TTreeNode* n = GetFirstNode(); n; n = n->GetNext()) {
    out.append(size_t(n->Level()), '\t');
    out += n->text_;
    out += "\r\n";
  }
  if (!out.empty()) stream.WriteBuffer(out.data(), int64_t(out.size()));
}

// The guard's destructor runs EndUpdate even when a bad level throws, so the update count returns
// to zero.
void TTreeNodes::ReadText(TStream& stream) {
  const std::string text = stream.ReadRest();
  BeginUpdate();
  struct TEnd {
    TTreeNodes* nodes;
    ~TEnd() { nodes->EndUpdate(); }
  } end{this};
  Clear();
  TTreeNode* prev = nullptr;
  int32_t prevLevel = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find_first_of("\r\n", pos);
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(pos, eol - pos);
    pos = eol;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    // A CR, an LF or a CRLF each end one line. The LF is taken only when no CR was taken or it
    // directly follows one, so "\r\n" is never read as two line breaks.
    if (pos < text.size() && text[pos] == '\n' && (pos == eol || text[pos - 1] == '\r')) ++pos;
    size_t lead = 0;
    while (lead < line.size() && (line[lead] == '\t' || line[lead] == ' ')) ++lead;
    const int32_t level = int32_t(lead);
    const std::string s = line.substr(lead);
    TTreeNode* root = root_.get();
    // The first line always goes to the top level, whatever its indentation.
    if (!prev) {
      prev = InsertAt(root, root->Count(), s, nullptr);
      prevLevel = 0;
      continue;
    }
    if (level == prevLevel) {
      prev = InsertAt(prev->parent_, prev->parent_->Count(), s, nullptr);
    } else if (level == prevLevel + 1) {
      prev = InsertAt(prev, prev->Count(), s, nullptr);
    } else if (level > prevLevel + 1) {
      throw ETreeViewError(format("Invalid level (%d) for item \"%s\"", {std::to_string(level), s}));
    } else {
      // Climbs from prev to the ancestor at the new level and adds after it. Example: "A", "\tB",
      // "\t\tC", then "D" at level 0 climbs from C to B to A and adds D under A's parent, the
      // root.
      TTreeNode* ancestor = prev;
      for (int32_t l = prevLevel; l > level; --l) ancestor = ancestor->parent_;
      prev = InsertAt(ancestor->parent_, ancestor->parent_->Count(), s, nullptr);
    }
    prevLevel = level;
  }
}

// Form streaming: "Data" holds the nodes in depth-first order, each as a record of its image
// indexes, a Data field (always 0: pointers mean nothing in a file), its child count and its
// text as a short string. Texts longer than 255 bytes go to "NodeData" instead, whose texts
// carry a 4-byte length. Both are read.
bool TTreeNodes::NeedsWide() const {
  for (TTreeNode* n = GetFirstNode(); n; n = n->GetNext())
    if (n->text_.size() > 255) return true;
  return false;
}

// Starts with the top-level count. Each record holds its own size, four indexes, a zero, its child
// count, the length and the bytes, and its children's records follow it. The size covers this
// record alone: "abc" in the short form gives 28 + 3 + 1 = 32.
void TTreeNodes::WriteData(TStream& stream, bool wide) const {
  writeInt(stream, root_->Count());
  std::function<void(const TTreeNode*)> write = [&](const TTreeNode* n) {
    const int32_t textBytes = int32_t(n->text_.size()) + (wide ? 4 : 1);
    writeInt(stream, 4 * 7 + textBytes);
    writeInt(stream, n->imageIndex_);
    writeInt(stream, n->selectedIndex_);
    writeInt(stream, n->stateIndex_);
    writeInt(stream, n->overlayIndex_);
    writeInt(stream, 0);
    writeInt(stream, n->Count());
    if (wide) {
      writeInt(stream, int32_t(n->text_.size()));
    } else {
      const uint8_t len = uint8_t(n->text_.size());
      stream.WriteBuffer(&len, 1);
    }
    stream.WriteBuffer(n->text_.data(), int64_t(n->text_.size()));
    for (const TTreeNode* c : n->children_) write(c);
  };
  for (const TTreeNode* n : root_->children_) write(n);
}

// The guard runs EndUpdate even when a read raises. Negative counts, overlong wide lengths and
// nesting past the depth limit raise EReadError, so the recursion stays bounded.
void TTreeNodes::ReadData(TStream& stream, bool wide) {
  BeginUpdate();
  struct TEnd {
    TTreeNodes* nodes;
    ~TEnd() { nodes->EndUpdate(); }
  } end{this};
  Clear();
  const int32_t top = readInt(stream);
  if (top < 0) raise<EReadError>(msg::ReadError);
  std::function<void(TTreeNode*, int32_t)> read = [&](TTreeNode* parent, int32_t depth) {
    if (depth > 2000) raise<EReadError>(msg::ReadError);
    // Fields are read in order, so the size is skipped rather than used to jump.
    readInt(stream);  // record size
    const int32_t image = readInt(stream), selected = readInt(stream), state = readInt(stream),
                  overlay = readInt(stream);
    readInt(stream);  // the Data field: never a pointer worth keeping
    const int32_t children = readInt(stream);
    if (children < 0) raise<EReadError>(msg::ReadError);
    int32_t len;
    if (wide) {
      len = readInt(stream);
      if (len < 0 || len > stream.Size() - stream.Position()) raise<EReadError>(msg::ReadError);
    } else {
      uint8_t b = 0;
      stream.ReadBuffer(&b, 1);
      len = b;
    }
    std::string text(size_t(len), '\0');
    if (len) stream.ReadBuffer(text.data(), len);
    TTreeNode* n = InsertAt(parent, parent->Count(), text, nullptr);
    n->imageIndex_ = image;
    n->selectedIndex_ = selected;
    n->stateIndex_ = state;
    n->overlayIndex_ = overlay;
    // Children are read recursively, right after their parent, matching the writer's depth-first
    // order.
    for (int32_t i = 0; i < children; ++i) read(n, depth + 1);
  };
  for (int32_t i = 0; i < top; ++i) read(root_.get(), 0);
}

// At most one form is written: "Data" when nodes exist and all texts fit 255 bytes, "NodeData"
// when any is longer, neither for an empty tree. Both readers stay registered, so either form
// loads.
void TTreeNodes::DefineProperties(TFiler& filer) {
  const bool any = count_ > 0;
  const bool wide = any && NeedsWide();
  filer.DefineBinaryProperty(
      "Data", [this](TStream& s) { ReadData(s, false); }, [this](TStream& s) { WriteData(s, false); },
      any && !wide);
  filer.DefineBinaryProperty(
      "NodeData", [this](TStream& s) { ReadData(s, true); }, [this](TStream& s) { WriteData(s, true); }, wide);
}

// ---- TCustomTreeView ----

const rt::ClassInfo& TCustomTreeView::StaticClassInfo() {
  using T = TCustomTreeView;
  // Published properties with the defaults the writer compares against, and events with the
  // signatures built above.
  static const rt::ClassInfo& info =
      rt::ClassBuilder<T>("TCustomTreeView", &TWinControl::StaticClassInfo())
          .property("AutoExpand", &T::AutoExpand, &T::SetAutoExpand).defaultValue(false)
          .property("BorderStyle", &T::BorderStyle, &T::SetBorderStyle).defaultValue(int(TBorderStyle::bsSingle))
          .property("ChangeDelay", &T::ChangeDelay, &T::SetChangeDelay).defaultValue(0)
          .property("HideSelection", &T::HideSelection, &T::SetHideSelection).defaultValue(true)
          .property("HotTrack", &T::HotTrack, &T::SetHotTrack).defaultValue(false)
          .property("Indent", &T::Indent, &T::SetIndent).defaultValue(19)
          .property("Items", &T::Items, &T::SetItems)
          .property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).defaultValue(false)
          .property("RightClickSelect", &T::RightClickSelect, &T::SetRightClickSelect).defaultValue(false)
          .property("RowSelect", &T::RowSelect, &T::SetRowSelect).defaultValue(false)
          .property("ShowButtons", &T::ShowButtons, &T::SetShowButtons).defaultValue(true)
          .property("ShowLines", &T::ShowLines, &T::SetShowLines).defaultValue(true)
          .property("ShowRoot", &T::ShowRoot, &T::SetShowRoot).defaultValue(true)
          .property("SortType", &T::SortType, &T::SetSortType).defaultValue(stNone)
          .property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).defaultValue(true)
          .property("ToolTips", &T::ToolTips, &T::SetToolTips).defaultValue(true)
          .event("OnAdvancedCustomDraw", AdvancedCustomDrawEventType(), &T::OnAdvancedCustomDraw)
          .event("OnAdvancedCustomDrawItem", AdvancedCustomDrawItemEventType(), &T::OnAdvancedCustomDrawItem)
          .event("OnChange", NodeEventType(), &T::OnChange)
          .event("OnChanging", ChangingEventType(), &T::OnChanging)
          .event("OnCollapsed", NodeEventType(), &T::OnCollapsed)
          .event("OnCollapsing", CollapsingEventType(), &T::OnCollapsing)
          .event("OnCompare", CompareEventType(), &T::OnCompare)
          .event("OnCustomDraw", CustomDrawEventType(), &T::OnCustomDraw)
          .event("OnCustomDrawItem", CustomDrawItemEventType(), &T::OnCustomDrawItem)
          .event("OnDeletion", NodeEventType(), &T::OnDeletion)
          .event("OnEdited", EditedEventType(), &T::OnEdited)
          .event("OnEditing", EditingEventType(), &T::OnEditing)
          .event("OnExpanded", NodeEventType(), &T::OnExpanded)
          .event("OnExpanding", ExpandingEventType(), &T::OnExpanding)
          .event("OnGetImageIndex", NodeEventType(), &T::OnGetImageIndex)
          .event("OnGetSelectedIndex", NodeEventType(), &T::OnGetSelectedIndex)
          .build();
  return info;
}

const rt::ClassInfo& TTreeView::StaticClassInfo() {
  static const rt::ClassInfo& info =
      rt::ClassBuilder<TTreeView>("TTreeView", &TCustomTreeView::StaticClassInfo())
          .create([](rt::TPersistent* owner) -> rt::TPersistent* { return new TTreeView(static_cast<TComponent*>(owner)); })
          .build();
  return info;
}

TCustomTreeView::TCustomTreeView(TComponent* owner) : TWinControl(owner), items_(std::make_unique<TTreeNodes>(this)) {
  tabStop_ = true;
  SetColor(clWindow);
  SetBounds(0, 0, 121, 97);
}

// editing_ is cleared first, so NodeRemoving does not notify the peer about an edit that ends with
// the view. Clear runs OnDeletion for every node. FreeDeferred releases anything held back by a
// paint. The peer goes last.
TCustomTreeView::~TCustomTreeView() {
  // The nodes go while the view is whole, so that OnDeletion still sees it.
  editing_ = nullptr;
  items_->Clear();
  FreeDeferred();
  DestroyPeer();
}

void TCustomTreeView::TreeChanged() {
  // The rows (and the first row shown, kept within them) are worked out again when next needed.
  rowsValid_ = false;
  if (items_ && items_->Updating()) return;
  PeerChanged(TPeerChange::Content);
}

void TCustomTreeView::NodeChanged() {
  if (items_ && items_->Updating()) return;
  PeerChanged(TPeerChange::State);
}

// The selection and drop target are cleared directly, without OnChanging or OnChange.
void TCustomTreeView::NodeRemoving(TTreeNode* node) {
  rowsValid_ = false;
  if (selected_ == node) selected_ = nullptr;
  if (dropTarget_ == node) dropTarget_ = nullptr;
  if (editing_ == node) {
    editing_ = nullptr;
    PeerChanged(TPeerChange::State);
  }
}

// Swapped out first, so that nodes deferred while these are handed over start a fresh list.
void TCustomTreeView::FreeDeferred() {
  std::vector<TTreeNode*> nodes;
  nodes.swap(deferred_);
  // The paint or sort is over, but a handler around it may still stand on one of them, or on a
  // child that goes with it (its own deletion running): they go once no handler runs.
  for (TTreeNode* n : nodes) ReleaseWhenIdle([n] { delete n; });
}

// A pre-order walk that enters only expanded children and stamps each node's row_. When a node has
// no next sibling the walk climbs through Parent; at the top level that gives null, which ends it.
// The cache is mutable state, so const callers refresh it.
void TCustomTreeView::RebuildRows() const {
  if (rowsValid_) return;
  rows_.clear();
  TTreeNode* n = items_->GetFirstNode();
  while (n) {
    n->row_ = int32_t(rows_.size());
    rows_.push_back(n);
    if (n->expanded_ && !n->children_.empty()) {
      n = n->children_.front();
      continue;
    }
    while (n && !n->GetNextSibling()) {
      n = n->Parent();
    }
    if (n) n = n->GetNextSibling();
  }
  rowsValid_ = true;
  ClampTop();
}

int32_t TCustomTreeView::VisibleCount() const {
  RebuildRows();
  return int32_t(rows_.size());
}

TTreeNode* TCustomTreeView::VisibleNode(int32_t row) const {
  RebuildRows();
  return row >= 0 && row < int32_t(rows_.size()) ? rows_[size_t(row)] : nullptr;
}

// -1 for a node of another tree, one that is out of the tree, or one under a collapsed ancestor.
int32_t TCustomTreeView::RowOf(const TTreeNode* node) const {
  if (!node || node->owner_ != items_.get() || !node->IsVisible()) return -1;
  RebuildRows();
  return node->row_;
}

// At least 1, so a client shorter than one item still pages and scrolls.
int32_t TCustomTreeView::PageRows() const { return std::max(1, ClientHeight() / ItemHeight); }

// Example: 30 rows with 10 per page gives maxTop 20, so a top of 25 becomes 20. With fewer rows
// than a page the top is always 0.
void TCustomTreeView::ClampTop() const {
  const int32_t maxTop = std::max(0, int32_t(rows_.size()) - PageRows());
  topRow_ = std::clamp(topRow_, 0, maxTop);
}

int32_t TCustomTreeView::TopRow() const {
  RebuildRows();
  return topRow_;
}

void TCustomTreeView::SetTopRow(int32_t row) {
  RebuildRows();
  const int32_t before = topRow_;
  topRow_ = row;
  ClampTop();
  if (topRow_ != before) PeerChanged(TPeerChange::State);
}

TTreeNode* TCustomTreeView::TopItem() const { return VisibleNode(TopRow()); }

void TCustomTreeView::SetTopItem(TTreeNode* node) {
  const int32_t row = RowOf(node);
  if (row >= 0) SetTopRow(row);
}

// Example: a level-1 node with ShowRoot and an indent of 19 starts at 2 * 19 plus TextMargin.
// ShowRoot reserves one indent for the top level's lines and buttons.
int32_t TCustomTreeView::TextLeft(const TTreeNode* node) const {
  const int32_t levels = node->Level() + (showRoot_ ? 1 : 0);
  return levels * indent_ + TextMargin;
}

int32_t TCustomTreeView::TextWidth(const std::string& text) const { return Font()->TextWidth(text); }

void TCustomTreeView::SetBorderStyle(TBorderStyle v) {
  borderStyle_ = v;
  PeerChanged(TPeerChange::State);
}
void TCustomTreeView::SetHideSelection(bool v) {
  hideSelection_ = v;
  PeerChanged(TPeerChange::State);
}
// A negative indent is stored as 0.
void TCustomTreeView::SetIndent(int32_t v) {
  indent_ = std::max<int32_t>(v, 0);
  PeerChanged(TPeerChange::Content);
}
void TCustomTreeView::SetRowSelect(bool v) {
  rowSelect_ = v;
  PeerChanged(TPeerChange::State);
}
void TCustomTreeView::SetShowButtons(bool v) {
  showButtons_ = v;
  PeerChanged(TPeerChange::State);
}
void TCustomTreeView::SetShowLines(bool v) {
  showLines_ = v;
  PeerChanged(TPeerChange::State);
}
void TCustomTreeView::SetShowRoot(bool v) {
  showRoot_ = v;
  PeerChanged(TPeerChange::Content);
}

// The tree is sorted at once unless the form is still loading; switching to stNone leaves the
// current order as it is.
void TCustomTreeView::SetSortType(TSortType v) {
  sortType_ = v;
  if (v != stNone && !HasState(csLoading)) AlphaSort(true);
}

// A node from another tree is ignored without any event. OnChanging may veto or delete, and
// MakeVisible may run expand handlers, so both tokens are checked after each. Focus, the peer and
// OnChange follow only once the node is known to be still there. Null clears the selection, and
// OnChanging is still asked.
void TCustomTreeView::SetSelected(TTreeNode* node) {
  if (node && node->owner_ != items_.get()) return;
  if (node == selected_) return;
  auto alive = LivenessToken();
  std::weak_ptr<const void> nodeAlive = node ? node->LivenessToken() : std::weak_ptr<const void>();
  if (OnChanging) {
    bool allow = true;
    OnChanging(this, node, allow);
    if (alive.expired() || !allow) return;
    if (node && (nodeAlive.expired() || node->deleting_ || !node->parent_)) return;
  }
  if (node) {
    node->MakeVisible();
    if (alive.expired() || nodeAlive.expired() || node->deleting_) return;
  }
  if (selected_) selected_->focused_ = false;
  selected_ = node;
  if (node) node->focused_ = true;
  PeerChanged(TPeerChange::State);
  if (OnChange) OnChange(this, node);
}

void TCustomTreeView::SetDropTarget(TTreeNode* node) {
  if (node && node->owner_ != items_.get()) return;
  dropTarget_ = node;
  PeerChanged(TPeerChange::State);
}

// Data is always passed as 0. Whatever the handler leaves is normalised to -1, 0 or 1.
int32_t TCustomTreeView::CompareNodes(TTreeNode* a, TTreeNode* b) {
  // OnCompare starts from the texts' order, so a handler that leaves Compare alone (or a hooked
  // event without a handler behind it) still sorts alphabetically.
  int32_t result = CompareText(a->text_, b->text_);
  if (OnCompare) OnCompare(this, a, b, 0, result);
  return result < 0 ? -1 : result > 0 ? 1 : 0;
}

namespace {
// Hook set by SetTreeNodeBridgeWarm; WarmNode calls it only while it is set and the node has a
// bridge link.
void (*nodeBridgeWarm)(void* link, int stage) = nullptr;
}  // namespace

void SetTreeNodeBridgeWarm(void (*warm)(void* link, int stage)) { nodeBridgeWarm = warm; }

// Brings what a comparison reads into the cache ahead of it (see WarmStableSort): the node, then
// its text, its liveness block and the bridge's wrapper, then what the wrapper holds.
void TCustomTreeView::WarmNode(const TTreeNode* node, int stage) {
  switch (stage) {
    case 0: WarmBytes(node, sizeof(TTreeNode)); break;
    case 1:
      WarmBytes(node->text_.data(), std::min<size_t>(node->text_.size(), 64));
      if (node->alive_) WarmBytes(node->alive_.get(), 1);
      if (nodeBridgeWarm && node->bridgeLink_) nodeBridgeWarm(node->bridgeLink_, 1);
      break;
    default:
      if (nodeBridgeWarm && node->bridgeLink_) nodeBridgeWarm(node->bridgeLink_, 2);
  }
}

// Once the view is destroyed the comparer answers false, so the sort runs to its end without
// touching the view. The sort is stable, so children that compare equal keep their order.
void TCustomTreeView::SortLevel(TTreeNode* parent, bool recurse) {
  auto alive = LivenessToken();
  // Sorted as a copy: a comparer that changes the tree cannot break the sort. Nodes it deletes
  // stay in memory until the sort is over (SortChildren), so their links can still be read.
  std::vector<TTreeNode*> order = parent->children_;
  WarmStableSort(order, [&](TTreeNode* a, TTreeNode* b) { return !alive.expired() && CompareNodes(a, b) < 0; },
                 &WarmNode);
  if (alive.expired()) return;
  // The new order stands only when the comparer left the same children under the parent;
  // otherwise nodes it deleted or moved are left where they are now.
  bool intact = order.size() == parent->children_.size();
  for (size_t i = 0; intact && i < order.size(); ++i) intact = order[i]->parent_ == parent;
  if (intact) {
    parent->children_ = std::move(order);
    items_->Renumber(parent, 0);
    items_->cacheNode_ = nullptr;
  }
  rowsValid_ = false;
  if (!recurse) return;
  // Walks a copy and skips children that a comparer moved elsewhere, as well as leaves, since
  // nothing below them needs sorting.
  std::vector<TTreeNode*> children = parent->children_;
  for (TTreeNode* c : children) {
    if (c->parent_ != parent || c->children_.empty()) continue;
    SortLevel(c, true);
    if (alive.expired()) return;
  }
}

// Counts siblings up to the first one whose text is greater, and assumes they are already in
// order. Example: "a","c","e" and "d" give 2. `skip` leaves the node being renamed out of the
// count.
int32_t TCustomTreeView::SortedPlace(TTreeNode* parent, const std::string& s, TTreeNode* skip) {
  int32_t place = 0;
  for (TTreeNode* c : parent->children_) {
    if (c == skip) continue;
    if (CompareText(c->text_, s) > 0) break;
    ++place;
  }
  return place;
}

bool TCustomTreeView::AlphaSort(bool recurse) {
  SortChildren(items_->Root(), recurse);
  TreeChanged();
  return true;
}

// Raising painting_ makes DeleteNode defer nodes a comparer deletes, so their memory stays
// readable during the sort. The outermost exit, normal or by exception, hands them to
// FreeDeferred, unless the view itself is gone.
void TCustomTreeView::SortChildren(TTreeNode* parent, bool recurse) {
  // Nodes a comparer deletes stay in memory until the sort is over, like those of a paint.
  auto alive = LivenessToken();
  ++painting_;
  try {
    SortLevel(parent, recurse);
  } catch (...) {
    if (!alive.expired() && --painting_ == 0) FreeDeferred();
    throw;
  }
  if (!alive.expired() && --painting_ == 0) FreeDeferred();
}

// Works on a copy of the top level and skips nodes a handler has unlinked.
void TCustomTreeView::FullExpand() {
  auto alive = LivenessToken();
  std::vector<TTreeNode*> top = items_->Root()->children_;
  for (TTreeNode* n : top) {
    if (n->parent_) n->Expand(true);
    if (alive.expired()) return;
  }
}

void TCustomTreeView::FullCollapse() {
  auto alive = LivenessToken();
  std::vector<TTreeNode*> top = items_->Root()->children_;
  for (TTreeNode* n : top) {
    if (n->parent_) n->Collapse(true);
    if (alive.expired()) return;
  }
}

// Allowed unless an OnExpanding handler sets the flag to false; CanCollapse does the same with
// OnCollapsing.
bool TCustomTreeView::CanExpand(TTreeNode* node) {
  bool allow = true;
  if (OnExpanding) OnExpanding(this, node, allow);
  return allow;
}

bool TCustomTreeView::CanCollapse(TTreeNode* node) {
  bool allow = true;
  if (OnCollapsing) OnCollapsing(this, node, allow);
  return allow;
}

// A point inside the client maps to TopRow() plus y divided by ItemHeight; below the last row the
// answer is null.
TTreeNode* TCustomTreeView::GetNodeAt(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) return nullptr;
  return VisibleNode(TopRow() + y / ItemHeight);
}

// Points outside the client get only direction flags. Inside, x is classed as the label span, the
// space right of it, the button column one indent left of the text, or the indent. Top-level nodes
// get a button only with ShowRoot.
THitTests TCustomTreeView::GetHitTestInfoAt(int32_t x, int32_t y) const {
  THitTests hits;
  if (x < 0) hits.include(htToLeft);
  else if (x >= ClientWidth()) hits.include(htToRight);
  if (y < 0) hits.include(htAbove);
  else if (y >= ClientHeight()) hits.include(htBelow);
  if (hits.bits) return hits;
  TTreeNode* node = GetNodeAt(x, y);
  if (!node) {
    hits.include(htNowhere);
    return hits;
  }
  const int32_t textLeft = TextLeft(node);
  const int32_t buttonLeft = textLeft - TextMargin - indent_;
  if (x >= textLeft && x < textLeft + TextWidth(node->text_) + 2 * TextMargin) {
    hits.include(htOnItem);
    hits.include(htOnLabel);
  } else if (x >= textLeft) {
    hits.include(htOnRight);
  } else if (x >= buttonLeft && showButtons_ && node->HasChildren() && (showRoot_ || node->Parent())) {
    hits.include(htOnButton);
  } else {
    hits.include(htOnIndent);
  }
  return hits;
}

// The whole file is read as text lines, indentation marking levels (see ReadText).
void TCustomTreeView::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead);
  items_->ReadText(stream);
}

void TCustomTreeView::SaveToFile(const std::string& fileName) const {
  TFileStream stream(fileName, fmCreate);
  items_->WriteText(stream);
}

// An edit already running is committed first, which may run OnEdited. editorText_ starts as the
// node's text.
bool TCustomTreeView::StartEdit(TTreeNode* node) {
  if (readOnly_ || !node || node->owner_ != items_.get() || node->deleting_) return false;
  if (editing_) FinishEdit(false);
  auto alive = LivenessToken();
  auto nodeAlive = node->LivenessToken();
  if (OnEditing) {
    bool allow = true;
    OnEditing(this, node, allow);
    if (alive.expired() || nodeAlive.expired() || !allow || node->deleting_) return false;
  }
  editing_ = node;
  editorText_ = node->text_;
  PeerChanged(TPeerChange::State);
  return true;
}

// editing_ is cleared before any handler runs, so an edit started from OnEdited is not ended again
// here. OnEdited may rewrite the text by reference, and SetText may then move the node under
// sorting.
void TCustomTreeView::FinishEdit(bool cancel) {
  TTreeNode* node = editing_;
  if (!node) return;
  editing_ = nullptr;
  std::string text = editorText_;
  PeerChanged(TPeerChange::State);
  if (cancel) return;
  auto alive = LivenessToken();
  auto nodeAlive = node->LivenessToken();
  if (OnEdited) {
    OnEdited(this, node, text);
    if (alive.expired() || nodeAlive.expired() || node->deleting_) return;
  }
  node->SetText(text);
}

// Entry points for peer input; they take the same paths as calls from code.
void TCustomTreeView::UserEndEdit(bool cancel) { FinishEdit(cancel); }

void TCustomTreeView::UserToggle(TTreeNode* node) {
  if (!node || node->owner_ != items_.get()) return;
  if (node->expanded_) node->Collapse(false);
  else node->Expand(false);
}

void TCustomTreeView::UserSelect(TTreeNode* node) { SetSelected(node); }

// Handled keys answer true even when nothing changes. `select` makes the node visible only when
// SetSelected actually took it, since OnChanging may refuse. With an empty tree, End asks for row
// -1, gets null and does nothing.
bool TCustomTreeView::UserKey(uint16_t key) {
  TTreeNode* current = selected_;
  auto select = [&](TTreeNode* n) {
    if (n) {
      SetSelected(n);
      if (n == selected_) n->MakeVisible();
    }
  };
  switch (key) {
    case VK_UP:
      select(current ? current->GetPrevVisible() : VisibleNode(0));
      return true;
    case VK_DOWN:
      select(current ? current->GetNextVisible() : VisibleNode(0));
      return true;
    case VK_HOME:
      select(VisibleNode(0));
      return true;
    case VK_END:
      select(VisibleNode(VisibleCount() - 1));
      return true;
    // Left collapses an open node, otherwise moves to the parent. Right opens a closed node with
    // children, otherwise moves to the first child; with none it does nothing.
    case VK_LEFT:
      if (!current) return true;
      if (current->expanded_) current->Collapse(false);
      else select(current->Parent());
      return true;
    case VK_RIGHT:
      if (!current) return true;
      if (!current->expanded_ && current->HasChildren()) current->Expand(false);
      else select(current->GetFirstChild());
      return true;
    case VK_ADD:
      if (current) current->Expand(false);
      return true;
    case VK_SUBTRACT:
      if (current) current->Collapse(false);
      return true;
    case VK_F1 + 1:  // F2
      if (current) StartEdit(current);
      return true;
    default:
      return false;
  }
}

bool TCustomTreeView::DoKeyDown(uint16_t& key, TShiftState) { return UserKey(key); }

// painting_ keeps deleted nodes in memory until the paint ends. TLeave lowers it on every return,
// unless the view itself was destroyed.
void TCustomTreeView::Paint(const TDrawRow& drawRow) {
  auto alive = LivenessToken();
  ++painting_;
  struct TLeave {
    TCustomTreeView* view;
    std::weak_ptr<const void> alive;
    ~TLeave() {
      if (alive.expired()) return;
      if (--view->painting_ == 0) view->FreeDeferred();
    }
  } leave{this, alive};
  const TRect client = ClientRect();
  bool defaultDraw = true;
  if (OnCustomDraw) OnCustomDraw(this, client, defaultDraw);
  if (alive.expired()) return;
  if (defaultDraw && OnAdvancedCustomDraw) OnAdvancedCustomDraw(this, client, cdPrePaint, defaultDraw);
  if (alive.expired() || !defaultDraw) return;
  // The rows this paint covers, taken before any handler runs.
  std::vector<TTreeNode*> rows;
  // The rows are snapshotted before any per-row handler runs, so expanding, collapsing or deleting
  // from a handler does not shift the list being drawn.
  for (int32_t r = TopRow(), y = 0; y < client.Bottom; ++r, y += ItemHeight) {
    TTreeNode* n = VisibleNode(r);
    if (!n) break;
    rows.push_back(n);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    TTreeNode* n = rows[i];
    // Each row is drawn at i times ItemHeight, its place in the snapshot. The parent_ checks
    // before every handler skip rows that an earlier handler unlinked.
    if (!n->parent_) continue;  // deleted by a handler of this paint
    TCustomDrawState state;
    if (n == selected_) state.include(cdsSelected);
    if (n->focused_) state.include(cdsFocused);
    if (!Enabled()) state.include(cdsDisabled);
    if (n == dropTarget_) state.include(cdsMarked);
    if (OnGetImageIndex) OnGetImageIndex(this, n);
    if (alive.expired()) return;
    if (OnGetSelectedIndex && n->parent_) OnGetSelectedIndex(this, n);
    if (alive.expired()) return;
    bool itemDefault = true, paintImages = true;
    if (OnCustomDrawItem && n->parent_) OnCustomDrawItem(this, n, state, itemDefault);
    if (alive.expired()) return;
    if (itemDefault && OnAdvancedCustomDrawItem && n->parent_)
      OnAdvancedCustomDrawItem(this, n, state, cdPrePaint, paintImages, itemDefault);
    if (alive.expired()) return;
    if (itemDefault && n->parent_ && drawRow) drawRow(*n, int32_t(i) * ItemHeight, state);
    if (alive.expired()) return;
  }
  // The post-paint stage gets a flag of its own, so a pre-paint answer does not carry over to it.
  bool after = true;
  if (OnAdvancedCustomDraw) OnAdvancedCustomDraw(this, client, cdPostPaint, after);
}

}  // namespace fw
