#pragma once

namespace spritesheet
{

/// Width and height of the square sheet, pixels.
constexpr unsigned kSheetSize = 1024;
/// Side of a ball or crate cell, pixels; a charge bar takes two cells side by side.
constexpr unsigned kCellSize = 128;

} // namespace spritesheet
