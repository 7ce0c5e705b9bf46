/*
 * Edits one opacity through a percent slider and a number field that both work on m_state. A
 * slider move updates the state, rewrites both controls and reports the new opacity at once.
 * Typing changes only the state; the slider and the callback follow when the field loses focus,
 * which the event filter turns into commitField.
 */
#include "widget/dialog/vuvorozo/image_transparency_setting_dialog.h"

#include "res/screen_util.h"
#include "res/ui_decorations.h"
#include "res/ui_text_styles.h"
#include "widget/ui_box.h"
#include "widget/ui_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>

// A NaN or infinite opacity opens as 1.0, so the state starts from a finite number.
ImageTransparencySettingDialog::ImageTransparencySettingDialog(double opacity,
                                                               std::function<void(double)> onChanged,
                                                               OnResult onResult, QWidget* parent)
    : SettingSheet(QStringLiteral("透明度"), std::move(onResult), parent)
    , m_state(std::isfinite(opacity) ? opacity : 1.0)
    , m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("ImageTransparencySettingDialog"));
    auto* slider = new SettingSheetSlider(
        0, 100, m_state.sliderValue(), [this](double v) { slide(v); }, this);
    auto* box = new UiBox(UiDecorations::d5d5daOutLineBorder(), this);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(0, 0, 0, 0);
    m_field = new QLineEdit(m_state.opacityController, box);
    m_field->setObjectName(QStringLiteral("transparencyField"));
    m_field->setFrame(false);
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_field->setStyleSheet(QStringLiteral("background: transparent;"));
    UiLabel::apply(m_field, UiTextStyles::textBlack12Style());
    m_field->installEventFilter(this);
    // textEdited fires for the user's typing but not for setText, so the rewrites in slide and
    // editText do not loop back into editText.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& t) { editText(t); });
    boxRow->addWidget(m_field);
    finishRow(slider, box);
}

ImageTransparencySettingDialog* ImageTransparencySettingDialog::show(double opacity,
                                                                     std::function<void(double)> onChanged,
                                                                     OnResult onResult) {
    auto* d = new ImageTransparencySettingDialog(opacity, std::move(onChanged), std::move(onResult));
    d->showOn(QColor(0, 0, 0, 0x80));
    return d;
}

void ImageTransparencySettingDialog::slide(double v) {
    const double o = m_state.slide(v);
    // Both controls are rewritten from the state, so they show the value it holds and not the raw
    // v.
    if (slider())
        slider()->setValue(m_state.sliderValue());
    m_field->setText(m_state.opacityController);
    if (m_onChanged)
        m_onChanged(o);
}

void ImageTransparencySettingDialog::editText(const QString& text) {
    m_state.editText(text);
    // setText moves the cursor to the end, so the field is touched only when the state holds a
    // different text from what was typed.
    if (m_field->text() != m_state.opacityController)
        m_field->setText(m_state.opacityController);
}

void ImageTransparencySettingDialog::commitField() {
    if (slider())
        slider()->setValue(m_state.sliderValue());
    if (m_onChanged)
        m_onChanged(m_state.opacity);
}

bool ImageTransparencySettingDialog::eventFilter(QObject* watched, QEvent* e) {
    // The event still goes to the base class, whose answer decides whether the field gets it.
    if (watched == m_field && e->type() == QEvent::FocusOut)
        commitField();
    return SettingSheet::eventFilter(watched, e);
}
