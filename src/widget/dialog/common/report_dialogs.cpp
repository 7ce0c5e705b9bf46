/*
 * Builds the report sheets from a ReportDialogLogic, which holds the chosen reason and the detail
 * text, so the widgets can be rebuilt from it. Clicks on a reason, the block row and the submit
 * button are handed to that logic. When an update comes back, onUpdated() recolours the existing
 * buttons through restyle() instead of building again. present() sizes a finished sheet to the
 * overlay host and shows it at the bottom, and the two show() functions wrap it for callers.
 */
#include "widget/dialog/common/report_dialogs.h"

#include "common/base/overlay_host.h"
#include "common/base/task_guard.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "res/ui_decorations.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/common/dialog_action_button.h"
#include "widget/dialog_route.h"
#include "widget/refresh/ui_list_builders.h"
#include "widget/ui_button.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_label.h"
#include "widget/ui_lines.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
UiLoadImage::Args svgIcon(const char* path, double side, std::optional<QColor> color = std::nullopt) {
    UiLoadImage::Args a;
    a.url = QString::fromLatin1(path);
    a.loadType = LoadType::svg;
    a.width = side;
    a.height = side;
    a.color = color;
    return a;
}

// The button style and the label colour are set separately, so this and reasonText() must be given
// the same selected flag or the label will not match its cell.
ButtonStyle reasonStyle(bool selected) {
    ButtonStyle s;
    s.kind = ButtonStyle::Kind::text;
    s.radius = W(6);
    s.padding = {};
    if (selected) {
        s.background = ThemeConfig::withAlpha(ThemeConfig::primaryColor(), qRound(255 * 0.08));
        s.foreground = ThemeConfig::primaryColor();
    } else {
        s.background = Qt::white;
        s.foreground = QColor::fromRgba(0xFF66666A);
        s.kind = ButtonStyle::Kind::outlined;
        s.border = BorderSide{QColor::fromRgba(0xFFE5E5EA), W(1)};
    }
    return s;
}

TextStyle reasonText(bool selected) {
    TextStyle t = UiTextStyles::text66666aAnd13Style();
    if (selected)
        t.color = ThemeConfig::primaryColor();
    return t;
}

// The detail field: an outline of #E5E5EA, the theme colour while focused.
class DetailField : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    // The text is drawn first and the outline over it. QPlainTextEdit paints through its viewport,
    // so the painter must open on viewport() and not on the widget. The rectangle shrinks by half
    // the pen width because a stroke is centred on its path: a pen of 1 moves each edge in by 0.5,
    // which keeps the line from being cut off.
    void paintEvent(QPaintEvent* e) override {
        QPlainTextEdit::paintEvent(e);
        QPainter p(viewport());
        p.setRenderHint(QPainter::Antialiasing);
        const bool focused = hasFocus();
        const double w = focused ? W(1) : W(0.7);
        p.setPen(QPen(focused ? ThemeConfig::primaryColor() : QColor::fromRgba(0xFFE5E5EA), w));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(viewport()->rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), W(10), W(10));
    }
    // The outline colour and width depend on hasFocus(), so a focus change needs a repaint of the
    // whole viewport; the base class has no reason to redraw the border area.
    void focusInEvent(QFocusEvent* e) override {
        QPlainTextEdit::focusInEvent(e);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QPlainTextEdit::focusOutEvent(e);
        viewport()->update();
    }
};
} // namespace

// The logic is a QObject child of the sheet and lives as long as it does. It must be complete,
// with its close action set, before rebuild(), since build() reads the kind, the reasons and the
// current choice from it. Virtual calls made from here reach ReportSheet's own overrides, because
// the subclass part does not exist yet.
ReportSheet::ReportSheet(ReportDialogLogic::Kind kind, qint64 targetId, std::function<void()> onBlock,
                         QWidget* parent)
    : Page(parent)
    , m_logic(new ReportDialogLogic(kind, targetId, this))
    , m_onBlock(std::move(onBlock)) {
    m_logic->close = [] { DialogRoute::back(); };
    setLogic(m_logic);
    rebuild();
}

ReportSheet::~ReportSheet() = default;

void ReportSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    UiDecorations::whiteRoundTop16().paint(p, QRectF(rect()));
}

// Gives 0 while there is no layout, so a size asked for before the content is built is flat but
// valid.
int ReportSheet::heightForWidth(int w) const {
    return layout() ? layout()->totalHeightForWidth(w) : 0;
}

// The sheet wants the full width of the overlay host; without a host it falls back to the scaled
// width of 375 units.
QSize ReportSheet::sizeHint() const {
    const int w = OverlayHost::instance() ? OverlayHost::instance()->width() : Wi(375);
    return QSize(w, heightForWidth(w));
}

void ReportSheet::build() {
    // The hash holds raw pointers, so cells of an earlier build must leave it before new ones are
    // made, or restyle() could reach buttons that no longer exist.
    m_cells.clear();
    const bool content = m_logic->kind() == ReportDialogLogic::Kind::content;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(Wi(14), 0, 0, 0);
    header->addWidget(new UiLabel(content ? QStringLiteral("内容反馈") : QStringLiteral("内容举报"),
                                  UiTextStyles::textBlack14MediumStyle(), this));
    header->addStretch(1);
    auto* close =
        new UiIconButton(svgIcon("assets/images/svg/common/icon_close.svg", W(13), QColor(0x33, 0x33, 0x33)),
                         QMarginsF(W(20), W(20), W(20), W(20)), this);
    connect(close, &QAbstractButton::clicked, this, [] { DialogRoute::back(); });
    m_closeButton = close;
    header->addWidget(close);
    col->addLayout(header);

    // Only the content sheet has the block row and the heading above the reasons; for the template
    // sheet m_block stays null.
    if (content) {
        ButtonStyle flat;
        flat.background = Qt::transparent;
        flat.foreground = QColor::fromRgba(0xFF333333);
        auto* block = new UiButton(QString(), flat, std::nullopt, this);
        auto* row = new QHBoxLayout(block);
        row->setContentsMargins(Wi(14), Wi(15), Wi(14), Wi(15));
        row->setSpacing(Wi(14));
        auto* shield = new UiLoadImage(svgIcon("assets/images/svg/community/shield.svg", W(18)), block);
        // The icon and the label lie on top of the button, so they must let mouse events through
        // for a click on them to count as a click on the button.
        shield->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(shield);
        auto* text = new UiLabel(QStringLiteral("屏蔽该用户"), UiTextStyles::textBlack13MediumStyle(), block);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(text);
        row->addStretch(1);
        // The button has no text of its own and would not grow for the row laid inside it, so its
        // minimum height is taken from that row.
        block->setMinimumHeight(row->sizeHint().height());
        connect(block, &QAbstractButton::clicked, this, [this] { m_logic->block(m_onBlock); });
        m_block = block;
        col->addWidget(block);
        col->addSpacing(Wi(5));
        col->addWidget(new UiHorizontalLine(W(0.5), QColor::fromRgba(0xFFE5E5EA), 0, this));
        col->addSpacing(Wi(12));
        auto* label = new UiLabel(QStringLiteral("举报"), UiTextStyles::textBlack14MediumStyle(), this);
        label->setContentsMargins(Wi(14), 0, Wi(14), 0);
        col->addWidget(label);
        col->addSpacing(Wi(14));
    } else {
        col->addSpacing(Wi(14));
    }

    GridViewArgs<QString> g;
    // Width over height of a cell. On a sheet 375 units wide, the two side paddings of 14 and the
    // gap of 13 leave 334, so each of the two columns is 167 wide and 36 high.
    g.childAspectRatio = 167.0 / 36.0;
    g.mainAxisSpacing = W(16);
    g.padding = QMarginsF(W(14), 0, W(14), 0);
    g.physics = ScrollPhysics::never;
    g.shrinkWrap = true;
    g.showEmpty = false;
    QWidget* grid = buildGridView<QString>(
        2, W(13), m_logic->reasons(),
        [this](const QString& reason, int) -> QWidget* {
            // The look comes from the logic's current choice, so a rebuild shows the same reason
            // selected as before.
            const bool selected = reason == m_logic->reason;
            auto* b = new UiButton(reason, reasonStyle(selected), reasonText(selected));
            // The reason is captured by value, because the parameter is a reference that need not
            // outlive this call.
            connect(b, &QAbstractButton::clicked, this, [this, reason] { m_logic->select(reason); });
            m_cells.insert(reason, b);
            return b;
        },
        g);
    grid->setParent(this);
    col->addWidget(grid);

    if (content) {
        col->addSpacing(Wi(14));
    } else {
        auto* detail = new DetailField(this);
        detail->setPlaceholderText(QStringLiteral("请输入举报详情"));
        TextStyle ts;
        ts.color = QColor::fromRgba(0xFF333333);
        ts.fontSize = sp(13);
        ts.fontFamily = FontFamilies::regular;
        UiLabel::apply(detail, ts);
        QPalette pal = detail->palette();
        pal.setColor(QPalette::PlaceholderText, UiTextStyles::hint13Style().color);
        pal.setColor(QPalette::Base, Qt::white);
        detail->setPalette(pal);
        detail->setFrameShape(QFrame::NoFrame);
        detail->document()->setDocumentMargin(Wi(12));
        // The text is restored from the logic before textChanged is connected, so filling the
        // field does not write back into the logic.
        detail->setPlainText(m_logic->detail);
        const QFontMetrics fm(detail->font());
        // Room for three lines, the document margin above and below, and 4 spare pixels: with a
        // line spacing of 18 and a margin of 12 this is 54 + 24 + 4 = 82.
        detail->setFixedHeight(fm.lineSpacing() * 3 + 2 * Wi(12) + 4);
        connect(detail, &QPlainTextEdit::textChanged, this,
                [this, detail] { m_logic->detail = detail->toPlainText(); });
        m_detail = detail;
        auto* wrap = new QVBoxLayout;
        wrap->setContentsMargins(Wi(14), Wi(14), Wi(14), Wi(14));
        wrap->addWidget(detail);
        col->addLayout(wrap);
    }

    UiButton* submit = makeDialogActionButton({QStringLiteral("提交"), UiButtonStyle::themeButtonStyleR5(),
                                               UiTextStyles::textWhite15MediumStyle(), 48},
                                              this);
    // The button is connected whether or not a reason is chosen. The bool result is dropped here;
    // closing the sheet after a success is left to submit().
    connect(submit, &QAbstractButton::clicked, this, [this] {
        guardTask(
            this, m_logic->submit(), [](bool) {}, QStringLiteral("report"));
    });
    m_submit = submit;
    auto* submitRow = new QHBoxLayout;
    submitRow->setContentsMargins(Wi(20), 0, Wi(20), 0);
    submitRow->addWidget(submit);
    col->addLayout(submitRow);
    col->addSpacing(Wi(12));
    // Must come after m_submit is set: the button was made in its theme look, and this call greys
    // it at once when no reason is chosen.
    restyle();
}

// Concerns the look alone and never disables the button; the detail text plays no part in it.
bool ReportSheet::submitLooksEnabled() const {
    return !m_logic->reason.isEmpty();
}

// Goes over all cells, not just the new choice, so the cell that was selected before loses its
// highlight. Comparing each key with the one stored reason keeps at most one cell highlighted.
void ReportSheet::restyle() {
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
        const bool selected = it.key() == m_logic->reason;
        it.value()->setButtonStyle(reasonStyle(selected));
        it.value()->setTextStyle(reasonText(selected));
    }
    if (m_submit) {
        // drawn greyed until a reason is chosen, but it still submits
        ButtonStyle s = UiButtonStyle::themeButtonStyleR5();
        TextStyle t = UiTextStyles::textWhite15MediumStyle();
        // The styles start from the theme look on each call, so choosing a reason brings the
        // colours back without undoing the grey ones.
        if (!submitLooksEnabled()) {
            s.background = QColor::fromRgba(0xFFF2F2F6);
            s.foreground = QColor::fromRgba(0xFFD5D5DA);
            t.color = QColor::fromRgba(0xFFD5D5DA);
        }
        m_submit->setButtonStyle(s);
        m_submit->setTextStyle(t);
    }
}

void ReportSheet::onUpdated(const QStringList&) {
    // the choice changes the looks only; the detail field keeps its text, caret and focus
    restyle();
}

void ReportSheet::present(ReportSheet* sheet) {
    OverlayHost* host = OverlayHost::instance();
    if (!host) {
        // Without a host there is nothing to show the sheet in, so it is disposed of here rather
        // than left without an owner.
        sheet->deleteLater();
        return;
    }
    // The height depends on the width, so both are worked out from the host before the sheet is
    // shown.
    sheet->resize(host->width(), sheet->heightForWidth(host->width()));
    OverlayOptions o = DialogRoute::defaults();
    o.alignment = Qt::AlignBottom | Qt::AlignHCenter;
    // Showing hands the sheet to the overlay, so it is watched from here on and its layout is
    // touched only if it still exists.
    QPointer<ReportSheet> guard(sheet);
    DialogRoute::show(sheet, o, 0);
    // lay the sheet out now, so its reason cells exist as soon as it shows
    if (guard && guard->layout())
        guard->layout()->activate();
}

// Returns null if the sheet was destroyed while it was being presented, so callers should check
// the result before using it.
ReportContentDialog* ReportContentDialog::show(qint64 targetId, std::function<void()> onBlock) {
    auto* d = new ReportContentDialog(targetId, std::move(onBlock));
    QPointer<ReportContentDialog> guard(d);
    present(d);
    return guard;
}

ReportTemplateDialog* ReportTemplateDialog::show() {
    auto* d = new ReportTemplateDialog;
    QPointer<ReportTemplateDialog> guard(d);
    present(d);
    return guard;
}
