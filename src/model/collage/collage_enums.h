#pragma once

// Whether a pinch or zoom step is being applied to a cell's picture.
enum class CollageScaleType { unknown, scale };

// The cell side whose border is dragged.
enum class CollageDirection { left, right, top, bottom };
