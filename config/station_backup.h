// Copies of a station's configuration kept before each write: settings files
// in the format Save writes, named for the moment they were taken, the last
// fifty of them in one folder; a copy the same as the newest is not made again.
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

// Writes `k` as a settings file into `folder`, named for `kiedy` (when that
// name is taken, "-2", "-3", ... are added), whole or not at all. The folder
// is made 0700 when missing and closed to other users when it is not; the
// copy is a new file of mode 0600, created where no name was (never through
// a link planted at its name), and on the disk before this returns. Only then
// are the oldest copies beyond the last fifty removed: never the copy just
// written nor the newest of the others, and only regular files of this user
// named exactly as copies are named. When the newest copy already holds
// exactly the bytes this copy would hold, no copy is made and nothing is
// removed: the newest copy is the copy, and its path is returned. Returns the
// copy's path, or nothing with `blad` set to why it could not be written.
QString ZachowajKopieStacji(const QString& folder, const TKonfiguracja& k, const QDateTime& kiedy,
                            QString* blad = nullptr);

// The copies in `folder`, newest first. Other files there are not copies, and
// neither is a link, a folder or another user's file named like one.
std::vector<TKopiaStacji> KopieStacji(const QString& folder);

// Whether `path` is named as a copy and lies in `folder` (both as they really
// are, links resolved).
bool KopiaStacjiWFolderze(const QString& path, const QString& folder);
