/*
 * Builds the side panel for one selected video and carries out its edits: replacing the clip,
 * geometry, volume, looping, opacity and the mask. build() reads the selected element and lays out
 * the rows; their callbacks write through the logic's editSelected(). A volume or loop change then
 * calls rebuild(), while removing the mask ends in saveData(). Volume and crop exist both on the
 * element and in the player that controller() returns, so those edits update the two together. The
 * isVideoCrop flag is shared state: a change to it asks for a rebuild, and build() passes its
 * value to the crop layer.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_video_widget.h"

#include "common/base/task_guard.h"
#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/module/vuvorozo/common_widget/property_switch_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order2_crop_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_group_widget.h"
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"
#include "res/screen_util.h"

#include <QVBoxLayout>

EditOrderVideoWidget::EditOrderVideoWidget(VuvoRozoDesktopLogicMixin& logic, EditOrderPanelActions deps,
                                           MediaPanelActions media, QWidget* parent)
    : MediaOrderPanel(logic, std::move(deps), std::move(media), parent) {
    setObjectName(QStringLiteral("EditOrderVideoWidget"));
    logic.dynamicBoxState().isVideoCrop.listen(this, [this] { rebuildWhenShown(); });
    rebuild();
}

// Null without logic or a selection, and callers also check the result before using the player.
std::shared_ptr<VideoEditorController> EditOrderVideoWidget::controller() const {
    const Widgets* e = selected();
    return m_logic && e ? m_logic->getVideoEditorController(e->id) : nullptr;
}

// Gives a null image while the player has no cover bytes yet; build() waits for coverChanged in
// that case.
QImage EditOrderVideoWidget::coverImage() const {
    const std::shared_ptr<VideoEditorController> c = controller();
    if (!c || c->selectedCoverBytes().isEmpty())
        return {};
    return QImage::fromData(c->selectedCoverBytes());
}

EditOrder2VideoCropWidget* EditOrderVideoWidget::cropPage() const {
    return findChild<EditOrder2VideoCropWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// Takes the slider's percentage, while the element and the player hold a fraction. An unchanged
// value returns before any edit or rebuild. No undo step is saved here; the slider's second
// callback in build() does that.
void EditOrderVideoWidget::setVolume(double v) {
    const Widgets* e = selected();
    if (!m_logic || !e || !e->videoWidget)
        return;
    const double vol = media_panel::percentToFraction(v);
    if (vol == e->videoWidget->volume)
        return;
    // the player plays it; nothing drawn changes
    m_logic->editSelected([vol](Widgets& w) { w.videoWidget->volume = vol; }, DynamicBoxLogic::Edit::quiet);
    if (const std::shared_ptr<VideoEditorController> c = controller())
        c->setVolume(vol);
    rebuild();
}

void EditOrderVideoWidget::toggleLoop() {
    const Widgets* e = selected();
    if (!m_logic || !e || !e->videoWidget)
        return;
    m_logic->editSelected([](Widgets& w) { w.videoWidget->isLoop = !w.videoWidget->isLoop; },
                          DynamicBoxLogic::Edit::quiet);
    // no undo step, but the card counts as changed and the draft keeps it
    m_logic->saveQuietChange();
    rebuild();
}

void EditOrderVideoWidget::deleteMask() {
    const Widgets* e = selected();
    if (!m_logic || !e || !e->videoWidget)
        return;
    m_maskHover = false;
    const std::shared_ptr<VideoEditorController> c = controller();
    m_logic->editSelected([](Widgets& w) {
        VideoWidget& v = *w.videoWidget;
        w.clipPath.reset();
        w.clipPathId.reset(); // a library id without its paths would mark a mask not applied
        // A height of zero or less gives the ratio 0 instead of a division by zero; a 1920 by 1080
        // video gives about 1.78.
        const double r = v.height > 0 ? v.width / v.height : 0;
        const QSizeF box = media_panel::refitToContent({w.width, w.height}, r);
        w.width = box.width();
        w.height = box.height();
        // The corners are computed only after the new width and height are set, and the old ones
        // are cleared first, so cornerPointsOf() gets an element without stale points.
        w.cornerPoint.reset();
        w.cornerPoint = DynamicBoxLogic::cornerPointsOf(w);
        // The crop corners are fractions of the frame, so (0, 0) to (1, 1) shows the whole picture
        // again.
        v.cacheMinCrop = {0.0, 0.0};
        v.cacheMaxCrop = {1.0, 1.0};
    });
    if (c) {
        // The player gets the same full-frame crop as the element; both cached corners must be set
        // before applyCacheCrop() puts them to use.
        c->cacheMinCrop({0, 0});
        c->cacheMaxCrop({1, 1});
        c->applyCacheCrop();
        // The selection is asked for again because e was taken before the edit.
        const Widgets* now = selected();
        if (now && now->videoWidget && now->videoWidget->height > 0)
            c->setPreferredCropAspectRatio(now->videoWidget->width / now->videoWidget->height);
    }
    saveData();
}

void EditOrderVideoWidget::build() {
    QWidget* body = nullptr;
    const std::vector<MenuEntity> menu =
        m_logic ? m_logic->dynamicBoxState().videoEditMenu : std::vector<MenuEntity>{};
    QVBoxLayout* col = beginBuild(QStringLiteral("视频"), menu, &body);
    // The callbacks below test this guarded pointer, which turns null once the panel is destroyed,
    // so a late call does nothing.
    QPointer<EditOrderVideoWidget> self(this);
    if (m_logic) {
        VuvoRozoDesktopLogicMixin* d = desk();
        const EditOrderPanelActions pd = deps();
        const MediaPanelActions md = media();
        // Set up before the check for a selected video, so the crop layer follows its flag even
        // when the panel has no rows to show.
        subPageLayer(
            QStringLiteral("video.crop"),
            [d, pd, md](QWidget* p) -> QWidget* { return new EditOrder2VideoCropWidget(*d, pd, md, p); },
            m_logic->dynamicBoxState().isVideoCrop.value());
    }
    const Widgets* e = selected();
    if (!m_logic || !e || !e->videoWidget) {
        col->addStretch(1);
        return;
    }
    // A copy, so the rows below are built from one consistent set of values whatever happens to
    // the selection meanwhile.
    const Widgets element = *e;
    const std::shared_ptr<VideoEditorController> player = controller();
    // Drops the wait left by the previous build, so at most one cover connection is live. With
    // body as its context, the new one also ends when that body is deleted.
    disconnect(m_coverWait);
    if (player && player->selectedCoverBytes().isEmpty())
        // the cover is made after the player opened; queued, as the rebuild deletes the body
        m_coverWait = connect(
            player.get(), &VideoEditorController::coverChanged, body,
            [self] {
                if (self)
                    self->rebuildWhenShown();
            },
            Qt::QueuedConnection);
    col->addWidget(sectionLabel(QStringLiteral("替换素材"), body));
    col->addWidget(replaceBox(
        body, coverImage(),
        [self] {
            if (self)
                startDetached(self->replaceFromFile(false), QStringLiteral("replace video"));
        },
        [self] {
            if (self)
                self->replaceFromGallery(2);
        }));
    col->addWidget(orderDivider(body));
    geometrySection(body, col, false);

    col->addWidget(sectionLabel(QStringLiteral("视频设置"), body));
    // The first callback writes the volume quietly and the second saves the step node, which keeps
    // the undo step separate from the single value changes.
    col->addWidget(keptSlider(
        QStringLiteral("volume"), body, QStringLiteral("音量"), 100,
        media_panel::shownPercent(element.videoWidget->volume),
        [self](double v) {
            if (self)
                self->setVolume(v);
        },
        [self](double) {
            if (self && self->m_logic)
                self->m_logic->saveStepNode();
        }));
    // The switch shows the stored flag, and toggleLoop() flips that flag on the element instead of
    // taking a state from the switch.
    auto* loop = buildPropertySwitchWidget(
        QStringLiteral("是否启用"), QStringLiteral("循环播放"), element.videoWidget->isLoop,
        [self] {
            if (self)
                self->toggleLoop();
        },
        body);
    loop->setObjectName(QStringLiteral("loop"));
    col->addWidget(loop);
    col->addWidget(orderDivider(body));
    col->addWidget(sectionLabel(QStringLiteral("透明度"), body));
    col->addWidget(opacityRow(body));
    col->addWidget(orderDivider(body));
    col->addWidget(sectionLabel(QStringLiteral("蒙板"), body));
    maskSection(body, col, element, [self] {
        if (self)
            self->deleteMask();
    });
    col->addWidget(orderDivider(body));
    col->addStretch(1);
}
