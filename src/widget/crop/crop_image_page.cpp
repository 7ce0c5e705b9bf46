/*
 * Shows the picture with its crop area and turns mouse drags into changes of the area held by
 * CropImageLogic. The view maps between widget coordinates and picture pixels with a scale and an
 * offset worked out from its current size on each call, so a resize needs no extra bookkeeping.
 * The page has an empty body until the logic reports the picture as read, and is then rebuilt with
 * a view. open() shows it as an overlay and ties both ways of closing to one result callback.
 */
#include "widget/crop/crop_image_page.h"

#include "common/base/get.h"
#include "common/base/overlay_host.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "res/ui_text_styles.h"
#include "widget/crop/crop_geometry.h"
#include "widget/dialog_route.h"
#include "widget/ui_button.h"
#include "widget/ui_scaffold.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUuid>

CropImageView::CropImageView(CropImageLogic* logic, QWidget* parent)
    : QWidget(parent)
    , m_logic(logic) {
    // Without tracking, move events come only while a button is held, and the cursor could not
    // change over a corner before the press.
    setMouseTracking(true);
}

// Gives widget pixels per picture pixel. The smaller fit keeps the whole picture visible:
// 2000x1000 in an 800x600 widget gives min(0.4, 0.6) = 0.4.
double CropImageView::scale() const {
    if (!m_logic || m_logic->state.image.isNull())
        return 1;
    const QSizeF img(m_logic->state.image.size());
    return std::min(width() / img.width(), height() / img.height());
}

// The space left over is split evenly: the 2000x1000 picture in an 800x600 widget is drawn 800x400
// at (0, 100).
QRectF CropImageView::pictureRect() const {
    if (!m_logic || m_logic->state.image.isNull())
        return {};
    const QSizeF s = QSizeF(m_logic->state.image.size()) * scale();
    return QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

QRectF CropImageView::areaRect() const {
    if (!m_logic)
        return {};
    const QRectF pic = pictureRect();
    const QRectF a = m_logic->state.cropArea;
    const double s = scale();
    // At scale 0.4 with the picture at (0, 100), an area of 1000x1000 at (500, 0) lands at (200,
    // 100) and measures 400x400.
    return QRectF(pic.left() + a.left() * s, pic.top() + a.top() * s, a.width() * s, a.height() * s);
}

// The index returned is the corner number that CropGeometry::resized takes, so the order of the
// array and the numbering there must stay the same. The result is -1 when no corner is within
// reach.
int CropImageView::cornerAt(const QPointF& p) const {
    const QRectF a = areaRect();
    const QPointF corners[] = {a.topLeft(), a.topRight(), a.bottomRight(), a.bottomLeft()};
    // The reach is a square around each corner, inside and outside the area. Where the squares of
    // a small area overlap, the lowest index wins.
    const double reach = W(24);
    for (int i = 0; i < 4; ++i)
        if (std::abs(p.x() - corners[i].x()) <= reach && std::abs(p.y() - corners[i].y()) <= reach)
            return i;
    return -1;
}

void CropImageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(0xFF1A1A1A));
    if (!m_logic || m_logic->state.image.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(pictureRect(), m_logic->state.image);
    const QRectF a = areaRect();
    QPainterPath outside;
    outside.addRect(pictureRect());
    QPainterPath area;
    if (m_logic->circle())
        area.addEllipse(a);
    else
        area.addRect(a);
    // Subtracting the area shades only the picture around it. For a circle the path is the ellipse
    // inside the square area, the same shape that CropGeometry::crop keeps.
    p.fillPath(outside.subtracted(area), QColor(0, 0, 0, 0x99));
    p.setPen(QPen(Qt::white, 1.5));
    p.drawPath(area);
}

void CropImageView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !m_logic || !m_logic->state.viewReady)
        return;
    m_last = e->position();
    m_corner = cornerAt(e->position());
    // Corners come first because their reach overlaps the inside of the area; tested the other way
    // round, a press just inside a corner would move the area instead of resizing it.
    if (m_corner >= 0)
        m_drag = Drag::corner;
    else if (areaRect().contains(e->position()))
        m_drag = Drag::move;
}

void CropImageView::mouseMoveEvent(QMouseEvent* e) {
    if (!m_logic)
        return;
    // With no drag under way, a move only picks the cursor. Opposite corners share a diagonal, so
    // 0 and 2 have one shape, 1 and 3 the other.
    if (m_drag == Drag::none) {
        const int c = cornerAt(e->position());
        setCursor(c == 0 || c == 2                     ? Qt::SizeFDiagCursor
                  : c == 1 || c == 3                   ? Qt::SizeBDiagCursor
                  : areaRect().contains(e->position()) ? Qt::SizeAllCursor
                                                       : Qt::ArrowCursor);
        return;
    }
    const double s = scale();
    const QSizeF img(m_logic->state.image.size());
    const QRectF pic = pictureRect();
    if (m_drag == Drag::move) {
        // The step is divided by the scale to get picture pixels: at 0.4, 20 pixels on screen move
        // the area by 50.
        const QPointF d = (e->position() - m_last) / s;
        m_logic->setCropArea(CropGeometry::moved(m_logic->state.cropArea, d, img));
    } else {
        // A resize uses the pointer's absolute position in the picture, so a corner held back by a
        // limit meets the pointer again when it returns. W(40) / s turns the minimum side from
        // screen to picture pixels, which keeps it alike on screen for large and small pictures.
        const QPointF at((e->position().x() - pic.left()) / s, (e->position().y() - pic.top()) / s);
        m_logic->setCropArea(CropGeometry::resized(m_logic->state.cropArea, m_corner, at, img,
                                                   m_logic->state.ratio, W(40) / s));
    }
    // This advances even when the area is stopped at an edge, so the area follows at once when the
    // pointer turns back.
    m_last = e->position();
    update();
}

void CropImageView::mouseReleaseEvent(QMouseEvent*) {
    m_drag = Drag::none;
    m_corner = -1;
}

CropImagePage::CropImagePage(QString file, std::optional<double> radio, QWidget* parent)
    : Page(parent)
    , m_tag(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    m_logic = &Get::put<CropImageLogic>(std::make_unique<CropImageLogic>(std::move(file), radio), m_tag);
    setLogic(m_logic);
}

CropImagePage::~CropImagePage() {
    // The pointer is null if the logic has already been destroyed, and then there is nothing to
    // remove.
    if (m_logic)
        Get::removeInstance(m_logic.data());
}

CropImagePage* CropImagePage::open(const QString& file, std::optional<double> radio, Result onResult) {
    OverlayHost* host = OverlayHost::instance();
    if (!host) {
        // With no host to show the page on, the caller still gets its one answer, an empty one,
        // before open() returns null.
        if (onResult)
            onResult(std::nullopt);
        return nullptr;
    }
    auto* page = new CropImagePage(file, radio);
    page->resize(host->size());
    // The flag is shared by the copies of deliver in the two callbacks below. Dismissing after a
    // finished cut may run onDismissed as well, and the flag makes that second call do nothing.
    auto delivered = std::make_shared<bool>(false);
    auto deliver = [delivered, onResult](std::optional<QByteArray> bytes) {
        if (*delivered)
            return;
        *delivered = true;
        if (onResult)
            onResult(std::move(bytes));
    };
    OverlayOptions o;
    o.barrierColor = QColor(0, 0, 0, 0);
    o.barrierDismissible = false;
    o.onDismissed = [deliver] { deliver(std::nullopt); };
    const int id = DialogRoute::show(page, o, 0);
    // This is set after show because it needs the overlay's id. The bytes are delivered before the
    // dismissal, so an empty answer from onDismissed comes too late to replace them. The host is
    // looked up again because it may be gone by then.
    page->logic()->onFinished = [deliver, id](const QByteArray& bytes) {
        deliver(bytes);
        if (OverlayHost* h = OverlayHost::instance())
            h->dismiss(id);
    };
    return page;
}

void CropImagePage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);

    auto* action = new QWidget;
    auto* row = new QHBoxLayout(action);
    row->setContentsMargins(0, 0, Wi(15), 0);
    ButtonStyle bs = UiButtonStyle::themeButtonStyle();
    bs.background = ThemeConfig::primaryColor();
    bs.padding = {};
    bs.minimumSize = {0, 0};
    auto* finish = new UiButton(QStringLiteral("完成"), bs, UiTextStyles::textWhite13MediumStyle(), action);
    finish->setFixedSize(Wi(50), Wi(30));
    connect(finish, &QAbstractButton::clicked, m_logic, &CropImageLogic::finish);
    row->addWidget(finish, 0, Qt::AlignVCenter);
    m_finish = finish;

    m_body = new QWidget;
    auto* bodyCol = new QVBoxLayout(m_body);
    bodyCol->setContentsMargins(0, 0, 0, 0);
    // The first build usually finds no picture yet; the rebuild that follows the logic's update
    // takes this branch and creates the view.
    if (m_logic && m_logic->state.viewReady) {
        m_view = new CropImageView(m_logic, m_body);
        bodyCol->addWidget(m_view, 1);
    } else {
        bodyCol->addStretch(1); // an empty box until the picture has been read
    }

    UiScaffold::Args a;
    a.title = QStringLiteral("图片裁剪");
    a.backgroundColor = Qt::black;
    a.showBack = true;
    a.safeAreaBottom = true;
    a.actions = {action};
    a.body = m_body;
    col->addWidget(new UiScaffold(a, this));
}

void CropImagePage::onUpdated(const QStringList& ids) {
    Q_UNUSED(ids);
    // The page is rebuilt whichever ids arrive. A drag does not come through here, since
    // setCropArea sends no update and the view repaints itself.
    rebuild();
}
