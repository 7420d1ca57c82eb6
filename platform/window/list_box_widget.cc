/*
 * Keeps a list of strings, a selected index and the first visible row, and draws the rows from
 * these three. User moves go through MoveTo, which scrolls the row into view and reports a changed
 * index; the owner's SetEntries changes the same state without reporting. Scrolling ends in
 * ScrollTo, which keeps top_ in range and the scroll bar in step.
 */
#include "platform/window/list_box_widget.h"

#include <algorithm>
#include <utility>

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "platform/window/plain_label.h"

namespace afx::window_internal {
namespace {

constexpr int kScrollBarWidth = 16;
constexpr int kWheelRows = 3;

}  // namespace

// The scroll bar member becomes a child because the group is still current while members are
// constructed. It is destroyed before the Fl_Group base and removes itself from the group, so it
// is not deleted twice. The row height is at least 1 because it is used as a divisor.
ListBoxWidget::ListBoxWidget(int x, int y, int w, int h, int frame, int row_height, bool scroll_bar,
                             std::function<void(int)> on_select)
    : Fl_Group(x, y, w, h),
      frame_(frame),
      row_height_(std::max(row_height, 1)),
      scroll_bar_wanted_(scroll_bar),
      on_select_(std::move(on_select)),
      scroll_bar_(x + w - frame - kScrollBarWidth, y + frame, kScrollBarWidth, std::max(h - 2 * frame, 1)) {
  end();
  box(FL_DOWN_BOX);
  color(FL_BACKGROUND2_COLOR);
  selection_color(FL_SELECTION_COLOR);
  scroll_bar_.type(FL_VERTICAL);
  // Without this, a click on the scroll bar would take the focus from the list.
  scroll_bar_.clear_visible_focus();
  scroll_bar_.callback(ScrollBarMoved, this);
  scroll_bar_.hide();
}

void ListBoxWidget::SetEntries(std::vector<std::string> entries, int selection) {
  // Compared before selection_ is overwritten. When the owner sends back the index that MoveTo has
  // just stored, nothing has moved, and a view the user scrolled away stays where it is.
  bool moved = selection != selection_;
  entries_ = std::move(entries);
  selection_ = selection >= 0 && selection < Count() ? selection : -1;
  // Clamps the old position to the new count: with 5 rows to a page and top_ at 10, a list cut to
  // 8 entries moves to top 3.
  ScrollTo(top_);
  if (moved && selection_ >= 0) ShowRow(selection_);
  redraw();
}

int ListBoxWidget::PageRows() const { return std::max((h() - 2 * frame_) / row_height_, 1); }

int ListBoxWidget::RowAt(int y_at) const {
  int offset = y_at - (y() + frame_);
  // Division rounds towards zero, so without this test a point just above the rows would count as
  // the top row.
  if (offset < 0) return -1;
  int row = top_ + offset / row_height_;
  return row < Count() ? row : -1;
}

void ListBoxWidget::MoveTo(int index) {
  // Also drops the -1 that RowAt gives for a point on no entry, and every index while the list is
  // empty.
  if (index < 0 || index >= Count()) return;
  ShowRow(index);
  if (index != selection_) {
    selection_ = index;
    redraw();
    // Called last, with the state already updated, because the owner may call SetEntries from
    // inside it.
    on_select_(index);
  }
}

void ListBoxWidget::ScrollTo(int top) {
  int last_top = std::max(Count() - PageRows(), 0);
  top_ = std::clamp(top, 0, last_top);
  UpdateScrollBar();
  redraw();
}

void ListBoxWidget::ShowRow(int index) {
  if (index < top_) {
    ScrollTo(index);
  } else if (index >= top_ + PageRows()) {
    // Puts the row at the bottom of the page: with 6 rows to a page and top 0, index 6 scrolls to
    // top 1 and shows rows 1 to 6.
    ScrollTo(index - PageRows() + 1);
  }
}

void ListBoxWidget::UpdateScrollBar() {
  bool needed = scroll_bar_wanted_ && Count() > PageRows();
  if (!needed) {
    scroll_bar_.hide();
    return;
  }
  scroll_bar_.value(top_, PageRows(), 0, Count());
  scroll_bar_.linesize(1);
  scroll_bar_.show();
}

void ListBoxWidget::ScrollBarMoved(Fl_Widget* widget, void* data) {
  auto* list = static_cast<ListBoxWidget*>(data);
  list->ScrollTo(static_cast<Fl_Scrollbar*>(widget)->value());
}

bool ListBoxWidget::Key() {
  if (Fl::event_state(FL_ALT | FL_CTRL | FL_META) != 0) return false;
  int from = selection_ < 0 ? 0 : selection_;
  int last = Count() - 1;
  switch (Fl::event_key()) {
    case FL_Up:
    case FL_Left:
      if (last >= 0) MoveTo(selection_ < 0 ? 0 : std::max(from - 1, 0));
      return true;
    case FL_Down:
    case FL_Right:
      if (last >= 0) MoveTo(selection_ < 0 ? 0 : std::min(from + 1, last));
      return true;
    case FL_Home:
      MoveTo(0);
      return true;
    case FL_End:
      MoveTo(last);
      return true;
    case FL_Page_Up:
      // A page move is one row less than the page, so one row stays in sight: with 6 rows, from 10
      // to 5.
      if (last >= 0) MoveTo(std::max(from - (PageRows() - 1), 0));
      return true;
    case FL_Page_Down:
      if (last >= 0) MoveTo(std::min(from + std::max(PageRows() - 1, 1), last));
      return true;
    case FL_Tab:
    case FL_Enter:
    case FL_KP_Enter:
    case FL_Escape:
      // Left unhandled so that the dialog window gets these keys.
      return false;
    default:
      break;
  }
  const char* text = Fl::event_text();
  // The cast matters where char is signed: the lead byte of a non-ASCII letter would be negative
  // and be refused as a control character.
  if (text == nullptr || static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7F) return false;
  unsigned letter = FirstLetter(text);
  if (letter == ' ') return true;
  for (int step = 1; step <= Count(); ++step) {
    // Begins after the selection and wraps round to it: with 5 entries and 3 selected, the order
    // is 4, 0, 1, 2, 3. With none selected, -1 makes it begin at 0.
    int index = (selection_ + step) % Count();
    if (index < 0) index += Count();
    if (FirstLetter(entries_[static_cast<std::size_t>(index)]) == letter) {
      MoveTo(index);
      break;
    }
  }
  return true;
}

int ListBoxWidget::handle(int event) {
  switch (event) {
    case FL_FOCUS:
    case FL_UNFOCUS:
      redraw();
      return 1;
    case FL_PUSH:
      if (scroll_bar_.visible() && Fl::event_inside(&scroll_bar_)) return Fl_Group::handle(event);
      if (Fl::focus() != this) take_focus();
      MoveTo(RowAt(Fl::event_y()));
      return 1;
    case FL_DRAG:
      // The press began on the scroll bar, so the drag belongs to it even when the mouse is over
      // the rows.
      if (Fl::pushed() != this) return Fl_Group::handle(event);
      if (Fl::event_y() < y() + frame_) {
        // Each drag event above the rows moves one entry further up, which scrolls the list.
        MoveTo(std::max(top_ - 1, 0));
      } else if (Fl::event_y() >= y() + h() - frame_) {
        MoveTo(std::min(top_ + PageRows(), Count() - 1));
      } else {
        MoveTo(RowAt(Fl::event_y()));
      }
      return 1;
    case FL_RELEASE:
      if (Fl::pushed() != this) return Fl_Group::handle(event);
      return 1;
    case FL_MOUSEWHEEL:
      ScrollTo(top_ + Fl::event_dy() * kWheelRows);
      return 1;
    case FL_KEYBOARD:
      return Key() ? 1 : 0;
    case FL_ENTER:
    case FL_LEAVE:
    case FL_MOVE:
      Fl_Group::handle(event);
      return 1;
    default:
      return Fl_Group::handle(event);
  }
}

void ListBoxWidget::draw() {
  draw_box(box(), active_r() ? color() : fl_inactive(color()));
  int rows_x = x() + frame_;
  int rows_y = y() + frame_;
  int rows_w = w() - 2 * frame_ - (scroll_bar_.visible() ? kScrollBarWidth : 0);
  int rows_h = h() - 2 * frame_;
  fl_push_clip(rows_x, rows_y, rows_w, rows_h);
  fl_font(labelfont(), labelsize());
  int ascent = fl_height() - fl_descent();
  // Centres the text in its row; fl_draw takes the baseline, so the ascent is added. With a row of
  // 16, a font height of 14 and a descent of 3, the baseline is 1 + 11 = 12 below the row's top.
  int text_top = (row_height_ - fl_height()) / 2;
  for (int row = top_; row < Count(); ++row) {
    int row_y = rows_y + (row - top_) * row_height_;
    if (row_y >= rows_y + rows_h) break;
    bool selected = row == selection_;
    if (selected) {
      fl_color(Fl::focus() == this ? selection_color() : fl_color_average(selection_color(), FL_GRAY, 0.5f));
      fl_rectf(rows_x, row_y, rows_w, row_height_);
    }
    fl_color(selected ? fl_contrast(FL_FOREGROUND_COLOR, selection_color()) : FL_FOREGROUND_COLOR);
    const std::string& text = entries_[static_cast<std::size_t>(row)];
    fl_draw(text.c_str(), static_cast<int>(text.size()), rows_x + 2, row_y + text_top + ascent);
  }
  if (Fl::focus() == this) {
    // With no selection the dotted focus frame goes on the top visible row.
    int focus_row = selection_ >= 0 ? selection_ : top_;
    int row_y = rows_y + (focus_row - top_) * row_height_;
    fl_color(selection_ == focus_row ? fl_contrast(FL_FOREGROUND_COLOR, selection_color()) : FL_FOREGROUND_COLOR);
    fl_line_style(FL_DOT);
    fl_rect(rows_x, row_y, rows_w, row_height_);
    fl_line_style(0);
  }
  fl_pop_clip();
  if (scroll_bar_.visible()) draw_child(scroll_bar_);
}

}  // namespace afx::window_internal
