#include "page/tabbar/tabbar_home/detail/space_detail_desktop_dialog.h"

#include "common/base/overlay_host.h"
#include "common/router/router.h"
#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_home/detail/template_detail_dialogs.h"
#include "res/screen_util.h"
#include "res/ui_button_style.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/home/dialog_close_button.h"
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

static void initSpaceDetailAssets() {
    Q_INIT_RESOURCE(detail_assets);
}

namespace {
constexpr const char* kEditTitleIcon = "assets/images/svg/home/desktop/icon_edit_title.svg";
constexpr const char* kConfirmIcon = "assets/images/svg/card/desktop/icon_select_right.svg";
constexpr const char* kSpaceShareIcon = "assets/images/svg/common/icon_share.svg";

UiIconButton* spaceIconButton(const char* url, double size, double pad, QWidget* parent) {
    UiLoadImage::Args a;
    a.url = QString::fromLatin1(url);
    a.loadType = LoadType::svg;
    a.fit = BoxFit::contain;
    a.width = W(size);
    a.height = W(size);
    a.placeholder.clear();
    return new UiIconButton(a, QMarginsF(W(pad), W(pad), W(pad), W(pad)), parent);
}

// The dashed underline of the title field.
class SpaceDashedLine : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QPen pen(QColor(0x99, 0x99, 0x99), 1, Qt::DashLine);
        p.setPen(pen);
        p.drawLine(0, height() / 2, width(), height() / 2);
    }
};
} // namespace

SpaceDetailDeps spaceDetailWindowDeps() {
    SpaceDetailDeps d;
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

SpaceDetailDesktopDialog::SpaceDetailDesktopDialog(SpaceEntity entity, SpaceDetailDeps deps, QWidget* parent)
    : Page(parent) {
    initSpaceDetailAssets();
    m_logic = &Get::put<SpaceDetailDesktopDialogLogic>(
        std::make_unique<SpaceDetailDesktopDialogLogic>(std::move(entity), std::move(deps)),
        QStringLiteral("null"));
    setLogic(m_logic);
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
    if (!host || host->isShowing(kTag))
        return nullptr;
    QPointer<SpaceDetailDesktopDialog> made;
    OverlayOptions o = DialogRoute::defaults();
    o.tag = kTag;
    DialogRoute::open(
        [&] {
            SpaceDetailDeps deps = spaceDetailWindowDeps();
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

void SpaceDetailDesktopDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()), W(12), W(12));
}

bool SpaceDetailDesktopDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && m_logic && m_logic->state().isEditTitle && m_field) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->isWindow()) {
            // a press anywhere but on the field leaves the mode a little later
            const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            const QRect field(m_field->mapToGlobal(QPoint(0, 0)), m_field->size());
            if (!field.contains(global)) {
                QPointer<SpaceDetailDesktopDialogLogic> logic = m_logic;
                QTimer::singleShot(kLeaveEditDelayMs, this, [logic] {
                    if (logic)
                        logic->endEditTitle();
                });
            }
        }
    }
    return Page::eventFilter(watched, event);
}

void SpaceDetailDesktopDialog::build() {
    if (!m_logic)
        return;
    const auto& st = m_logic->state();
    const SpaceEntity& entity = m_logic->entity();
    setFixedSize(Wi(20 + 548 + 20 + 364 + 20), Wi(588));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(Wi(20), Wi(20), Wi(20), Wi(20));
    h->setSpacing(Wi(20));
    UiLoadImage::Args a;
    const QString url = entity.thumbnailUrl.value_or(QString());
    if (!url.isEmpty())
        a.url = StringUtil::thumbnail(StringUtil::oss(url));
    a.loadType = LoadType::network;
    a.fit = BoxFit::cover;
    a.width = W(548);
    a.height = W(548);
    a.radius = W(8);
    auto* cover = new UiLoadImage(a, this);
    cover->setObjectName(QStringLiteral("cover"));
    cover->setFixedSize(Wi(548), Wi(548));
    h->addWidget(cover, 0, Qt::AlignTop);

    auto* column = new QWidget(this);
    column->setFixedWidth(Wi(364));
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, Wi(24), 0, 0);
    v->setSpacing(Wi(16));
    QPointer<SpaceDetailDesktopDialogLogic> logic = m_logic;

    // the field is kept across refreshes so it keeps its text, focus and caret
    m_field = keep(QStringLiteral("titleField"), this, [logic](QWidget* p) {
        auto* f = new QLineEdit(p);
        f->setObjectName(QStringLiteral("titleField"));
        f->setMaxLength(SpaceDetailDesktopDialogLogic::kTitleMaxLength);
        f->setPlaceholderText(QStringLiteral("请输入"));
        f->setFrame(false);
        QObject::connect(f, &QLineEdit::textEdited, f, [logic](const QString& t) {
            if (logic)
                logic->setTitleText(t);
        });
        return f;
    });
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(Wi(8));
    m_editTitle = nullptr;
    m_confirm = nullptr;
    if (!st.isEditTitle) {
        m_field->hide();
        auto* title = new UiLabel(QString(), UiTextStyles::textBlack20MediumStyle(), column);
        title->setObjectName(QStringLiteral("title"));
        title->setText(title->fontMetrics().elidedText(titleText(), Qt::ElideRight, Wi(364 - 40)));
        m_title = title;
        titleRow->addWidget(title, 1);
        if (st.detail) {
            auto* edit = spaceIconButton(kEditTitleIcon, 20, 4, column);
            edit->setObjectName(QStringLiteral("editTitle"));
            connect(edit, &QAbstractButton::clicked, this, [this, logic] {
                if (!logic)
                    return;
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
    } else {
        auto* box = new QVBoxLayout;
        box->setSpacing(Wi(2));
        m_field->setFont(UiTextStyles::textBlack18MediumStyle().toFont(m_field->font()));
        m_field->show();
        titleRow->addWidget(m_field, 1);
        auto* confirm = spaceIconButton(kConfirmIcon, 20, 4, column);
        confirm->setObjectName(QStringLiteral("confirm"));
        connect(confirm, &QAbstractButton::clicked, this, [logic] {
            if (logic)
                startDetached(logic->editTitleName(), QStringLiteral("rename saved work"));
        });
        m_confirm = confirm;
        titleRow->addWidget(confirm);
        box->addLayout(titleRow);
        auto* line = new SpaceDashedLine(column);
        line->setFixedHeight(Wi(3));
        box->addWidget(line);
        v->addLayout(box);
    }
    v->addStretch(1);

    auto* save = new UiButton(QStringLiteral("保存图片"), UiButtonStyle::outlinedButtonThemeLight(),
                              UiTextStyles::textTheme14MediumStyle(), column);
    save->setObjectName(QStringLiteral("save"));
    save->setFixedHeight(Wi(44));
    connect(save, &QAbstractButton::clicked, this, [logic] {
        if (logic)
            startDetached(logic->saveImage(), QStringLiteral("save saved-work cover"));
    });
    m_save = save;
    v->addWidget(save);
    m_share = nullptr;
    m_editDraft = nullptr;
    if (st.detail) {
        auto* bar = new QHBoxLayout;
        bar->setSpacing(Wi(10));
        auto* share = spaceIconButton(kSpaceShareIcon, 22, 11, column);
        share->setObjectName(QStringLiteral("share"));
        connect(share, &QAbstractButton::clicked, this, [logic] {
            if (logic)
                logic->shareTemplate();
        });
        m_share = share;
        bar->addWidget(share);
        auto* edit = new UiButton(QStringLiteral("编辑草稿"), UiButtonStyle::themeButtonStyleR8(),
                                  UiTextStyles::textWhite15MediumStyle(), column);
        edit->setObjectName(QStringLiteral("editDraft"));
        edit->setFixedHeight(Wi(44));
        connect(edit, &QAbstractButton::clicked, this, [logic] {
            if (logic)
                logic->toUseTemplatePage();
        });
        m_editDraft = edit;
        bar->addWidget(edit, 1);
        v->addLayout(bar);
    }
    h->addWidget(column);

    auto* close = dialogCloseButton(this);
    close->adjustSize();
    close->move(width() - close->sizeHint().width() - Wi(4), Wi(4));
    close->raise();
    connect(close, &QAbstractButton::clicked, this, [] {
        if (OverlayHost* host = OverlayHost::instance())
            host->dismissTag(kTag);
    });
}
