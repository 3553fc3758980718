// A contact sheet: many icons on one black-and-white picture, each enlarged and framed, with
// its name under it in the built-in 8x14 font.
#pragma once

#include <string>
#include <vector>

#include "pictures/decoded.h"
#include "pictures/png_format.h"

namespace converter {

struct SheetEntry {
  std::string name;
  icon::Icon icon;
};

struct SheetLayout {
  int columns = 0;
  int cell_width_px = 0;
  int cell_height_px = 0;
  int margin_px = 0;
  int scale = 1;
  // The top-left corner of entry i's cell, and of its icon inside it.
  int CellX(int i) const { return margin_px + (i % columns) * (cell_width_px + margin_px); }
  int CellY(int i) const { return margin_px + (i / columns) * (cell_height_px + margin_px); }
  int IconX(int i) const;
  int IconY(int i) const;
};

SheetLayout LayOutSheet(const std::vector<SheetEntry>& entries, int scale);
pictures::BilevelImage DrawSheet(const std::vector<SheetEntry>& entries, int scale);

}  // namespace converter
