/*
 * Draws the panel of kinds and turns a click into a route. Each button knows its index in
 * typeList; choose looks the kind up, closes the dialog and runs the action that the subclass gave
 * the constructor. The two subclasses differ in that action and in its argument: one sends a map
 * with the canvas size, the other the bare kind.
 */
#include "widget/dialog/home/type_select_dialog.h"

#include "common/router/router.h"
#include "res/screen_util.h"
#include "res/ui_button_style.h"
#include "res/ui_decorations.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/home/create_canvas_type_select_dialog.h"
#include "widget/dialog/home/dialog_close_button.h"
#include "widget/dialog/home/template_add_type_select_dialog.h"
#include "widget/dialog_route.h"
#include "widget/ui_assets.h"
#include "widget/ui_box.h"
#include "widget/ui_button.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QVBoxLayout>

namespace {
// A 103 × 103 outlined button: the kind's icon above its title.
class KindButton : public UiButton {
public:
    KindButton(const TypeSelectDialog::Kind& kind, QWidget* parent)
        : UiButton(QString(), UiButtonStyle::outlinedButtonD5d5daR10W1(), std::nullopt, parent) {
        // kindButtons finds the buttons by the "kind:" prefix, so the two must change together.
        setObjectName(QStringLiteral("kind:") + kind.title);
        setAccessibleName(kind.title);
        setFixedSize(Wi(103), Wi(103));
        setCursor(Qt::PointingHandCursor);
        auto* col = new QVBoxLayout(this);
        // Of the height of 103, 20 above, 32 for the icon, 10 between and 18 below leave 23 for
        // the title.
        col->setContentsMargins(0, Wi(20), 0, Wi(18));
        col->setSpacing(Wi(10));
        UiLoadImage::Args a;
        a.url = kind.image;
        a.loadType = LoadType::svg;
        a.fit = BoxFit::contain;
        a.width = W(32);
        a.height = W(32);
        auto* icon = new UiLoadImage(a, this);
        icon->setFixedSize(Wi(32), Wi(32));
        // The icon and the title lie over the button; letting mouse events through makes a click
        // on them reach it.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(icon, 0, Qt::AlignHCenter);
        auto* title = new UiLabel(kind.title, UiTextStyles::textBlack14Style(), this);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(title, 0, Qt::AlignHCenter);
    }
};

const QString kTitle = QStringLiteral("选择上传类型");
} // namespace

const std::vector<TypeSelectDialog::Kind>& TypeSelectDialog::typeList() {
    // Built on the first call and then shared, so references to it stay valid. Its order is the
    // order of the buttons and gives choose's index its meaning.
    static const std::vector<Kind> list{
        {QStringLiteral("卡片"), QStringLiteral("assets/images/svg/home/desktop/icon_tab_card.svg"),
         TemplateType::card},
        {QStringLiteral("歌单"), QStringLiteral("assets/images/svg/home/desktop/icon_tab_song.svg"),
         TemplateType::song},
        {QStringLiteral("海报"), QStringLiteral("assets/images/svg/home/desktop/icon_tab_poster.svg"),
         TemplateType::poster},
    };
    return list;
}

UiIconButton* TypeSelectDialog::closeButton() const {
    return m_close;
}

TypeSelectDialog::TypeSelectDialog(std::function<void(TemplateType)> onChoose, QWidget* parent)
    : Page(parent)
    , m_onChoose(std::move(onChoose)) {
    rebuild();
}

void TypeSelectDialog::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new UiBox(UiDecorations::whiteRoundedDesktop(), this);
    // The width is used up exactly: margins of 24 + 24, three buttons of 103 and two gaps of 16
    // make 389. A fourth kind would need 119 more.
    box->setFixedSize(Wi(389), Wi(217));
    outer->addWidget(box);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(Wi(24), Wi(20), Wi(24), Wi(24));
    col->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new UiLabel(kTitle, UiTextStyles::textBlack16MediumStyle(), box));
    titleRow->addStretch(1);
    m_close = closeIconButton(QStringLiteral("close"), 4, box);
    connect(m_close, &QAbstractButton::clicked, this, [] { DialogRoute::back(); });
    titleRow->addWidget(m_close, 0, Qt::AlignVCenter);
    col->addLayout(titleRow);
    col->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(Wi(16));
    const auto& kinds = typeList();
    for (int i = 0; i < int(kinds.size()); ++i) {
        auto* b = new KindButton(kinds[i], box);
        // Passing the index sends a click down the same path as a direct call of choose.
        connect(b, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        row->addWidget(b);
    }
    row->addStretch(1);
    col->addLayout(row);
}

QList<QAbstractButton*> TypeSelectDialog::kindButtons() const {
    QList<QAbstractButton*> out;
    // The close button is a QAbstractButton too; its name, "close", lacks the prefix, so it is
    // left out.
    for (auto* b : findChildren<QAbstractButton*>())
        if (b->objectName().startsWith(QLatin1String("kind:")))
            out << b;
    return out;
}

// An index outside the list does nothing and leaves the dialog open. An empty action still closes
// it.
void TypeSelectDialog::choose(int index) {
    const auto& kinds = typeList();
    if (index < 0 || index >= int(kinds.size()))
        return;
    const TemplateType type = kinds[index].type;
    auto cb = m_onChoose; // the dialog is gone once closed
    DialogRoute::back();
    if (cb)
        cb(type);
}

namespace {
// Without a router instance nothing opens, though the dialog has been closed by then.
void push(const QString& route, const QVariant& args) {
    // a route without a page yet is reported by the router and opens nothing
    if (Router* r = Router::instance())
        r->toNamed(route, args);
}
} // namespace

// The action captures nothing, because it runs after the dialog was closed and must not reach back
// to it. It can call arguments since that is static.
CreateCanvasTypeSelectDialog::CreateCanvasTypeSelectDialog(QWidget* parent)
    : TypeSelectDialog([](TemplateType t) { push(QStringLiteral("/vuvoRozoEditPage"), arguments(t)); },
                       parent) {
    setObjectName(QStringLiteral("CreateCanvasTypeSelectDialog"));
}

QVariantMap CreateCanvasTypeSelectDialog::arguments(TemplateType type) {
    QVariantMap m;
    // The enum is stored as its own type and the sizes as doubles, so a reader has to take them
    // out in that form.
    m.insert(QStringLiteral("type"), QVariant::fromValue(type));
    m.insert(QStringLiteral("width"), 2000.0);
    m.insert(QStringLiteral("height"), 2000.0);
    return m;
}

void CreateCanvasTypeSelectDialog::show() {
    DialogRoute::open([] { return new CreateCanvasTypeSelectDialog; });
}

// The route argument is the kind itself, not a map as for the canvas dialog.
TemplateAddTypeSelectDialog::TemplateAddTypeSelectDialog(QWidget* parent)
    : TypeSelectDialog(
          [](TemplateType t) { push(QStringLiteral("/vuvoRozoAddPage"), QVariant::fromValue(t)); }, parent) {
    setObjectName(QStringLiteral("TemplateAddTypeSelectDialog"));
}

void TemplateAddTypeSelectDialog::show() {
    DialogRoute::open([] { return new TemplateAddTypeSelectDialog; });
}
