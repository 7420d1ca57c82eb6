/*
 * Draws two kinds of chart as SVG text, in fixed drawing units that the viewBox scales to the
 * page. Both open the element through Header, map data linearly to coordinates, append marks to
 * one string and close the element themselves. The bars and Grid must use the same low, high and
 * plot height, or the lines would not match the bars. SVG paints in document order, so grid lines
 * are written first and lie beneath the marks.
 */
#include "host/report/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/report/html_text.h"
#include "platform/afx/calendar.h"

namespace tras_host {
namespace {

constexpr double kWidth = 960;
constexpr double kLeft = 64;    // room for the axis' figures
constexpr double kRight = 8;
constexpr double kTop = 12;
constexpr double kBottom = 34;  // room for the months
constexpr double kHeight = 200;
constexpr std::size_t kMostLabels = 18;

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  std::string s = buf;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s;
}

// A round step for about four lines across the range.
double NiceStep(double range) {
  // The logarithm below needs a positive range. A range of 900 gives raw 225 and power 100, so 250
  // is the first candidate large enough.
  if (range <= 0) return 1;
  double raw = range / 4;
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (m * power >= raw) return m * power;
  }
  return 10 * power;
}

// An axis figure, short: 12 500 as "12.5k".
std::string AxisText(double v) {
  double a = std::fabs(v);
  if (a >= 1e9) return Num(v / 1e9) + "G";
  if (a >= 1e6) return Num(v / 1e6) + "M";
  if (a >= 1e4) return Num(v / 1e3) + "k";
  return Num(v);
}

std::string Header(const std::string& title, double height) {
  return "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(height) +
         "\" width=\"100%\" role=\"img\" aria-label=\"" + Html(title) + "\"><title>" + Html(title) + "</title>";
}

void Grid(double low, double high, double plot_h, std::string* svg) {
  double step = NiceStep(high - low);
  // Starts at the first multiple of the step not below low: -130 with step 100 starts at -100. The
  // small allowance keeps the top line when repeated addition lands just above high.
  for (double v = std::ceil(low / step) * step; v <= high + step * 1e-9; v += step) {
    double y = kTop + plot_h * (high - v) / (high - low);
    *svg += "<line class=\"grid\" x1=\"" + Num(kLeft) + "\" x2=\"" + Num(kWidth - kRight) + "\" y1=\"" + Num(y) +
            "\" y2=\"" + Num(y) + "\"/><text class=\"axis\" x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(y + 4) +
            "\" text-anchor=\"end\">" + Html(AxisText(v)) + "</text>";
  }
}

}  // namespace

std::string BarChart(const std::string& title, const std::vector<Bar>& bars) {
  const double plot_h = kHeight - kTop - kBottom;
  // Starting both at zero keeps the base line inside the plot even when all values have one sign.
  double low = 0, high = 0;
  for (const Bar& b : bars) low = std::min(low, b.value), high = std::max(high, b.value);
  // With no bars, or only zeros, the range would be zero and the divisions by it undefined.
  if (high == low) high = low + 1;
  std::string svg = Header(title, kHeight);
  Grid(low, high, plot_h, &svg);
  const double slot = (kWidth - kLeft - kRight) / static_cast<double>(std::max<std::size_t>(bars.size(), 1));
  const double zero = kTop + plot_h * high / (high - low);
  // Rounds up so that at most 18 labels appear: 18 bars are all labelled, 40 bars only every
  // third.
  const std::size_t every = (bars.size() + kMostLabels - 1) / kMostLabels;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const Bar& b = bars[i];
    double x = kLeft + slot * static_cast<double>(i) + slot * 0.12;
    double top = kTop + plot_h * (high - std::max(b.value, 0.0)) / (high - low);
    double bottom = kTop + plot_h * (high - std::min(b.value, 0.0)) / (high - low);
    // A non-zero value gets at least 0.6 units of height, so a tiny one still shows; a zero has no
    // height.
    svg += "<rect class=\"bar\" x=\"" + Num(x) + "\" y=\"" + Num(top) + "\" width=\"" + Num(slot * 0.76) +
           "\" height=\"" + Num(std::max(bottom - top, b.value != 0 ? 0.6 : 0.0)) + "\"><title>" + Html(b.label) + ": " +
           Html(b.text) + "</title></rect>";
    if (every > 0 && i % every == 0) {
      svg += "<text class=\"axis\" x=\"" + Num(x + slot * 0.38) + "\" y=\"" + Num(kHeight - kBottom + 14) +
             "\" text-anchor=\"middle\">" + Html(b.label) + "</text>";
    }
  }
  svg += "<line class=\"base\" x1=\"" + Num(kLeft) + "\" x2=\"" + Num(kWidth - kRight) + "\" y1=\"" + Num(zero) +
         "\" y2=\"" + Num(zero) + "\"/></svg>";
  return svg;
}

std::string TimeLine(const std::string& title, const std::vector<Span>& spans) {
  if (spans.empty()) return std::string();
  std::int32_t first = spans[0].first, last = spans[0].last;
  for (const Span& s : spans) first = std::min(first, s.first), last = std::max(last, s.last);
  int y0 = 0, m0 = 0, d0 = 0, y1 = 0, m1 = 0, d1 = 0;
  afx::calendar::DateFromSerial(first, &y0, &m0, &d0);
  afx::calendar::DateFromSerial(last, &y1, &m1, &d1);
  // The axis runs from 1 January of the earliest year to 1 January after the latest, so even a
  // single day gets a full year's width to divide by.
  const std::int32_t from = afx::calendar::SerialFromDate(y0, 1, 1);
  const std::int32_t to = afx::calendar::SerialFromDate(y1 + 1, 1, 1);
  const double row = 22, height = kTop + row * static_cast<double>(spans.size()) + 24;
  const double left = 150, width = kWidth - left - kRight;
  auto x_of = [&](std::int32_t day) { return left + width * (day - from) / static_cast<double>(to - from); };
  std::string svg = Header(title, height);
  const int years = y1 + 1 - y0;
  for (int y = y0; y <= y1 + 1; ++y) {
    double x = x_of(afx::calendar::SerialFromDate(y, 1, 1));
    svg += "<line class=\"grid\" x1=\"" + Num(x) + "\" x2=\"" + Num(x) + "\" y1=\"" + Num(kTop) + "\" y2=\"" +
           Num(height - 20) + "\"/>";
    // The closing line at y1 + 1 gets no label. Up to 12 years are all labelled; 30 years give a
    // step of 41 / 12 = 3, so every third is.
    if (y <= y1 && (years <= 12 || (y - y0) % ((years + 11) / 12) == 0)) {
      svg += "<text class=\"axis\" x=\"" + Num(x + 3) + "\" y=\"" + Num(height - 6) + "\">" + std::to_string(y) + "</text>";
    }
  }
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Span& s = spans[i];
    double y = kTop + row * static_cast<double>(i);
    // The last day counts in full, hence the + 1, and spans on consecutive days touch. Across ten
    // years a day is about 0.2 units wide, so the minimum of 2 keeps a short span visible.
    double x = x_of(s.first), w = std::max(x_of(s.last + 1) - x, 2.0);
    svg += "<text class=\"label\" x=\"" + Num(left - 8) + "\" y=\"" + Num(y + 15) + "\" text-anchor=\"end\">" +
           Html(s.label) + "</text><rect class=\"" + (s.marked ? "span marked" : "span") + "\" x=\"" + Num(x) + "\" y=\"" +
           Num(y + 4) + "\" width=\"" + Num(w) + "\" height=\"14\" rx=\"3\"><title>" + Html(s.label + ": " + s.tip) + "</title></rect>";
  }
  return svg + "</svg>";
}

}  // namespace tras_host
