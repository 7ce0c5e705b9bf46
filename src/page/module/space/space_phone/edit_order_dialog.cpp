/*
 * Shows the bottom sheet with a header and two action rows. It knows the home only through the
 * callbacks in SpaceEditOrder. Every control closes the sheet through DialogRoute; one row first
 * switches the edit state, the other opens the group page once the sheet is closed.
 */
#include "page/module/space/space_phone/edit_order_dialog.h"

#include "common/router/router.h"
#include "page/module/space/space_home/space_header.h"
#include "page/module/space/space_home/space_phone_parts.h"
#include "page/module/space/space_routes.h"
#include "res/screen_util.h"
#include "res/ui_text_styles.h"
#include "widget/dialog_route.h"
#include "widget/ui_label.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// The text doubles as the object name, which is how EditOrderDialog::row finds it, so changing a
// caption changes the lookup key too.
class EditOrderRow : public QAbstractButton {
public:
    EditOrderRow(const QString& icon, const QString& text, QWidget* parent)
        : QAbstractButton(parent) {
        setObjectName(text);
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(Wi(48));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Wi(20), 0, Wi(20), 0);
        row->setSpacing(Wi(10));
        row->addWidget(SpaceHeader::iconLabel(icon, 20, this));
        auto* label = new UiLabel(text, UiTextStyles::textBlack15Style(), this);
        // The label covers most of the row; letting mouse events through makes the click reach the
        // button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label, 1);
    }

protected:
    // QAbstractButton leaves painting pure virtual, so an override is required. It is empty
    // because the child icon and label draw themselves.
    void paintEvent(QPaintEvent*) override {}
};
} // namespace

EditOrderDialog::EditOrderDialog(SpaceEditOrder logic, QWidget* parent)
    : QWidget(parent)
    , m_logic(std::move(logic)) {
    // Registers the compiled-in images before the icons below are loaded. Qt needs this call when
    // the resources sit in a static library.
    Q_INIT_RESOURCE(space_assets);
    setObjectName(QStringLiteral("editOrderDialog"));
    setFixedHeight(Wi(160));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* header = new QWidget(this);
    header->setFixedHeight(Wi(56));
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(Wi(20), 0, Wi(12), 0);
    hl->addWidget(new UiLabel(QStringLiteral("编辑"), UiTextStyles::textBlack16MediumStyle(), header));
    hl->addStretch(1);
    QAbstractButton* close =
        SpacePhone::iconButton(QStringLiteral("assets/images/svg/common/icon_close.svg"), 18, 36, header);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QAbstractButton::clicked, this, [] { DialogRoute::back(); });
    hl->addWidget(close);
    col->addWidget(header);

    auto* edit = new EditOrderRow(QStringLiteral("assets/images/svg/common/multiple_choice.svg"),
                                  QStringLiteral("批量编辑"), this);
    connect(edit, &QAbstractButton::clicked, this, [this] {
        // The copy keeps the callback alive while it runs, even if the call takes the sheet down.
        SpaceEditOrder home = m_logic;
        if (home.changeEditState)
            home.changeEditState();
        DialogRoute::back();
    });
    col->addWidget(edit);
    auto* groups = new EditOrderRow(QStringLiteral("assets/images/svg/common/setting.svg"),
                                    QStringLiteral("分组管理"), this);
    connect(groups, &QAbstractButton::clicked, this, [this] {
        // The kind is read before back(), because m_logic belongs to the sheet that is closing.
        // What follows uses only the local kind. Without a callback, images are assumed.
        const SpaceEnum kind = m_logic.spaceEnum ? m_logic.spaceEnum() : SpaceEnum::space_asset_image;
        DialogRoute::back(); // the sheet gives way to the page
        if (Router* r = Router::instance())
            r->toNamed(SpaceRoutes::groupManagePage.path, QVariant::fromValue(kind));
    });
    col->addWidget(groups);
    col->addStretch(1);
}

void EditOrderDialog::open(SpaceEditOrder logic) {
    // The builder borrows logic by reference and moves from it, so it must run before open
    // returns, and only once.
    DialogRoute::showBottomSheet([&] { return new EditOrderDialog(std::move(logic)); });
}

QSize EditOrderDialog::sizeHint() const {
    return QSize(QWIDGETSIZE_MAX, Wi(160));
}

QAbstractButton* EditOrderDialog::row(const QString& name) const {
    // The search is recursive, so it also reaches the close button inside the header. An unknown
    // name gives null.
    return findChild<QAbstractButton*>(name);
}

void EditOrderDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const double radius = W(12);
    QPainterPath path;
    // The path runs clockwise from the bottom left, with each top corner as the control point of
    // its curve. At 100 wide and radius 12 the left edge rises to y 12, bends to (12, 0), runs to
    // (88, 0) and bends to (100, 12). The bottom stays square.
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + radius);
    path.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
    path.lineTo(r.right() - radius, r.top());
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    p.fillPath(path, Qt::white);
}
