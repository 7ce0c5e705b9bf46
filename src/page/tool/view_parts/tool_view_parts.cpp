/*
 * Makes the small controls of the tool views and the link field with its length limit. Both icon
 * controls are buttons without text of their own: child labels show the icon and the name, and the
 * accessible name carries the text. The link field filters each edit in its textChanged handler
 * before the caller hears of it.
 */
#include "page/tool/view_parts/tool_view_parts.h"

#include "page/tool/tools_desktop_root_view/tool_flow.h"
#include "res/screen_util.h"
#include "widget/dialog/common/text_input_limit.h"
#include "widget/ui_assets.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>

// Global for the sake of Q_INIT_RESOURCE, which can't be used inside a namespace.
static void initToolViewPartsAssets() {
    Q_INIT_RESOURCE(tool_view_parts_assets);
}

namespace {
// A button that is only its children: no fill, no ink.
class ToolViewPlainButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    // QAbstractButton leaves paintEvent() pure virtual, so an empty body is needed; the child
    // labels do the drawing.
    void paintEvent(QPaintEvent*) override {}
};
} // namespace

namespace ToolViewParts {

QPixmap icon(const QString& asset, int size, std::optional<QColor> tint, qreal dpr) {
    // Rendered in device pixels and then marked with the ratio: size 16 at a ratio of 1.5 gives a
    // 24 × 24 image that shows as 16 × 16. Without the mark it would show too large.
    const QImage img = UiLoadImage::renderSvg(UiAssets::bytes(asset), QSize(size, size) * dpr, tint);
    QPixmap pm = QPixmap::fromImage(img);
    pm.setDevicePixelRatio(dpr);
    return pm;
}

UiButton* iconTextButton(const QString& label, const QString& iconAsset, const ButtonStyle& style,
                         const TextStyle& text, const QColor& iconColor, QSize size, int iconSize,
                         QWidget* parent) {
    auto* b = new UiButton(QString(), style, std::nullopt, parent);
    b->setAccessibleName(label);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(size);
    auto* row = new QHBoxLayout(b);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Wi(4));
    // This stretch and the one after the label centre the pair in the fixed width.
    row->addStretch(1);
    auto* ic = new QLabel(b);
    ic->setObjectName(QStringLiteral("icon"));
    ic->setPixmap(icon(iconAsset, iconSize, iconColor, b->devicePixelRatioF()));
    // Lets presses and hovering over the icon go to the button beneath it.
    ic->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(ic);
    auto* name = new UiLabel(label, text, b);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(name);
    row->addStretch(1);
    return b;
}

QAbstractButton* leadingControl(const QString& text, QWidget* parent) {
    initToolViewPartsAssets();
    auto* b = new ToolViewPlainButton(parent);
    b->setAccessibleName(text);
    b->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(b);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Wi(4));
    auto* ic = new QLabel(b);
    ic->setPixmap(icon(QStringLiteral("assets/images/svg/card/desktop/icon_arrow_left.svg"), Wi(16),
                       QColor(0x33, 0x33, 0x33), b->devicePixelRatioF()));
    ic->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(ic);
    auto* label = new UiLabel(text, UiTextStyles::textBlack14MediumStyle(), b);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
    // The height is fixed first; adjustSize() then takes the width from the row's contents.
    b->setFixedHeight(Wi(30));
    b->adjustSize();
    return b;
}

QPlainTextEdit* linkField(const QString& placeholder, const QString& text,
                          std::function<void(const QString&)> onChanged, QWidget* parent) {
    auto* field = new QPlainTextEdit(parent);
    field->setObjectName(QStringLiteral("linkField"));
    field->setFrameShape(QFrame::NoFrame);
    field->setPlaceholderText(placeholder);
    // Set before the handler is connected, so the starting text doesn't call onChanged.
    field->setPlainText(text);
    // Shared by all runs of the handler and freed with it. It is read back from the field to hold
    // the text in the form the editor reports.
    auto previous = std::make_shared<QString>(field->toPlainText());
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [field, previous, onChanged] {
        const QString now = field->toPlainText();
        const QString allowed = TextInputLimit::apply(*previous, now, ToolFlow::kLinkMaxLength);
        if (allowed != now) {
            // past the limit: the edit keeps its first characters
            const QSignalBlocker block(field);
            // Signals are blocked because this call would otherwise run the handler again from
            // within itself.
            field->setPlainText(allowed);
            field->moveCursor(QTextCursor::End);
        }
        *previous = allowed;
        // By now the blocker is gone and previous is up to date, so a callback that edits the
        // field is handled as a normal edit. onChanged is called without a test and must not be
        // empty.
        onChanged(allowed);
    });
    return field;
}

} // namespace ToolViewParts
