// The parts of a path that the save pattern is built from.
#include "shell/path_parts.h"
#include "support/qtest_registry.h"

#include <QTest>

// Feeds paths to SplitPath and compares the directory, base name and extension it returns. The
// directory keeps its final slash and the extension its dot, so in each row the three parts joined
// give the path again. The split works on the text alone: none of these paths is created on disk.
class PathPartsTest : public QObject {
  Q_OBJECT

private slots:
  void SplitsAtTheLastDotOfTheFileName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("extension");
    QTest::newRow("one extension") << "/in/PHOTO.B64"
                                   << "/in/"
                                   << "PHOTO"
                                   << ".B64";
    QTest::newRow("no extension") << "/in/README"
                                  << "/in/"
                                  << "README"
                                  << "";
    QTest::newRow("two dots") << "/in/PIC.2.JPG"
                              << "/in/"
                              << "PIC.2"
                              << ".JPG";
    // The last dot of the whole path stands in the directory here, so the search for it must not
    // go back past the last slash.
    QTest::newRow("dot in a directory only") << "/in.x/README"
                                             << "/in.x/"
                                             << "README"
                                             << "";
    QTest::newRow("bare name") << "PIC.2.JPG"
                               << ""
                               << "PIC.2"
                               << ".JPG";
    // The extension is a lone dot, not empty as for a name without a dot; dropping it would lose a
    // character of the path.
    QTest::newRow("trailing dot") << "/in/NAME."
                                  << "/in/"
                                  << "NAME"
                                  << ".";
    // A leading dot counts like any other, which leaves the base name empty. Callers must expect
    // that.
    QTest::newRow("leading dot") << "/in/.profile"
                                 << "/in/"
                                 << ""
                                 << ".profile";
    QTest::newRow("directory") << "/in/"
                               << "/in/"
                               << ""
                               << "";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
    // With its extension the name has 304 characters, more than the 255 bytes Linux file systems
    // commonly allow, and must still come back uncut.
    const QString longName(300, u'n');
    QTest::newRow("long base name") << "/in/" + longName + ".B64"
                                    << "/in/" << longName << ".B64";
  }

  void SplitsAtTheLastDotOfTheFileName() {
    QFETCH(QString, path);
    QFETCH(QString, directory);
    QFETCH(QString, baseName);
    QFETCH(QString, extension);
    const PathParts parts = SplitPath(path.toStdString());
    QCOMPARE(QString::fromStdString(parts.Directory), directory);
    QCOMPARE(QString::fromStdString(parts.BaseName), baseName);
    QCOMPARE(QString::fromStdString(parts.Extension), extension);
  }
};

KESTRAVO_QTEST(PathPartsTest)
#include "path_parts_test.moc"
