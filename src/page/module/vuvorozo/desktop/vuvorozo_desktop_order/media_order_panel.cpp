/*
 * Holds the parts a media panel is put together from: a scrolling column, sliders that survive
 * rebuilds, the replace box, the mask section, the geometry section and sub-pages that slide in
 * from the right. A build starts with beginBuild, which returns the column of the scroll body, and
 * the sections are then added to that column. Outside services such as the file picker, the
 * gallery, the probe and the timer are reached through MediaPanelActions, whose empty members the
 * constructor fills with defaults. replaceFromFile is a coroutine that the panel may not outlive,
 * so it checks a guarded pointer after a wait before it uses the panel again.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/media_order_panel.h"

#include "common/base/host_rebuild.h"
#include "common/base/overlay_host.h"
#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "common/utils/ffmpeg_util.h"
#include "common/utils/file_picker_util.h"
#include "page/module/space/select_source/select_source_desktop_dialog.h"
#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/common_order_edit_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_menu_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order2_image_shadow_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_group_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/panel_column.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/sub_page_host.h"
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/dialog/vuvorozo/color_select_desktop_dialog.h"
#include "widget/dialog/vuvorozo/image_mask_setting_dialog.h"
#include "widget/dynamic_box/render/widget_image_util.h"
#include "widget/dynamic_box/view/dynamic_box_canvas.h"
#include "widget/ui_button.h" // the dialog header keeps pointers to it

#include <QApplication>
#include <QEnterEvent>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {
DynamicBoxCanvas* mediaCanvasOf(DynamicBoxLogic* logic) {
    if (!logic)
        return nullptr;
    // Searches the widget tree of each top-level window and takes the first canvas bound to this
    // logic. The result is not stored, and callers must be ready for null when there is no such
    // canvas.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (DynamicBoxCanvas* c : top->findChildren<DynamicBoxCanvas*>())
            if (c->boxLogic() == logic)
                return c;
    return nullptr;
}

// The mask shape fitted into the box, in the primary colour; hovering shows the delete button.
class MediaMaskPreview : public QWidget {
public:
    MediaMaskPreview(std::optional<std::vector<QString>> paths, QWidget* parent)
        : QWidget(parent)
        , m_paths(std::move(paths)) {
        setAttribute(Qt::WA_Hover);
    }
    std::function<void(bool)> onHover;
    void setPaths(std::optional<std::vector<QString>> paths) {
        // Equal paths return early, so refreshing an element whose mask is the same costs no
        // repaint.
        if (paths == m_paths)
            return;
        m_paths = std::move(paths);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(0xF2, 0xF4, 0xF8));
        // Without a usable shape only the grey ground is drawn.
        if (const auto mask = WidgetImageUtil::fittedMask(m_paths, QSizeF(size())))
            p.fillPath(*mask, ThemeConfig::primaryColor());
    }
    void enterEvent(QEnterEvent*) override {
        if (onHover)
            onHover(true);
    }
    void leaveEvent(QEvent*) override {
        if (onHover)
            onHover(false);
    }

private:
    std::optional<std::vector<QString>> m_paths;
};

} // namespace

MediaPanelActions MediaPanelActions::withDefaults() const {
    // Works on a copy and fills only the members that are empty, so a caller can replace a single
    // action and keep the defaults for the others.
    MediaPanelActions d = *this;
    if (!d.imageCropEditor)
        d.imageCropEditor = [](DynamicBoxLogic* logic) -> ImageCropEditor* {
            DynamicBoxCanvas* c = mediaCanvasOf(logic);
            return c ? c->imageCropEditor() : nullptr;
        };
    if (!d.videoCropEditor)
        d.videoCropEditor = [](DynamicBoxLogic* logic) -> VideoCropEditor* {
            DynamicBoxCanvas* c = mediaCanvasOf(logic);
            return c ? c->videoCropEditor() : nullptr;
        };
    if (!d.pickFile)
        d.pickFile = [](QStringList extensions) -> QCoro::Task<QString> {
            QCoro::Task<Picked<QString>> picking =
                FilePickerUtil::selectSingleFileAllowedExtensions(extensions);
            const Picked<QString> picked = co_await std::move(picking);
            // A pick that did not succeed becomes an empty path, which replaceFromFile takes as
            // nothing chosen.
            co_return picked.ok() ? *picked.value : QString();
        };
    if (!d.probe)
        d.probe = [](QString path) { return FFmpegUtil::getMediaInfo(std::move(path)); };
    if (!d.imageSize)
        d.imageSize = [](const QString& path) {
            QImageReader reader(path);
            // Applies the orientation stored in the file, so the size is that of the picture as
            // seen: a photo stored as 4000 by 3000 with a quarter turn reports 3000 by 4000. A
            // picture that cannot be decoded gives an invalid size, which replaceFromFile tests
            // for.
            reader.setAutoTransform(true);
            // a header that names a size is not enough: the picture must decode
            const QImage probe = reader.read();
            return probe.isNull() ? QSize() : probe.size();
        };
    if (!d.openGallery)
        d.openGallery = [](int type, std::function<void(const FilesEntity&)> onPick) {
            SelectSourceDesktopDialog::open(type, true, {}, std::move(onPick));
        };
    if (!d.openColor)
        d.openColor = [](QWidget* anchor, ColorSelectOptions options,
                         std::function<void(const ColorResult&)> cb) {
            ColorSelectDesktopActions colorDeps;
            colorDeps.openGallery = &SelectSourceDesktopDialog::pickOnePicture;
            ColorSelectDesktopDialog::show(anchor, PopoverSide::leftCenter, std::move(options), std::move(cb),
                                           nullptr, colorDeps);
        };
    if (!d.openMaskDialog)
        d.openMaskDialog = [](VuvoRozoDesktopLogicMixin& logic) -> QObject* {
            return ImageMaskSettingDialog::open(logic);
        };
    if (!d.imageShadowPage)
        d.imageShadowPage = [](VuvoRozoDesktopLogicMixin& logic, std::function<void()> onBack) -> QWidget* {
            return new EditOrder2ImageShadowWidget(logic, std::move(onBack));
        };
    if (!d.toast)
        d.toast = [](const QString& t) { UiHooks::toast(t); };
    if (!d.later)
        d.later = [](int ms, QObject* context, std::function<void()> fn) {
            // The timer is tied to the context object: if that is destroyed before the time is up,
            // fn does not run.
            QTimer::singleShot(ms, context, std::move(fn));
        };
    return d;
}

namespace media_panel {
QSizeF refitToContent(const QSizeF& box, double r) {
    // The comparisons are written negated so that NaN is caught too. A ratio or height that cannot
    // be used returns the box as it came, which also keeps the divisions below away from zero.
    if (!(r > 0) || !std::isfinite(r) || !(box.height() > 0))
        return box;
    // The result has the ratio r and encloses the old box: one side stays and the other grows. A
    // box of 200 by 100 with r = 1 becomes 200 by 200, and 100 by 100 with r = 2 becomes 200 by
    // 100.
    if (box.width() / box.height() > r)
        return {box.width(), box.width() / r};
    return {box.height() * r, box.height()};
}

bool isPictureFile(const QString& path) {
    const QString ext = path.section(QLatin1Char('.'), -1).toLower();
    // With no dot in the path, section returns the whole string, so a file named just png would
    // pass as a picture without the first test. The ending was lowered above, so PNG is accepted
    // as well.
    return path.contains(QLatin1Char('.')) &&
           (ext == QLatin1String("png") || ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"));
}

double shownPercent(double fraction) {
    // Rounds up to a whole percent. The tiny amount taken off first absorbs binary rounding: 0.07
    // * 100 comes out just above 7 and would otherwise be shown as 8. A value that is not finite
    // shows as 0.
    return std::isfinite(fraction) ? std::ceil(fraction * 100 - 1e-9) : 0;
}

double percentToFraction(double v) {
    // Rounds up before dividing, so the stored fraction is in whole percents: 41.2 becomes 42 and
    // then 0.42.
    return std::isfinite(v) ? std::ceil(v) / 100 : 0;
}
} // namespace media_panel

// The base class and m_desk are set from the same logic object; m_desk keeps the desktop type for
// calls such as replaceMedia and updateImage.
MediaOrderPanel::MediaOrderPanel(VuvoRozoDesktopLogicMixin& logic, EditOrderPanelActions deps,
                                 MediaPanelActions media, QWidget* parent)
    : EditOrderPanel(logic, std::move(deps), parent)
    , m_desk(&logic)
    , m_media(media.withDefaults()) {}

void MediaOrderPanel::saveData() {
    if (!m_logic)
        return;
    DynamicBoxState& s = m_logic->dynamicBoxState();
    // With nothing selected no refresh id is renewed, but the step is still saved and the panel
    // rebuilt.
    if (const Widgets* e = selected())
        s.refreshWidgetRefreshId(e->id);
    m_logic->saveStepNode();
    rebuild();
}

QLabel* MediaOrderPanel::sectionLabel(const QString& text, QWidget* parent) {
    return orderLabel(text, parent);
}

// Puts the heading, the menu and a divider above a scroll area, so they stay in place while the
// sections scroll. The returned column belongs to the scroll body, and bodyOut receives that body
// as the parent for new sections. bodyOut is written without a check and must not be null.
QVBoxLayout* MediaOrderPanel::beginBuild(const QString& title, const std::vector<MenuEntity>& menu,
                                         QWidget** bodyOut) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(Wi(14), Wi(16), Wi(14), 0);
    outer->setSpacing(Wi(12));
    outer->addWidget(orderHeading(title, this));
    if (m_desk)
        outer->addWidget(editMenuWidget(menu, selected(), *m_desk, this));
    outer->addWidget(orderDivider(this));
    // no bar, as in the text panel: a bar's width would clip the rows' right column
    auto* scroll =
        keep(QStringLiteral("media.scroll"), this, [](QWidget* p) { return PanelColumn::makeScrollArea(p); });
    outer->addWidget(scroll, 1);
    // The scroll area and its body are kept from build to build, while the heading, menu and
    // divider around them are made anew.
    auto* body =
        keep(QStringLiteral("media.body"), scroll->viewport(), [](QWidget* p) { return new QWidget(p); });
    // On later builds the area already holds the kept body, so it is handed over only the first
    // time.
    if (scroll->widget() != body)
        scroll->setWidget(body);
    // Qt does not accept a second layout on a widget that still has one, so the kept body is
    // cleared before it gets its new column.
    clearHostForBuild(body);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, Wi(4), 0, Wi(16));
    col->setSpacing(Wi(12));
    m_body = body;
    *bodyOut = body;
    return col;
}

ProgressInputWidget* MediaOrderPanel::keptSlider(const QString& key, QWidget* body, const QString& title,
                                                 double max, double value,
                                                 std::function<void(double)> onChanged,
                                                 std::function<void(double)> onEnd) {
    const std::shared_ptr<StepTimer> timer = deps().sliderEndTimer;
    // The slider is created once per key and kept, so a rebuild set off by its own movement, as in
    // opacityRow, does not take it away from under the pointer.
    auto* row = keep(key, body, [timer](QWidget* p) {
        auto* w = new ProgressInputWidget(p, timer);
        w->setProperty("kept", true);
        return w;
    });
    row->setObjectName(key);
    // Callbacks, limits and value are set again at each build, because a kept slider would
    // otherwise go on calling the functions of an earlier build.
    row->setValues({std::move(onChanged), title, max, 0, value, std::move(onEnd)});
    return row;
}

ProgressInputWidget* MediaOrderPanel::opacityRow(QWidget* body) {
    const Widgets* e = selected();
    QPointer<MediaOrderPanel> self(this);
    // The element stores a fraction and the slider shows percent, so 0.5 appears as 50 and 50 is
    // written back as 0.5. Movement changes the element at once but saves nothing; the undo step
    // comes with the end callback, so one drag does not fill the history with steps.
    return keptSlider(
        QStringLiteral("opacity"), body, QStringLiteral("透明度"), 100,
        e ? media_panel::shownPercent(e->opacity) : 100,
        [self](double v) {
            if (!self || !self->m_logic || !self->selected())
                return;
            const double o = media_panel::percentToFraction(v);
            // Several slider positions can round up to the same percent, and only a fraction that
            // really differs is written.
            if (o != self->selected()->opacity)
                self->m_logic->updateWidgetTransparency(o);
            self->rebuild();
        },
        [self](double) {
            if (self && self->m_logic)
                self->m_logic->saveStepNode();
        });
}

FittedPicture* MediaOrderPanel::replaceBox(QWidget* body, const QImage& picture,
                                           std::function<void()> onLocal, std::function<void()> onGallery) {
    auto* box = new FittedPicture(picture, true, body);
    box->setObjectName(QStringLiteral("replacePreview"));
    box->setFixedSize(Wi(212), Wi(124));
    auto* buttons = new QVBoxLayout(box);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    QPushButton* local = pictureOverlayButton(QStringLiteral("替换"), box);
    QPushButton* gallery = pictureOverlayButton(QStringLiteral("图库"), box);
    // The panel is the context of both connections, so they end with it and the handlers cannot be
    // called after it is gone.
    connect(local, &QPushButton::clicked, this, std::move(onLocal));
    connect(gallery, &QPushButton::clicked, this, std::move(onGallery));
    row->addWidget(local, 1);
    row->addWidget(gallery, 1);
    buttons->addLayout(row);
    return box;
}

void MediaOrderPanel::maskSection(QWidget* body, QVBoxLayout* col, const Widgets& element,
                                  std::function<void()> onDelete) {
    // The preview and its delete button are made only for an element with a non-empty clip path;
    // the button that opens the mask dialog is added either way. showMask relies on this rule when
    // it looks for the preview by name.
    if (element.clipPath && !element.clipPath->empty()) {
        auto* preview = new MediaMaskPreview(element.clipPath, body);
        preview->setObjectName(QStringLiteral("maskPreview"));
        preview->setFixedSize(Wi(212), Wi(124));
        QPointer<MediaOrderPanel> self(this);
        preview->onHover = [self](bool on) {
            if (!self || self->m_maskHover == on)
                return;
            self->m_maskHover = on;
            // the preview under the pointer stays; only the button comes and goes
            if (auto* del = self->findChild<QPushButton*>(QStringLiteral("删除蒙版")))
                del->setVisible(on);
        };
        auto* veil = new QVBoxLayout(preview);
        veil->setContentsMargins(0, 0, 0, 0);
        veil->addStretch(1);
        QPushButton* del = pictureOverlayButton(QStringLiteral("删除蒙版"), preview);
        // The hover state is kept in the panel and not in the preview, so a preview built anew
        // under a resting pointer starts with its button as it was.
        del->setVisible(m_maskHover);
        connect(del, &QPushButton::clicked, this, std::move(onDelete));
        veil->addWidget(del);
        col->addWidget(preview);
    }
    auto* maskButton = new QPushButton(QStringLiteral("图片蒙版"), body);
    maskButton->setObjectName(QStringLiteral("图片蒙版"));
    maskButton->setCursor(Qt::PointingHandCursor);
    maskButton->setFixedHeight(Wi(33));
    maskButton->setStyleSheet(
        QStringLiteral("QPushButton{background:#F2F4F8;border:none;border-radius:%1px;color:#333333;}")
            .arg(Wi(4)));
    QPointer<MediaOrderPanel> self(this);
    connect(maskButton, &QPushButton::clicked, this, [self] {
        if (!self || !self->m_desk)
            return;
        // The destruction of the returned object is taken as the sign that the dialog is done, and
        // the panel then rebuilds to show the mask as it is now. If null is returned there is
        // nothing to wait for.
        if (QObject* chooser = self->m_media.openMaskDialog(*self->m_desk))
            connect(chooser, &QObject::destroyed, self, [self] {
                if (self)
                    self->rebuildWhenShown();
            });
    });
    col->addWidget(maskButton);
}

bool MediaOrderPanel::showMask(const Widgets& element) {
    // the class has no meta-object of its own: found by name, then checked
    auto* preview = dynamic_cast<MediaMaskPreview*>(findChild<QWidget*>(QStringLiteral("maskPreview")));
    const bool masked = element.clipPath && !element.clipPath->empty();
    // If a mask has appeared or vanished, the preview itself would have to be made or removed, so
    // false asks for a build. Otherwise the new paths go to the existing preview, and an element
    // that had no mask and still has none needs no work.
    if (masked != (preview != nullptr))
        return false;
    if (preview)
        preview->setPaths(element.clipPath);
    return true;
}

void MediaOrderPanel::geometrySection(QWidget* body, QVBoxLayout* col, bool isShape) {
    if (!m_logic)
        return;
    const int pageType = m_logic->dynamicBoxState().pageType;
    // Other page types get neither the geometry rows nor the divider below them.
    if (pageType != 0 && pageType != 2)
        return;
    DynamicBoxLogic* logic = m_logic;
    const EditOrderPanelActions d = deps();
    // The section is kept across builds, so isShape and the actions take effect when it is first
    // made and not on later calls. The lambda holds its own copies of them.
    auto* geometry = keep(QStringLiteral("media.geometry"), body, [logic, isShape, d](QWidget* p) {
        // the column's margins are the panel's: the section's own would make its rows too wide
        auto* w = new CommonOrderEditWidget(*logic, isShape, d, p, 0);
        w->setProperty("kept", true);
        return w;
    });
    col->addWidget(geometry);
    col->addWidget(orderDivider(body));
}

FittedPicture::FittedPicture(QImage image, bool veil, QWidget* parent)
    : QWidget(parent)
    , m_image(std::move(image))
    , m_veil(veil) {}

void FittedPicture::setImage(QImage image) {
    // Copies that share the same pixels have the same cache key, so this finds an unchanged
    // picture without comparing pixels. A picture decoded again has a new key and is repainted.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = std::move(image);
    update();
}

QImage FittedPicture::readScaled(const QString& path, QSize size) {
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Setting the size before reading makes the reader deliver the small picture directly: 4000 by
    // 3000 fitted into 424 by 248 is read as 330 by 248. If the header gives no size, the picture
    // is read at full size.
    if (full.isValid())
        reader.setScaledSize(full.scaled(size, Qt::KeepAspectRatio));
    return reader.read();
}

const QImage& MediaOrderPanel::previewPicture(const QString& file) {
    // Twice the size of the replace box in each direction, which leaves pixels to spare on dense
    // screens.
    const QSize size(Wi(212) * 2, Wi(124) * 2);
    // One picture is remembered, together with its file and size; a change of screen scale changes
    // the size and so misses. A null picture does not count as a hit, so a file that could not be
    // read is tried again. The returned reference is to the member, and a call for another file
    // changes it.
    if (file == m_previewFile && size == m_previewSize && !m_previewImage.isNull())
        return m_previewImage;
    m_previewFile = file;
    m_previewSize = size;
    // The render context is asked first, and the file is read only if it gives a null picture or
    // there is no logic.
    const QImage decoded = m_logic && !file.isEmpty() ? m_logic->renderContext().picture(file) : QImage();
    m_previewImage = decoded.isNull() ? FittedPicture::readScaled(file, size)
                                      : decoded.scaled(decoded.size().scaled(size, Qt::KeepAspectRatio),
                                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return m_previewImage;
}

QString MediaOrderPanel::rowsShape(const std::vector<MenuEntity>& menu, const Widgets& element,
                                   const QString& extra) const {
    const DynamicBoxState& s = m_logic->dynamicBoxState();
    // Joins the page type, the template type, the caller's extra text and the menu's shape into
    // one string that can be compared. Page type 2, template type 1 and the extra a begin as
    // 2:1:a: here. m_logic is used without a test and must be set.
    return QStringLiteral("%1:%2:%3:").arg(s.pageType).arg(int(s.templateType)).arg(extra) +
           editMenuShape(menu, &element);
}

void FittedPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), QColor(0xF7, 0xF7, 0xF7));
    if (!m_image.isNull()) {
        // The whole picture is fitted and centred: 100 by 100 in a box of 212 by 124 is drawn 124
        // by 124, with 44 free on the left and right.
        const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        p.drawImage(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted),
                    m_image);
    }
    // Painted last, so the veil darkens picture and ground alike, while the child buttons are
    // drawn above it.
    if (m_veil)
        p.fillRect(rect(), QColor(0, 0, 0, 26));
}

QCoro::Task<void> MediaOrderPanel::replaceFromFile(bool fromImagePanel) {
    // The panel can be deleted while the picker is open, so after the first wait its members are
    // reached only through this pointer. The actions are copied into the coroutine for the same
    // reason, which keeps toast and probe usable.
    QPointer<MediaOrderPanel> self(this);
    const MediaPanelActions m = m_media;
    QCoro::Task<QString> picking = m.pickFile(media_panel::kReplaceExtensions);
    const QString path = co_await std::move(picking);
    if (!self || path.isEmpty() || !self->m_desk)
        co_return;
    if (media_panel::isPictureFile(path)) {
        const QSize size = m.imageSize(path);
        // Stops here before the element is touched, so a file that cannot be decoded leaves the
        // old picture in place.
        if (!size.isValid() || size.isEmpty()) {
            m.toast(media_panel::kUnreadablePicture);
            co_return;
        }
        // From the image panel only the picture's source and size are passed on. Otherwise the
        // picture takes the place of other media and goes through replaceMedia, with false for not
        // a video.
        if (fromImagePanel) {
            AssetsEntity asset;
            asset.imgLocalFile = path;
            asset.width = size.width();
            asset.height = size.height();
            self->m_desk->updateImage(asset);
            // The panel is passed as the context and tested again inside, so an action that takes
            // no notice of its context is covered too.
            m.later(100, self, [self] {
                if (self)
                    self->rebuildWhenShown();
            });
            co_return;
        }
        FilesEntity file;
        file.file = path;
        file.width = size.width();
        file.height = size.height();
        QCoro::Task<void> replacing = self->m_desk->replaceMedia(file, false);
        co_await std::move(replacing);
        co_return;
    }
    QCoro::Task<std::optional<Json>> probing = m.probe(path);
    const std::optional<Json> probe = co_await std::move(probing);
    // Probing is a second wait, during which the panel or the logic may have gone, so both are
    // tested again.
    if (!self || !self->m_desk)
        co_return;
    if (!probe) {
        m.toast(CardCommands::kVideoUnreadable);
        co_return;
    }
    const VideoFacts facts = VideoFacts::fromProbe(probe);
    // The length limit is tested only when the video comes in from the image panel.
    if (fromImagePanel && facts.duration > FilePickerUtil::kMaxVideoSeconds) {
        m.toast(media_panel::kTooLong);
        co_return;
    }
    // The new entry below carries this size, so a video without a positive width and height is
    // turned down first.
    if (!(facts.width > 0) || !(facts.height > 0)) {
        m.toast(media_panel::kNoVideoSize);
        co_return;
    }
    FilesEntity file;
    file.file = path;
    file.width = facts.width;
    file.height = facts.height;
    file.duration = facts.duration;
    QCoro::Task<void> replacing = self->m_desk->replaceMedia(file, true);
    co_await std::move(replacing);
}

void MediaOrderPanel::replaceFromGallery(int type) {
    // The callback holds the logic and not the panel, so a pick still arrives if the panel has
    // been deleted while the gallery was open.
    QPointer<VuvoRozoDesktopLogicMixin> desk = m_desk;
    m_media.openGallery(type, [desk](const FilesEntity& file) {
        if (!desk)
            return;
        // Picture or video is decided by the file picked, not by the type the gallery was opened
        // with.
        const bool isVideo = file.mediaType == FilesEntity::MediaType::video;
        startDetached(desk->replaceMedia(file, isVideo), QStringLiteral("replace from gallery"));
    });
}

QWidget* MediaOrderPanel::subPageLayer(const QString& key, const std::function<QWidget*(QWidget*)>& make,
                                       bool shown) {
    // A panel whose sub-pages never open builds none of them.
    if (!m_subPagesMade.contains(key)) {
        if (!shown)
            return nullptr;
        // Remembered by key, so that later calls with shown false get past the return above.
        // Without it an open page could never slide out again.
        m_subPagesMade << key;
    }
    QWidget* layer = keep(key, this, [&make](QWidget* p) {
        QWidget* w = make(p);
        if (w->parentWidget() != p)
            w->setParent(p);
        w->setAutoFillBackground(true);
        w->setProperty("subPage", true);
        w->setProperty("shownAt", false);
        // Starts one panel width to the right and marked as not shown, so a call with shown true
        // sees a change and slides it in.
        w->setGeometry(p->width(), 0, p->width(), p->height());
        return w;
    });
    layer->resize(size());
    layer->raise();
    layer->show();
    const bool was = layer->property("shownAt").toBool();
    // shownAt holds where the layer is heading, not where it is. A rebuild during a slide finds it
    // equal and lets the running animation go on instead of starting it over.
    if (was == shown)
        return layer;
    layer->setProperty("shownAt", shown);
    auto* slide = new QPropertyAnimation(layer, "pos", layer);
    slide->setDuration(SubPageHost::kSlideMs);
    // Starts from the present position, so a page turned back halfway does not jump.
    slide->setStartValue(layer->pos());
    slide->setEndValue(QPoint(shown ? 0 : width(), 0));
    slide->setEasingCurve(shown ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    return layer;
}

void MediaOrderPanel::onParked() {
    EditOrderPanel::onParked();
    // sub-pages wait out to the right, as in a panel just made
    for (QObject* c : children())
        if (auto* w = qobject_cast<QWidget*>(c); w && w->property("subPage").toBool()) {
            // A running slide would go on writing the position after the move below, so it is
            // stopped first.
            for (QPropertyAnimation* slide : w->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly))
                slide->stop();
            w->setProperty("shownAt", false);
            w->move(width(), 0);
        }
}

void MediaOrderPanel::resizeEvent(QResizeEvent* e) {
    EditOrderPanel::resizeEvent(e);
    for (QObject* c : children())
        if (auto* w = qobject_cast<QWidget*>(c); w && w->property("subPage").toBool()) {
            w->resize(size());
            // A hidden layer waits at x equal to the panel's width, so that place has to follow
            // the resize. If the panel grew from 240 to 300 and the layer stayed at 240, a strip
            // of 60 would show.
            w->move(w->property("shownAt").toBool() ? 0 : width(), 0);
        }
}
