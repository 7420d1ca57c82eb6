// The list box of a dialog window: a single-selection list with a vertical
// scroll bar where the entries do not fit, drawn and driven as the
// platform's list box. The user's choices are not made here: a click or key
// that moves the selection calls on_select with the new index, and the
// dialog window shows what the dialog then holds (SetEntries).
//
// Keys: up and down (and left and right) move by one entry, Home and End go
// to the first and the last, Page Up and Page Down by a page; a typed letter
// selects the next entry after the selection that starts with that letter,
// ignoring case, from the top again after the last. With nothing selected,
// every move starts from the first entry. A click selects the entry under
// the mouse, a double click too (and nothing more); the wheel scrolls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <FL/Fl_Group.H>
#include <FL/Fl_Scrollbar.H>

namespace afx::window_internal {

class ListBoxWidget : public Fl_Group {
 public:
  // frame: pixels between the rectangle and the rows; row_height: pixels of
  // one row; scroll_bar: whether the list shows a scroll bar when needed.
  ListBoxWidget(int x, int y, int w, int h, int frame, int row_height, bool scroll_bar,
                std::function<void(int)> on_select);

  // The entries as they are drawn, and the selected index (-1 for none).
  // A changed selection is scrolled into view.
  void SetEntries(std::vector<std::string> entries, int selection);
  int top() const { return top_; }

  int handle(int event) override;
  void draw() override;

 private:
  int Count() const { return static_cast<int>(entries_.size()); }
  // Rows that fit in full (at least one).
  int PageRows() const;
  // The entry under window coordinate y, or -1.
  int RowAt(int y) const;
  void MoveTo(int index);
  void ScrollTo(int top);
  void ShowRow(int index);
  void UpdateScrollBar();
  bool Key();
  static void ScrollBarMoved(Fl_Widget* widget, void* data);

  int frame_;
  int row_height_;
  bool scroll_bar_wanted_;
  std::function<void(int)> on_select_;
  Fl_Scrollbar scroll_bar_;
  std::vector<std::string> entries_;
  int selection_ = -1;
  int top_ = 0;
};

}  // namespace afx::window_internal
