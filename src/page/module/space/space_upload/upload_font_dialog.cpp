/*
 * Asks for a name for a picked font and turns the answer into two local files, a picture of the
 * sample and a zip of the font. The dialog registers the font with Qt for as long as it lives, so
 * the sample can be drawn in it, and each edit flows from the field through onEdited() into
 * m_fontName and the sample. pressConfirm() checks the name, saves the picture, packs the font and
 * hands all of it to onResult. ask() wraps this as a coroutine that resumes when the dialog has
 * closed.
 */
#include "page/module/space/space_upload/upload_font_dialog.h"

#include "common/http/ui_hooks.h"
#include "common/utils/file_utils.h"
#include "common/utils/image_util.h"
#include "page/module/space/space_group/space_dialog_parts.h"
#include "res/screen_util.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/common/text_field_dialog.h"
#include "widget/dialog_route.h"
#include "widget/files/widget_image.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

UpLoadFontSample::UpLoadFontSample(QWidget* parent)
    : QWidget(parent) {
    setFixedSize(Wi(148), Wi(55));
}

void UpLoadFontSample::setSample(const QString& text, const QString& family) {
    m_text = text;
    m_family = family;
    update();
}

// Measures the text at its normal size, then scales the painter so that it fits the box. In a box
// 148 wide, a text 296 wide is drawn at 0.5 if the height needs no smaller scale.
void UpLoadFontSample::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF5, 0xF5, 0xF5));
    p.drawRoundedRect(QRectF(rect()), W(4), W(4));
    if (m_text.isEmpty())
        return;
    // Without a family, when the font did not load, the text is drawn in the widget's own font.
    QFont font = this->font();
    if (!m_family.isEmpty())
        font.setFamilies({m_family});
    // Qt needs a pixel size above zero, and a small window scale could round it down to 0.
    font.setPixelSize(std::max(1, Wi(24)));
    const QFontMetricsF metrics(font);
    const QSizeF natural(metrics.horizontalAdvance(m_text), metrics.height());
    // The 1.0 in the min stops short names from being enlarged; the max keeps the divisors at 1 or
    // more.
    const double scale =
        std::min({1.0, width() / std::max(natural.width(), 1.0), height() / std::max(natural.height(), 1.0)});
    p.setFont(font);
    p.setPen(Qt::black);
    // The origin moves to the centre before scaling, and the text rectangle is centred on it, so
    // the text stays in the middle at any scale.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(scale, scale);
    p.drawText(QRectF(-natural.width() / 2, -natural.height() / 2, natural.width(), natural.height()),
               Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

UpLoadFontDialog::UpLoadFontDialog(QString fontPath, QWidget* parent)
    : QWidget(parent)
    , m_fontPath(std::move(fontPath)) {
    setObjectName(QStringLiteral("upLoadFontDialog"));
    m_fontName = QFileInfo(m_fontPath).completeBaseName();
    QFile file(m_fontPath);
    // A file that cannot be opened or is not a usable font leaves m_fontId at -1 and the family
    // empty; the dialog still opens, with a plain sample.
    if (file.open(QIODevice::ReadOnly)) {
        m_fontId = QFontDatabase::addApplicationFontFromData(file.readAll());
        // Qt names the family after the font's own table; that is the one to draw with
        if (m_fontId >= 0)
            m_fontFamily = QFontDatabase::applicationFontFamilies(m_fontId).value(0);
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new SpaceDialogBox(this);
    box->setFixedSize(Wi(395), Wi(293));
    outer->addWidget(box);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, Wi(20));
    col->setSpacing(0);
    col->addWidget(SpaceDialogParts::header(QStringLiteral("字体命名"), box, [this] { pressClose(); }));
    col->addSpacing(Wi(10));

    m_sample = new UpLoadFontSample(box);
    m_sample->setObjectName(QStringLiteral("fontSample"));
    m_sample->setSample(m_fontName, m_fontFamily);
    col->addWidget(m_sample, 0, Qt::AlignHCenter);
    col->addSpacing(Wi(20));

    auto* field = new TextFieldDialogInput(box);
    field->setObjectName(QStringLiteral("fontNameField"));
    field->setPlaceholderText(QStringLiteral("请输入字体名称"));
    field->setMaxLength(kMaxName);
    field->setFrame(false);
    UiLabel::apply(field, UiTextStyles::textBlack12Style());
    QPalette pal = field->palette();
    pal.setColor(QPalette::PlaceholderText, QColor::fromRgba(0xFF99999A));
    pal.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(pal);
    field->setTextMargins(Wi(8), Wi(8), Wi(8), Wi(8));
    field->setText(m_fontName);
    // textChanged also fires for text set by code, so the sample follows the field in that case
    // too.
    connect(field, &QLineEdit::textChanged, this, &UpLoadFontDialog::onEdited);
    connect(field, &QLineEdit::returnPressed, this, &UpLoadFontDialog::pressConfirm);
    m_field = field;
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(Wi(20), 0, Wi(20), 0);
    fieldRow->addWidget(field);
    col->addLayout(fieldRow);
    col->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(Wi(20), 0, Wi(20), 0);
    buttons->addStretch(1);
    UiButton* confirm = SpaceDialogParts::themeButton(QStringLiteral("确定"), box);
    confirm->setObjectName(QStringLiteral("确定"));
    connect(confirm, &QAbstractButton::clicked, this, &UpLoadFontDialog::pressConfirm);
    buttons->addWidget(confirm);
    col->addLayout(buttons);
}

// Undoes the registration made in the constructor, otherwise the font would stay available to the
// whole application. An id of -1 means there is nothing to undo.
UpLoadFontDialog::~UpLoadFontDialog() {
    if (m_fontId >= 0)
        QFontDatabase::removeApplicationFont(m_fontId);
}

// The blank check comes first, so spaces alone ask for a name. "a/b", "a\\b" and a name with a tab
// are refused, while spaces around a name are accepted and kept.
QString UpLoadFontDialog::nameError(const QString& name) {
    if (name.trimmed().isEmpty())
        return QStringLiteral("请输入字体名称");
    // the name becomes the archive's entry name, which other clients unpack as a path
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return QStringLiteral("字体名称不能包含/或\\");
    return {};
}

void UpLoadFontDialog::onEdited(const QString& text) {
    m_fontName = text;
    if (m_sample)
        m_sample->setSample(m_fontName, m_fontFamily);
}

void UpLoadFontDialog::pressClose() {
    if (onClose)
        onClose();
}

// Makes the files in order, the picture first and then the zip. Each failure takes the loading
// state down, shows a message and leaves the dialog open for another try.
void UpLoadFontDialog::pressConfirm() {
    const QString name = m_fontName; // used as typed; only the check trims it
    if (const QString error = nameError(name); !error.isEmpty()) {
        UiHooks::toast(error);
        return;
    }
    UiHooks::loading();
    const std::optional<QByteArray> png = WidgetImage::getImageData(m_sample, 3.0);
    // A sample that could not be captured and a picture that could not be written both end as an
    // empty path, so one branch handles them.
    const QString coverPath = png ? ImageUtil::saveImage(*png) : QString();
    if (coverPath.isEmpty()) {
        UiHooks::dismiss();
        UiHooks::toast(QStringLiteral("字体预览生成失败"));
        return;
    }
    const FileOutcome packed = FileUtils::compressFontZip(m_fontPath, name);
    if (!packed.ok()) {
        // The picture is already on disk, and nobody else learns its path when packing fails, so
        // it is removed here.
        QFile::remove(coverPath);
        UiHooks::dismiss();
        UiHooks::toast(packed.error);
        return;
    }
    // Dismissed before the files are handed over, because onResult closes the dialog and the
    // upload then shows its own loading.
    UiHooks::dismiss();
    if (onResult)
        onResult(SpaceFontFiles{coverPath, packed.path, name});
}

QCoro::Task<std::optional<SpaceFontFiles>> UpLoadFontDialog::ask(QString fontPath) {
    // Shared between this coroutine and the dialog's callbacks. The result stays empty unless
    // onResult runs, so closing in any other way answers none.
    auto result = std::make_shared<std::optional<SpaceFontFiles>>();
    auto id = std::make_shared<int>(0);
    QPointer<QWidget> dialog;
    *id = DialogRoute::open(
        [&dialog, fontPath, result, id]() -> QWidget* {
            auto* made = new UpLoadFontDialog(fontPath);
            // Reads the id when it is called, not when it is made: open() has not returned its
            // value yet at this point, and 0 means there is nothing to dismiss.
            auto close = [id] {
                if (OverlayHost* host = OverlayHost::instance(); host && *id)
                    host->dismiss(*id);
            };
            made->onClose = close;
            // The result is stored before closing, since the close is what lets the waiting
            // coroutine go on and read it.
            made->onResult = [result, close](SpaceFontFiles files) {
                *result = std::move(files);
                close();
            };
            dialog = made;
            return made;
        },
        {}, DialogRoute::defaults());
    co_await DialogRoute::closed(dialog);
    co_return *result;
}
