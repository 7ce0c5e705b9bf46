#pragma once
#include <QList>
#include <QString>
#include <QTextCharFormat>

// One run of a tutorial step's text, in its own style.
struct HelperTextRun {
    QString text;
    QTextCharFormat format;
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
