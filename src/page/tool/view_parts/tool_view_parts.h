#pragma once
// Small pieces the tool views share: tinted icons, buttons with an icon before their label and
// the desktop "back" control of a result view.
#include "res/ui_button_style.h"
#include "res/ui_text_styles.h"

#include <QPixmap>
#include <functional>
#include <optional>

class QAbstractButton;
class QPlainTextEdit;
class QWidget;
class UiButton;

namespace ToolViewParts {

// An SVG asset drawn size × size logical pixels for the screen's pixel ratio, tinted when asked.
QPixmap icon(const QString& asset, int size, std::optional<QColor> tint, qreal dpr);

// A button of the given style and fixed size showing the icon (iconSize square) before its label.
UiButton* iconTextButton(const QString& label, const QString& iconAsset, const ButtonStyle& style,
                         const TextStyle& text, const QColor& iconColor, QSize size, int iconSize,
                         QWidget* parent);

// The leading control of a desktop result view: the left arrow and its text ("退出", "退出预览").
QAbstractButton* leadingControl(const QString& text, QWidget* parent);

// The frameless field "linkField" a link is pasted into: an edit past the link's length limit keeps
// its first characters, and onChanged gets the text that stays.
QPlainTextEdit* linkField(const QString& placeholder, const QString& text,
                          std::function<void(const QString&)> onChanged, QWidget* parent);

} // namespace ToolViewParts
