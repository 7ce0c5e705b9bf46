#pragma once
// A centred number field on a light grey fill with a short label at its end ("X", "W"): the
// position, size and blur fields. Values out of [min, max] turn into the bound while typing;
// leaving it with a non-empty text commits that text.
#include "page/module/vuvorozo/common_widget/commit_line_edit.h"

#include <QSizeF>

class SuffixInputWidget : public CommitLineEdit {
    Q_OBJECT
public:
    static constexpr int kMaxCharacters = 7;

    struct Values {
        QString text;
        double max = 0;
        double min = 0;
        QSizeF size{84, 33}; // design units
        std::function<void(const QString&)> onChanged;
        QString suffixText;
        bool enabled = true;
    };

    explicit SuffixInputWidget(QWidget* parent = nullptr);
    SuffixInputWidget(Values values, QWidget* parent);
    // Applied at every build of the panel: new bounds and callback; the text only when it differs.
    void setValues(Values values);
    const QString& suffixText() const { return m_values.suffixText; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Values m_values;
};
