/*
 * Lays the chips out left to right at their natural widths with no space between them, and runs a
 * primary-button drag to reorder them. Drag begin picks the chip under the press. Updates past the
 * drag threshold make the drag active and store the horizontal offset. Allocation then asks _slots
 * where each chip goes: the others close up around a gap at _dropPosition, and the dragged chip
 * sits at its rest x plus the offset, kept inside the row. Drag end turns the drop position into
 * the Reorder convention and reports it. setChips cancels a running drag.
 */
#include "app/tab_strip/tab_chip_row.h"

#include <gtkmm/snapshot.h>

#include <algorithm>
#include <numeric>

#include "app/widgets/accessible.h"

namespace zephra::app {

TabChipRow::TabChipRow(Reorder onReorder) : onReorder_(std::move(onReorder)), drag_(Gtk::GestureDrag::create()) {
    drag_->set_button(GDK_BUTTON_PRIMARY);
    drag_->signal_drag_begin().connect([this](double x, double y) { _onDragBegin(x, y); });
    drag_->signal_drag_update().connect([this](double dx, double dy) { _onDragUpdate(dx, dy); });
    drag_->signal_drag_end().connect([this](double, double) { _onDragEnd(); });
    drag_->signal_cancel().connect([this](Gdk::EventSequence*) { _cancelDrag(); });
    add_controller(drag_);
    setAccessibleRole(*this, GTK_ACCESSIBLE_ROLE_TAB_LIST);
    setAccessibleLabel(*this, "Tabs");
}

TabChipRow::~TabChipRow() {
    // Only unparents; the chip objects belong to whoever passed them in.
    for (auto* chip : chips_) chip->unparent();
}

void TabChipRow::setChips(const std::vector<Gtk::Widget*>& chips) {
    // An unchanged list leaves a running drag alone.
    if (chips == chips_) return;
    if (dragActive_) {
        // The list changed under the drag: the dragged index no longer means anything.
        _cancelDrag();
        // With pressedIndex_ now -1, the rest of this sequence is ignored anyway; resetting ends
        // the gesture itself.
        drag_->reset();
    }
    for (auto* old : chips_) {
        if (std::find(chips.begin(), chips.end(), old) == chips.end()) old->unparent();
    }
    Gtk::Widget* previous = nullptr;
    for (auto* chip : chips) {
        if (chip->get_parent() != this) chip->set_parent(*this);
        if (previous) {
            // Reorders existing children too, so sibling order matches the list, and the chips'
            // arrow keys follow that order.
            chip->insert_after(*this, *previous);
        } else {
            chip->insert_at_start(*this);
        }
        previous = chip;
    }
    chips_ = chips;
    queue_resize();
}

Gtk::SizeRequestMode TabChipRow::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void TabChipRow::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                               int& naturalBaseline) const {
    minimum = natural = 0;
    minimumBaseline = naturalBaseline = -1;
    if (orientation == Gtk::Orientation::HORIZONTAL) {
        // Chips never shrink below their natural width: the row scrolls instead.
        const auto widths = _widths();
        // Example: chips 100, 150 and 120 wide need 370.
        minimum = natural = std::accumulate(widths.begin(), widths.end(), 0);
        return;
    }
    // Height is the tallest chip.
    for (auto* chip : chips_) {
        int min = 0, nat = 0, minBase = 0, natBase = 0;
        chip->measure(orientation, -1, min, nat, minBase, natBase);
        minimum = std::max(minimum, min);
        natural = std::max(natural, nat);
    }
}

std::vector<int> TabChipRow::_widths() const {
    std::vector<int> widths;
    for (auto* chip : chips_) {
        int min = 0, nat = 0, minBase = 0, natBase = 0;
        chip->measure(Gtk::Orientation::HORIZONTAL, -1, min, nat, minBase, natBase);
        widths.push_back(nat);
    }
    return widths;
}

std::vector<TabChipRow::Slot> TabChipRow::_slots(int rowWidth) const {
    const auto widths = _widths();
    std::vector<Slot> slots(widths.size());
    int x = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        slots[i] = {x, widths[i]};
        x += widths[i];
    }
    if (!dragActive_) return slots;

    // pressedIndex_ is at least 0 here, because a drag only becomes active once _onDragUpdate has
    // seen a valid index.
    const auto dragged = static_cast<std::size_t>(pressedIndex_);
    const int draggedWidth = widths[dragged];
    const int drop = _dropPosition(rowWidth);
    // The others close up, leaving a gap of the dragged chip's width at the drop position.
    int position = 0;
    x = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i == dragged) continue;
        // Example: widths 100, 150, 120, dragging chip 0 with drop 1. Chip 1 gets 0..150, then the
        // gap of 100, so chip 2 starts at 250.
        if (position == drop) x += draggedWidth;
        slots[i] = {x, widths[i]};
        x += widths[i];
        ++position;
    }
    // The dragged chip's x at rest.
    const int restX = std::accumulate(widths.begin(), widths.begin() + pressedIndex_, 0);
    const int maxX = std::max(0, rowWidth - draggedWidth);
    slots[dragged] = {std::clamp(static_cast<int>(restX + dragOffset_), 0, maxX), draggedWidth};
    return slots;
}

int TabChipRow::_dropPosition(int rowWidth) const {
    const auto widths = _widths();
    const int dragged = pressedIndex_;
    const int draggedWidth = widths[static_cast<std::size_t>(dragged)];
    const int restX = std::accumulate(widths.begin(), widths.begin() + dragged, 0);
    const int maxX = std::max(0, rowWidth - draggedWidth);
    // Clamped the same way _slots places the chip, so the gap follows the chip as drawn.
    const double center = std::clamp(restX + dragOffset_, 0.0, static_cast<double>(maxX)) + draggedWidth / 2.0;
    // The dragged chip passes a neighbour once its centre passes the neighbour's centre
    // at rest.
    int position = 0;
    int x = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // Example: widths 100, 150, 120, dragging chip 0 by 130 gives centre 180. Chip 1's rest
        // centre is 175 < 180, chip 2's is 310, so position 1.
        if (static_cast<int>(i) != dragged && x + widths[i] / 2.0 < center) ++position;
        x += widths[i];
    }
    return position;
}

void TabChipRow::size_allocate_vfunc(int width, int height, int baseline) {
    const auto slots = _slots(width);
    for (std::size_t i = 0; i < chips_.size(); ++i) {
        // Slots are in chips_ order, so index i matches.
        chips_[i]->size_allocate(Gtk::Allocation(slots[i].x, 0, slots[i].width, height), baseline);
    }
}

void TabChipRow::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
    // The dragged chip is drawn last, above the chips it passes.
    for (std::size_t i = 0; i < chips_.size(); ++i) {
        if (!(dragActive_ && static_cast<int>(i) == pressedIndex_)) snapshot_child(*chips_[i], snapshot);
    }
    if (dragActive_) snapshot_child(*chips_[static_cast<std::size_t>(pressedIndex_)], snapshot);
}

int TabChipRow::_indexAt(double x) const {
    int left = 0;
    const auto widths = _widths();
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // A press past the last chip gives -1, and that drag is ignored.
        if (x >= left && x < left + widths[i]) return static_cast<int>(i);
        left += widths[i];
    }
    return -1;
}

void TabChipRow::_onDragBegin(double x, double y) {
    pressedIndex_ = _indexAt(x);
    pressX_ = x;
    pressY_ = y;
    dragOffset_ = 0;
    // Not active until the pointer passes the threshold, so a plain click stays a click.
    dragActive_ = false;
}

void TabChipRow::_onDragUpdate(double dx, double dy) {
    if (pressedIndex_ < 0) return;
    if (!dragActive_) {
        if (!drag_check_threshold(static_cast<int>(pressX_), static_cast<int>(pressY_), static_cast<int>(pressX_ + dx),
                                  static_cast<int>(pressY_ + dy))) {
            return;
        }
        dragActive_ = true;
        // Claiming keeps the chip's own tap gesture from also acting on release.
        drag_->set_state(Gtk::EventSequenceState::CLAIMED);
    }
    // Only horizontal movement counts; dy only decides the threshold.
    dragOffset_ = dx;
    queue_allocate();
    queue_draw();
}

void TabChipRow::_onDragEnd() {
    if (!dragActive_) {
        // Below the threshold nothing moved, so there is no reorder.
        pressedIndex_ = -1;
        return;
    }
    const int from = pressedIndex_;
    // Read before _cancelDrag, which clears the index and offset this depends on.
    const int to = _dropPosition(get_width());
    _cancelDrag();
    // Example: from 0 to drop 1 reports 2, counting the dragged chip still in place. Dropping
    // where it started reports nothing.
    if (to != from) onReorder_(from, to > from ? to + 1 : to);
}

void TabChipRow::_cancelDrag() {
    dragActive_ = false;
    pressedIndex_ = -1;
    dragOffset_ = 0;
    // Puts the dragged chip back in its row slot.
    queue_allocate();
    queue_draw();
}

}  // namespace zephra::app
