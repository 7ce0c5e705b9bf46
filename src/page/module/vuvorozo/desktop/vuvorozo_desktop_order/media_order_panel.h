#pragma once
// Shared by the shape, image and video panels: their outside needs (pickers, probe, crop editors,
// colour popover, mask chooser), the scrolling body kept across builds, and the small pure rules
// they share (mask refit, picture extensions, the 0..100 shown value of a fraction).
#include "common/utils/json_util.h"
#include "model/asset/files_entity.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_panel.h"

#include <QImage>
#include <QSizeF>
#include <functional>
#include <optional>

class FittedPicture;
class ImageCropEditor;
class VideoCropEditor;
class VuvoRozoDesktopLogicMixin;
struct ColorSelectOptions;
struct ColorResult;
class QVBoxLayout;
class QLabel;
class ProgressInputWidget;

struct MediaPanelActions {
    // The crop editors on screen for this editor; null when none is shown.
    std::function<ImageCropEditor*(DynamicBoxLogic*)> imageCropEditor;
    std::function<VideoCropEditor*(DynamicBoxLogic*)> videoCropEditor;
    // The open-file dialog for these extensions; an empty path when nothing was picked.
    std::function<QCoro::Task<QString>(QStringList extensions)> pickFile;
    std::function<QCoro::Task<std::optional<Json>>(QString path)> probe;
    // The pixel size of a picture file; invalid when it cannot be decoded.
    std::function<QSize(const QString& path)> imageSize;
    // The cloud asset picker (type 1 images, 2 videos) in replace mode.
    std::function<void(int type, std::function<void(const FilesEntity&)> onPick)> openGallery;
    // The colour popover attached to anchor (left-centre).
    std::function<void(QWidget* anchor, ColorSelectOptions options, std::function<void(const ColorResult&)>)>
        openColor;
    // The mask chooser for the selected element; answers the open chooser (or null), and the panel
    // redraws when it goes, so the preview shows the mask chosen in it.
    std::function<QObject*(VuvoRozoDesktopLogicMixin& logic)> openMaskDialog;
    // The image shadow sub-page; onBack closes it.
    std::function<QWidget*(VuvoRozoDesktopLogicMixin& logic, std::function<void()> onBack)> imageShadowPage;
    std::function<void(const QString&)> toast;
    // Runs fn ms from now while context lives (the rebuild after a local picture).
    std::function<void(int ms, QObject* context, std::function<void()> fn)> later;

    MediaPanelActions withDefaults() const;
};

namespace media_panel {
inline const QString kTooLong = QStringLiteral("视频时长不能超过60秒");
inline const QString kNoVideoSize = QStringLiteral("无法读取视频尺寸");
inline const QString kUnreadablePicture = QStringLiteral("无法读取该图片");
inline const QStringList kReplaceExtensions{QStringLiteral("png"), QStringLiteral("jpg"),
                                            QStringLiteral("jpeg"), QStringLiteral("mp4")};
// The box refitted to the content's proportion r when a mask goes: the short side grows. The box
// is kept when r is not a positive number.
QSizeF refitToContent(const QSizeF& box, double r);
// png, jpg and jpeg in any case.
bool isPictureFile(const QString& path);
// A fraction as the sliders show it: ceil(v × 100).
double shownPercent(double fraction);
// The slider's value v as a fraction: ceil(v) / 100.
double percentToFraction(double v);
} // namespace media_panel

// Base of the three element panels: a fixed top (title, menu grid) and a scrolling body, whose
// non-kept children are made again at every build.
class MediaOrderPanel : public EditOrderPanel {
    Q_OBJECT
public:
    MediaOrderPanel(VuvoRozoDesktopLogicMixin& logic, EditOrderPanelActions deps, MediaPanelActions media,
                    QWidget* parent);
    VuvoRozoDesktopLogicMixin* desk() const { return m_desk; }
    const MediaPanelActions& media() const { return m_media; }

    // Refreshes the selected element's view, takes an undo step and rebuilds the panel.
    void saveData();
    // "替换": a picture goes into the element (image panel) or replaces it by an image element;
    // a video replaces it by a video element (no longer than 60 s from the image panel).
    QCoro::Task<void> replaceFromFile(bool fromImagePanel);
    // "图库": the cloud picker on its image (1) or video (2) page.
    void replaceFromGallery(int type);

protected:
    // Lays out title and menu; gives the body's column (children of body are remade every build).
    QVBoxLayout* beginBuild(const QString& title, const std::vector<MenuEntity>& menu, QWidget** body);
    // The scrolling body the last build laid out; null before the first.
    QWidget* body() const { return m_body; }
    // The slider row kept under key: v is its shown value.
    ProgressInputWidget* keptSlider(const QString& key, QWidget* body, const QString& title, double max,
                                    double value, std::function<void(double)> onChanged,
                                    std::function<void(double)> onEnd);
    // The opacity row: no step while dragging, one at the end.
    ProgressInputWidget* opacityRow(QWidget* body);
    // The 212 × 124 replace box with "替换" and "图库"; picture may be null.
    FittedPicture* replaceBox(QWidget* body, const QImage& picture, std::function<void()> onLocal,
                              std::function<void()> onGallery);
    // The mask preview (hover shows "删除蒙版") and the button "图片蒙版".
    void maskSection(QWidget* body, QVBoxLayout* col, const Widgets& element, std::function<void()> onDelete);
    // Shows element's mask in the preview the last build made; false when the element has a mask
    // and the build made none, or the other way round.
    bool showMask(const Widgets& element);
    // The geometry section on the authoring and bare-document pages.
    void geometrySection(QWidget* body, QVBoxLayout* col, bool isShape);
    static QLabel* sectionLabel(const QString& text, QWidget* parent);
    // A sub-page over the panel, kept under key: at 0 while shown, out to the right otherwise,
    // sliding 200 ms on a change.
    // A sub-page is made the first time it shows (null until then).
    QWidget* subPageLayer(const QString& key, const std::function<QWidget*(QWidget*)>& make, bool shown);
    // The card's picture at file fitted into the 212 × 124 preview box at twice its pixels: the
    // canvas has decoded it already. The last one is kept for the next build.
    const QImage& previewPicture(const QString& file);
    // A panel's rows for an element are the same when this is: the page (geometry section) and
    // the element's menu (its lock item), with extra for what else a panel's rows depend on.
    QString rowsShape(const std::vector<MenuEntity>& menu, const Widgets& element,
                      const QString& extra) const;
    void resizeEvent(QResizeEvent* e) override;
    void onParked() override;

    bool m_maskHover = false;

private:
    QPointer<VuvoRozoDesktopLogicMixin> m_desk;
    MediaPanelActions m_media;
    QStringList m_subPagesMade;
    QPointer<QWidget> m_body;
    QString m_previewFile;
    QSize m_previewSize;
    QImage m_previewImage;
};

// A picture fitted whole inside the widget (placeholder grey without one), under an optional veil.
class FittedPicture : public QWidget {
    Q_OBJECT
public:
    FittedPicture(QImage image, bool veil, QWidget* parent);
    void setImage(QImage image);
    // Reads a local picture at about size (device pixels); null when it cannot be read.
    static QImage readScaled(const QString& path, QSize size);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_image;
    bool m_veil;
};
