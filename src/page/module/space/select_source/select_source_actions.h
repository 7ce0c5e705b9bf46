#pragma once
// What the cloud source picker asks of the window: the space's window side, the uploads, the file
// dialogs of the phone sheet and the download into the image cache. The space's groups and asset
// pages come from the space provider (api::call).
#include "common/base/task_guard.h"
#include "common/utils/file_picker_util.h"
#include "common/utils/file_utils.h"
#include "page/module/space/space_home/space_deps.h"
#include "page/module/space/space_upload/space_upload_flow.h"

#include <functional>
#include <memory>

struct SelectSourceActions {
    std::shared_ptr<const SpaceActions> space;
    std::shared_ptr<const SpaceUploadActions> upload;
    // The cached copy of url, downloaded there first (with progress) when missing.
    std::function<QCoro::Task<FileOutcome>(QString url, CancellationToken token,
                                           FileUtils::Progress progress)>
        loadFile;
    std::function<QCoro::Task<Picked<FilesEntity>>(bool canSelectVideo, int maxTime)> selectSingleImage;
    std::function<void(QString text)> toast;

    static std::shared_ptr<const SelectSourceActions> withDefaults(SelectSourceActions deps);
};
