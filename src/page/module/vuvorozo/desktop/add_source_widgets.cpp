/*
 * Builds two panels as columns of painted buttons and turns their clicks into work on the editor
 * logic. A click either starts a detached task straight away or opens a picker whose result is
 * then passed to addImage or addVideo. The logic is held through QPointer and tested before use,
 * because a picker can outlast the panel or the logic it was opened for.
 */
#include "page/module/vuvorozo/desktop/add_source_widgets.h"

#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "common/utils/file_picker_util.h"
#include "page/module/space/select_source/select_source_desktop_dialog.h"
#include "res/screen_util.h"
#include "res/ui_text_styles.h"
#include "widget/ui_picture_cache.h"

#include <QPainter>
#include <QVBoxLayout>

// Stays outside the anonymous namespace because Q_INIT_RESOURCE declares an external function;
// inside a namespace that declaration would name a different symbol and fail to link.
static void initAddSourceAssets() {
    Q_INIT_RESOURCE(source_assets);
}

namespace {
const QString kIconAddAssets = QStringLiteral("assets/images/svg/card/desktop/icon_add_assets.svg");
const QString kIconMyAssets = QStringLiteral("assets/images/svg/card/desktop/icon_my_assets.svg");
const QString kIconImage9 = QStringLiteral("assets/images/svg/card/desktop/icon_add_image9.svg");

QVBoxLayout* addSourceColumn(QWidget* panel) {
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(Wi(16), Wi(20), Wi(16), Wi(16));
    col->setSpacing(Wi(12));
    return col;
}
} // namespace

AddSourceButton::AddSourceButton(QString icon, QString text, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(std::move(icon)) {
    initAddSourceAssets();
    setText(text);
    setObjectName(QStringLiteral("addSourceButton"));
    setCursor(Qt::PointingHandCursor);
    setFont(UiTextStyles::textBlack14Style().toFont(font()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize AddSourceButton::sizeHint() const {
    return QSize(Wi(240), Wi(56));
}

// paintEvent picks the ground colour from underMouse(), so entering has to ask for a repaint;
// leaveEvent does the same to bring the lighter colour back.
void AddSourceButton::enterEvent(QEnterEvent* e) {
    QAbstractButton::enterEvent(e);
    update();
}

void AddSourceButton::leaveEvent(QEvent* e) {
    QAbstractButton::leaveEvent(e);
    update();
}

// Centres icon, gap and label as one group. At a scale of 1, a 56 wide label gives a total of 20 +
// 8 + 56 = 84, so in a 240 wide button the icon starts at 78 and the label at 106.
void AddSourceButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(underMouse() ? QColor(0xEC, 0xEE, 0xF2) : QColor(0xF5, 0xF6, 0xF8));
    p.drawRoundedRect(QRectF(rect()), W(8), W(8));
    const double side = W(20);
    const double dpr = devicePixelRatioF();
    // The size is asked for in device pixels, rounded up: a side of 20 at a ratio of 1.5 requests
    // 30 by 30.
    const QImage icon = UiPictureCache::svg(m_icon, QSize(qCeil(side * dpr), qCeil(side * dpr)), {}, dpr);
    const QFontMetricsF fm(font());
    const double total = side + W(8) + fm.horizontalAdvance(text());
    const double x = (width() - total) / 2;
    p.drawImage(QPointF(x, (height() - side) / 2), icon);
    p.setPen(QColor(0x33, 0x33, 0x33));
    // The rectangle runs past the right edge of the button; with left alignment only its start
    // places the text.
    p.drawText(QRectF(x + side + W(8), 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

// ---- pictures

AddImageWidget::AddImageWidget(VuvoRozoDesktopLogicMixin& logic, QWidget* parent)
    : QWidget(parent)
    , m_logic(&logic) {
    setObjectName(QStringLiteral("addImageWidget"));
    auto* col = addSourceColumn(this);
    QPointer<AddImageWidget> self(this);
    // The reference capture is fine only because add is called within this constructor; the
    // connection keeps its own copy of action for later clicks.
    auto add = [&](const QString& icon, const QString& text, std::function<void()> action) {
        auto* b = new AddSourceButton(icon, text, this);
        connect(b, &QAbstractButton::clicked, this, [action] { action(); });
        col->addWidget(b);
        m_buttons << b;
    };
    add(kIconAddAssets, QStringLiteral("本地上传"), [self] {
        if (self)
            self->addLocal();
    });
    add(kIconMyAssets, QStringLiteral("我的素材"), [self] {
        if (self)
            self->openMyAssets();
    });
    // The one button here without a picker: the click starts the task on the logic directly.
    add(kIconImage9, QStringLiteral("点九图片"), [self] {
        if (self && self->m_logic)
            startDetached(self->m_logic->addShapeSource(), QStringLiteral("add nine-patch"));
    });
    // The stretch takes the spare height, which keeps the buttons at the top of the panel.
    col->addStretch(1);
}

namespace {
// The pointer is taken by value so that it lives in the coroutine frame. The panel may be gone by
// the time the user has chosen, so nothing here refers to it, and the logic is tested again after
// the wait.
QCoro::Task<void> addLocalPicture(QPointer<VuvoRozoDesktopLogicMixin> logic) {
    QCoro::Task<Picked<FilesEntity>> picking = FilePickerUtil::selectSingleImage();
    const Picked<FilesEntity> picked = co_await std::move(picking);
    if (!logic)
        co_return;
    // A failed pick adds nothing. kNoImage ends silently, while other errors are shown as a toast.
    if (!picked.ok()) {
        if (picked.error != FilePickerUtil::kNoImage)
            UiHooks::toast(picked.error);
        co_return;
    }
    // Only the local file and its size are filled in; the remaining fields keep their defaults.
    AssetsEntity asset;
    asset.imgLocalFile = picked.value->file;
    asset.width = picked.value->width;
    asset.height = picked.value->height;
    QCoro::Task<bool> adding = logic->addImage(asset);
    co_await std::move(adding);
}
} // namespace

void AddImageWidget::addLocal() {
    startDetached(addLocalPicture(m_logic), QStringLiteral("add local picture"));
}

// The callback captures the logic rather than the panel, so a pick still lands if the panel has
// been destroyed while the dialog is open.
void AddImageWidget::openMyAssets() {
    QPointer<VuvoRozoDesktopLogicMixin> logic(m_logic);
    SelectSourceDesktopDialog::open(1, false,
                                    [logic](const AssetsEntity& asset) {
                                        if (logic)
                                            startDetached(logic->addImage(asset),
                                                          QStringLiteral("add space picture"));
                                    },
                                    {});
}

// ---- videos

AddVideoWidget::AddVideoWidget(VuvoRozoDesktopLogicMixin& logic, QWidget* parent)
    : QWidget(parent)
    , m_logic(&logic) {
    setObjectName(QStringLiteral("addVideoWidget"));
    auto* col = addSourceColumn(this);
    QPointer<AddVideoWidget> self(this);
    auto* local = new AddSourceButton(kIconAddAssets, QStringLiteral("本地上传"), this);
    connect(local, &QAbstractButton::clicked, this, [self] {
        if (self && self->m_logic)
            startDetached(self->m_logic->addVideo(), QStringLiteral("add local video"));
    });
    auto* mine = new AddSourceButton(kIconMyAssets, QStringLiteral("我的素材"), this);
    connect(mine, &QAbstractButton::clicked, this, &AddVideoWidget::openMyAssets);
    // The order of this list sets both the order on screen and the order in buttons().
    for (AddSourceButton* b : {local, mine}) {
        col->addWidget(b);
        m_buttons << b;
    }
    col->addStretch(1);
}

void AddVideoWidget::openMyAssets() {
    QPointer<VuvoRozoDesktopLogicMixin> logic(m_logic);
    // Video picks arrive as FilesEntity through the fourth argument, so the asset callback used
    // for pictures is left empty.
    SelectSourceDesktopDialog::open(2, false, {}, [logic](const FilesEntity& file) {
        if (logic)
            startDetached(logic->addVideo(file), QStringLiteral("add space video"));
    });
}
