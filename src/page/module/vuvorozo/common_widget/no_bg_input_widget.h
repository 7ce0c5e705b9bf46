#pragma once
// A compact number field without background (shadow offsets): no filter, at most 5 characters;
// leaving it commits the number rounded to a whole one (halves away from zero), or nothing when
// the text is empty or no number.
#include "page/module/vuvorozo/common_widget/commit_line_edit.h"

class NoBgInputWidget : public CommitLineEdit {
    Q_OBJECT
public:
    static constexpr int kMaxCharacters = 5;

    explicit NoBgInputWidget(QWidget* parent = nullptr);
    void setValues(const QString& text, std::function<void(double)> onChanged);

    // The committed value of a text, nullopt when nothing is committed.
    static std::optional<double> committedValue(const QString& text);

private:
    std::function<void(double)> m_onChanged;
};
