#pragma once
// The chips side by side as a drag-and-drop list: pressing a chip and moving the pointer
// picks it up at once; the others make room, and dropping reports the move.
#include <gtkmm/gesturedrag.h>
#include <gtkmm/widget.h>

#include <functional>
#include <vector>

namespace zephra::app {

class TabChipRow : public Gtk::Widget {
public:
    // `newIndex` counts positions before the dragged chip is taken out, so a move to
    // the right passes one more than the final position.
    using Reorder = std::function<void(int oldIndex, int newIndex)>;

    explicit TabChipRow(Reorder onReorder);
    ~TabChipRow() override;

    // The chips in list order; chips left out stop being children of the row.
    void setChips(const std::vector<Gtk::Widget*>& chips);
    bool dragging() const { return dragActive_; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    struct Slot {
        int x = 0, width = 0;
    };
    std::vector<int> _widths() const;
    // Where each chip sits now, the dragged one following the pointer.
    std::vector<Slot> _slots(int rowWidth) const;
    // The dragged chip's final position among all chips if dropped now.
    int _dropPosition(int rowWidth) const;
    int _indexAt(double x) const;
    void _onDragBegin(double x, double y);
    void _onDragUpdate(double dx, double dy);
    void _onDragEnd();
    void _cancelDrag();

    Reorder onReorder_;
    std::vector<Gtk::Widget*> chips_;
    Glib::RefPtr<Gtk::GestureDrag> drag_;
    int pressedIndex_ = -1;
    bool dragActive_ = false;
    double pressX_ = 0, pressY_ = 0, dragOffset_ = 0;
};

}  // namespace zephra::app
