#pragma once
#include "model/collage/scale_entity.h"

#include <vector>

class SourceHelper {
public:
    // The nine preset canvas ratios of the ratio pickers, in their order; a new list each call.
    static std::vector<ScaleEntity> scaleList();
};
