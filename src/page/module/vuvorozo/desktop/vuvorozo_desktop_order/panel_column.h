#pragma once
// The scrolling column of a panel, made anew at every build. Its input widgets (fields, slider
// rows, sub-panels) are kept by key instead, so a rebuild during typing or a slider drag leaves
// them as they are; every other child is replaced. Kept widgets stay direct children of the
// column, laid out by the build's nested layouts.
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>

class QScrollArea;

class PanelColumn {
public:
    // The scroll area a panel keeps for its column (Page::keep).
    static QScrollArea* makeScrollArea(QWidget* parent);
    QWidget* content() const { return m_content; }

    // Drops what the last build made in scroll's content box (kept widgets excepted) and returns
    // the empty box. The scroll position is kept: end() puts it back once the new rows stand.
    QWidget* begin(QScrollArea* scroll);
    // The widget kept under key, made by make(content) the first time.
    template <class W> W* keep(const QString& key, const std::function<W*(QWidget*)>& make) {
        return static_cast<W*>(keepImpl(key, [&make](QWidget* p) -> QWidget* { return make(p); }));
    }
    // Deletes the kept widgets this build did not use.
    void end();
    // The kept widget under key, or null.
    QWidget* kept(const QString& key) const { return m_kept.value(key); }

private:
    QWidget* keepImpl(const QString& key, const std::function<QWidget*(QWidget*)>& make);

    QPointer<QWidget> m_content;
    QPointer<QScrollArea> m_scroll;
    int m_scrollValue = 0;
    QHash<QString, QPointer<QWidget>> m_kept;
    QSet<QString> m_used;
};
