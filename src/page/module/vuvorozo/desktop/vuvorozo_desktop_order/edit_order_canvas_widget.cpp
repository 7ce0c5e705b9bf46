/*
 * Builds the canvas page: size fields, background picture and colour, and, for page type 0, the
 * template's properties and description. build() lays the rows into a scrolled content box from
 * the current document, keeping the input fields between builds and making the other rows anew.
 * User input returns through the commit, select and background methods, which change the logic's
 * state; most then rebuild so that the page shows the stored values. Popovers, pickers and the
 * gallery come from deps() and answer through callbacks or a coroutine that hold a guarded pointer
 * to the page.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_canvas_widget.h"

#include "common/base/connect_detached.h"
#include "common/base/host_rebuild.h"
#include "page/module/vuvorozo/common_widget/commit_line_edit.h"
#include "page/module/vuvorozo/common_widget/input_widget.h"
#include "page/module/vuvorozo/common_widget/suffix_input_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/color_swatch_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_group_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/order_cell_button.h"
#include "res/screen_util.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace {
// The overlapping colour swatches of the colour group: the first at the left on top.
class CanvasTagSwatches : public QWidget {
public:
    // The width is one swatch plus one step for each further colour, so three colours take
    // kSwatchWidth plus two steps. The max() keeps an empty list from wrapping the unsigned
    // subtraction below zero. Mouse events pass through to the button underneath.
    CanvasTagSwatches(std::vector<QString> colours, QWidget* parent)
        : QWidget(parent)
        , m_colours(std::move(colours)) {
        setFixedSize(
            Wi(EditOrderCanvasWidget::kSwatchWidth +
               double(std::max<std::size_t>(1, m_colours.size()) - 1) * EditOrderCanvasWidget::kSwatchStep),
            Wi(26));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // drawn last to first, so the first lies on top
        for (std::size_t k = m_colours.size(); k-- > 0;) {
            // Starting half a pixel down and being one pixel shorter keeps the 1-pixel outline
            // inside the top and bottom edges.
            const QRectF r(W(EditOrderCanvasWidget::kSwatchStep * double(k)), 0.5,
                           W(EditOrderCanvasWidget::kSwatchWidth) - 1, height() - 1);
            p.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 1));
            p.setBrush(ColorSwatchWidget::brushFor(ColorSwatchWidget::Fill::solid(m_colours[k]), r));
            p.drawRoundedRect(r, W(4), W(4));
        }
    }

private:
    std::vector<QString> m_colours;
};

// The outlined proportion box of a layout tag.
class CanvasFormatBox : public QWidget {
public:
    // The box is given in unscaled units and must fit the 16 by 16 widget; the largest side from
    // formatBox() is 14.
    CanvasFormatBox(QSizeF box, QWidget* parent)
        : QWidget(parent)
        , m_box(box) {
        setFixedSize(Wi(16), Wi(16));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x33, 0x33, 0x33), W(1)));
        const QSizeF s(W(m_box.width()), W(m_box.height()));
        p.drawRoundedRect(QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s), W(1.5),
                          W(1.5));
    }

private:
    QSizeF m_box;
};

// The background picture: fitted inside, white without one, under a 10 % black veil.
class CanvasPicturePreview : public QWidget {
public:
    CanvasPicturePreview(QImage image, QWidget* parent)
        : QWidget(parent)
        , m_image(std::move(image)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.fillRect(rect(), Qt::white);
        if (!m_image.isNull()) {
            // Scales up as well as down and centres the rest: at a scale of 1, a 400 by 100
            // picture in the 212 by 124 preview becomes 212 by 53, with 35.5 left above and below.
            const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
            p.drawImage(
                QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted),
                m_image);
        }
        p.fillRect(rect(), QColor(0, 0, 0, 26));
    }

private:
    QImage m_image;
};

// Cuts the fraction off, so 999.5 shows as 999. Infinite and NaN values show as 0, since
// converting them to an integer is undefined. commitSide() compares typed text with this same
// form, so both must use it.
QString canvasShownWhole(double v) {
    return std::isfinite(v) ? QString::number(qint64(std::trunc(v))) : QStringLiteral("0");
}
} // namespace

EditOrderCanvasWidget::EditOrderCanvasWidget(DynamicBoxLogic& logic, EditOrderPanelActions deps,
                                             QWidget* parent)
    : EditOrderPanel(logic, std::move(deps), parent) {
    setObjectName(QStringLiteral("EditOrderCanvasWidget"));
    rebuild();
}

// The result follows the order of the group's children, not the order in which the ids were
// selected. Tags without an id are skipped.
std::vector<TagEntity> EditOrderCanvasWidget::selectedColorTags(const FilterEntity& group) {
    std::vector<TagEntity> out;
    if (!group.child || !group.selectIds)
        return out;
    for (const TagEntity& t : *group.child)
        if (t.id && group.selectIds->contains(*t.id))
            out.push_back(t);
    return out;
}

// No ids, an empty list or the single id 0 count as no choice and give the placeholder. Otherwise
// the names are joined in child order; an id that matches no child adds nothing.
QString EditOrderCanvasWidget::tagNames(const FilterEntity& group, const QString& placeholder) {
    const auto& ids = group.selectIds;
    if (!ids || ids->isEmpty() || (ids->size() == 1 && ids->first() == 0))
        return placeholder;
    QStringList names;
    if (group.child)
        for (const TagEntity& t : *group.child)
            if (t.id && ids->contains(*t.id))
                names << t.name.value_or(QString());
    return names.join(QLatin1Char(','));
}

// Sizes are in unscaled units. Any value other than the two tested gets the wide 14 by 10 box.
QSizeF EditOrderCanvasWidget::formatBox(const QString& value) {
    if (value == QLatin1String("1_1"))
        return {12, 12};
    if (value == QLatin1String("3_4"))
        return {10, 14};
    return {14, 10};
}

// The content box is made before the logic is tested, so the page has its scroll area even without
// a logic. The document is held by reference and read directly by the row builders.
void EditOrderCanvasWidget::build() {
    QWidget* content = contentBox();
    if (!m_logic)
        return;
    const CardTemplateEntity& doc = m_logic->dynamicBoxState().templateInfo;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(Wi(14), Wi(16), Wi(14), Wi(16));
    col->setSpacing(Wi(12));
    if (m_logic->dynamicBoxState().pageType == 0)
        buildTemplateSection(content, col);
    col->addWidget(orderHeading(QStringLiteral("画布设置"), content));
    col->addWidget(sizeRow(content, doc));
    col->addWidget(orderDivider(content));
    col->addWidget(orderLabel(QStringLiteral("背景图"), content));
    col->addWidget(backgroundPicture(content, doc));
    col->addLayout(backgroundColourRow(content, doc));
    col->addStretch(1);
}

// The scrolled box the rows go in. Its kept fields stay; every other child of the last build goes.
QWidget* EditOrderCanvasWidget::contentBox() {
    // The page must have no layout at this point, because Qt refuses a second one on the same
    // widget.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = keep(QStringLiteral("canvas.scroll"), this, [](QWidget* p) {
        auto* s = new QScrollArea(p);
        s->setFrameShape(QFrame::NoFrame);
        s->setWidgetResizable(true);
        s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return s;
    });
    outer->addWidget(scroll);
    // the content is rebuilt; the fields in it are kept (their parent is this page's content box)
    auto* content =
        keep(QStringLiteral("canvas.content"), scroll->viewport(), [](QWidget* p) { return new QWidget(p); });
    if (scroll->widget() != content)
        scroll->setWidget(content);
    if (!m_logic)
        return content;
    // Has to run before build() puts a new column layout on the content box, for the same reason
    // as above: a box with a layout takes no other.
    clearHostForBuild(content);
    return content;
}

// The scope box and its two fields survive rebuilds, so each build only gives them fresh values,
// while the label and layout are made once.
QWidget* EditOrderCanvasWidget::sizeRow(QWidget* content, const CardTemplateEntity& doc) {
    QPointer<EditOrderCanvasWidget> self(this);
    auto* sizeScope = keep(QStringLiteral("canvas.sizeScope"), content, [](QWidget* p) {
        auto* box = new FocusScopeBox(p);
        box->setProperty("kept", true);
        return box;
    });
    sizeScope->setObjectName(QStringLiteral("sizeScope"));
    // The key names the kept field and the suffix its object name, giving "canvas.w" and
    // "canvasW". commitSide() finds the fields by these object names, so a change here must be
    // made there too.
    const auto sideField = [&](const QString& key, const QString& suffix) {
        auto* f = keep(QStringLiteral("canvas.") + key, sizeScope,
                       [](QWidget* p) { return new SuffixInputWidget(p); });
        f->setObjectName(QStringLiteral("canvas") + suffix);
        return f;
    };
    SuffixInputWidget* w = sideField(QStringLiteral("w"), QStringLiteral("W"));
    SuffixInputWidget* h = sideField(QStringLiteral("h"), QStringLiteral("H"));
    w->setValues({canvasShownWhole(doc.width),
                  kMaxSide,
                  0,
                  {84, 33},
                  [self](const QString& t) {
                      if (self)
                          self->commitWidth(t);
                  },
                  QStringLiteral("W"),
                  true});
    h->setValues({canvasShownWhole(doc.height),
                  kMaxSide,
                  0,
                  {84, 33},
                  [self](const QString& t) {
                      if (self)
                          self->commitHeight(t);
                  },
                  QStringLiteral("H"),
                  true});
    // On later builds the kept box still has its layout; building the row again would add a second
    // label.
    if (!sizeScope->layout()) {
        auto* row = new QHBoxLayout(sizeScope);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(Wi(8));
        auto* l = orderLabel(QStringLiteral("尺寸"), sizeScope);
        l->setFixedWidth(Wi(32));
        row->addWidget(l);
        row->addWidget(w);
        row->addWidget(h);
        row->addStretch(1);
    }
    return sizeScope;
}

// The picture is cached by its path alone, so a rebuild with the same path reads nothing from
// disk. A file that can't be read leaves a null image, which the preview draws as plain white.
QWidget* EditOrderCanvasWidget::backgroundPicture(QWidget* content, const CardTemplateEntity& doc) {
    const QString file = doc.imgLocalFile.value_or(QString());
    if (file != m_previewFile) {
        // read once per picture, at the preview's size, not at every rebuild
        m_previewFile = file;
        m_previewImage = QImage();
        if (!file.isEmpty()) {
            QImageReader reader(file);
            reader.setAutoTransform(true);
            const QSize full = reader.size();
            // Twice the preview's size is read, which leaves spare detail for smooth scaling. At a
            // scale of 1 the limit is 424 by 248, so a 4000 by 3000 picture is read at about 330
            // by 248. When the reader can't tell the size, the picture is read unscaled.
            if (full.isValid())
                reader.setScaledSize(full.scaled(QSize(Wi(212) * 2, Wi(124) * 2), Qt::KeepAspectRatio));
            m_previewImage = reader.read();
        }
    }
    // Handing over the cached image is cheap, since QImage shares its pixels until one copy is
    // changed.
    auto* preview = new CanvasPicturePreview(m_previewImage, content);
    preview->setObjectName(QStringLiteral("backgroundPreview"));
    preview->setFixedSize(Wi(212), Wi(124));
    auto* buttons = new QVBoxLayout(preview);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    // The stretch pushes the two buttons down to the lower edge of the picture.
    buttons->addStretch(1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(0);
    QPushButton* upload = pictureOverlayButton(QStringLiteral("上传图片"), preview);
    QPushButton* gallery = pictureOverlayButton(QStringLiteral("图库"), preview);
    connectDetached(upload, &QPushButton::clicked, this, &EditOrderCanvasWidget::uploadPicture,
                    QStringLiteral("background upload"));
    connect(gallery, &QPushButton::clicked, this, &EditOrderCanvasWidget::openGallery);
    buttonRow->addWidget(upload, 1);
    buttonRow->addWidget(gallery, 1);
    buttons->addLayout(buttonRow);
    return preview;
}

QHBoxLayout* EditOrderCanvasWidget::backgroundColourRow(QWidget* content, const CardTemplateEntity& doc) {
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(orderLabel(QStringLiteral("背景色"), content));
    colourRow->addStretch(1);
    auto* swatch = new ColorSwatchWidget(content);
    swatch->setObjectName(QStringLiteral("backgroundSwatch"));
    swatch->setFixedSize(Wi(52), Wi(22));
    // A non-empty gradient takes precedence over the plain colour. Without either, the swatch
    // shows white at the document's background opacity.
    if (doc.gradient && !doc.gradient->empty())
        swatch->setFill(ColorSwatchWidget::Fill::gradient(*doc.gradient, doc.gradientDegree));
    else
        swatch->setFill(ColorSwatchWidget::Fill::solid(
            doc.backgroundColor.value_or(QStringLiteral("#ffffff")), doc.backgroundOpacity));
    swatch->opensPopover(this, &EditOrderCanvasWidget::setBackgroundColor);
    colourRow->addWidget(swatch);
    return colourRow;
}

void EditOrderCanvasWidget::buildTemplateSection(QWidget* host, QVBoxLayout* col) {
    DynamicBoxState& s = m_logic->dynamicBoxState();
    col->addWidget(orderHeading(QStringLiteral("模板属性设置"), host));
    const QString titles[] = {QStringLiteral("颜色"), QStringLiteral("版式"), QStringLiteral("风格"),
                              QStringLiteral("标签")};
    // The position is the link between title and data: the same index picks the group in
    // filterList, the case in buildTemplateProperty() and the argument of selectFilter().
    // Reordering the titles alone would put them over the wrong groups.
    for (int i = 0; i < 4; ++i)
        col->addWidget(buildTemplateProperty(titles[i], i, host));
    col->addWidget(orderDivider(host));
    col->addWidget(orderLabel(QStringLiteral("模板描述"), host));
    // The field is kept between builds and only its values are set again, so a rebuild does not
    // replace the widget the user types in.
    auto* description = keep(QStringLiteral("canvas.description"), host, [](QWidget* p) {
        auto* w = new InputWidget(InputWidget::Keyboard::multiline, p);
        w->setProperty("kept", true);
        return w;
    });
    description->setObjectName(QStringLiteral("description"));
    QPointer<EditOrderCanvasWidget> self(this);
    InputWidget::Values v;
    v.size = {212, 124};
    v.text = s.templateDescription;
    v.onChanged = [self](const QString& t) {
        if (self)
            self->commitDescription(t);
    };
    v.hintText = QStringLiteral("请输入模板描述");
    v.allowEmpty = true;
    description->setValues(std::move(v));
    col->addWidget(description);
    col->addWidget(orderDivider(host));
}

QWidget* EditOrderCanvasWidget::buildTemplateProperty(const QString& title, int index, QWidget* parent) {
    const auto& groups = m_logic->dynamicBoxState().filterList;
    // A filter list that is still short or empty yields an empty group, so the row shows its
    // placeholder instead of reading past the end.
    const FilterEntity group = index < int(groups.size()) ? groups[std::size_t(index)] : FilterEntity{};
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(Wi(10));
    auto* l = orderLabel(title, row);
    l->setFixedWidth(Wi(30));
    h->addWidget(l);
    auto* button = new QPushButton(row);
    button->setObjectName(QStringLiteral("filter%1").arg(index));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(Wi(36));
    button->setStyleSheet(
        QStringLiteral("QPushButton{background:#F2F4F8;border:none;border-radius:%1px;}").arg(Wi(6)));
    auto* inner = new QHBoxLayout(button);
    inner->setContentsMargins(Wi(10), 0, Wi(10), 0);
    inner->setSpacing(Wi(6));
    // Shortens the text to 150 scaled units with an ellipsis, measured in the label's own font.
    // The label lets mouse events through, so a click on the words still presses the button.
    const auto text = [&](const QString& t) {
        auto* label = orderLabel(t, button, 12, "#333333");
        label->setObjectName(QStringLiteral("shown"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        const int room = Wi(150);
        label->setText(label->fontMetrics().elidedText(t, Qt::ElideRight, room));
        label->setToolTip(t);
        inner->addWidget(label, 1);
    };
    switch (index) {
    case 0: {
        const std::vector<TagEntity> tags = selectedColorTags(group);
        if (tags.empty()) {
            text(QStringLiteral("选择颜色"));
        } else {
            std::vector<QString> colours;
            // A tag without a value still gets a swatch, in white, so the number of swatches
            // equals the number of selected tags.
            for (const TagEntity& t : tags)
                colours.push_back(t.value.value_or(QStringLiteral("#ffffff")));
            auto* swatches = new CanvasTagSwatches(std::move(colours), button);
            swatches->setObjectName(QStringLiteral("colorTags"));
            inner->addWidget(swatches);
            inner->addStretch(1);
        }
        break;
    }
    case 1: {
        // An id of 0 or none means no choice, and an id for which the group finds no tag is
        // treated alike: the row falls back to the placeholder.
        const TagEntity* tag = group.selectId && *group.selectId >= 1 ? group.selectedTag() : nullptr;
        if (!tag) {
            text(QStringLiteral("选择版式"));
        } else {
            auto* box = new CanvasFormatBox(formatBox(tag->value.value_or(QString())), button);
            box->setObjectName(QStringLiteral("formatBox"));
            inner->addWidget(box);
            text(tag->name.value_or(QString()));
        }
        break;
    }
    default:
        // Indexes 2 and 3 differ only in the placeholder; both can hold several tags, listed by
        // name.
        text(tagNames(group, index == 2 ? QStringLiteral("选择风格") : QStringLiteral("选择标签")));
        break;
    }
    QPointer<EditOrderCanvasWidget> self(this);
    connect(button, &QPushButton::clicked, this, [self, index] {
        if (self)
            self->selectFilter(index);
    });
    h->addWidget(button, 1);
    return row;
}

// Handles both sides: the text is compared, parsed, rounded up and stored as one undo step. "99.2"
// becomes 100, while "0", a negative number or text that is no number is refused and the old side
// is shown again.
void EditOrderCanvasWidget::commitSide(const QString& text, bool isWidth) {
    if (!m_logic)
        return;
    const CardTemplateEntity& doc = m_logic->dynamicBoxState().templateInfo;
    const double old = isWidth ? doc.width : doc.height;
    // Compared as shown, not as a number: a width of 100.6 appears as "100", and leaving that text
    // alone keeps the 100.6 instead of storing 100.
    if (text == canvasShownWhole(old))
        return;
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    // Rounding comes before the test against 1, so "0.4" is accepted as 1. The finite test keeps
    // infinity and NaN out of the document by turning them into 0, which is then refused.
    const double v = ok && std::isfinite(parsed) ? std::ceil(parsed) : 0;
    // Looks the field up at each use rather than holding a pointer across the rebuild below.
    const auto field = [this, isWidth] {
        return findChild<SuffixInputWidget*>(isWidth ? QStringLiteral("canvasW") : QStringLiteral("canvasH"));
    };
    if (!ok || v < 1) {
        // a side below 1 can be neither drawn nor read back: the field shows the size again
        if (auto* f = field())
            f->showText(canvasShownWhole(old));
        return;
    }
    // An equal value, such as "1000.0" typed on 1000, makes no edit and so no undo step.
    if (v != old)
        m_logic->editDocument([isWidth, v](CardTemplateEntity& d) { (isWidth ? d.width : d.height) = v; },
                              DynamicBoxLogic::Edit::step);
    rebuild();
    // the side may show as before ("999.5" on 1000): the field shows the side, not what was typed
    if (auto* f = field())
        f->showText(canvasShownWhole(v));
}

void EditOrderCanvasWidget::commitDescription(const QString& text) {
    if (!m_logic)
        return;
    DynamicBoxState& s = m_logic->dynamicBoxState();
    if (text == s.templateDescription)
        return;
    // The description is kept in the state beside the document, not in templateInfo, so it is
    // saved through saveQuietChange() instead of editDocument(). No rebuild follows, as the field
    // already shows this text.
    s.templateDescription = text;
    m_logic->saveQuietChange();
}

// Nothing is changed here; the opened selection works on the logic itself and calls back. The page
// may be gone or hidden by then, hence the guarded pointer and rebuildWhenShown().
void EditOrderCanvasWidget::selectFilter(int index) {
    QPointer<EditOrderCanvasWidget> self(this);
    deps().selectFilter(m_logic, index, [self] {
        if (self)
            self->rebuildWhenShown();
    });
}

// Both picture fields and the colour change in a single edit, so one undo brings the former
// background back. An empty remote value is stored too, which removes the address of an earlier
// gallery picture.
void EditOrderCanvasWidget::setBackgroundPicture(const std::optional<QString>& remote, const QString& local) {
    if (!m_logic)
        return;
    m_logic->editDocument(
        [remote, local](CardTemplateEntity& d) {
            d.backgroundImage = remote;
            d.imgLocalFile = local;
            d.backgroundColor.reset();
        },
        DynamicBoxLogic::Edit::step);
    rebuild();
}

// The page can be destroyed while the picker is open, so after the wait only the guarded pointer
// may be used, and it is tested before any member is touched. An empty path means that nothing was
// picked and leaves the background alone.
QCoro::Task<void> EditOrderCanvasWidget::uploadPicture() {
    QPointer<EditOrderCanvasWidget> self(this);
    QCoro::Task<QString> picking = deps().selectSingleImage();
    const QString path = co_await std::move(picking);
    if (!self || path.isEmpty())
        co_return;
    self->setBackgroundPicture(std::nullopt, path);
}

// Unlike an upload, a gallery picture brings both its remote address and a local file, and both
// are stored.
void EditOrderCanvasWidget::openGallery() {
    QPointer<EditOrderCanvasWidget> self(this);
    deps().openBackgroundGallery([self](const QString& fileUrl, const QString& localFile) {
        if (self)
            self->setBackgroundPicture(fileUrl, localFile);
    });
}

void EditOrderCanvasWidget::setBackgroundColor(QWidget* anchor) {
    if (!m_logic)
        return;
    QPointer<EditOrderCanvasWidget> self(this);
    // The popover does not edit the document itself: it returns a function that does, and
    // applyBackground() decides how that edit is recorded. An empty function is ignored.
    deps().openBackgroundColor(anchor, m_logic->dynamicBoxState().templateInfo,
                               [self](std::function<void(CardTemplateEntity&)> write, bool isFinal) {
                                   if (self && write)
                                       self->applyBackground(write, isFinal);
                               });
}

void EditOrderCanvasWidget::applyBackground(const std::function<void(CardTemplateEntity&)>& write,
                                            bool isFinal) {
    if (!m_logic)
        return;
    // Interim results are written without the step flag, and the final one with it. Ten previews
    // followed by a final choice therefore ask for one undo step, not eleven.
    m_logic->editDocument(write, isFinal ? DynamicBoxLogic::EditFlags(DynamicBoxLogic::Edit::step)
                                         : DynamicBoxLogic::EditFlags());
    rebuild();
}
