#pragma once
// The catalogue covers of the seed templates, drawn from each template's own document by the app's
// card painter (the one the editor, its exports and previews use), so a cover shows the card that
// opens. Needs a GUI application (fonts).
#include <QHash>
#include <QImage>
#include <QString>

#include <functional>
#include <string>

namespace mivora::service {

class SeedCovers {
public:
    struct Sources {
        std::function<QImage(const std::string& key)> picture;    // a stored picture; null when none
        std::function<QImage(const std::string& key)> videoFrame; // the first frame of a stored video
        QHash<QString, QString> fontFamilies;                     // the documents' family -> Qt's
    };
    // The card at one pixel per document unit, laid over white as the editor's canvas shows it;
    // null when the document does not read.
    static QImage draw(const std::string& document, const Sources& sources);
    // The document with each unturned text's box as the editor measures it when the card opens
    // (sides that follow the text, a curved text's arc), so the stored card, its cover and the card
    // that opens agree; empty when the document does not read or no box changes.
    static std::string measured(const std::string& document, const QHash<QString, QString>& fontFamilies);
    // PNG bytes of a cover, written by the app's export encoder (fast at card sizes).
    static std::string png(const QImage& cover);
};

} // namespace mivora::service
