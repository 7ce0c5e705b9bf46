/*
 * Shows the user's space pictures or videos in a fixed-size modal dialog with a tab strip, an
 * upload button and a close icon. open() registers the controller and creates the dialog through
 * DialogRoute; from then on the controller's state decides which tab build() shows. A tab change
 * goes through the controller, while pageFor() builds each material page on first use and keeps it
 * for later visits. Every way of closing ends in close(), which blocks further picks at once but
 * leaves the removal of the overlay until the running call has returned.
 */
#include "page/module/space/select_source/select_source_desktop_dialog.h"

#include "common/base/overlay_host.h"
#include "page/module/space/select_source/select_source_parts.h"
#include "page/module/space/select_source/source_list_dialog_view.h"
#include "page/module/space/space_upload/upload_overlay.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_decorations.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/home/dialog_close_button.h"
#include "widget/dialog_route.h"
#include "widget/ui_load_image.h"
#include "widget/ui_picture_cache.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

// Q_INIT_RESOURCE must not be expanded inside a namespace, so this wrapper stands at global scope,
// ahead of the anonymous one.
static void initSourceAssets() {
    Q_INIT_RESOURCE(source_assets);
}

namespace {
// "上传云端": icon and text.
class SourceUploadButton : public QAbstractButton {
public:
    explicit SourceUploadButton(QWidget* parent = nullptr)
        : QAbstractButton(parent) {
        setText(QStringLiteral("上传云端"));
        setObjectName(QStringLiteral("sourceUpload"));
        setCursor(Qt::PointingHandCursor);
        QFont f = UiTextStyles::textBlack14Style().toFont(font());
        setFont(f);
        // The extra 48 units are split around the text: it starts at 12 + 16 + 6 = 34 (margin,
        // icon, gap), which leaves 14 on its right. The offsets in paintEvent() have to change
        // together with this sum.
        setFixedSize(QFontMetrics(f).horizontalAdvance(text()) + Wi(18 + 6 + 24), Wi(32));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xD5, 0xD5, 0xDA), W(1)));
        p.setBrush(underMouse() ? QColor(0xF5, 0xF6, 0xF8) : QColor(Qt::white));
        // A pen is centred on its path, so the half pixel inset keeps a thin outline from being
        // clipped at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), W(6), W(6));
        const double side = W(16);
        const double dpr = devicePixelRatioF();
        // The icon is rendered in device pixels to stay sharp on scaled screens: a side of 16 at a
        // ratio of 1.5 asks for a 24 pixel image. It is still drawn at its logical size, because
        // the ratio is passed along.
        const QImage icon =
            UiPictureCache::svg(QStringLiteral("assets/images/svg/card/desktop/icon_add_assets.svg"),
                                QSize(qCeil(side * dpr), qCeil(side * dpr)), {}, dpr);
        p.drawImage(QPointF(W(12), (height() - side) / 2), icon);
        p.setPen(QColor(0x33, 0x33, 0x33));
        p.drawText(QRectF(W(12) + side + W(6), 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                   text());
    }
    // The fill depends on underMouse(), so entering and leaving each have to ask for a repaint.
    void enterEvent(QEnterEvent* e) override {
        QAbstractButton::enterEvent(e);
        update();
    }
    void leaveEvent(QEvent* e) override {
        QAbstractButton::leaveEvent(e);
        update();
    }
};
} // namespace

SelectSourceDesktopDialog::SelectSourceDesktopDialog(SelectSourceDesktopDialogLogic* logic, QWidget* parent)
    : Page(parent)
    , m_logic(logic) {
    initSourceAssets();
    setObjectName(QStringLiteral("selectSourceDesktopDialog"));
    setFixedSize(sizeHint());
    QPointer<SelectSourceDesktopDialog> self(this);
    // A close function that is already set is kept. The guarded pointer is needed because the
    // function is stored in the controller and may be called when the dialog is gone.
    if (logic && !logic->close)
        logic->close = [self] {
            if (self)
                self->close();
        };
    setLogic(logic);
}

QSize SelectSourceDesktopDialog::sizeHint() const {
    return QSize(Wi(kWidth), Wi(kHeight));
}

// The callback needs the dialog that open() has yet to return, so both share a small cell that is
// filled afterwards. Type 0 outside replace mode makes the controller deliver an asset rather than
// a file record. The picker is closed before onPicked runs, so a second pick is dropped; as
// close() only schedules the removal, the callback can still finish.
void SelectSourceDesktopDialog::pickOnePicture(QWidget*, std::function<void(AssetsEntity)> onPicked) {
    auto picker = std::make_shared<QPointer<SelectSourceDesktopDialog>>();
    auto picked = [picker, onPicked](const AssetsEntity& asset) {
        if (*picker)
            (*picker)->close();
        onPicked(asset);
    };
    *picker = open(0, false, std::move(picked), {});
}

SelectSourceDesktopDialog* SelectSourceDesktopDialog::open(
    int type, bool isReplace, std::function<void(const AssetsEntity&)> onSelectAsset,
    std::function<void(const FilesEntity&)> onSelectFile, SelectSourceActions deps) {
    if (!OverlayHost::instance())
        return nullptr;
    SelectSourceArgs args{type, isReplace, std::move(onSelectAsset), std::move(onSelectFile)};
    // This has to be read before deps is moved from on the next line; afterwards withDefaults()
    // has the upload actions and the question can't be answered here.
    const bool overlayUploads = !deps.upload;
    auto shared = SelectSourceActions::withDefaults(std::move(deps));
    // uploads show their progress on the window's loading overlay
    if (overlayUploads) {
        SpaceUploadActions upload;
        showUploadOnOverlay(upload);
        // The shared actions are const, so they are copied, given the overlay uploads and wrapped
        // again. Uploads passed in by the caller skip this block and stay as they are.
        SelectSourceActions filled = *shared;
        filled.upload = SpaceUploadActions::withDefaults(std::move(upload));
        shared = std::make_shared<const SelectSourceActions>(std::move(filled));
    }
    // Both lambdas capture these locals by reference, and the first one hands the controller to
    // the dialog. The second therefore has to run before it, and both before DialogRoute::open()
    // returns.
    QPointer<SelectSourceDesktopDialog> made;
    QPointer<SelectSourceDesktopDialogLogic> logic;
    const int id = DialogRoute::open(
        [&]() -> QWidget* {
            made = new SelectSourceDesktopDialog(logic);
            return made.data();
        },
        [&] {
            logic = &Get::put<SelectSourceDesktopDialogLogic>(
                std::make_unique<SelectSourceDesktopDialogLogic>(args, shared));
        });
    if (!made)
        return nullptr;
    // The id exists only once the route has opened, so it is stored here rather than in the
    // constructor; close() needs it to dismiss the right overlay.
    made->m_overlayId = id;
    return made;
}

// Unlike pageFor(), this never builds anything: a tab that hasn't been shown yet gives null, as
// does an index out of range.
SpaceSourceDialogDesktopPage* SelectSourceDesktopDialog::tabPage(int index) const {
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)].data() : nullptr;
}

// May be called repeatedly, for instance by the close icon after a pick has already closed the
// picker; only the first call has an effect.
void SelectSourceDesktopDialog::close() {
    if (m_closing)
        return;
    m_closing = true;
    if (m_logic)
        m_logic->markClosed(); // a download finishing meanwhile delivers nothing
    // the close may come from a pick inside one of the picker's own controllers: they go once it
    // has returned
    dismissSourcePickerLater(this, &m_overlayId);
}

SpaceSourceDialogDesktopPage* SelectSourceDesktopDialog::pageFor(int index) {
    if (!m_logic || !m_stack)
        return nullptr;
    const QList<SpaceEnum> kinds = m_logic->pageKinds();
    if (index < 0 || index >= kinds.size())
        return nullptr;
    // The list only grows and new slots are null, so a tab's slot stays empty until the tab is
    // first shown. The guarded pointers also turn null if a page is destroyed, and it would then
    // be built again.
    if (m_pages.size() < size_t(kinds.size()))
        m_pages.resize(size_t(kinds.size()));
    QPointer<SpaceSourceDialogDesktopPage>& page = m_pages[size_t(index)];
    if (!page) {
        // The controller's scope is entered before the page is constructed, so it is the current
        // one while the page sets itself up.
        Get::Enter in(m_logic->scope());
        if (kinds.at(index) == SpaceEnum::space_asset_video)
            page = new SpaceVideoDialogDesktopPage(m_logic, m_stack);
        else
            page = new SpaceImageDialogDesktopPage(m_logic, m_stack);
        m_stack->addWidget(page);
    }
    return page;
}

void SelectSourceDesktopDialog::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, Wi(6), 0, Wi(6));
    col->setSpacing(0);
    if (!m_logic)
        return;
    const SelectSourceDesktopDialogState& s = m_logic->state;

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("sourceHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(Wi(12), 0, Wi(14), 0);
    row->setSpacing(Wi(10));
    // The tab is unset until the controller's onInit() has run; the first tab stands in until
    // then.
    const int current = s.tabController.value_or(0);
    const SourceTabLook look{UiTextStyles::textBlack15MediumStyle(), 46, 20, 8, QStringLiteral("sourceTab")};
    QScrollArea* scroll =
        buildSourceTabStrip(header, s.tabTitles, current, look, 0, this, [this](int i) { clickTab(i); });
    scroll->viewport()->setAutoFillBackground(false);
    row->addWidget(scroll, 1);

    auto* upload = new SourceUploadButton(header);
    connect(upload, &QAbstractButton::clicked, m_logic, &SelectSourceDesktopDialogLogic::uploadSource);
    row->addWidget(upload);
    m_upload = upload;

    auto* closeButton = headerCloseButton(QStringLiteral("sourceClose"), header);
    closeButton->setCursor(Qt::PointingHandCursor);
    connect(closeButton, &QAbstractButton::clicked, this, &SelectSourceDesktopDialog::close);
    row->addWidget(closeButton);
    m_close = closeButton;
    col->addWidget(header);

    // The stack is obtained through keep() and its pages are cached in m_pages, so running build()
    // again after a tab change doesn't start the pages over.
    m_stack = keep(QStringLiteral("stack"), this, [](QWidget* parent) { return new QStackedWidget(parent); });
    if (SpaceSourceDialogDesktopPage* page = pageFor(current))
        m_stack->setCurrentWidget(page);
    col->addWidget(m_stack, 1);
}

void SelectSourceDesktopDialog::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    UiDecorations::whiteRoundedDesktop().paint(p, QRectF(rect()));
    Page::paintEvent(e);
}
