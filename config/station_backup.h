// Copies of a station's configuration kept before each write: settings files
// in the format Save writes, named for the moment they were taken, the last
// fifty of them in one folder.
#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

#include "config/configuration.h"

constexpr int kKopiiStacjiNajwyzej = 50;

struct TKopiaStacji {
  QString Sciezka;
  QDateTime Kiedy;  // local time, from the file's name
};

// The file name of a copy taken at `kiedy`: "2026-12-16T12-30-05.txt".
QString NazwaKopiiStacji(const QDateTime& kiedy);

// Writes `k` as a settings file into `folder` (made when missing), named for
// `kiedy` (a second copy within the same second gets "-2", "-3", ...), whole
// or not at all. Only once it is safely there are the oldest copies beyond
// the last fifty removed. Returns the copy's path, or nothing with `blad`
// set to why it could not be written.
QString ZachowajKopieStacji(const QString& folder, const TKonfiguracja& k, const QDateTime& kiedy,
                            QString* blad = nullptr);

// The copies in `folder`, newest first. Other files there are not copies.
std::vector<TKopiaStacji> KopieStacji(const QString& folder);
