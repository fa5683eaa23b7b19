// EconomyPlot: money and income per minute over the simulated time, with every unlock marked,
// drawn with cairo into a PNG and an SVG.
#pragma once

#include <string>

#include "app/autoplay/timeline.h"

namespace autoplay {

// Throws std::runtime_error when a file cannot be written.
void WriteEconomyPlot(const Timeline& timeline, const std::string& title,
                      const std::string& pngPath, const std::string& svgPath);

}  // namespace autoplay
