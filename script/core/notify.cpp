/*
 * Keeps two-way links between notifiers and a shared anchor cell for weak references. Destroying a
 * notifier clears its anchor and calls Notification on each linked notifier, which drops its side
 * of the link before raising OnNotify.
 */
#include "script/core/notify.h"

#include <algorithm>

namespace engine {

const rt::ClassInfo& TJNotify::StaticClassInfo() {
  static const rt::ClassInfo& info =
      rt::ClassBuilder<TJNotify>("TJNotify", &rt::TPersistent::StaticClassInfo()).build();
  return info;
}

TJNotify::~TJNotify() {
  // The anchor outlives this object while weak references hold it; they then read null, and the
  // last one to drop deletes it.
  if (anchor_) {
    anchor_->target = nullptr;
    if (anchor_->refs == 0) delete anchor_;
    anchor_ = nullptr;
  }
  // Tell every linked notifier, the last link first; a handler may unlink others meanwhile.
  while (links_ && !links_->empty()) {
    // Popping the link before Notification keeps the loop from meeting it again; links_ is checked
    // again each turn because an emptied list is freed.
    TJNotify* other = links_->back();
    links_->pop_back();
    other->Notification(this);
  }
}

TJNotify::Anchor* TJNotify::MakeAnchor() {
  anchor_ = new Anchor{0, this};
  return anchor_;
}

bool TJNotify::IsLinked(const TJNotify* other) const {
  return links_ && std::find(links_->begin(), links_->end(), other) != links_->end();
}

void TJNotify::FreeNotification(TJNotify* other) {
  if (!other || other == this || IsLinked(other)) return;
  if (!links_) links_ = std::make_unique<std::vector<TJNotify*>>();
  links_->push_back(other);
  // The reciprocal call adds this to other's list, and its own reciprocal call returns at once
  // because both sides now hold the link.
  other->FreeNotification(this);
}

void TJNotify::RemoveFreeNotification(TJNotify* other) {
  if (!links_) return;
  auto it = std::find(links_->begin(), links_->end(), other);
  if (it != links_->end()) links_->erase(it);
  if (links_->empty()) links_.reset();
}

void TJNotify::Unlink(TJNotify* other) {
  if (!other) return;
  RemoveFreeNotification(other);
  other->RemoveFreeNotification(this);
}

void TJNotify::Notification(TJNotify* sender) {
  if (!sender) return;
  // The sender is forgotten before OnNotify runs, so a handler never finds a link to the object
  // being destroyed.
  RemoveFreeNotification(sender);
  if (OnNotify) OnNotify(sender);
}

}  // namespace engine
