/*
 * Shows the published articles beside a fixed-width panel and turns clicks into controller calls.
 * build sets up the row, and buildContent fills the panel from the controller's state. The list,
 * the input field and the redirect switch are kept under keys, while the buttons and the preview
 * card are made anew on each pass; the kept field and switch are therefore brought in line with
 * the state every time. Handlers hold guarded pointers, as the page doesn't own the controller.
 * When the page has to make the controller itself, it also installs the deletion dialog.
 */
#include "page/tabbar/tabbar_home/desktop/articles_manage_desktop/articles_manage_desktop_page.h"

#include "common/base/connect_detached.h"
#include "common/utils/string_util.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/common/normal_dialog.h"
#include "widget/painted_widget.h"
#include "widget/refresh/ui_list_builders.h"
#include "widget/ui_assets.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
constexpr const char* kDeleteIcon = "assets/images/svg/community/icon_delete.svg";

UiLabel* plainLabel(const QString& text, const TextStyle& style, QWidget* parent) {
    auto* l = new UiLabel(text, style, parent);
    l->setTextFormat(Qt::PlainText); // texts from the service are never markup
    return l;
}

// A white rounded card; a click on it (not on its delete icon) runs onClick.
class ArticleCard : public PaintedWidget {
public:
    ArticleCard(std::function<void()> onClick, QWidget* parent = nullptr)
        : PaintedWidget(
              [](QPainter& p, const QRectF& r) {
                  p.setPen(Qt::NoPen);
                  p.setBrush(Qt::white);
                  p.drawRoundedRect(r, W(8), W(8));
              },
              parent)
        , m_onClick(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Qt sends the release to the widget that was pressed, even when the pointer has left it,
        // so dragging off the card before letting go cancels the click.
        if (m_onClick && rect().contains(e->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

// The delete button of a list card. Its picture is rendered once at construction and merely drawn
// afterwards.
class DeleteIcon : public QWidget {
public:
    DeleteIcon(std::function<void()> onClick, QWidget* parent)
        : QWidget(parent)
        , m_onClick(std::move(onClick)) {
        setObjectName(QStringLiteral("deleteArticle"));
        setFixedSize(Wi(20), Wi(20));
        setCursor(Qt::PointingHandCursor);
        QByteArray svg = UiAssets::bytes(QString::fromLatin1(kDeleteIcon));
        // Without the asset's bytes an inline drawing is rendered instead, so the button is still
        // visible.
        if (svg.isEmpty())
            svg =
                R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path d="M3 4h10M6 4V2.5h4V4M4.5 4l.7 9.5h5.6l.7-9.5" )"
                R"(stroke="#96969B" stroke-width="1.2" fill="none" stroke-linejoin="round"/></svg>)";
        // Rendered in device pixels and tagged with the ratio: at a ratio of 2 a 20 pixel icon
        // becomes a 40 pixel image that still draws 20 wide, and sharp. Fractions are rounded up
        // so the image covers the widget.
        const double dpr = devicePixelRatioF();
        m_image = UiLoadImage::renderSvg(svg, QSize(qCeil(width() * dpr), qCeil(height() * dpr)));
        m_image.setDevicePixelRatio(dpr);
    }
    void tap() {
        if (m_onClick)
            m_onClick();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(QPointF(0, 0), m_image);
    }
    // Press and release are both accepted because an ignored mouse event goes on to the parent:
    // the card would then open the article as well as delete it.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        if (rect().contains(e->position().toPoint()))
            tap();
    }

private:
    std::function<void()> m_onClick;
    QImage m_image;
};

// The article card: title, author row and cover; in list form (onDelete set) with the delete icon.
QWidget* buildItemWidget(const MomentArticlesEntity& a, std::function<void()> onOpen,
                         std::function<void()> onDelete) {
    // Made without a parent, so the receiver has to put the card in a layout or take ownership of
    // it.
    auto* card = new ArticleCard(std::move(onOpen));
    // onDelete is tested here and again below before it is moved into the icon; after that move it
    // can no longer tell the two forms apart.
    card->setObjectName(onDelete ? QStringLiteral("articleCard") : QStringLiteral("previewCard"));
    card->setFixedHeight(Wi(ArticlesManageDesktopPage::kCardHeight));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(Wi(20), Wi(20), Wi(20), Wi(20));
    row->setSpacing(Wi(16));

    auto* left = new QVBoxLayout;
    left->setSpacing(Wi(8));
    auto* title =
        plainLabel(a.articleTitle.value_or(QString()), UiTextStyles::textBlack16MediumStyle(), card);
    title->setObjectName(QStringLiteral("articleTitle"));
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // two lines at most
    title->setMaximumHeight(QFontMetrics(title->font()).lineSpacing() * 2 + 2);
    // Ignored makes the layout hand the title whatever width is left, so a long title can't push
    // the cover aside or widen the card.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    left->addWidget(title);
    left->addStretch(1);

    auto* author = new QHBoxLayout;
    author->setSpacing(Wi(8));
    UiLoadImage::Args avatar;
    avatar.url = a.authorAvatarUrl.value_or(QString());
    avatar.loadType = LoadType::network;
    avatar.radius = W(10);
    avatar.width = W(20);
    avatar.height = W(20);
    auto* avatarImage = new UiLoadImage(avatar, card);
    avatarImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    author->addWidget(avatarImage);
    auto* name = plainLabel(a.authorName.value_or(QString()), UiTextStyles::text66666aAnd13Style(), card);
    name->setObjectName(QStringLiteral("authorName"));
    author->addWidget(name);
    author->addStretch(1);
    auto* time = plainLabel(StringUtil::timeToMdhm(a.publishTime.value_or(QString())),
                            UiTextStyles::text959595And12Style(), card);
    time->setObjectName(QStringLiteral("publishTime"));
    author->addWidget(time);
    if (onDelete)
        author->addWidget(new DeleteIcon(std::move(onDelete), card));
    left->addLayout(author);
    row->addLayout(left, 1);

    UiLoadImage::Args cover;
    cover.url = a.articleCoverUrl.value_or(QString());
    cover.loadType = LoadType::network;
    cover.fit = BoxFit::cover;
    cover.radius = W(6);
    cover.width = W(127);
    cover.height = W(127);
    auto* coverImage = new UiLoadImage(cover, card);
    coverImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(coverImage, 0, Qt::AlignVCenter);
    // Labels let the mouse through like the two pictures, so a click on them lands on the card.
    // DeleteIcon is not a UiLabel and keeps its own clicks.
    for (auto* l : card->findChildren<UiLabel*>())
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return card;
}

// The redirect switch: the knob slides in 150 ms. Kept across rebuilds so the slide shows.
class RedirectSwitch : public QWidget {
public:
    RedirectSwitch(std::function<void()> onToggle, QWidget* parent)
        : QWidget(parent)
        , m_onToggle(std::move(onToggle)) {
        setObjectName(QStringLiteral("redirectSwitch"));
        setCursor(Qt::PointingHandCursor);
        m_anim.setDuration(150);
        QObject::connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_knob = v.toDouble();
            update();
        });
    }
    bool isOn() const { return m_on; }
    void setOn(bool on) {
        // buildContent calls this on each pass; an unchanged value must not restart a slide that
        // is under way.
        if (on == m_on)
            return;
        m_on = on;
        m_anim.stop();
        // The slide starts where the knob is now, so a change midway turns back without a jump: at
        // 0.4 on the way to 1 it runs from 0.4 to 0.
        m_anim.setStartValue(m_knob);
        m_anim.setEndValue(on ? 1.0 : 0.0);
        m_anim.start();
    }
    // The switch doesn't flip itself. It reports the click, the controller changes the state, and
    // setOn brings the new value back.
    void tap() {
        if (m_onToggle)
            m_onToggle();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The track takes its new colour at once, while the knob is still sliding.
        p.setBrush(m_on ? ThemeConfig::primaryColor() : QColor(0xD5, 0xD5, 0xDA));
        const QRectF r(rect());
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        const double d = r.height() - W(4);
        // m_knob runs from 0 at the left to 1 at the right. On a 40 by 22 switch at scale 1 the
        // knob is 18 wide and x goes from 2 to 2 + (40 - 18 - 4) = 20, which leaves the same
        // margin of 2 on the right.
        const double x = W(2) + (r.width() - d - W(4)) * m_knob;
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(x, W(2), d, d));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (rect().contains(e->position().toPoint()))
            tap();
    }

private:
    bool m_on = false;
    double m_knob = 0;
    QVariantAnimation m_anim;
    std::function<void()> m_onToggle;
};
} // namespace

void confirmArticleDelete(std::function<void()> onConfirm) {
    DesktopDialogValues v;
    v.title = QStringLiteral("删除动态");
    v.content = QStringLiteral("确定删除该条看点吗，删除后无法恢复，请谨慎操作");
    v.cancelText = QStringLiteral("取消");
    v.confirmText = QStringLiteral("删除");
    v.onConfirm = std::move(onConfirm);
    NormalDialog::show(std::move(v));
}

ArticlesManageDesktopPage::ArticlesManageDesktopPage(QWidget* parent)
    : ArticlesManageDesktopPage(
          [] {
              // A controller that is already registered is reused with the callbacks it was given;
              // the dialog below is installed only in a new one. Without it the default
              // confirmation would just log and no deletion could go through.
              if (auto* found = Get::find<ArticlesManageDesktopLogic>())
                  return found;
              ArticlesManageActions deps;
              deps.confirmDelete = &confirmArticleDelete;
              return &Get::put<ArticlesManageDesktopLogic>(
                  std::make_unique<ArticlesManageDesktopLogic>(std::move(deps)));
          }(),
          parent) {}

ArticlesManageDesktopPage::ArticlesManageDesktopPage(ArticlesManageDesktopLogic* logic, QWidget* parent)
    : Page(parent)
    , m_logic(logic) {
    setObjectName(QStringLiteral("articles"));
    setLogic(logic);
}

QPlainTextEdit* ArticlesManageDesktopPage::linkInput() const {
    // The cast passes null on, so callers get null until the panel has been built and again once
    // the field is gone.
    return qobject_cast<QPlainTextEdit*>(m_input.data());
}

void ArticlesManageDesktopPage::build() {
    // buildContent reads the state through m_logic, so nothing is laid out without a controller.
    if (!m_logic)
        return;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Wi(20), Wi(20), Wi(20), Wi(20));
    row->setSpacing(Wi(20));
    const QString listKey = QStringLiteral("list@%1").arg(W(1000), 0, 'f', 3);
    m_list = keep(listKey, this, [this](QWidget*) -> QWidget* {
        using View = UiRefreshPagingView<MomentArticlesEntity, ArticlesManageDesktopLogic>;
        View::Config cfg;
        cfg.kind = View::Kind::list;
        QPointer<ArticlesManageDesktopLogic> logic(m_logic);
        // The click handlers run long after this call, so each takes its own copy of the article
        // instead of the reference. The index is the position at build time and may be out of date
        // by then.
        cfg.itemBuilder = [logic](const MomentArticlesEntity& a, int index) -> QWidget* {
            return buildItemWidget(
                a,
                [logic, a] {
                    if (logic)
                        logic->openArticle(a);
                },
                [logic, a, index] {
                    if (logic)
                        logic->deleteMomentArticles(a, index);
                });
        };
        cfg.separatorBuilder = [](const MomentArticlesEntity&, int) -> QWidget* {
            auto* gap = new QWidget;
            gap->setFixedHeight(Wi(12));
            return gap;
        };
        auto* view = new View(m_logic.data(), std::move(cfg));
        view->setObjectName(QStringLiteral("articleList"));
        return view;
    });
    row->addWidget(m_list, 1);
    QWidget* panel = section(QStringLiteral("content"), this, [this](QWidget* host) { buildContent(host); });
    panel->setFixedWidth(Wi(kPanelWidth));
    row->addWidget(panel);
}

void ArticlesManageDesktopPage::buildContent(QWidget* host) {
    const ArticlesManageDesktopState& s = m_logic->state();
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Wi(12));

    // Keeping the field preserves its caret, selection and undo history across rebuilds. The
    // signal is connected where the field is made, so rebuilds don't add further connections.
    QPlainTextEdit* input = keep(QStringLiteral("linkInput"), host, [this](QWidget* parent) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setObjectName(QStringLiteral("linkInput"));
        edit->setPlaceholderText(QStringLiteral("请在此输入文章链接"));
        QPointer<ArticlesManageDesktopLogic> logic(m_logic);
        connect(edit, &QPlainTextEdit::textChanged, edit, [edit, logic] {
            const QString text = edit->toPlainText();
            // setPlainText fires textChanged again. That inner call sees a text within the limit
            // and passes it to the controller, so the outer one returns without doing so.
            if (text.size() > ArticlesManageDesktopState::kLinkMaxLength) {
                // a longer paste is cut, the caret kept at the end
                edit->setPlainText(text.left(ArticlesManageDesktopState::kLinkMaxLength));
                edit->moveCursor(QTextCursor::End);
                return;
            }
            if (logic)
                logic->setLinkText(text);
        });
        return edit;
    });
    m_input = input;
    input->setFixedHeight(Wi(160));
    // Typing has already stored the text, and setting it again would throw the caret to the start
    // and clear the undo history. The two differ after the paste button or after a publish has
    // emptied the state's text.
    if (input->toPlainText() != s.linkController)
        input->setPlainText(s.linkController);
    col->addWidget(input);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Wi(12));
    buttons->addStretch(1);
    auto* paste = new UiButton(QStringLiteral("粘贴链接"), UiButtonStyle::outlinedButtonD5d5daR6(),
                               UiTextStyles::textBlack14Style(), host);
    paste->setObjectName(QStringLiteral("pasteLink"));
    paste->setFixedSize(Wi(100), Wi(36));
    QPointer<ArticlesManageDesktopLogic> logic(m_logic);
    // With the controller as the receiver, Qt drops the connection when it is destroyed.
    connect(paste, &QAbstractButton::clicked, logic, &ArticlesManageDesktopLogic::linkOnPaste);
    buttons->addWidget(paste);
    auto* check = new UiButton(QStringLiteral("检测"), UiButtonStyle::themeButtonStyle(),
                               UiTextStyles::textWhite14Style(), host);
    check->setObjectName(QStringLiteral("checkLink"));
    check->setFixedSize(Wi(100), Wi(36));
    connectDetached(check, &QAbstractButton::clicked, logic, &ArticlesManageDesktopLogic::checkLink,
                    QStringLiteral("article check"));
    buttons->addWidget(check);
    col->addLayout(buttons);

    // The preview and the publish row need a checked article. A successful publish resets it, and
    // the next pass leaves them out.
    if (s.previewArticle) {
        col->addWidget(plainLabel(QStringLiteral("检测内容"), UiTextStyles::textBlack16MediumStyle(), host));
        // A copy for the click handler, since a new check or a publish can replace or clear the
        // state's preview.
        const MomentArticlesEntity preview = *s.previewArticle;
        col->addWidget(buildItemWidget(preview,
                                       [logic, preview] {
                                           if (logic)
                                               logic->openArticle(preview);
                                       },
                                       {}));
        auto* publishRow = new QHBoxLayout;
        publishRow->setSpacing(Wi(12));
        publishRow->addStretch(1);
        publishRow->addWidget(
            plainLabel(QStringLiteral("是否允许重定向"), UiTextStyles::textBlack14Style(), host));
        auto* sw = keep(QStringLiteral("redirectSwitch"), host, [logic](QWidget* parent) {
            return new RedirectSwitch(
                [logic] {
                    if (logic)
                        logic->toggleRedirect();
                },
                parent);
        });
        sw->setFixedSize(Wi(40), Wi(22));
        // Set on each pass rather than at creation, so a kept switch slides to the value that
        // toggleRedirect stored, or back to off when the state was reset.
        sw->setOn(s.allowRedirect);
        publishRow->addWidget(sw);
        auto* publish = new UiButton(QStringLiteral("发布"), UiButtonStyle::themeButtonStyleR8(),
                                     UiTextStyles::textWhite14Style(), host);
        publish->setObjectName(QStringLiteral("publish"));
        publish->setFixedSize(Wi(100), Wi(36));
        connectDetached(publish, &QAbstractButton::clicked, logic, &ArticlesManageDesktopLogic::submitData,
                        QStringLiteral("article publish"));
        publishRow->addWidget(publish);
        publishRow->addStretch(1);
        col->addLayout(publishRow);
    }
    // Spare height goes to the bottom, which holds the input and buttons in place whether or not a
    // preview follows.
    col->addStretch(1);
}
