// Reads and writes back a generated 500-element card document (about 1 MB) and prints the median
// time of one read + write. With --out FILE it also saves the document for the peer measurement.
#include "../common/frame_stats.h"
#include "../common/generated_card.h"
#include "common/base/allocator_tuning.h"
#include "model/vuvorozo/card_document_reader.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <vector>

using benchkit::median;

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QCoreApplication app(argc, argv);
    QString out;
    int runs = 100;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
    }

    const CardTemplateEntity doc = bench_card::generatedCard();
    const QByteArray bytes = CardDocumentReader::write(doc);

    if (!out.isEmpty()) {
        QFile f(out);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
            return 1;
        }
    }

    std::vector<double> times;
    times.reserve(runs);
    qsizetype check = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        auto r = CardDocumentReader::read(bytes);
        if (!r.ok()) {
            std::fprintf(stderr, "read failed: %s\n", qPrintable(r.detail));
            return 1;
        }
        check += CardDocumentReader::write(*r.value).size();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    if (check != qsizetype(runs) * bytes.size()) {
        std::fprintf(stderr, "write-back differs in size\n");
        return 1;
    }
    std::printf("document: %lld bytes, 500 elements, %d runs\n", static_cast<long long>(bytes.size()), runs);
    std::printf("ours median read+write: %.3f ms\n", median(times));
    return 0;
}
