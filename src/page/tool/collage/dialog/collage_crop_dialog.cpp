/*
 * Shows a ruler for turning a picture and reports each value it yields to the caller at once
 * through onChanged. The starting angle is held in m_initial from construction on, so both the
 * reset button and the close icon can return to it. Leaving goes through onDone: an angle means
 * "go back to this", an empty optional means "keep what was last reported". The panel does not
 * hide or delete itself; it leaves that to whoever supplied onDone.
 */
#include "page/tool/collage/dialog/collage_crop_dialog.h"

#include "page/tool/collage/dialog/collage_sheet.h"
#include "res/screen_util.h"
#include "res/ui_text_styles.h"
#include "widget/dynamic_box/horizontal_numberpicker/horizontal_number_picker_wrapper.h"
#include "widget/ui_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A flat button showing one icon.
QPushButton* collageCropIconButton(const QString& name, const QString& asset, QSize iconSize, QSize size,
                                   QWidget* parent) {
    // The icon is a label laid over the button, and CollageSheet::icon makes it transparent to the
    // mouse, so clicks on the picture still reach the button.
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(size);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(CollageSheet::icon(asset, iconSize, button), 0, Qt::AlignCenter);
    return button;
}

} // namespace

CollageCropDialog::CollageCropDialog(int rotation, std::function<void(int)> onChanged,
                                     std::function<void(std::optional<int>)> onDone, QWidget* parent)
    : QWidget(parent)
    , m_initial(rotation)
    , m_bottomInset(CollageSheet::bottomInset())
    , m_onChanged(std::move(onChanged))
    , m_onDone(std::move(onDone)) {
    setObjectName(QStringLiteral("CollageCropDialog"));
    m_state.current = rotation;
    // The inset is added to the height and again as the bottom margin, so the content keeps the
    // full Wi(209) whatever the inset is.
    setFixedHeight(Wi(209) + m_bottomInset);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, m_bottomInset);
    col->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(Wi(46));
    auto* head = new QHBoxLayout(header);
    head->setContentsMargins(Wi(8), 0, Wi(8), 0);
    head->setSpacing(0);
    auto* close = collageCropIconButton(QStringLiteral("close"),
                                        QStringLiteral("assets/images/svg/card/icon_close.svg"),
                                        QSize(Wi(14), Wi(14)), QSize(Wi(40), Wi(40)), header);
    // Passes the starting angle rather than an empty optional, because the live reports may
    // already have turned the picture.
    connect(close, &QPushButton::clicked, this, [this] {
        if (m_onDone)
            m_onDone(m_initial);
    });
    m_close = close;
    head->addWidget(close);
    auto* title = new UiLabel(QStringLiteral("图片裁剪"), UiTextStyles::textBlack15MediumStyle(), header);
    title->setAlignment(Qt::AlignCenter);
    head->addWidget(title, 1);
    auto* confirm = collageCropIconButton(QStringLiteral("confirm"),
                                          QStringLiteral("assets/images/svg/card/icon_true.svg"),
                                          QSize(Wi(19), Wi(20)), QSize(Wi(40), Wi(40)), header);
    connect(confirm, &QPushButton::clicked, this, [this] {
        if (m_onDone)
            m_onDone(std::nullopt);
    });
    m_confirm = confirm;
    head->addWidget(confirm);
    col->addWidget(header);
    col->addWidget(CollageSheet::divider(Qt::Horizontal, this));
    // This stretch and the equal one after the ruler centre it between header and reset button.
    // With Wi at scale 1 they share, with the ruler, 209 - 46 - 1 - 41 - 26 = 95.
    col->addStretch(1);

    // Values from the ruler go straight to the callback and are not stored in m_state, whose
    // current stays the angle the ruler was last built at.
    m_ruler = new HorizontalNumberPickerWrapper(
        m_state.current, kMinValue,
        [this](int value) {
            if (m_onChanged)
                m_onChanged(value);
        },
        W(10), W(40), W(360), this);
    col->addWidget(m_ruler, 0, Qt::AlignHCenter);
    col->addStretch(1);

    auto* reset = collageCropIconButton(QStringLiteral("reset"),
                                        QStringLiteral("assets/images/svg/card/icon_rotating.svg"),
                                        QSize(Wi(23), Wi(23)), QSize(Wi(67), Wi(41)), this);
    // The helper makes its buttons flat, and a flat button normally leaves out its panel at rest;
    // turning that off lets the border below show.
    reset->setFlat(false);
    reset->setStyleSheet(
        QStringLiteral("QPushButton { border:1px solid #D5D5DA; border-radius:%1px; background:white; }")
            .arg(Wi(8)));
    // Inside this function the plain name reset is the local button, so the method has to be
    // reached through this.
    connect(reset, &QPushButton::clicked, this, [this] { this->reset(); });
    m_reset = reset;
    col->addWidget(reset, 0, Qt::AlignHCenter);
    col->addSpacing(Wi(26));
}

// The ruler is rebuilt at the starting angle and the same angle is then reported, so picture and
// ruler agree. Opened at 30 and turned to 75, it reports 30; rotation mode goes on, since onDone
// is not called.
void CollageCropDialog::reset() {
    m_state.current = m_initial;
    if (m_ruler)
        m_ruler->rebuild(m_state.current);
    if (m_onChanged)
        m_onChanged(m_state.current);
}

bool CollageCropDialog::event(QEvent* e) {
    // pinches and wheel turns that start on the panel stay here, away from the canvas beneath
    switch (e->type()) {
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        // The base class runs first because its default mouse and wheel handlers ignore the event;
        // accepting afterwards overrides that and stops it from travelling on to the parent.
        QWidget::event(e);
        e->accept();
        return true;
    default:
        return QWidget::event(e);
    }
}

void CollageCropDialog::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::white);
}

HorizontalNumberPickerWrapper* CollageCropDialog::ruler() const {
    return m_ruler;
}

QAbstractButton* CollageCropDialog::closeButton() const {
    return m_close;
}

QAbstractButton* CollageCropDialog::confirmButton() const {
    return m_confirm;
}

QAbstractButton* CollageCropDialog::resetButton() const {
    return m_reset;
}
