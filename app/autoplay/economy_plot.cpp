// The economy plot on cairo: one drawing routine for both surfaces.
#include "app/autoplay/economy_plot.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/autoplay/report.h"

namespace autoplay {
namespace {

constexpr double kWidth = 960, kHeight = 540;
// The margins leave a plot area of 820 by 430, with room for the money labels on the left, the
// income labels on the right, the title above and the minutes below.
constexpr double kLeft = 70, kRight = 70, kTop = 50, kBottom = 60;

struct Rgb {
  double r, g, b;
};
constexpr Rgb kMoney{0.16, 0.42, 0.78}, kIncome{0.90, 0.45, 0.10}, kMark{0.45, 0.45, 0.45},
    kInk{0.1, 0.1, 0.1};

void Colour(cairo_t* c, Rgb rgb, double alpha = 1) {
  cairo_set_source_rgba(c, rgb.r, rgb.g, rgb.b, alpha);
}

// A round step for an axis that reaches `top` in about five steps.
double NiceStep(double top) {
  // A top of 730 gives a raw step of 146 and a power of ten of 100; 1 and 2 are tried in turn, and
  // 200 is the first that is large enough. The lower bound of 1 keeps log10 away from zero.
  const double raw = std::max(top, 1.0) / 5;
  const double p = std::pow(10, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (raw <= m * p) return m * p;
  // Reached only if rounding in log10 or pow leaves raw slightly above 10 * p.
  return 10 * p;
}

std::string Short(double v) {
  char buf[32];
  if (std::abs(v) >= 1000)
    std::snprintf(buf, sizeof buf, "%gk", v / 1000);
  else
    std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// alignX is the share of the text's width that lies left of x: 0 starts at x, 0.5 centres on it, 1
// ends there. The font size is set first because the measured extents depend on it.
void Text(cairo_t* c, double x, double y, const std::string& s, double size, double alignX = 0) {
  cairo_set_font_size(c, size);
  cairo_text_extents_t e;
  cairo_text_extents(c, s.c_str(), &e);
  cairo_move_to(c, x - alignX * e.x_advance, y);
  cairo_show_text(c, s.c_str());
}

void Draw(cairo_t* c, const Timeline& t, const std::string& title) {
  const auto& samples = t.samples();
  // These minimums keep the divisions by endTime and by the two tops away from zero when there are
  // no samples or no money yet.
  double endTime = 60, topMoney = 100, topIncome = 100;
  for (const Sample& s : samples) {
    endTime = std::max(endTime, s.time);
    topMoney = std::max(topMoney, s.money);
    topIncome = std::max(topIncome, s.incomePerMinute);
  }
  const double moneyStep = NiceStep(topMoney), incomeStep = NiceStep(topIncome);
  // Rounding up to a whole number of steps puts the last grid line on the frame: 730 with a step
  // of 200 becomes 800.
  topMoney = std::ceil(topMoney / moneyStep) * moneyStep;
  topIncome = std::ceil(topIncome / incomeStep) * incomeStep;
  const double minutes = endTime / 60;
  const double timeStep = NiceStep(minutes);
  const double w = kWidth - kLeft - kRight, h = kHeight - kTop - kBottom;
  auto X = [&](double seconds) { return kLeft + w * seconds / endTime; };
  // Cairo's y axis points down, so the value is inverted to put 0 at the bottom. Money and income
  // share the frame but have separate scales.
  auto YMoney = [&](double m) { return kTop + h * (1 - m / topMoney); };
  auto YIncome = [&](double m) { return kTop + h * (1 - m / topIncome); };

  cairo_set_source_rgb(c, 1, 1, 1);
  cairo_paint(c);
  cairo_select_font_face(c, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

  // Grid and axes.
  cairo_set_line_width(c, 1);
  // The small allowance keeps the topmost line when repeated addition of the step lands a little
  // above the top.
  for (double m = 0; m <= topMoney + 1e-6; m += moneyStep) {
    Colour(c, kMark, 0.25);
    cairo_move_to(c, kLeft, YMoney(m));
    cairo_line_to(c, kLeft + w, YMoney(m));
    cairo_stroke(c);
    Colour(c, kMoney);
    Text(c, kLeft - 8, YMoney(m) + 4, Short(m), 11, 1);
  }
  // The grid belongs to the money axis; income gets labels alone, which need not be level with
  // those lines.
  for (double m = 0; m <= topIncome + 1e-6; m += incomeStep) {
    Colour(c, kIncome);
    Text(c, kLeft + w + 8, YIncome(m) + 4, Short(m), 11, 0);
  }
  Colour(c, kInk);
  // X() takes seconds, hence the factor of 60. A run of 60 minutes gets a step of 20 and the
  // labels 0, 20, 40 and 60.
  for (double m = 0; m <= minutes + 1e-6; m += timeStep)
    Text(c, X(m * 60), kTop + h + 18, Short(m), 11, 0.5);
  Text(c, kLeft + w / 2, kHeight - 14, "simulated minutes", 12, 0.5);
  cairo_rectangle(c, kLeft, kTop, w, h);
  cairo_stroke(c);

  // Unlocks: a dashed line each, its name written up the line; names that would overlap move
  // right, with a short tie to their line.
  const double dash[] = {3, 3};
  double lastLabel = -1e9;
  for (const Milestone& m : t.milestones()) {
    // Two unlocks that both fall at x = 300 get labels at 297 and 307. The cap keeps names on the
    // canvas, even if those at the right edge then come closer than 10.
    const double labelX = std::min(std::max(X(m.time) - 3, lastLabel + 10), kWidth - 8);
    lastLabel = labelX;
    Colour(c, kMark, 0.7);
    cairo_set_dash(c, dash, 2, 0);
    cairo_move_to(c, X(m.time), kTop);
    cairo_line_to(c, X(m.time), kTop + h);
    cairo_stroke(c);
    // Dashing stays set on the context until it is cleared, and would otherwise carry over to the
    // tie and the series.
    cairo_set_dash(c, nullptr, 0, 0);
    // A label in its normal place is 3 left of its line, so this holds just for names that were
    // pushed right.
    if (labelX > X(m.time) - 2) {
      cairo_move_to(c, X(m.time), kTop + h);
      cairo_line_to(c, labelX + 3, kTop + h - 6);
      cairo_stroke(c);
    }
    // The save and restore pair confines the shift and the quarter turn to this label; without it
    // the following drawing would be rotated too.
    cairo_save(c);
    cairo_translate(c, labelX, kTop + h - 8);
    cairo_rotate(c, -M_PI / 2);
    Colour(c, kInk, 0.75);
    Text(c, 0, 0, m.what, 9);
    cairo_restore(c);
  }

  // The two series.
  auto series = [&](Rgb rgb, auto y) {
    // front() below needs at least one sample; an empty timeline still gets its axes and title.
    if (samples.empty()) return;
    Colour(c, rgb);
    cairo_set_line_width(c, 2);
    cairo_move_to(c, X(samples.front().time), y(samples.front()));
    for (const Sample& s : samples) cairo_line_to(c, X(s.time), y(s));
    cairo_stroke(c);
  };
  series(kMoney, [&](const Sample& s) { return YMoney(s.money); });
  series(kIncome, [&](const Sample& s) { return YIncome(s.incomePerMinute); });

  Colour(c, kInk);
  Text(c, kLeft, 28, title, 15);
  Colour(c, kMoney);
  Text(c, kLeft + w - 250, 28, "money", 12);
  Colour(c, kIncome);
  Text(c, kLeft + w - 180, 28, "income per minute (right)", 12);
}

// Cairo does not throw or return null on failure but hands back a surface in an error state, so
// the status has to be asked for.
void Check(cairo_surface_t* s, const std::string& path) {
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot draw " + path + ": " +
                             cairo_status_to_string(cairo_surface_status(s)));
}

}  // namespace

void WriteEconomyPlot(const Timeline& timeline, const std::string& title,
                      const std::string& pngPath, const std::string& svgPath) {
  cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(kWidth),
                                                    static_cast<int>(kHeight));
  cairo_t* c = cairo_create(png);
  Draw(c, timeline, title);
  cairo_destroy(c);
  const cairo_status_t written = cairo_surface_write_to_png(png, pngPath.c_str());
  // The status was copied first, so the surface can be released before the throw and does not
  // leak.
  cairo_surface_destroy(png);
  if (written != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + pngPath + ": " + cairo_status_to_string(written));

  cairo_surface_t* svg = cairo_svg_surface_create(svgPath.c_str(), kWidth, kHeight);
  Check(svg, svgPath);
  c = cairo_create(svg);
  Draw(c, timeline, title);
  cairo_destroy(c);
  // Finishing is what completes the SVG file, so write errors can surface here. The status is read
  // afterwards, and before the surface is destroyed.
  cairo_surface_finish(svg);
  const cairo_status_t status = cairo_surface_status(svg);
  cairo_surface_destroy(svg);
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + svgPath + ": " + cairo_status_to_string(status));
}

}  // namespace autoplay
