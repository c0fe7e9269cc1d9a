// The project's source folder, for tests that check the sources and guides
// themselves. A file's name as the compiler saw it is either absolute or
// relative to the build folder, whose bin/ holds every test program.
#pragma once

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace testy {

// The source folder, found from `plikTestu` (the test's __FILE__) and the
// place of `dalej` below it ("tests/lang/catalogue_test.cpp"); empty when it
// cannot be found.
inline QString FolderZrodel(const char* plikTestu, const QString& wzgledna) {
  QString plik = QFile::decodeName(plikTestu);
  if (QDir::isRelativePath(plik)) {
    char exe[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return QString();
    // build/bin/test_x: the build folder is two levels up.
    const QString build = QFileInfo(QFileInfo(QFile::decodeName(exe)).absolutePath()).absolutePath();
    plik = QDir(build).filePath(plik);
  }
  plik = QDir::cleanPath(plik);
  if (!plik.endsWith(QLatin1Char('/') + wzgledna) || !QFileInfo(plik).isFile()) return QString();
  return plik.left(plik.size() - wzgledna.size() - 1);
}

}  // namespace testy
