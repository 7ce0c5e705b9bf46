#pragma once
#include "common/base/rx.h"
#include "page/tool/video_extract/export_video_preview/preview_player.h"

#include <QString>
#include <memory>

struct ExportVideoPreviewState {
    std::shared_ptr<PreviewPlayer> player; // none until the video opened
    Rx<bool> isInitialized{false};
    Rx<QString> durationText{QStringLiteral("00:00")};
    Rx<QString> positionText{QStringLiteral("00:00")};
    Rx<int> durationSeconds{0};
    Rx<int> positionSeconds{0};
    Rx<bool> isPlaying{false};
    Rx<double> timeLabelWidth{35};
    bool hasHours = false;
    bool isDragging = false;
    QString filePath; // the copy a save downloaded; deleted on close
};
