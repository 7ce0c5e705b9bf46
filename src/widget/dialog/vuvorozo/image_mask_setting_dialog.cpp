/*
 * Builds a dialog of tag tabs over a scrolling grid of mask cells for the selected element.
 * create() ties a controller to the dialog, initialises it and then builds; open() also puts the
 * dialog in the overlay host and passes dismissal on to the controller. Tab and cell taps go to
 * the controller, whose updates rebuild the widgets. Library pictures load asynchronously:
 * cellPicture() answers from a cache keyed by URL or starts a load, and finished loads queue a
 * rebuild that picks them up.
 */
#include "widget/dialog/vuvorozo/image_mask_setting_dialog.h"

#include "common/base/overlay_host.h"
#include "common/base/task_guard.h"
#include "common/utils/string_util.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_decorations.h"
#include "widget/dialog/home/dialog_close_button.h"
#include "widget/dynamic_box/render/widget_image_util.h"
#include "widget/ui_load_image.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {
enum class MaskCellKind { clear, custom, library };

// Paints one square cell from data fixed at construction; a changed mark or picture arrives as a
// new button on rebuild.
class MaskCellButton : public QAbstractButton {
public:
    MaskCellButton(MaskCellKind kind, QImage picture, std::optional<std::vector<QString>> customPaths,
                   bool marked, QWidget* parent)
        : QAbstractButton(parent)
        , m_kind(kind)
        , m_picture(std::move(picture))
        , m_paths(std::move(customPaths))
        , m_marked(marked) {
        setCursor(Qt::PointingHandCursor);
        setFixedSize(Wi(64), Wi(64));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The mark's pen is about 2 wide and centred on its path, so an inset of 1 keeps it inside
        // the widget.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(m_marked ? QPen(ThemeConfig::primaryColor(), W(2)) : Qt::NoPen);
        p.setBrush(QColor(0xF5, 0xF5, 0xF5));
        p.drawRoundedRect(r, W(6), W(6));
        const QRectF icon(r.center() - QPointF(W(22), W(22)), QSizeF(W(44), W(44)));
        const QColor ink = ThemeConfig::primaryColor();
        switch (m_kind) {
        case MaskCellKind::clear:
            // A slashed circle. Before scaling, the circle is 44 - 2 * 10 = 24 across and the
            // slash spans a 16 by 16 box, about 22.6 long, so it ends just inside the circle.
            p.setPen(QPen(QColor(0x99, 0x99, 0x99), W(2)));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(icon.adjusted(W(10), W(10), -W(10), -W(10)));
            p.drawLine(icon.adjusted(W(14), W(14), -W(14), -W(14)).bottomLeft(),
                       icon.adjusted(W(14), W(14), -W(14), -W(14)).topRight());
            break;
        case MaskCellKind::custom:
            // Without a usable mask a plus sign is drawn instead. The path is drawn from the
            // origin, so the painter is moved to the icon's corner first.
            if (const auto mask = WidgetImageUtil::fittedMask(m_paths, icon.size())) {
                p.translate(icon.topLeft());
                p.fillPath(*mask, ink);
            } else {
                p.setPen(QPen(QColor(0x99, 0x99, 0x99), W(2)));
                p.drawLine(QPointF(icon.center().x(), icon.top() + W(12)),
                           QPointF(icon.center().x(), icon.bottom() - W(12)));
                p.drawLine(QPointF(icon.left() + W(12), icon.center().y()),
                           QPointF(icon.right() - W(12), icon.center().y()));
            }
            break;
        case MaskCellKind::library:
            if (!m_picture.isNull()) {
                // Fits the picture into the icon square without distortion and centres it.
                const QSizeF s = QSizeF(m_picture.size()).scaled(icon.size(), Qt::KeepAspectRatio);
                p.drawImage(QRectF(icon.center() - QPointF(s.width() / 2, s.height() / 2), s), m_picture);
            } else {
                p.fillRect(icon, QColor(0xEE, 0xEE, 0xEE)); // placeholder while it loads
            }
            break;
        }
    }

private:
    MaskCellKind m_kind;
    QImage m_picture;
    std::optional<std::vector<QString>> m_paths;
    bool m_marked;
};

// Renders an SVG and recolours it in the theme colour. Returns a null image when the file can't be
// parsed.
QImage maskTintedSvg(const QString& file, int side) {
    QSvgRenderer svg(file);
    if (!svg.isValid())
        return {};
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    svg.setAspectRatioMode(Qt::KeepAspectRatio);
    svg.render(&p);
    // SourceIn keeps the alpha already drawn and replaces its colour, so the fill tints the shape
    // and leaves the transparent surroundings empty.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(img.rect(), ThemeConfig::primaryColor());
    return img;
}
} // namespace

// Returns null when no element is selected. The order matters: the controller is attached in the
// constructor and filled by onInit() before the first build reads its state.
ImageMaskSettingDialog* ImageMaskSettingDialog::create(DynamicBoxLogic& box, SelectMaskActions deps,
                                                       QWidget* parent) {
    const DynamicBoxState& s = box.dynamicBoxState();
    const int i = s.validSelectIndex();
    if (i < 0)
        return nullptr;
    auto* logic = new SelectMaskDialogLogic(&box, *s.widgetList()[std::size_t(i)], deps);
    // The dialog calls loadImageFile itself, so it gets the actions with their defaults filled in.
    auto* dialog = new ImageMaskSettingDialog(logic, deps.withDefaults(), parent);
    logic->setParent(dialog); // the controller goes with the dialog
    logic->onInit();
    dialog->rebuild();
    return dialog;
}

// The host is checked before anything is created, so a missing host leaves no dialog behind
// without an owner.
ImageMaskSettingDialog* ImageMaskSettingDialog::open(DynamicBoxLogic& box, SelectMaskActions deps) {
    OverlayHost* host = OverlayHost::instance();
    if (!host)
        return nullptr;
    ImageMaskSettingDialog* dialog = create(box, std::move(deps));
    if (!dialog)
        return nullptr;
    // The controller is the dialog's child and may already be gone when the dismissal callback
    // runs, hence the guarded pointer.
    QPointer<SelectMaskDialogLogic> logic = dialog->m_logic;
    OverlayOptions o;
    o.onDismissed = [logic] {
        if (logic)
            logic->onClose();
    };
    host->show(dialog, o);
    return dialog;
}

// Doesn't build anything yet; create() calls rebuild() once the controller is ready.
ImageMaskSettingDialog::ImageMaskSettingDialog(SelectMaskDialogLogic* logic, SelectMaskActions deps,
                                               QWidget* parent)
    : Page(parent)
    , m_logic(logic)
    , m_deps(std::move(deps)) {
    setObjectName(QStringLiteral("ImageMaskSettingDialog"));
    setFixedSize(Wi(kWidth), Wi(kHeight));
    setLogic(logic); // its updates rebuild the dialog
}

// Collects maskCell0, maskCell1 and so on until a name is missing, so build() must number the
// cells without gaps.
QList<QAbstractButton*> ImageMaskSettingDialog::cells() const {
    QList<QAbstractButton*> out;
    for (int i = 0;; ++i) {
        auto* b = findChild<QAbstractButton*>(QStringLiteral("maskCell%1").arg(i));
        if (!b)
            return out;
        out << b;
    }
}

// Returns the cached picture, or a null image while it loads, which the cell paints as a grey
// placeholder. Runs during build(), so it must not rebuild directly.
QImage ImageMaskSettingDialog::cellPicture(int, const AssetsEntity& asset) {
    const QString url = StringUtil::oss(asset.fileUrl.value_or(QString()));
    if (!asset.fileUrl || url.isEmpty())
        return {};
    if (m_svgs.contains(url))
        return m_svgs.value(url);
    if (!m_loading.contains(url)) {
        // The URL is never taken out again here, so rebuilds during a load don't start a second
        // one.
        m_loading.insert(url);
        QPointer<ImageMaskSettingDialog> self(this);
        // Twice the 44 that the cell draws, so the picture is scaled down on an ordinary screen
        // and keeps its detail on a dense one.
        const int side = Wi(44) * 2;
        // The lambda captures nothing and takes its data as parameters. Parameters are copied into
        // the coroutine frame, while captures would die with the temporary lambda at the first
        // suspension.
        startDetached(
            [](QPointer<ImageMaskSettingDialog> self, SelectMaskActions deps, QString url,
               int side) -> QCoro::Task<void> {
                QCoro::Task<std::optional<QString>> loading = deps.loadImageFile(url);
                const std::optional<QString> file = co_await std::move(loading);
                // The dialog may have been closed during the wait.
                if (!self)
                    co_return;
                // A failed load is stored as a null image, so contains() is true from then on and
                // the file isn't requested again.
                self->m_svgs.insert(url, file ? maskTintedSvg(*file, side) : QImage());
                // never inside the build that asked for it (a cached file answers at once)
                if (!self->m_rebuildQueued) {
                    // Pictures that finish before the event loop gets to the queued call share it:
                    // three arrivals cause one rebuild.
                    self->m_rebuildQueued = true;
                    QMetaObject::invokeMethod(
                        self.data(),
                        [self] {
                            if (!self)
                                return;
                            // Cleared before rebuilding, so a load that finishes inside this build
                            // can queue the next one.
                            self->m_rebuildQueued = false;
                            self->rebuild();
                        },
                        Qt::QueuedConnection);
                }
            }(self, m_deps, url, side),
            QStringLiteral("mask picture"));
    }
    return {};
}

// Creates the header with the close button in any case, and the grid only when the tabs exist.
void ImageMaskSettingDialog::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Wi(16), 0, Wi(16), Wi(16));
    col->setSpacing(0);
    const SelectMaskSourceDialogState& s = m_logic->maskState();
    auto* header = new QWidget(this);
    header->setFixedHeight(Wi(46));
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(0, 0, 0, 0);
    QPointer<ImageMaskSettingDialog> self(this);
    if (s.tabController) {
        for (int i = 0; i < int(s.tagList.size()); ++i) {
            const TagEntity& tag = s.tagList[std::size_t(i)];
            auto* tab = new QPushButton(tag.name.value_or(QString()), header);
            tab->setObjectName(QStringLiteral("maskTab%1").arg(i));
            tab->setFlat(true);
            tab->setCursor(Qt::PointingHandCursor);
            // The active tab is found by tag id, not by position; a tag without an id counts as 0.
            const bool on = tag.id.value_or(0) == s.tagId;
            tab->setStyleSheet(QStringLiteral("QPushButton{border:none;color:%1;font-weight:%2;}")
                                   .arg(on ? ThemeConfig::primaryColor().name() : QStringLiteral("#666666"))
                                   .arg(on ? 600 : 400));
            connect(tab, &QPushButton::clicked, this, [self, i] {
                if (self && self->m_logic)
                    self->m_logic->clickTab(i);
            });
            h->addWidget(tab);
        }
    }
    h->addStretch(1);
    auto* close = headerCloseButton(QStringLiteral("maskClose"), header);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, [self] {
        if (!self)
            return;
        // The top panel is dismissed only when it is this dialog, otherwise another panel would
        // close. Shown outside a host, the dialog closes as an ordinary widget.
        if (OverlayHost* host = OverlayHost::instance(); host && host->topPanel() == self.data())
            host->dismissTop();
        else
            self->close();
    });
    h->addWidget(close);
    col->addWidget(header);
    auto* rule = new QWidget(this);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background:#EEEEEE;"));
    col->addWidget(rule);
    // Without tabs there is no list to show yet; the stretch keeps the header at the top.
    if (!s.tabController) {
        col->addStretch(1);
        return;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* gridHost = new QWidget(scroll);
    auto* grid = new QGridLayout(gridHost);
    grid->setContentsMargins(0, Wi(12), 0, 0);
    // seven columns fit beside a vertical scroll bar
    grid->setHorizontalSpacing(Wi(6));
    grid->setVerticalSpacing(Wi(8));
    const Widgets* e = m_logic->element();
    const bool custom = s.tagId == SelectMaskDialogLogic::kCustomTagId;
    // A clip path that carries a clipPathId doesn't count as custom, so the custom cell then shows
    // its plus sign.
    const bool hasCustomMask = e && e->clipPath && !e->clipPath->empty() && !e->clipPathId;
    const QList<AssetsEntity> list = s.list.value();
    for (int i = 0; i < list.size(); ++i) {
        // Index 0 clears the mask on every tab. Index 1 is the custom cell on the custom tab and a
        // library cell on the others.
        const MaskCellKind kind = i == 0   ? MaskCellKind::clear
                                  : custom ? MaskCellKind::custom
                                           : MaskCellKind::library;
        auto* cell =
            new MaskCellButton(kind, kind == MaskCellKind::library ? cellPicture(i, list[i]) : QImage(),
                               kind == MaskCellKind::custom && hasCustomMask ? e->clipPath : std::nullopt,
                               m_logic->isMarked(i), gridHost);
        // cells() finds the buttons by this name.
        cell->setObjectName(QStringLiteral("maskCell%1").arg(i));
        cell->setToolTip(list[i].fileName.value_or(QString()));
        connect(cell, &QAbstractButton::clicked, this, [self, i] {
            // clickCell() returns a task, which runs detached so the click handler returns at
            // once.
            if (self && self->m_logic)
                startDetached(self->m_logic->clickCell(i), QStringLiteral("mask cell"));
        });
        // Fills row by row: with seven columns, index 8 lands in row 1, column 1.
        grid->addWidget(cell, i / kColumns, i % kColumns, Qt::AlignLeft | Qt::AlignTop);
    }
    // An empty row and column past the last cells take up the spare space, so a short list stays
    // packed at the top left.
    grid->setRowStretch(grid->rowCount(), 1);
    grid->setColumnStretch(kColumns, 1);
    scroll->setWidget(gridHost);
    // setWidget turns the fill on: the grid would show the window grey over the white dialog
    gridHost->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // Keeps the scroll position and its maximum in the controller's state, which outlives the
    // scroll area when the dialog rebuilds. The scroll area owns the bar, so its raw pointer is
    // valid while the bar emits.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [self, scroll](int v) {
        if (self && self->m_logic)
            self->m_logic->maskState().scrollController =
                ScrollMetrics{double(v), double(scroll->verticalScrollBar()->maximum())};
    });
    col->addWidget(scroll, 1);
}

void ImageMaskSettingDialog::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // The background goes first so that whatever the base class paints stays on top of it.
    UiDecorations::whiteRoundedDesktop().paint(p, QRectF(rect()));
    Page::paintEvent(e);
}
