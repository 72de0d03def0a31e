/*
 * Tab sheets and the page control that holds them. A sheet joins a page control by being parented
 * to it, and the control keeps its sheets in pages_ in page order, sizes each one to its display
 * rect and shows only the active one. Only sheets with TabVisible set get a tab, so a tab index
 * counts just those sheets, and PageOfTab and TTabSheet::TabIndex convert between tab and page. A
 * tab click goes through the base SelectTab (OnChanging, TabSelected, OnChange), which here makes
 * the page active. While a description is read, ActivePage is only recorded, and Loaded lays the
 * pages out and shows it.
 */
#include "platform/fw/page_control.h"

#include <algorithm>

#include "platform/fw/errors.h"

namespace fw {

// ---- TTabSheet ----

const rt::ClassInfo& TTabSheet::StaticClassInfo() {
  using T = TTabSheet;
  static const rt::ClassInfo& info =
      rt::ClassBuilder<T>("TTabSheet", &TWinControl::StaticClassInfo())
          .create([](rt::TPersistent* owner) -> rt::TPersistent* { return new TTabSheet(static_cast<TComponent*>(owner)); })
          // The page control places its pages and shows the active one: none of this is stored.
          .property("Left", &TControl::Left, &TControl::SetLeft).notStored()
          .property("Top", &TControl::Top, &TControl::SetTop).notStored()
          .property("Width", &TControl::Width, &TControl::SetWidth).notStored()
          .property("Height", &TControl::Height, &TControl::SetHeight).notStored()
          .property("Visible", &TControl::Visible, &TControl::SetVisible).notStored()
          .property("Caption", &TControl::Caption, &TControl::SetCaption)
          .property("Highlighted", &T::Highlighted, &T::SetHighlighted).defaultValue(false)
          .property("ImageIndex", &T::ImageIndex, &T::SetImageIndex).defaultValue(-1)
          .property("PageIndex", &T::PageIndex, &T::SetPageIndex).notStored()
          .property("TabVisible", &T::TabVisible, &T::SetTabVisible).defaultValue(true)
          .event("OnHide", NotifyEventType(), &T::OnHide)
          .event("OnShow", NotifyEventType(), &T::OnShow)
          .build();
  return info;
}

// A new sheet starts hidden; it becomes visible only when its page control makes it the active
// page.
TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  SetVisible(false);
  SetBounds(0, 0, 100, 100);
}

TTabSheet::~TTabSheet() {
  // Leaving the control here lets it choose another active page if this sheet was the active one.
  if (pageControl_) pageControl_->RemovePage(this);
}

// The sheet leaves its old page control before it is reparented and joins the new one after, so no
// two controls list it at once. Reparenting to the same control only calls the base SetParent, so
// the sheet keeps its place in the page order. A parent that is not a page control just takes the
// sheet out of the old one.
void TTabSheet::SetParent(TWinControl* parent) {
  auto* pc = dynamic_cast<TPageControl*>(parent);
  TPageControl* old = pageControl_;
  if (old && old != pc) old->RemovePage(this);
  TWinControl::SetParent(parent);
  if (pc && pc != old) pc->InsertPage(this);
}

void TTabSheet::SetPageControl(TPageControl* pageControl) { SetParent(pageControl); }

// -1 when the sheet has no page control.
int32_t TTabSheet::PageIndex() const { return pageControl_ ? pageControl_->IndexOfPage(this) : -1; }

// The control clamps the index; a sheet without a control ignores it.
void TTabSheet::SetPageIndex(int32_t index) {
  if (pageControl_) pageControl_->MovePage(this, index);
}

// Counts the tab-visible sheets before this one. With pages A (tab), B (no tab) and C (tab), C
// answers 1 and B answers -1.
int32_t TTabSheet::TabIndex() const {
  if (!pageControl_ || !tabVisible_) return -1;
  int32_t tab = 0;
  for (TTabSheet* p : pageControl_->pages_) {
    if (p == this) return tab;
    if (p->tabVisible_) ++tab;
  }
  return -1;
}

// Only a real change tells the control, which lays the tabs and pages out again.
void TTabSheet::SetTabVisible(bool v) {
  if (v == tabVisible_) return;
  tabVisible_ = v;
  if (pageControl_) pageControl_->PageTabChanged();
}

void TTabSheet::SetImageIndex(int32_t v) {
  imageIndex_ = v;
  if (pageControl_) pageControl_->PeerChanged(TPeerChange::Content);
}

void TTabSheet::SetHighlighted(bool v) {
  highlighted_ = v;
  if (pageControl_) pageControl_->PeerChanged(TPeerChange::Content);
}

// The caption is the tab's text, so a change re-lays the tabs.
void TTabSheet::TextChanged() {
  TWinControl::TextChanged();
  if (pageControl_) pageControl_->PageTabChanged();
}

// The sheet's visibility is its active flag, so a sheet already in the asked state fires no event
// twice. If a visibility handler frees the sheet, the token expires and OnShow or OnHide is not
// fired.
void TTabSheet::SetActive(bool active) {
  if (active == Visible()) return;
  auto alive = LivenessToken();
  SetVisible(active);
  if (alive.expired()) return;
  if (active) {
    if (OnShow) OnShow(this);
  } else if (OnHide) {
    OnHide(this);
  }
}

// ---- TPageControl ----

const rt::ClassInfo& TPageControl::StaticClassInfo() {
  using T = TPageControl;
  // ActivePage is the only property added here; the sheets themselves are streamed as children
  // through GetChildren.
  static const rt::ClassInfo& info =
      DockSiteEvents(rt::ClassBuilder<T>("TPageControl", &TCustomTabControl::StaticClassInfo()))
          .create([](rt::TPersistent* owner) -> rt::TPersistent* { return new TPageControl(static_cast<TComponent*>(owner)); })
          .property("ActivePage", &T::ActivePage, &T::SetActivePage)
          .build();
  return info;
}

TPageControl::TPageControl(TComponent* owner) : TCustomTabControl(owner) {}

// Clearing each sheet's pageControl_ stops a sheet freed later from calling RemovePage on this
// control. destroying_ makes LayoutPages and RemovePage skip their work while it goes.
TPageControl::~TPageControl() {
  // The pages go with the window (as its child controls); they no longer belong to it.
  destroying_ = true;
  for (TTabSheet* p : pages_) p->pageControl_ = nullptr;
  pages_.clear();
  activePage_ = nullptr;
}

TTabSheet* TPageControl::Pages(int32_t index) const {
  if (index < 0 || index >= PageCount()) raise<EListError>(msg::ListIndexError, {std::to_string(index)});
  return pages_[size_t(index)];
}

int32_t TPageControl::IndexOfPage(const TTabSheet* page) const {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  return it == pages_.end() ? -1 : int32_t(it - pages_.begin());
}

// A sheet already listed is ignored; a new one goes to the end. It is hidden unless it is the
// active page, except while loading, when Loaded sets every sheet's visibility.
void TPageControl::InsertPage(TTabSheet* page) {
  if (IndexOfPage(page) >= 0) return;
  pages_.push_back(page);
  page->pageControl_ = this;
  if (page != activePage_ && !HasState(csLoading)) page->SetVisible(false);
  LayoutPages();
  PageTabChanged();
  // The first page of a control without an active page becomes the active one (not while a
  // description is read: its ActivePage says which).
  if (!activePage_ && !HasState(csLoading)) ChangeActivePage(page);
}

// The next page is found before the sheet is erased, because FindNextPage needs its index. With
// pages A, B, C all tab-visible and B active, C becomes active. If B is the only tab-visible page,
// the search wraps back to B, so next is null and the control is left without an active page.
void TPageControl::RemovePage(TTabSheet* page) {
  const int32_t index = IndexOfPage(page);
  if (index < 0) return;
  // The next page with a tab (going round) shows in place of an active page that leaves.
  TTabSheet* next = FindNextPage(page, true, true);
  if (next == page) next = nullptr;
  page->pageControl_ = nullptr;
  pages_.erase(pages_.begin() + index);
  if (page == activePage_) {
    activePage_ = nullptr;
    if (!destroying_ && !HasState(csDestroying)) ChangeActivePage(next);
  }
  if (!destroying_ && !HasState(csDestroying)) PageTabChanged();
}

void TPageControl::MovePage(TTabSheet* page, int32_t index) {
  const int32_t from = IndexOfPage(page);
  if (from < 0) return;
  // An index past either end goes to that end: with 3 pages, MovePage(A, 10) puts A last, at index
  // 2.
  index = std::clamp(index, 0, PageCount() - 1);
  if (index == from) return;
  pages_.erase(pages_.begin() + from);
  pages_.insert(pages_.begin() + index, page);
  PageTabChanged();
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // The sheet must already be on this control; any other sheet is ignored.
  if (page && page->PageControl() != this) return;  // a sheet of another page control
  if (HasState(csLoading)) {
    // Shown once the description is read (Loaded).
    activePage_ = page;
    return;
  }
  ChangeActivePage(page);
}

int32_t TPageControl::ActivePageIndex() const { return activePage_ ? IndexOfPage(activePage_) : -1; }

void TPageControl::SetActivePageIndex(int32_t index) {
  // An index outside 0..PageCount - 1 leaves the control without an active page.
  SetActivePage(index >= 0 && index < PageCount() ? pages_[size_t(index)] : nullptr);
}

void TPageControl::ChangeActivePage(TTabSheet* page) {
  // The same page is still handled when it is hidden, as after Loaded hides every sheet, so it
  // gets shown again. The liveness checks below stop the work if an OnShow or OnHide handler frees
  // the control.
  if (page == activePage_ && (!page || page->Visible())) return;
  TTabSheet* old = activePage_;
  activePage_ = page;
  auto alive = LivenessToken();
  if (page) LayoutPages();
  // The new page shows before the old one hides, so the area is never empty.
  if (page) page->SetActive(true);
  if (alive.expired()) return;
  // The old page is hidden only if it is still on this control; a handler may have moved it away.
  if (old && old != page && old->pageControl_ == this) old->SetActive(false);
  if (alive.expired()) return;
  PeerChanged(TPeerChange::State);
}

// Walks round from the current page, wrapping at either end. An unknown or null current starts at
// the far end, so the first step lands on the first page going forward (count 3: start 2, i
// becomes 0) or on the last going back. The current page is answered when it is the only match;
// null when no page qualifies.
TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const {
  const int32_t count = PageCount();
  if (count == 0) return nullptr;
  int32_t start = IndexOfPage(current);
  if (start < 0) start = goForward ? count - 1 : 0;
  int32_t i = start;
  do {
    i = goForward ? (i + 1) % count : (i + count - 1) % count;
    TTabSheet* page = pages_[size_t(i)];
    if (!checkTabVisible || page->TabVisible()) return page;
  } while (i != start);
  return nullptr;
}

// OnChanging may veto the switch, free the control or move the page, which is why each is checked
// before ChangeActivePage and OnChange.
void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible) {
  TTabSheet* page = FindNextPage(activePage_, goForward, checkTabVisible);
  if (!page || page == activePage_) return;
  auto alive = LivenessToken();
  if (!CanChange() || alive.expired()) return;
  if (page->PageControl() != this) return;  // the handler moved it away
  ChangeActivePage(page);
  if (alive.expired()) return;
  Change();
}

int32_t TPageControl::TabIndex() const { return activePage_ ? activePage_->TabIndex() : -1; }

int32_t TPageControl::TabCount() const {
  return int32_t(std::count_if(pages_.begin(), pages_.end(), [](TTabSheet* p) { return p->TabVisible(); }));
}

// Counts down through the tab-visible pages only. With pages A (tab), B (no tab), C (tab), tab 1
// is C.
TTabSheet* TPageControl::PageOfTab(int32_t tabIndex) const {
  if (tabIndex < 0) return nullptr;
  for (TTabSheet* p : pages_)
    if (p->TabVisible() && tabIndex-- == 0) return p;
  return nullptr;
}

std::string TPageControl::TabText(int32_t index) const {
  TTabSheet* p = PageOfTab(index);
  return p ? p->Caption() : std::string();
}

// A tab index with no page is rejected before the base asks OnChanging.
bool TPageControl::SelectTab(int32_t index) {
  if (!PageOfTab(index)) return false;
  return TCustomTabControl::SelectTab(index);
}

// Selecting a tab makes its page active instead of storing a tab index as the base does.
void TPageControl::TabSelected(int32_t index) {
  if (TTabSheet* page = PageOfTab(index)) ChangeActivePage(page);
}

void TPageControl::PageTabChanged() {
  TabsChanged();  // re-lays the tabs out (and the pages with them)
}

// The base calls this after tab changes that can change the tab band (TabsChanged, MultiLine, tab
// size or position), so the pages follow the new display rect.
void TPageControl::TabLayoutChanged() { LayoutPages(); }

void TPageControl::Resize() {
  LayoutPages();
  TCustomTabControl::Resize();
}

void TPageControl::LayoutPages() {
  if (HasState(csLoading) || destroying_) return;
  const TRect r = DisplayRect();
  // A copy is walked because SetBounds may run handlers that change pages_.
  for (TTabSheet* p : std::vector<TTabSheet*>(pages_)) p->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

// A recorded active page that is not on this control falls back to the first page. Clearing
// activePage_ and hiding every sheet first makes ChangeActivePage show the page afresh and fire
// its OnShow.
void TPageControl::Loaded() {
  TCustomTabControl::Loaded();
  LayoutPages();
  TTabSheet* page = activePage_;
  if (page && page->PageControl() != this) page = nullptr;
  if (!page && !pages_.empty()) page = pages_.front();
  activePage_ = nullptr;
  for (TTabSheet* p : pages_) p->SetVisible(false);
  ChangeActivePage(page);
}

void TPageControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
  // The pages in page order, then any other child control.
  for (TTabSheet* p : std::vector<TTabSheet*>(pages_))
    if (p->Owner() == root) proc(p);
  // The sheets were given above in page order; only other controls owned by root follow.
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!dynamic_cast<TTabSheet*>(c) && c->Owner() == root) proc(c);
  }
}

}  // namespace fw
