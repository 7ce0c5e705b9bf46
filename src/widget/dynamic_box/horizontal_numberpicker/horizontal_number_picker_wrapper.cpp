/*
 * Builds a column of an arrow picture and a fixed-size area that holds the ruler with a fade layer
 * on top. The constructor stores the ruler's configuration and makes the lasting parts once, then
 * calls rebuild to fill the area. Each rebuild throws out the area's children and creates new ones
 * from the stored configuration, so pointers from picker() do not stay valid across it.
 */
#include "widget/dynamic_box/horizontal_numberpicker/horizontal_number_picker_wrapper.h"

#include "res/screen_util.h"
#include "widget/ui_assets.h"
#include "widget/ui_load_image.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

// Outside any namespace: the resource initialiser is a global function.
static void initNumberPickerAssets() {
    // Qt needs this call for resources that are linked in from a static library.
    Q_INIT_RESOURCE(number_picker_assets);
}

namespace {

// The white fades over both ends of the ruler; clicks pass through to it.
class NumberPickerFades : public QWidget {
public:
    explicit NumberPickerFades(QWidget* parent)
        : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const double fade = W(HorizontalNumberPickerWrapper::kFadeWidth);
        QLinearGradient left(0, 0, fade, 0);
        left.setColorAt(0, Qt::white);
        left.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(QRectF(0, 0, fade, height()), left);
        // The stops are reversed against the left side: with a width of 300 and a fade of 50 it
        // runs from clear at 250 to white at 300.
        QLinearGradient right(width() - fade, 0, width(), 0);
        right.setColorAt(0, QColor(255, 255, 255, 0));
        right.setColorAt(1, Qt::white);
        p.fillRect(QRectF(width() - fade, 0, fade, height()), right);
    }
};

} // namespace

HorizontalNumberPickerWrapper::HorizontalNumberPickerWrapper(int initialValue, int minValue,
                                                             std::function<void(int)> onSelectedChanged,
                                                             double subGridWidth, double height, double width,
                                                             QWidget* parent)
    : QWidget(parent) {
    initNumberPickerAssets();
    setObjectName(QStringLiteral("HorizontalNumberPickerWrapper"));
    // The maximum, step and sub-grid count keep their defaults of 180, 1 and 10, so 180 - minValue
    // must be a multiple of 10. A minimum of -180 passes, while -45 fails the ruler's check and it
    // draws nothing.
    m_config.initialValue = initialValue;
    m_config.minValue = minValue;
    m_config.onSelectedChanged = std::move(onSelectedChanged);
    m_config.subGridWidth = subGridWidth;
    m_config.rulerHeight = height;
    m_config.rulerWidth = width;

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* arrow = new QLabel(this);
    arrow->setObjectName(QStringLiteral("arrow"));
    const QSize arrowSize(Wi(8), Wi(9));
    // The picture is rendered in device pixels and then tagged with the ratio, so 8 x 9 at ratio 2
    // becomes a sharp 16 x 18 image shown at 8 x 9.
    const double dpr = devicePixelRatioF();
    QImage art = UiLoadImage::renderSvg(
        UiAssets::bytes(QStringLiteral("assets/images/svg/card/icon_arrow_down.svg")),
        QSize(std::max(1, qRound(arrowSize.width() * dpr)), std::max(1, qRound(arrowSize.height() * dpr))));
    QPixmap pixmap = QPixmap::fromImage(art);
    pixmap.setDevicePixelRatio(dpr);
    arrow->setPixmap(pixmap);
    arrow->setFixedSize(arrowSize);
    col->addWidget(arrow, 0, Qt::AlignHCenter);
    col->addSpacing(Wi(3));
    m_stack = new QWidget(this);
    m_stack->setFixedSize(std::max(0, qRound(width)), std::max(0, qRound(height)));
    col->addWidget(m_stack, 0, Qt::AlignHCenter);
    // Comes last because rebuild needs both m_stack and the filled configuration.
    rebuild();
}

// Without an argument the last stored initial value is used again, not the value the user has
// scrolled to.
void HorizontalNumberPickerWrapper::rebuild(std::optional<int> initialValue) {
    if (initialValue)
        m_config.initialValue = *initialValue;
    // later: the old ruler may be the one reporting right now
    for (QWidget* child : m_stack->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        // Detached at once, so the next rebuild does not find it again while its deletion waits
        // for the event loop.
        child->setParent(nullptr);
        child->deleteLater();
    }
    m_picker = new HorizontalNumberPicker(m_config, m_stack);
    m_picker->move(0, 0);
    // Created after the ruler, because later siblings lie on top.
    auto* fades = new NumberPickerFades(m_stack);
    fades->setGeometry(0, 0, m_stack->width(), m_stack->height());
    // Children added to a parent that is already visible stay hidden until they are shown.
    m_picker->show();
    fades->show();
}
