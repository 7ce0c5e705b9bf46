/*
 * Builds the scrolling row of tab titles and defers the removal of the picker widget. Each title
 * is a self-painted button whose selected state is fixed at construction, so another tab shows as
 * selected only once the strip is built again with a new current index. Clicks go through a
 * connection bound to context, and the removal runs on a timer bound to the picker, so neither
 * fires after its object is gone.
 */
#include "page/module/space/select_source/select_source_parts.h"

#include "common/base/get.h"
#include "common/base/overlay_host.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/dialog_route.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>

namespace {
// A title of the tab row: dark with an underline in the theme colour when selected, grey otherwise.
class SourcePickerTab : public QAbstractButton {
public:
    SourcePickerTab(const QString& text, bool selected, const SourceTabLook& look)
        : m_selected(selected)
        , m_look(look) {
        setText(text);
        setObjectName(look.name);
        setCursor(Qt::PointingHandCursor);
        QFont f = look.style.toFont(font());
        setFont(f);
        // The title is painted centred, so half of the extra Wi(24) falls on each side; with no
        // spacing in the row, this is all that separates two titles.
        setFixedSize(QFontMetrics(f).horizontalAdvance(text) + Wi(24), Wi(look.height));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_selected ? QColor(0x33, 0x33, 0x33) : QColor(0x99, 0x99, 0x99));
        p.drawText(rect(), Qt::AlignCenter, text());
        if (m_selected) {
            // Centred under the title: in a tab 80 wide, a line of 20 starts at x = 30. lineBottom
            // is measured from the tab's bottom edge up to the top of the line, not to its lower
            // edge.
            const QRectF line((width() - W(m_look.lineWidth)) / 2, height() - W(m_look.lineBottom),
                              W(m_look.lineWidth), W(3));
            p.setPen(Qt::NoPen);
            p.setBrush(ThemeConfig::primaryColor());
            p.drawRoundedRect(line, W(1.5), W(1.5));
        }
    }

private:
    bool m_selected;
    SourceTabLook m_look;
};
} // namespace

QScrollArea* buildSourceTabStrip(QWidget* parent, const QStringList& titles, int current,
                                 const SourceTabLook& look, int sideMargin, QObject* context,
                                 const std::function<void(int)>& onTab) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->setFixedHeight(Wi(look.height));
    auto* tabs = new QWidget;
    auto* row = new QHBoxLayout(tabs);
    row->setContentsMargins(sideMargin, 0, sideMargin, 0);
    row->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        auto* tab = new SourcePickerTab(titles.at(i), i == current, look);
        // onTab and i are copied, since the caller's reference and the loop variable are gone when
        // a click arrives.
        QObject::connect(tab, &QAbstractButton::clicked, context, [onTab, i] { onTab(i); });
        row->addWidget(tab);
    }
    row->addStretch(1);
    scroll->setWidget(tabs);
    // setWidget turns the fill on: the row would show the window grey over the white picker
    tabs->setAutoFillBackground(false);
    return scroll;
}

void dismissSourcePickerLater(QWidget* picker, int* overlayId) {
    // The pointer is captured, not the id, so the id is read when the timer fires; the int must
    // live as long as the picker.
    QTimer::singleShot(0, picker, [picker, overlayId] {
        // An id of 0, a missing host and a refused dismiss all fall through to the second way.
        if (*overlayId && OverlayHost::instance() && OverlayHost::instance()->dismiss(*overlayId)) {
            *overlayId = 0;
            return;
        }
        // not shown through the overlay host: its scope goes with it
        if (Get::Scope* scope = DialogRoute::scopeOf(picker))
            scope->clear();
        picker->deleteLater();
    });
}
