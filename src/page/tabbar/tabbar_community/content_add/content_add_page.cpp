/*
 * Draws the post editor and turns taps and typing into calls on ContentAddLogic, which holds the
 * state. The constructor finds or registers that controller, then build() lays out a content
 * section, a bottom bar, the emoji and keyboard panel and the publish button. Typing goes from the
 * field to setText, and the controller's updates come back through onUpdated, which touches only
 * the count and button for a text change and otherwise rebuilds both sections. The text field
 * survives those rebuilds, so buildContent brings it into line with the state instead of making it
 * anew. Widget callbacks hold guarded pointers or ids rather than references into the state,
 * because the lists can change while a widget is still up. The panel needs the field, so the
 * content section has to be built before it.
 */
#include "page/tabbar/tabbar_community/content_add/content_add_page.h"

#include "page/tabbar/tabbar_community/community_assets.h"

#include "common/base/overlay_host.h"
#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "common/router/router.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_parts.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_reply_bar.h"
#include "page/tabbar/tabbar_community/community_routes.h"
#include "page/tabbar/tabbar_community/select_topic/select_topic_page.h"
#include "page/tabbar/tabbar_community/widget/community_parts.h"
#include "page/tabbar/tabbar_community/widget/topic_chip.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/emoji_picker/emoji_text_edit.h"
#include "widget/page_parts.h"
#include "widget/photo_view_gallery_page.h"
#include "widget/ui_assets.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"
#include "widget/ui_scaffold.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

namespace {

const QString kContentAddRejectedIcon =
    QStringLiteral("assets/images/svg/community/icon_image_check_result.svg");

QLabel* contentAddLabel(const QString& text, double size, const QColor& colour, QWidget* parent,
                        int weight = QFont::Normal) {
    auto* l = new QLabel(parent);
    // Plain text format keeps topic or user text that looks like markup from being rendered as
    // rich text.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(communityFont(size, weight));
    UiLabel::setTextColour(l, colour);
    return l;
}

QImage contentAddSvgImage(const QString& path, double side, std::optional<QColor> tint = {}) {
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // Rendered in device pixels and then tagged with the ratio, so the icon is sharp and still
    // measures side in logical units: side 25 at ratio 2 gives a 50 pixel image drawn 25 wide. The
    // lower bound of 1 avoids an empty image for a tiny side.
    const int px = qMax(1, qRound(side * dpr));
    QImage img = UiLoadImage::renderSvg(UiAssets::bytes(path), QSize(px, px), tint);
    img.setDevicePixelRatio(dpr);
    return img;
}

// "发布": the theme's fill, or the disabled look while there is nothing to send (still pressable).
class ContentAddPublish : public QWidget {
public:
    ContentAddPublish(std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("publish"));
        setCursor(Qt::PointingHandCursor);
    }
    // The flag lives in a dynamic property, which paintEvent reads back. The constructor sets no
    // size, so the button gets its dimensions only from the first call here, made by the page's
    // refreshTextParts.
    void setActive(bool on) {
        setProperty("active", on);
        setFixedSize(Wi(52), Wi(26));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const bool active = property("active").toBool();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(active ? ThemeConfig::primaryColor() : QColor(0xF2, 0xF2, 0xF6));
        p.drawRoundedRect(QRectF(rect()), W(5), W(5));
        p.setPen(active ? QColor(Qt::white) : QColor(0xD5, 0xD5, 0xDA));
        p.setFont(communityFont(12, QFont::Medium));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("发布"));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A release outside the button cancels the tap. The active flag isn't consulted, so a grey
        // button still reports its tap and the controller decides what to do with it.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// One tile of the picture grid: the add slot, or a picture with its veil and close mark.
class ContentAddTile : public QWidget {
public:
    // For the add slot only onTap matters; picture, status and onClose are ignored.
    struct Args {
        bool addSlot = false;
        QImage picture;
        ReviewStatus status = ReviewStatus::reviewing;
        std::function<void()> onTap;
        std::function<void()> onClose;
    };
    ContentAddTile(Args args, QWidget* parent)
        : QWidget(parent)
        , m_args(std::move(args)) {
        setObjectName(QStringLiteral("imageTile"));
        // Mirrors the kind of tile in a property, so it can be read from outside without access to
        // the arguments. Any status other than approved or rejected reads as reviewing.
        setProperty("status", m_args.addSlot                            ? QStringLiteral("add")
                              : m_args.status == ReviewStatus::approved ? QStringLiteral("approved")
                              : m_args.status == ReviewStatus::rejected ? QStringLiteral("rejected")
                                                                        : QStringLiteral("reviewing"));
        setCursor(Qt::PointingHandCursor);
    }
    // Pictures not yet approved, rejected ones included, are covered. The same test drives both
    // the painting and actionAt, so a tile that looks covered also refuses to open.
    bool veiled() const { return !m_args.addSlot && m_args.status != ReviewStatus::approved; }
    QRect closeRect() const {
        const int side = Wi(17);
        return QRect(width() - Wi(4) - side, Wi(4), side, side);
    }
    // What a tap at pos does: "close", "open", "add" or "" (the veil takes it).
    QString actionAt(const QPoint& pos) const {
        // The add slot answers first because it draws no close mark; its top right corner must add
        // a picture like the rest of the tile.
        if (m_args.addSlot)
            return QStringLiteral("add");
        // Checked before the veil, so a picture under review or rejected can still be removed. The
        // hit area is larger than the mark: unscaled, 17 plus 4 on either side gives 25, which
        // reaches right into the tile's corner.
        if (closeRect().adjusted(-Wi(4), -Wi(4), Wi(4), Wi(4)).contains(pos))
            return QStringLiteral("close");
        return veiled() ? QString() : QStringLiteral("open");
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box(rect());
        if (m_args.addSlot) {
            p.fillRect(box, QColor(0xF8, 0xF8, 0xFA));
            const double side = W(25);
            p.drawImage(
                QRectF((width() - side) / 2, (height() - side) / 2, side, side),
                contentAddSvgImage(QStringLiteral("assets/images/svg/community/icon_image_add.svg"), side));
            return;
        }
        // A file that could not be decoded leaves a null image and gets a plain grey box, still
        // with its veil and close mark.
        if (!m_args.picture.isNull()) {
            const QSizeF src = m_args.picture.deviceIndependentSize();
            // Cover scaling fills the square and may reach past it on one axis; the overhang is
            // cut off by the widget's own bounds.
            p.drawImage(fittedRect(src, box, BoxFit::cover), m_args.picture);
        } else {
            p.fillRect(box, QColor(0xF7, 0xF7, 0xF7));
        }
        if (veiled()) {
            p.fillRect(box, QColor(0, 0, 0, qRound(255 * 0.3)));
            if (m_args.status == ReviewStatus::reviewing) {
                p.setPen(Qt::white);
                p.setFont(communityFont(14));
                p.drawText(rect(), Qt::AlignCenter, QStringLiteral("审核中..."));
            } else {
                const double side = W(27);
                p.drawImage(QRectF((width() - side) / 2, (height() - side) / 2, side, side),
                            contentAddSvgImage(kContentAddRejectedIcon, side));
            }
        }
        // Drawn last so that the mark stays visible on top of the veil.
        p.drawImage(
            QRectF(closeRect()),
            contentAddSvgImage(QStringLiteral("assets/images/svg/community/icon_round_close.svg"), W(17)));
    }
    // Accepting the press keeps it from passing on to the parent widgets, where the content area's
    // tap would close the keyboard or emoji panel.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
            return;
        // "add" and "open" both end in onTap, since buildGrid gives each kind of tile its own
        // callback. An empty action means the veil swallowed the tap.
        const QString action = actionAt(e->position().toPoint());
        if (action == QStringLiteral("close")) {
            if (m_args.onClose)
                m_args.onClose();
        } else if (!action.isEmpty() && m_args.onTap) {
            m_args.onTap();
        }
    }

private:
    Args m_args;
};

// Three columns of square tiles with W(4) between them, as high as its rows.
class ContentAddGrid : public QWidget {
public:
    // The tiles are placed by hand in resizeEvent, not by a layout. The height-for-width policy
    // lets the surrounding column ask how tall the grid is at a given width.
    explicit ContentAddGrid(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("imageGrid"));
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
    // Only records the tile; it gets its place at the next resize. Add the tiles before the grid
    // is laid out, as buildGrid does.
    void addTile(QWidget* tile) { m_tiles << tile; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override {
        // Adding 2 before the division rounds up: 3 tiles give 1 row, 4 give 2. With a gap of 4
        // and a width of 308 the side is (308 - 8) / 3 = 100, so 4 tiles need 2 * 100 + 4 = 204.
        // No tiles give height 0, not a negative gap.
        const int rows = (int(m_tiles.size()) + 2) / 3;
        const double side = (w - 2 * W(4)) / 3.0;
        return rows == 0 ? 0 : qCeil(rows * side + (rows - 1) * W(4));
    }
    QSize sizeHint() const override {
        // Before the first layout the width may be tiny, so a minimum is assumed to get a usable
        // height.
        const int w = qMax(width(), Wi(300));
        return {w, heightForWidth(w)};
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // Must use the same side and gap as heightForWidth, or the last row would not fit the
        // height. Tile 4, counted from 0, lands in row 1, column 1.
        const double side = (width() - 2 * W(4)) / 3.0;
        for (int i = 0; i < m_tiles.size(); ++i) {
            const int row = i / 3;
            const int col = i % 3;
            m_tiles[i]->setGeometry(QRectF(col * (side + W(4)), row * (side + W(4)), side, side).toRect());
        }
        // Setting the height causes another resize event. The height depends on the width alone,
        // so the second pass finds it already right and the guard ends the loop.
        if (height() != heightForWidth(width()))
            setFixedHeight(heightForWidth(width()));
    }

private:
    QList<QWidget*> m_tiles;
};

// Read-only while the emoji panel is up, with the caret still shown.
void contentAddReadOnly(QPlainTextEdit* field, bool on) {
    // setReadOnly chooses interaction flags of its own, so the flags that keep the caret must be
    // set after it. Switching read-only off needs nothing more, as setReadOnly(false) brings the
    // editing flags back.
    field->setReadOnly(on);
    if (on)
        field->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
}

// At least three lines, growing with the text.
void contentAddFitField(QPlainTextEdit* field) {
    const int lineH = QFontMetrics(field->font()).lineSpacing();
    // A plain text document reports its height in lines, not pixels, wrapped lines included, hence
    // the product with the line height below. With a line height of 20, one line of text still
    // gets 3 * 20 = 60 plus margins and five lines get 100 plus margins.
    const int lines = qMax(3, int(field->document()->size().height()));
    const int margins = int(field->document()->documentMargin() * 2) + Wi(4);
    const int h = lines * lineH + margins;
    // An unchanged height is left alone, so typing within a line doesn't trigger a new layout of
    // the page.
    if (field->height() != h)
        field->setFixedHeight(h);
}

} // namespace

// ---------------------------------------------------------------------------------------------

ContentAddActions ContentAddPage::appDeps(ContentAddActions deps) {
    // Only empty members are filled, so a caller can replace single actions. The picker, upload
    // and toast members are left as they came.
    if (!deps.showLoading)
        deps.showLoading = [](const QString& text) {
            // The host is looked up at the time of the call, not when the actions are built,
            // because it may come or go in between. Without one the general hooks take over;
            // dismissLoading makes the same choice.
            if (OverlayHost* host = OverlayHost::instance())
                host->showLoading(text);
            else
                UiHooks::loading();
        };
    if (!deps.dismissLoading)
        deps.dismissLoading = [] {
            if (OverlayHost* host = OverlayHost::instance())
                host->dismissLoading();
            else
                UiHooks::dismiss();
        };
    if (!deps.close)
        deps.close = [] {
            // the editor itself, not whatever overlay shows over it
            Router* r = Router::instance();
            // A close that arrives after the user has moved on to another route does nothing, so
            // it can't pop the wrong page.
            if (r && r->currentRoute() == CommunityRoutes::contentAddPage.path)
                r->pop();
        };
    if (!deps.openTopicPicker)
        deps.openTopicPicker = [](Get::Scope* editorScope, ContentAddTopics list,
                                  std::function<void(ContentAddTopics)> onChanged) {
            SelectTopicPage::open(editorScope, std::move(list), std::move(onChanged));
        };
    return deps;
}

ContentAddPage::ContentAddPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("ContentAddPage"));
    initCommunityAssets();
    // A controller already registered in the scope is used as it is, with its own actions. The
    // defaults apply only when there is none.
    m_logic = logicAs<ContentAddLogic>();
    if (!m_logic) {
        // dependencies() registers in the current scope, so the page's scope has to be entered
        // first; otherwise the second lookup would not find the controller here.
        Get::Enter in(scope());
        ContentAddBinding::dependencies(appDeps());
        m_logic = logicAs<ContentAddLogic>();
    }
    setLogic(m_logic);
    // The panel is checked because the signal can arrive before build() has created it.
    connect(m_logic, &ContentAddLogic::panelRequested, this, [this](PanelType t) {
        if (m_panel)
            m_panel->request(t);
    });
    // Read-only is watched on its own, so switching between keyboard and emoji panel changes the
    // field at once without rebuilding the sections.
    m_logic->state().inputReadOnly.listen(this, [this] {
        if (m_field && m_logic)
            contentAddReadOnly(m_field, m_logic->state().inputReadOnly.value());
    });
    // Comes last because build() returns at once while m_logic is unset.
    rebuild();
}

EmojiTextEdit* ContentAddPage::textField() const {
    return m_field;
}
CommentDetailPanelContainer* ContentAddPage::panelContainer() const {
    return m_panel;
}
QLabel* ContentAddPage::countLabel() const {
    return m_count;
}

void ContentAddPage::onUpdated(const QStringList& ids) {
    // The shortcut holds only when the text id is the sole one. An empty list or a mix of ids
    // takes the full path below, since other parts may have changed too.
    if (ids == QStringList{ContentAddLogic::kTextId}) {
        refreshTextParts();
        return;
    }
    // the sections are the page: the field keeps its place, focus and caret
    refresh({QStringLiteral("content"), QStringLiteral("bar")});
    // The publish button sits outside both sections, so rebuilding them doesn't update it.
    refreshTextParts();
}

void ContentAddPage::refreshTextParts() {
    if (!m_logic)
        return;
    const ContentAddState& s = m_logic->state();
    // The cast relies on build() being the only place that sets m_publish, with a
    // ContentAddPublish. A different widget there would break it.
    if (m_publish)
        static_cast<ContentAddPublish*>(m_publish.data())->setActive(!s.isEmpty());
    // size() counts UTF-16 units, the same measure the field's limit uses, so the number shown and
    // the limit agree. An emoji outside the basic plane counts as 2.
    if (m_count)
        m_count->setText(QString::number(s.text.size()) + QStringLiteral("字"));
}

void ContentAddPage::build() {
    if (!m_logic)
        return;
    QVBoxLayout* col = nullptr;
    QWidget* body = PageParts::body(&col);

    m_scroll = keep(QStringLiteral("scroll"), body, CommunityParts::whiteScrollArea);
    QWidget* content = section(
        QStringLiteral("content"), m_scroll->viewport(),
        [this](QWidget* p) { return CommentDetailParts::contentHost([this] { tapContent(); }, p); },
        [this](CommentDetailTapArea* host) { buildContent(host); });
    // A scroll area owns its widget and deletes the old one when given another, so it is set only
    // when the section's host is really a new one.
    if (m_scroll->widget() != content)
        m_scroll->setWidget(content);
    col->addWidget(m_scroll, 1);

    col->addWidget(section(QStringLiteral("bar"), body, [this](QWidget* host) { buildBar(host); }));

    // The container is handed m_field, which buildContent sets. Moving this above the content
    // section would pass it a null field on the first build.
    m_panel = keep(QStringLiteral("panel"), body, [this](QWidget* p) {
        return new CommentDetailPanelContainer(
            m_field, CommentDetailPanelContainer::reportTo<ContentAddLogic>(m_logic), p);
    });
    col->addWidget(m_panel);

    auto* action = new QWidget;
    auto* actionRow = new QHBoxLayout(action);
    actionRow->setContentsMargins(0, 0, Wi(13), 0);
    m_publish = keep(QStringLiteral("publish"), action,
                     [this](QWidget* p) { return new ContentAddPublish([this] { tapPublish(); }, p); });
    actionRow->addWidget(m_publish);

    UiScaffold::Args a;
    a.title = QString();
    a.body = body;
    a.actions = {action};
    a.resizeForKeyboard = false;
    PageParts::fill(this, a);
    // Needed after m_publish is set: this is where the button gets its size and its first colour.
    refreshTextParts();
}

void ContentAddPage::buildContent(QWidget* host) {
    const ContentAddState& s = m_logic->state();
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(Wi(14), Wi(14), Wi(14), Wi(14));
    col->setSpacing(0);

    // The callbacks capture a guarded pointer, so a tap or text change after the controller is
    // gone does nothing.
    QPointer<ContentAddLogic> logic = m_logic;
    // The field is kept under its key across rebuilds, so this setup runs only when it is created.
    // Whatever depends on the state has to be applied after it, not inside.
    m_field = keep(QStringLiteral("field"), host, [logic](QWidget* p) {
        auto* f = new EmojiTextEdit(p);
        f->setObjectName(QStringLiteral("contentField"));
        f->setFrameShape(QFrame::NoFrame);
        f->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        f->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QFont font = communityFont(14);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        f->setFont(font);
        f->setPlaceholderText(QStringLiteral("这一刻的想法..."));
        f->setStyleSheet(QStringLiteral("QPlainTextEdit{background:transparent;color:#333333;}"));
        QObject::connect(f, &QPlainTextEdit::textChanged, f, [f, logic] {
            QString text = f->toPlainText();
            if (text.size() > ContentAddState::kMaxText) {
                // a paste past the limit keeps its first thousand characters
                QTextCursor c = f->textCursor();
                // setPlainText moves the caret to the start, so the position is saved first and
                // limited to the shortened text. With a limit of 1000, a paste that makes 1200
                // characters with the caret at 1150 ends with it at 1000; a caret at 300 stays
                // there.
                const int pos = qMin(c.position(), ContentAddState::kMaxText);
                text.truncate(ContentAddState::kMaxText);
                // Without the blocker, replacing the text would fire textChanged again from inside
                // its own handler.
                const QSignalBlocker block(f);
                f->setPlainText(text);
                c = f->textCursor();
                c.setPosition(pos);
                f->setTextCursor(c);
            }
            // Runs after any cut, so the height and the controller both get the shortened text and
            // the state never receives more than the limit from here.
            contentAddFitField(f);
            if (logic)
                logic->setText(text);
        });
        return f;
    });
    // Writes only when the two differ, because setPlainText would lose the caret and the undo
    // history. After ordinary typing they are equal and the field is untouched. The blocker keeps
    // the state's own text from being sent back to setText.
    if (m_field->toPlainText() != s.text) {
        const QSignalBlocker block(m_field);
        m_field->setPlainText(s.text);
        m_field->moveCursor(QTextCursor::End);
    }
    // The listener in the constructor reports later changes only; this covers a field created
    // while the state is already read-only.
    if (m_field->isReadOnly() != s.inputReadOnly.value())
        contentAddReadOnly(m_field, s.inputReadOnly.value());
    // The blocked setPlainText above didn't run the handler, so the height has to be fitted here.
    contentAddFitField(m_field);
    col->addWidget(m_field);

    col->addSpacing(Wi(10));
    col->addWidget(buildGrid(host));

    if (const int rejected = s.rejectedCount(); rejected > 0) {
        col->addSpacing(Wi(6));
        auto* line = new QWidget(host);
        line->setObjectName(QStringLiteral("rejectedLine"));
        // The labels below show the sentence in three pieces to colour the number red; the
        // property holds it whole.
        line->setProperty("text", QStringLiteral("有 %1 张图片未审核通过").arg(rejected));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(UiLoadImage::svgIcon(kContentAddRejectedIcon, 14, line, QColor(0xFF, 0, 0)));
        row->addSpacing(Wi(4));
        const QColor grey(0x50, 0x50, 0x5A);
        row->addWidget(contentAddLabel(QStringLiteral("有"), 13, grey, line));
        row->addWidget(contentAddLabel(QStringLiteral(" %1 ").arg(rejected), 13, QColor(0xFF, 0, 0), line));
        row->addWidget(contentAddLabel(QStringLiteral("张图片未审核通过"), 13, grey, line));
        row->addStretch(1);
        col->addWidget(line);
    }

    const QList<MomentTags>& chosen = *s.selectedTopicList;
    if (!chosen.isEmpty()) {
        col->addSpacing(Wi(24));
        QList<QWidget*> chips;
        // newest choice first
        for (auto it = chosen.crbegin(); it != chosen.crend(); ++it) {
            // The callback keeps its own copy of the topic, since removing one changes the list
            // being walked here. Topics chosen in the order A, B, C show as C, B, A.
            const MomentTags topic = *it;
            chips << new TopicChip(topic, TopicChip::Look::selected, true, {}, [logic, topic] {
                if (logic)
                    logic->removeTopic(topic);
            });
        }
        auto* strip = new TopicStrip(chips, 1, W(10), host);
        strip->setObjectName(QStringLiteral("selectedTopics"));
        col->addWidget(strip);
    }

    col->addSpacing(Wi(14));
    QWidget* hair = CommunityParts::thinLine(host);
    col->addWidget(hair);
    col->addSpacing(Wi(14));

    auto* topicRow = new CommentDetailTapArea(
        [logic] {
            if (logic)
                logic->selectTopic();
        },
        host);
    topicRow->setObjectName(QStringLiteral("addTopicRow"));
    auto* tr = new QHBoxLayout(topicRow);
    tr->setContentsMargins(0, 0, 0, 0);
    tr->setSpacing(Wi(6));
    const QColor primary = ThemeConfig::primaryColor();
    tr->addWidget(UiLoadImage::svgIcon(QStringLiteral("assets/images/svg/community/icon_topic_tag.svg"), 18,
                                       topicRow, primary));
    tr->addWidget(contentAddLabel(QStringLiteral("添加话题"), 14, QColor(0x33, 0x33, 0x33), topicRow));
    tr->addStretch(1);
    tr->addWidget(contentAddLabel(QStringLiteral("更多"), 13, primary, topicRow));
    tr->addWidget(
        UiLoadImage::svgIcon(QStringLiteral("assets/images/svg/community/icon_text_more.svg"), 8, topicRow));
    col->addWidget(topicRow);

    col->addSpacing(Wi(14));
    QWidget* platforms = buildHotSection(QStringLiteral("热门平台"), s.hotPlatformList, host);
    platforms->setObjectName(QStringLiteral("hotPlatforms"));
    col->addWidget(platforms);
    col->addSpacing(Wi(24));
    QWidget* topics = buildHotSection(QStringLiteral("热门话题"), s.hotTopicList, host);
    topics->setObjectName(QStringLiteral("hotTopics"));
    col->addWidget(topics);
    col->addStretch(1);
}

QWidget* ContentAddPage::buildHotSection(const QString& title, const QList<MomentTags>& topics,
                                         QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(topicHotHeading(title, 13, 3, w));
    col->addSpacing(Wi(14));
    QPointer<ContentAddLogic> logic = m_logic;
    // Whether a chip looks chosen is settled when the section is built, so a change of choice
    // shows only after the content section is refreshed. An empty topic list still gives the
    // heading with an empty strip.
    const QList<MomentTags>& chosen = *m_logic->state().selectedTopicList;
    QList<QWidget*> chips;
    for (const MomentTags& topic : topics)
        chips << new TopicChip(topic, TopicChip::Look::choice, ContentAddState::isChosen(chosen, topic),
                               [logic, topic] {
                                   if (logic)
                                       logic->tapTopic(topic);
                               });
    col->addWidget(new TopicStrip(chips, 2, W(10), w));
    return w;
}

QWidget* ContentAddPage::buildGrid(QWidget* parent) {
    auto* grid = new ContentAddGrid(parent);
    QPointer<ContentAddLogic> logic = m_logic;
    QPointer<ContentAddPage> self(this);
    // Counts pictures only. A null entry in imageList is the add slot, and openViewer skips it
    // too, so the numbers match: for add slot, A, B the indexes are 0 for A and 1 for B.
    int pictureIndex = 0;
    for (const auto& entry : m_logic->state().imageList) {
        ContentAddTile::Args a;
        if (!entry) {
            a.addSlot = true;
            a.onTap = [logic] {
                if (logic)
                    startDetached(logic->addImage(), QStringLiteral("picture pick"));
            };
        } else {
            a.picture = thumbnail(entry->file.file);
            a.status = entry->file.reviewStatus;
            // Removal goes by id because positions shift when another picture is removed; the id
            // still names the same one.
            const quint64 id = entry->entryId;
            const int index = pictureIndex++;
            a.onTap = [self, index] {
                if (self)
                    self->openViewer(index);
            };
            a.onClose = [logic, id] {
                if (logic)
                    logic->removeImage(id);
            };
        }
        auto* tile = new ContentAddTile(std::move(a), grid);
        // The add slot has no entry and so carries no id.
        if (entry)
            tile->setProperty("entryId", QVariant::fromValue(entry->entryId));
        grid->addTile(tile);
    }
    return grid;
}

QImage ContentAddPage::thumbnail(const QString& path) {
    auto it = m_thumbs.constFind(path);
    // A failed decode is stored as a null image as well, so an unreadable file isn't tried again
    // on each rebuild. Entries stay for the life of the page and are keyed by path alone.
    if (it != m_thumbs.constEnd())
        return *it;
    QImageReader reader(path);
    // Applies the orientation stored in the file, so phone photos stand upright.
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    const int target = Wi(240);
    // Scaling while decoding saves memory on large photos. With a target of 240, a 4000 by 3000
    // picture is read as 320 by 240, so the shorter side still fills the tile. Smaller pictures,
    // or ones whose size the reader can't tell beforehand, are read at full size.
    if (full.isValid() && qMin(full.width(), full.height()) > target)
        reader.setScaledSize(full.scaled(target, target, Qt::KeepAspectRatioByExpanding));
    QImage img = reader.read();
    m_thumbs.insert(path, img);
    return img;
}

void ContentAddPage::openViewer(int pictureIndex) {
    PhotoViewGalleryArgs a;
    a.photoViewType = PhotoViewType::gallery;
    a.loadType = LoadType::file;
    for (const auto& entry : m_logic->state().imageList)
        if (entry)
            a.images << ImageSource(entry->file.file);
    // The index was fixed when the grid was built, so it is limited to the pictures there are now.
    a.initialIndex = PhotoViewGalleryArgs::clampIndex(pictureIndex, a.images.size());
    PhotoViewGalleryPage::open(a);
}

void ContentAddPage::buildBar(QWidget* host) {
    const ContentAddState& s = m_logic->state();
    host->setObjectName(QStringLiteral("bottomBar"));
    host->setFixedHeight(Wi(44));
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QWidget* line = CommunityParts::thinLine(host);
    outer->addWidget(line);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(Wi(20), 0, Wi(20), 0);
    row->setSpacing(0);
    outer->addLayout(row, 1);

    auto* emoji = new CommentDetailTapArea([this] { tapEmoji(); }, host);
    emoji->setObjectName(QStringLiteral("emoji"));
    emoji->setFixedSize(Wi(24), Wi(24));
    auto* er = new QHBoxLayout(emoji);
    er->setContentsMargins(0, 0, 0, 0);
    er->addWidget(
        UiLoadImage::svgIcon(QStringLiteral("assets/images/svg/community/icon_emoji_add.svg"), 24, emoji));
    row->addWidget(emoji);
    row->addSpacing(Wi(14));

    QPointer<ContentAddLogic> logic = m_logic;
    auto* pill = new CommentDetailTapArea(
        [logic] {
            if (logic)
                logic->toggleAnonymous();
        },
        host, QColor(0xF8, 0xF8, 0xFA), W(15));
    pill->setObjectName(QStringLiteral("anonymous"));
    // Exposes the state read at build time; the pill changes its look only when the bar is
    // rebuilt.
    pill->setProperty("on", s.isAnonymous);
    pill->setFixedSize(Wi(90), Wi(28));
    auto* pr = new QHBoxLayout(pill);
    pr->setContentsMargins(0, 0, 0, 0);
    pr->setSpacing(Wi(4));
    pr->addStretch(1);
    pr->addWidget(UiLoadImage::svgIcon(
        s.isAnonymous ? QStringLiteral("assets/images/svg/community/icon_anonymity_select.svg")
                      : QStringLiteral("assets/images/svg/community/icon_anonymity_unselect.svg"),
        14, pill));
    pr->addWidget(contentAddLabel(QStringLiteral("匿名发布"), 13,
                                  s.isAnonymous ? ThemeConfig::primaryColor() : QColor(0x33, 0x33, 0x33),
                                  pill));
    pr->addStretch(1);
    row->addWidget(pill);
    row->addStretch(1);

    // Made anew and empty with every build of the bar, so the refresh at the end must follow to
    // put the current count in.
    m_count = contentAddLabel(QString(), 14, QColor(0x33, 0x33, 0x33), host);
    m_count->setObjectName(QStringLiteral("count"));
    row->addWidget(m_count);
    refreshTextParts();
}

void ContentAddPage::tapPublish() {
    // The publish runs detached and the tap returns at once. Emptiness isn't checked here; the
    // post goes to submitContent as it stands.
    if (m_logic)
        startDetached(m_logic->submitContent(), QStringLiteral("post publish"));
}

void ContentAddPage::tapEmoji() {
    // Goes through the controller, whose panelRequested signal is what reaches the panel, whereas
    // tapContent asks the panel directly.
    if (m_logic)
        m_logic->switchToEmojiPanel();
}

void ContentAddPage::tapContent() {
    // closes the keyboard and the emoji panel
    if (m_panel)
        m_panel->request(PanelType::none);
}
