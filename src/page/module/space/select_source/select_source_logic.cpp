/*
 * Decides what a pick in the cloud source picker returns and when the picker goes away. The shared
 * base turns a downloaded space asset into either an asset or a file record for the caller's
 * callbacks, and drops it once the picker is closed. The desktop and phone controllers add their
 * tab state, the desktop one uploads and the phone one picks from the local album. Callbacks may
 * destroy the controller, so members are touched after them only when a guarded pointer still
 * holds.
 */
#include "page/module/space/select_source/select_source_logic.h"

#include "page/module/space/select_source/space_dialog_logic.h"

#include <QPointer>

SelectSourceLogic::SelectSourceLogic(SelectSourceArgs args, std::shared_ptr<const SelectSourceActions> deps,
                                     QObject* parent)
    : Logic(parent)
    , m_args(std::move(args))
    , m_deps(deps ? std::move(deps) : SelectSourceActions::withDefaults({})) {}

// Rounds by way of text with two decimals: 12345.6 ms is 12.3456 s and gives 12.35. A missing
// value counts as 0, and infinite or undefined ones also end as 0.
double SelectSourceLogic::durationSeconds(const std::optional<double>& ms) {
    const double seconds = ms.value_or(0) / 1000.0;
    if (!std::isfinite(seconds))
        return 0;
    return QString::number(seconds, 'f', 2).toDouble();
}

// Only the exact type name for videos yields a video; any other type, or none, is treated as a
// picture. A missing local copy leaves the file path empty.
FilesEntity SelectSourceLogic::filesEntityOf(const AssetsEntity& asset) {
    FilesEntity f;
    f.file = asset.imgLocalFile.value_or(QString());
    f.width = asset.width;
    f.height = asset.height;
    f.duration = durationSeconds(asset.duration);
    f.mediaType = asset.type.value_or(QString()) == QLatin1String("space_asset_video")
                      ? FilesEntity::MediaType::video
                      : FilesEntity::MediaType::image;
    f.fileUrl = asset.fileUrl;
    f.reviewStatus = ReviewStatus::reviewing;
    return f;
}

// The order has to match the material titles set in onInit(), since the views find a page's kind
// by its tab position. Types 0 and 1 both show pictures.
QList<SpaceEnum> SelectSourceLogic::pageKinds() const {
    if (m_args.isReplace)
        return {SpaceEnum::space_asset_image, SpaceEnum::space_asset_video};
    return {m_args.type == 2 ? SpaceEnum::space_asset_video : SpaceEnum::space_asset_image};
}

// Types 0 and 1 outside replace mode hand over the asset itself and leave the picker open.
// Everything else becomes a file record, and only replace mode then closes the picker, so a video
// picked normally leaves it open too.
void SelectSourceLogic::selectSource(const AssetsEntity& asset) {
    if (m_closed)
        return;
    setPickedAsset(asset);
    if (!m_args.isReplace && (m_args.type == 0 || m_args.type == 1)) {
        if (m_args.onSelectAsset)
            m_args.onSelectAsset(asset);
        return;
    }
    const FilesEntity file = filesEntityOf(asset);
    QPointer<SelectSourceLogic> self(this);
    if (m_args.onSelectFile)
        m_args.onSelectFile(file);
    // The pointer is tested first because m_args belongs to the controller, which the callback may
    // have destroyed.
    if (self && m_args.isReplace)
        closePicker();
}

void SelectSourceLogic::closePicker() {
    // Raised before the close function runs, so a pick arriving during the closing is already
    // ignored.
    m_closed = true;
    // a copy: closing may release this controller and the function with it
    if (std::function<void()> fn = close)
        fn();
}

// ---- desktop dialog

void SelectSourceDesktopDialogLogic::onInit() {
    SelectSourceLogic::onInit();
    if (m_args.isReplace)
        state.tabTitles = {QStringLiteral("图片素材"), QStringLiteral("视频素材")};
    // replacing a video opens on the videos
    state.tabController = m_args.isReplace && m_args.type == 2 ? 1 : 0;
}

// Choosing the current tab again does nothing, which saves a rebuild. An unset tab equals no
// index, so a first choice always gets through.
void SelectSourceDesktopDialogLogic::selectTab(int index) {
    if (index < 0 || index >= state.tabTitles.size() || state.tabController == index)
        return;
    state.tabController = index;
    update();
}

void SelectSourceDesktopDialogLogic::uploadSource() {
    // In replace mode the visible tab decides, with tab 0 for pictures and tab 1 for videos;
    // otherwise the single tab's kind follows from the type.
    const bool videos = m_args.isReplace ? state.tabController.value_or(0) != 0 : m_args.type == 2;
    if (videos)
        uploadVideo();
    else
        uploadImg();
}

void SelectSourceDesktopDialogLogic::uploadImg() {
    // The upload is run by the page's own controller; when none is found, the click has no effect.
    if (auto* page = find<SpaceImageDialogLogic>())
        page->onUploadAssets();
}

void SelectSourceDesktopDialogLogic::uploadVideo() {
    if (auto* page = find<SpaceVideoDialogLogic>())
        page->onUploadAssets();
}

// ---- phone sheet

void SelectSourceDialogLogic::onInit() {
    SelectSourceLogic::onInit();
    // The album title in front shifts the material tabs by one against pageKinds(). Outside
    // replace mode the two default titles stay.
    if (m_args.isReplace)
        state.tabTitles = {QStringLiteral("相册上传"), QStringLiteral("图片素材"),
                           QStringLiteral("视频素材")};
    state.tabController = 0;
}

QString SelectSourceDialogLogic::getTitle() const {
    if (m_args.isReplace)
        return QStringLiteral("替换");
    switch (m_args.type) {
    case 0:
        return QStringLiteral("背景图");
    case 1:
        return QStringLiteral("添加图片");
    case 2:
        return QStringLiteral("添加视频");
    default:
        return {};
    }
}

void SelectSourceDialogLogic::selectTab(int index) {
    if (index < 0 || index >= state.tabTitles.size())
        return;
    // The tab drives the strip and the box height, the page index drives the stack; both must
    // change together.
    state.tabController = index;
    state.pageController = index;
    update();
}

QCoro::Task<void> SelectSourceDialogLogic::openAlbum() {
    // The controller may be destroyed while a file dialog is open. What is needed is therefore
    // copied into locals before the first wait, and members are used afterwards only if self still
    // holds.
    QPointer<SelectSourceDialogLogic> self(this);
    const std::shared_ptr<const SelectSourceActions> deps = m_deps;
    const int type = m_args.type;
    const bool replace = m_args.isReplace;
    if (replace && (type == 1 || type == 2)) {
        QCoro::Task<Picked<FilesEntity>> picking =
            deps->selectSingleImage(true, int(FilePickerUtil::kMaxVideoSeconds));
        Picked<FilesEntity> picked = co_await std::move(picking);
        if (!self || !picked.ok())
            co_return;
        if (m_args.onSelectFile)
            m_args.onSelectFile(*picked.value);
    } else if (type == 2) {
        QCoro::Task<Picked<FilesEntity>> picking = deps->upload->selectVideo();
        Picked<FilesEntity> picked = co_await std::move(picking);
        if (!self || !picked.ok())
            co_return;
        if (m_args.onSelectFile)
            m_args.onSelectFile(*picked.value);
    } else {
        QCoro::Task<Picked<FilesEntity>> picking = deps->selectSingleImage(false, 0);
        Picked<FilesEntity> picked = co_await std::move(picking);
        if (!self)
            co_return;
        // A failed pick leaves the sheet open. The error is shown as a toast, except for the one
        // that stands for no image.
        if (!picked.ok()) {
            if (picked.error != FilePickerUtil::kNoImage)
                deps->toast(picked.error);
            co_return;
        }
        // A local picture has no cloud record, so the asset carries just its path and size.
        AssetsEntity asset;
        asset.imgLocalFile = picked.value->file;
        asset.width = picked.value->width;
        asset.height = picked.value->height;
        if (m_args.onSelectAsset)
            m_args.onSelectAsset(asset);
    }
    if (self)
        closePicker();
}
