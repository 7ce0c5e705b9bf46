#pragma once
// Shared test registration: each tst_*.cpp declares QObject test classes and registers them
// with MIVORA_TEST(Class); the folder's executable runs every registered class.
#include <QObject>
#include <QtTest>
#include <functional>
#include <vector>

namespace testkit {
struct Entry {
    const char* name;
    std::function<QObject*()> make;
};
std::vector<Entry>& registry();
struct Registrar {
    Registrar(const char* name, std::function<QObject*()> make) {
        registry().push_back({name, std::move(make)});
    }
};
// Folder under the build tree where a test may save grabs or files for review.
QString outputDir();
} // namespace testkit

#define MIVORA_TEST(Class)                                                                                   \
    static testkit::Registrar mivora_registrar_##Class(#Class,                                               \
                                                       [] { return static_cast<QObject*>(new Class); });
