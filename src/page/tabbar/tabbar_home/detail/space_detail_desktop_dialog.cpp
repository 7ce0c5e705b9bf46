/*
 * Shows one saved work in a modal dialog and turns presses into calls on its controller. show
 * opens the overlay and constructs the dialog, whose constructor registers the controller and then
 * builds the content from the controller's state. The title area has two forms, chosen by
 * isEditTitle, while the edit, share and draft buttons depend on the full record having arrived.
 * The title field outlives the single builds, whereas the other widgets are made anew and their
 * pointers reset. An application-wide event filter ends the renaming when a press lands elsewhere.
 */
#include "page/tabbar/tabbar_home/detail/space_detail_desktop_dialog.h"

#include "common/base/connect_detached.h"
#include "common/base/overlay_host.h"
#include "common/router/router.h"
#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_home/detail/template_detail_dialogs.h"
#include "res/screen_util.h"
#include "res/ui_text_styles.h"
#include "widget/dialog_route.h"
#include "widget/ui_button.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, which is why this helper stands outside the
// anonymous one below.
static void initSpaceDetailAssets() {
    Q_INIT_RESOURCE(detail_assets);
}

namespace {
constexpr const char* kEditTitleIcon = "assets/images/svg/home/desktop/icon_edit_title.svg";
constexpr const char* kConfirmIcon = "assets/images/svg/card/desktop/icon_select_right.svg";
constexpr const char* kSpaceShareIcon = "assets/images/svg/common/icon_share.svg";

// The dashed underline of the title field.
class SpaceDashedLine : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QPen pen(QColor(0x99, 0x99, 0x99), 1, Qt::DashLine);
        p.setPen(pen);
        // Integer division puts the line on a whole pixel row: at a height of 3 it runs at y = 1.
        p.drawLine(0, height() / 2, width(), height() / 2);
    }
};
} // namespace

// Supplies only the handlers that need the window. The others stay empty here and are filled by
// withDefaults when the controller is constructed, apart from entityChanged, which show sets
// first.
SpaceDetailActions spaceDetailWindowDeps() {
    SpaceDetailActions d;
    d.showProgress = [](double fraction, const QString& status) {
        if (OverlayHost* host = OverlayHost::instance())
            host->showLoading(status, fraction, QColor(0, 0, 0, 0x80));
    };
    d.dismissLoading = [] {
        if (OverlayHost* host = OverlayHost::instance())
            host->dismissLoading();
    };
    d.pushRoute = [](const QString& route, const QVariant& arguments,
                     std::function<void(const QVariant&)> onResult) {
        if (Router* router = Router::instance())
            router->toNamed(route, arguments, std::move(onResult));
    };
    d.preload = preloadWindowDeps();
    return d;
}

// The order matters: the icons' resources are registered and the controller is in place before
// rebuild, because build returns without making anything when m_logic is null.
SpaceDetailDesktopDialog::SpaceDetailDesktopDialog(SpaceEntity entity, SpaceDetailActions deps,
                                                   QWidget* parent)
    : DetailDesktopFrame(kTag, parent) {
    initSpaceDetailAssets();
    m_logic = &Get::put<SpaceDetailDesktopDialogLogic>(
        std::make_unique<SpaceDetailDesktopDialogLogic>(std::move(entity), std::move(deps)),
        QStringLiteral("null"));
    setLogic(m_logic);
    // Installed on the application object, the filter also sees presses on widgets outside this
    // dialog, which a filter on the dialog alone would miss. The destructor takes it off again.
    qApp->installEventFilter(this);
    rebuild();
}

SpaceDetailDesktopDialog::~SpaceDetailDesktopDialog() {
    qApp->removeEventFilter(this);
}

SpaceDetailDesktopDialog*
SpaceDetailDesktopDialog::show(const SpaceEntity& entity,
                               std::function<void(const SpaceEntity&)> entityChanged) {
    OverlayHost* host = OverlayHost::instance();
    // Only one dialog of this tag is open at a time; a second call gets null, and its
    // entityChanged is dropped.
    if (!host || host->isShowing(kTag))
        return nullptr;
    QPointer<SpaceDetailDesktopDialog> made;
    OverlayOptions o = DialogRoute::defaults();
    o.tag = kTag;
    // The builder captures the locals of show by reference, so it must run before show returns. It
    // also moves entityChanged out, so it can hand the callback on only once.
    DialogRoute::open(
        [&] {
            SpaceDetailActions deps = spaceDetailWindowDeps();
            deps.entityChanged = std::move(entityChanged);
            made = new SpaceDetailDesktopDialog(entity, std::move(deps));
            return made.data();
        },
        {}, o);
    return made;
}

QString SpaceDetailDesktopDialog::titleText() const {
    return m_logic ? m_logic->shownTitle() : QString();
}

// Watches for presses while the title is being edited and schedules the end of that mode. The
// event is not swallowed here but goes on to the base filter, so the pressed widget can still
// react.
bool SpaceDetailDesktopDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && m_logic && m_logic->state().isEditTitle && m_field) {
        auto* w = qobject_cast<QWidget*>(watched);
        // A press that a child does not accept is offered to its parents in turn, and the filter
        // sees each delivery. Counting only the one to a top-level widget keeps a single press
        // from starting several timers.
        if (w && w->isWindow()) {
            // a press anywhere but on the field leaves the mode a little later
            const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            // Both sides are compared in screen coordinates. With a field 300 wide and 30 high at
            // (600, 200), a press at (700, 210) is inside and ignored, while one at (950, 210) is
            // outside and starts the timer.
            const QRect field(m_field->mapToGlobal(QPoint(0, 0)), m_field->size());
            if (!field.contains(global)) {
                QPointer<SpaceDetailDesktopDialogLogic> logic = m_logic;
                // Using the dialog as context drops the timer when the dialog is destroyed, and
                // the guarded pointer covers a controller that goes first. If the mode has ended
                // meanwhile, endEditTitle does nothing.
                QTimer::singleShot(kLeaveEditDelayMs, this, [logic] {
                    if (logic)
                        logic->endEditTitle();
                });
            }
        }
    }
    return Page::eventFilter(watched, event);
}

// The stretch between title and actions pushes the buttons to the bottom of the column. The close
// button comes last so that it is raised above the rest and finds the card's width already fixed.
void SpaceDetailDesktopDialog::build() {
    if (!m_logic)
        return;
    QWidget* column = nullptr;
    QVBoxLayout* v = buildFrame(m_logic->entity().thumbnailUrl, &column);
    buildTitle(column, v);
    v->addStretch(1);
    buildActions(column, v);
    addCloseButton();
}

void SpaceDetailDesktopDialog::buildTitle(QWidget* column, QVBoxLayout* v) {
    QPointer<SpaceDetailDesktopDialogLogic> logic = m_logic;
    // the field is kept across refreshes so it keeps its text, focus and caret
    m_field = keep(QStringLiteral("titleField"), this, [logic](QWidget* p) {
        auto* f = new QLineEdit(p);
        f->setObjectName(QStringLiteral("titleField"));
        f->setMaxLength(SpaceDetailDesktopDialogLogic::kTitleMaxLength);
        f->setPlaceholderText(QStringLiteral("请输入"));
        f->setFrame(false);
        // textEdited fires for the user's typing but not for setText, so filling the field from
        // the state does not write back into the state.
        QObject::connect(f, &QLineEdit::textEdited, f, [logic](const QString& t) {
            if (logic)
                logic->setTitleText(t);
        });
        return f;
    });
    // Each form of the title makes only one of these two buttons, so both are cleared first and
    // the accessor of the absent one gives null.
    m_editTitle = nullptr;
    m_confirm = nullptr;
    if (!m_logic->state().isEditTitle)
        buildShownTitle(column, v);
    else
        buildTitleField(column, v);
}

void SpaceDetailDesktopDialog::buildShownTitle(QWidget* column, QVBoxLayout* v) {
    QPointer<SpaceDetailDesktopDialogLogic> logic = m_logic;
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(Wi(8));
    // The kept field is still there from earlier builds, so this form has to hide it, just as
    // buildTitleField shows it again.
    m_field->hide();
    auto* title = new UiLabel(QString(), UiTextStyles::textBlack20MediumStyle(), column);
    title->setObjectName(QStringLiteral("title"));
    // The reserve of 40 covers the edit icon, 20 + 2 × 4 = 28 wide, and the row spacing of 8,
    // together 36, with 4 to spare. It is kept even when there is no icon.
    title->setText(title->fontMetrics().elidedText(titleText(), Qt::ElideRight, Wi(364 - 40)));
    m_title = title;
    titleRow->addWidget(title, 1);
    if (m_logic->state().detail) {
        auto* edit = detailIconButton(kEditTitleIcon, 20, 4, column);
        edit->setObjectName(QStringLiteral("editTitle"));
        connect(edit, &QAbstractButton::clicked, this, [this, logic] {
            if (!logic)
                return;
            // startEditTitle must run first, because it loads titleController, which the field is
            // then filled from.
            logic->startEditTitle();
            if (m_field) {
                m_field->setText(logic->state().titleController);
                m_field->setFocus();
            }
        });
        m_editTitle = edit;
        titleRow->addWidget(edit);
    }
    v->addLayout(titleRow);
}

void SpaceDetailDesktopDialog::buildTitleField(QWidget* column, QVBoxLayout* v) {
    QPointer<SpaceDetailDesktopDialogLogic> logic = m_logic;
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(Wi(8));
    auto* box = new QVBoxLayout;
    box->setSpacing(Wi(2));
    m_field->setFont(UiTextStyles::textBlack18MediumStyle().toFont(m_field->font()));
    m_field->show();
    titleRow->addWidget(m_field, 1);
    auto* confirm = detailIconButton(kConfirmIcon, 20, 4, column);
    confirm->setObjectName(QStringLiteral("confirm"));
    connectDetached(confirm, &QAbstractButton::clicked, logic.data(),
                    &SpaceDetailDesktopDialogLogic::editTitleName, QStringLiteral("rename saved work"));
    m_confirm = confirm;
    titleRow->addWidget(confirm);
    box->addLayout(titleRow);
    auto* line = new SpaceDashedLine(column);
    line->setFixedHeight(Wi(3));
    box->addWidget(line);
    v->addLayout(box);
}

// Saving the image needs only the list item's cover address, so that button is present from the
// first build. The other two act on the full record and appear with the refresh that follows its
// loading.
void SpaceDetailDesktopDialog::buildActions(QWidget* column, QVBoxLayout* v) {
    const auto& st = m_logic->state();
    QPointer<SpaceDetailDesktopDialogLogic> logic = m_logic;
    auto* save = actionButton(QStringLiteral("保存图片"), false, QStringLiteral("save"), column);
    connectDetached(save, &QAbstractButton::clicked, logic.data(), &SpaceDetailDesktopDialogLogic::saveImage,
                    QStringLiteral("save saved-work cover"));
    m_save = save;
    v->addWidget(save);
    m_share = nullptr;
    m_editDraft = nullptr;
    if (st.detail) {
        auto* bar = new QHBoxLayout;
        bar->setSpacing(Wi(10));
        // The icon measures 22 + 2 × 11 = 44, which matches the height of the button beside it.
        auto* share = detailIconButton(kSpaceShareIcon, 22, 11, column);
        share->setObjectName(QStringLiteral("share"));
        connect(share, &QAbstractButton::clicked, logic, &SpaceDetailDesktopDialogLogic::shareTemplate);
        m_share = share;
        bar->addWidget(share);
        auto* edit = actionButton(QStringLiteral("编辑草稿"), true, QStringLiteral("editDraft"), column);
        connect(edit, &QAbstractButton::clicked, logic, &SpaceDetailDesktopDialogLogic::toUseTemplatePage);
        m_editDraft = edit;
        bar->addWidget(edit, 1);
        v->addLayout(bar);
    }
}
