/*
 * Compares two pictures in one box, the first filling it and the second covering it to the right
 * of a divider that the user drags. The first is loaded by its own image widget; the second comes
 * through a replaceable loader, and only its success creates the upper layer and the handle and
 * enables dragging. Mouse moves become steps for dragUpdate(), which limits m_dividerX, moves the
 * handle and repaints the upper layer. That layer reads the picture and the divider position
 * directly from the preview widget.
 */
#include "page/tool/matting/matting_image_preview_widget.h"

#include "common/base/task_guard.h"
#include "common/utils/string_util.h"
#include "res/screen_util.h"
#include "widget/ui_assets.h"
#include "widget/ui_load_image.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

// Q_INIT_RESOURCE must not be used inside a namespace, so this function stands outside the unnamed
// one below.
static void initMattingPreviewAssets() {
    Q_INIT_RESOURCE(tools_desktop_root_view_assets);
}

namespace {
const char* kMattingDragIcon = "assets/images/svg/tool/desktop_drag_icon.svg";

// The divider handle: a white line centred on the divider and the drag icon.
class MattingDividerHandle : public QWidget {
public:
    explicit MattingDividerHandle(QWidget* parent)
        : QWidget(parent) {
        // Mouse input passes through the handle to the preview widget, which does all the
        // dragging.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("dividerHandle"));
        m_icon.load(UiAssets::bytes(QString::fromLatin1(kMattingDragIcon)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRectF(W(19.5), 0, 1, height()), Qt::white);
        const double side = W(40);
        m_icon.render(&p, QRectF(0, (height() - side) / 2, side, side));
    }

private:
    QSvgRenderer m_icon;
};

// The "after" picture, stretched to the whole box and shown right of the divider only.
class MattingAfterLayer : public QWidget {
public:
    // Both arguments are kept as references, so they must be fields of the owner and not
    // temporaries. In return, a moved divider needs only a repaint.
    MattingAfterLayer(const QImage& image, const double& dividerX, QWidget* parent)
        : QWidget(parent)
        , m_image(image)
        , m_dividerX(dividerX) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("afterLayer"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_image.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Only the clip follows the divider; the picture itself stays still. In a box 318 wide
        // with the divider at 100, the strip from 100 to 318 is painted.
        p.setClipRect(QRectF(m_dividerX, 0, width() - m_dividerX, height()));
        p.drawImage(QRectF(rect()), m_image, QRectF(m_image.rect()));
    }

private:
    const QImage& m_image;
    const double& m_dividerX;
};
} // namespace

MattingImagePreviewWidget::MattingImagePreviewWidget(QWidget* parent, Deps deps)
    : QWidget(parent)
    , m_deps(std::move(deps)) {
    initMattingPreviewAssets();
    setObjectName(QStringLiteral("MattingImagePreviewWidget"));
    // A loader given by the caller is kept; the file tool's loader is used only when none was set.
    if (!m_deps.loadImageFile)
        m_deps.loadImageFile = [](QString url) {
            return FileUtils::processImageToolLoadImageAtFilePath(url);
        };
    UiLoadImage::Args before;
    before.url = StringUtil::ossApp(QStringLiteral("/images/matting_original.png"));
    before.loadType = LoadType::network;
    before.fit = BoxFit::cover;
    before.radius = W(6);
    m_before = new UiLoadImage(before, this);
    m_before->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The load starts after the first picture's widget exists, so the layers created later are
    // stacked above it.
    loadChangedImage();
}

UiLoadImage* MattingImagePreviewWidget::beforeImage() const {
    return m_before;
}

void MattingImagePreviewWidget::loadChangedImage() {
    const QString url = StringUtil::ossApp(QStringLiteral("/images/matting_changed.png"));
    // The lambda captures nothing and takes its inputs as parameters: a coroutine copies those
    // into its frame, while captures would be gone once this function returns.
    auto load = [](std::function<QCoro::Task<FileOutcome>(QString)> loader,
                   QString u) -> QCoro::Task<QImage> {
        const FileOutcome file = co_await loader(std::move(u));
        // A failed load becomes a null image, which setChangedImage() reports as false.
        if (!file.ok())
            co_return QImage();
        co_return QImage(file.path); // the first frame
    };
    guardTask(this, load(m_deps.loadImageFile, url),
              [this](QImage image) { setChangedImage(std::move(image)); });
}

// A null picture creates no layers and leaves dragging off, but the signal is still sent. The
// upper layer is made before the handle so that the handle lies on top.
void MattingImagePreviewWidget::setChangedImage(QImage image) {
    m_changedImage = std::move(image);
    const bool ok = !m_changedImage.isNull();
    if (ok) {
        setCursor(Qt::SizeHorCursor);
        m_after = new MattingAfterLayer(m_changedImage, m_dividerX, this);
        m_after->setGeometry(rect());
        // Children added to a widget that is already visible stay hidden until they are shown.
        m_after->show();
        m_handle = new MattingDividerHandle(this);
        placeHandle();
        m_handle->show();
    }
    Q_EMIT changedImageLoaded(ok);
}

void MattingImagePreviewWidget::placeHandle() {
    // Starting 20 left of the divider centres the 40 wide handle on it: a divider at 159 puts the
    // left edge at 139. Before the handle exists nothing happens, so resizeEvent() may call this
    // early.
    if (m_handle)
        m_handle->setGeometry(qRound(m_dividerX - W(20)), 0, Wi(40), height());
}

void MattingImagePreviewWidget::dragUpdate(double dx) {
    if (m_changedImage.isNull())
        return;
    // The divider stays between 20 and 298 unscaled, so the whole handle fits in a width of 318. A
    // step of 15 from 290 would give 305 and is cut to 298.
    double x = m_dividerX + dx;
    if (x < W(20))
        x = W(20);
    if (x > W(318) - W(20))
        x = W(318) - W(20);
    m_dividerX = x;
    placeHandle();
    if (m_after)
        m_after->update();
}

void MattingImagePreviewWidget::resizeEvent(QResizeEvent*) {
    if (m_before)
        m_before->setGeometry(rect());
    if (m_after)
        m_after->setGeometry(rect());
    // A resize leaves the divider's x as it is; the handle is placed again to take the new height.
    placeHandle();
    // the box's corners: the children are clipped with it
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), W(12), W(12));
    setMask(QRegion(clip.toFillPolygon().toPolygon()));
}

void MattingImagePreviewWidget::mousePressEvent(QMouseEvent* e) {
    // m_dragFrom holds a value only during a drag, so setting it here is what starts one.
    if (!m_changedImage.isNull() && e->button() == Qt::LeftButton)
        m_dragFrom = e->position().x();
    else
        QWidget::mousePressEvent(e);
}

void MattingImagePreviewWidget::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragFrom)
        return QWidget::mouseMoveEvent(e);
    const double x = e->position().x();
    // Each step is measured from the previous move: pointer positions 100, 110 and 115 give steps
    // of 10 and 5.
    dragUpdate(x - *m_dragFrom);
    m_dragFrom = x;
}

void MattingImagePreviewWidget::mouseReleaseEvent(QMouseEvent* e) {
    // Clearing the start point ends the drag, and later moves go to the base class again.
    m_dragFrom.reset();
    QWidget::mouseReleaseEvent(e);
}
