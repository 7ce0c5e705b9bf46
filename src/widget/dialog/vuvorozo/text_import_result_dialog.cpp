/*
 * Shows the outcome of an import as two read-only columns of lines, with a button that copies the
 * second one. The constructor registers the icons, then builds the header and the columns from the
 * two stored texts, whose line counts go into the headings. open places the dialog in the window's
 * overlay, or makes it a window of its own when there is no overlay. close undoes whichever of the
 * two applies, using the id that open stored.
 */
#include "widget/dialog/vuvorozo/text_import_result_dialog.h"

#include "common/base/overlay_host.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/dialog/vuvorozo/color_select_desktop_dialog.h"
#include "widget/ui_assets.h"
#include "widget/ui_load_image.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Q_INIT_RESOURCE declares a function with external linkage and cannot be used inside a namespace,
// so this helper stays outside the anonymous one below.
static void initTextImportResource() {
    Q_INIT_RESOURCE(text_import_assets);
}

namespace {
QLabel* importResultIcon(const QString& path, int side, QWidget* parent) {
    auto* l = new QLabel(parent);
    const double dpr = parent->devicePixelRatioF();
    // The SVG is rendered in device pixels to stay sharp on dense screens. With a side of 14 and a
    // ratio of 1.5 the image is 21 pixels wide.
    QImage img = UiLoadImage::renderSvg(UiAssets::bytes(path), QSize(qRound(side * dpr), qRound(side * dpr)));
    // Without the ratio on the image, those 21 pixels would count as 21 layout units and overflow
    // the label's 14.
    img.setDevicePixelRatio(dpr);
    l->setPixmap(QPixmap::fromImage(img));
    l->setFixedSize(side, side);
    return l;
}

// One column: the icon and the heading, then the lines in a grey scrolling box.
QWidget* importResultColumn(const QString& icon, const QString& heading, const QString& text,
                            const QString& name, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Wi(8));
    auto* head = new QHBoxLayout;
    head->setSpacing(Wi(6));
    head->addWidget(importResultIcon(icon, Wi(14), box));
    auto* title = new QLabel(heading, box);
    // The name prefix keeps the two columns apart: "imported" gives the object names
    // "importedHeading" and "importedText".
    title->setObjectName(name + QStringLiteral("Heading"));
    // The headings colour their number with a span tag, so the format is fixed instead of being
    // left to detection.
    title->setTextFormat(Qt::RichText);
    QFont f = title->font();
    // QFont rejects a pixel size of 0 or less, so a small scale is held at 1.
    f.setPixelSize(std::max(1, qRound(sp(13))));
    title->setFont(f);
    head->addWidget(title);
    head->addStretch(1);
    col->addLayout(head);
    auto* lines = new QPlainTextEdit(box);
    lines->setObjectName(name + QStringLiteral("Text"));
    lines->setReadOnly(true);
    // Set as plain text, so any markup in an imported line appears literally.
    lines->setPlainText(text);
    lines->setFont(f);
    lines->setFrameShape(QFrame::NoFrame);
    lines->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Long lines wrap at the widget's width by default, so a horizontal bar is not needed.
    lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lines->document()->setDocumentMargin(Wi(8));
    lines->setStyleSheet(
        QStringLiteral("QPlainTextEdit{background:#F5F6F8;border-radius:%1px;color:#333333;}").arg(Wi(8)));
    col->addWidget(lines, 1);
    return box;
}
} // namespace

TextImportResultDialog::TextImportResultDialog(QString importedText, QString notImportedText, QWidget* parent)
    : QWidget(parent)
    , m_imported(std::move(importedText))
    , m_notImported(std::move(notImportedText)) {
    // A function-local static is initialised once, so both resource calls run for the first dialog
    // only. They must come before the icons below are loaded.
    static const bool once = (initTextImportResource(), initColorDialogAssets(), true);
    Q_UNUSED(once);
    setObjectName(QStringLiteral("TextImportResultDialog"));
    setFixedSize(Wi(kWidth), Wi(kHeight));
    // The host is looked up at each call, not captured, so a toast without a host is simply
    // dropped. The member is public and can be replaced after construction.
    toast = [](const QString& text) {
        if (OverlayHost* host = OverlayHost::instance())
            host->showToast(text);
    };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* header = new QWidget(this);
    header->setFixedHeight(Wi(46));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(Wi(16), 0, Wi(16), 0);
    row->setSpacing(Wi(12));
    auto* title = new QLabel(QStringLiteral("导入结果"), header);
    QFont tf = title->font();
    tf.setPixelSize(std::max(1, qRound(sp(13))));
    tf.setWeight(QFont::Medium);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color:#333333;"));
    row->addWidget(title);
    row->addStretch(1);
    auto* copy = new QPushButton(QStringLiteral("复制未导入部分"), header);
    copy->setObjectName(QStringLiteral("copyButton"));
    copy->setCursor(Qt::PointingHandCursor);
    copy->setFixedSize(Wi(128), Wi(32));
    QFont bf = copy->font();
    bf.setPixelSize(std::max(1, qRound(sp(12))));
    bf.setWeight(QFont::Medium);
    copy->setFont(bf);
    copy->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:%2px;}")
            .arg(ThemeConfig::primaryColor().name())
            .arg(Wi(6)));
    connect(copy, &QPushButton::clicked, this, &TextImportResultDialog::copyText);
    row->addWidget(copy);
    auto* closeButton = new QPushButton(header);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setCursor(Qt::PointingHandCursor);
    closeButton->setFlat(true);
    closeButton->setFixedSize(Wi(20), Wi(20));
    closeButton->setStyleSheet(QStringLiteral("QPushButton{border:none;}"));
    auto* closeLayout = new QHBoxLayout(closeButton);
    closeLayout->setContentsMargins(0, 0, 0, 0);
    QLabel* closeIcon =
        importResultIcon(QStringLiteral("assets/images/svg/card/icon_close.svg"), 12, closeButton);
    // The icon covers the middle of the button, so it lets mouse events through to the button
    // beneath.
    closeIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    closeLayout->addWidget(closeIcon, 0, Qt::AlignCenter);
    connect(closeButton, &QPushButton::clicked, this, &TextImportResultDialog::close);
    row->addWidget(closeButton);
    outer->addWidget(header);
    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background:#EEEEEE;"));
    outer->addWidget(divider);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(Wi(16), Wi(14), Wi(16), Wi(16));
    body->setSpacing(Wi(11));
    // Both columns get a stretch of 1 and so share the width equally, whatever the length of their
    // texts.
    body->addWidget(importResultColumn(QStringLiteral("assets/images/svg/card/icon_import_success.svg"),
                                       importedHeading(), m_imported, QStringLiteral("imported"), this),
                    1);
    body->addWidget(importResultColumn(QStringLiteral("assets/images/svg/card/icon_import_over.svg"),
                                       notImportedHeading(), m_notImported, QStringLiteral("notImported"),
                                       this),
                    1);
    outer->addLayout(body, 1);
}

TextImportResultDialog* TextImportResultDialog::open(const QString& importedText,
                                                     const QString& notImportedText) {
    auto* d = new TextImportResultDialog(importedText, notImportedText);
    OverlayHost* host = OverlayHost::instance();
    // Without an overlay nothing else would own the dialog, so it deletes itself when closed.
    // m_overlayId stays 0, which sends close down its QWidget branch.
    if (!host) {
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->show();
        return d;
    }
    OverlayOptions o;
    o.alignment = Qt::AlignCenter;
    o.barrierDismissible = true;
    // The id must be kept, or the close icon could not dismiss the overlay entry.
    d->m_overlayId = host->show(d, o);
    return d;
}

int TextImportResultDialog::lineCount(const QString& text) {
    // "a\nb" has one line feed and gives 2. A trailing line feed counts as well, so "a\n" also
    // gives 2.
    return text.isEmpty() ? 0 : int(text.count(QLatin1Char('\n'))) + 1;
}

QString TextImportResultDialog::importedHeading() const {
    // Each arg call fills the lowest marker left, so the colour must come before the count. A text
    // of three lines puts a coloured 3 into the heading.
    return QStringLiteral("已导入<span style=\"color:%1\">%2</span>首")
        .arg(ThemeConfig::primaryColor().name())
        .arg(lineCount(m_imported));
}

QString TextImportResultDialog::notImportedHeading() const {
    return QStringLiteral("未导入<span style=\"color:%1\">%2</span>首")
        .arg(ThemeConfig::primaryColor().name())
        .arg(lineCount(m_notImported));
}

void TextImportResultDialog::copyText() {
    // With nothing left over, the clipboard keeps its present content and only the toast appears.
    if (m_notImported.isEmpty()) {
        if (toast)
            toast(QStringLiteral("暂无可复制内容"));
        return;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_notImported);
    if (toast)
        toast(QStringLiteral("复制成功"));
}

// This hides QWidget::close, which is not virtual, so a call through a QWidget pointer does not
// come here.
void TextImportResultDialog::close() {
    OverlayHost* host = OverlayHost::instance();
    // The overlay is tried first. With no host, an id of 0 or a failed dismiss, the plain close
    // below takes over, and it also deletes the stand-alone window that open made.
    if (host && m_overlayId && host->dismiss(m_overlayId))
        return;
    QWidget::close();
}

void TextImportResultDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Only the rounded shape is filled, so the corners are left to whatever lies behind the
    // dialog.
    p.drawRoundedRect(QRectF(rect()), W(12), W(12));
}
