#pragma once
#include <QList>
#include <QMetaType>
#include <QString>

struct TextStyle;

// One run of a tutorial step's text. The style is a getter (UiTextStyles::...), read when the
// page builds, so the run follows the window's scale and the theme colour in force.
struct HelperTextRun {
    using Style = TextStyle (*)();
    QString text;
    Style style = nullptr;
};

// One step of a tutorial: a picture on the app-asset host and a paragraph of styled runs.
struct HelperItemEntity {
    QString image;
    QList<HelperTextRun> content;
};

// A tutorial handed to the tutorial page as its route argument; built in code, never JSON.
struct HelperEntity {
    QString title;
    QList<HelperItemEntity> items;
};

Q_DECLARE_METATYPE(HelperEntity)
