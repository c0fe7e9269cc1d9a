// Guarded access to the files the programs keep: a settings file, a copy of a
// station, the demo station's memory. Each of them holds a building's door
// codes and cards, so what the programs create is the user's alone (files
// 0600, folders 0700), a file reaches the disk before it takes the place of
// the old one, and a file is read only when it is a regular file of a size
// that makes sense.
//
// Shared by the INI files (ini/), the copies kept before each write (config/)
// and the demo station (here in link/), which is why it lives at the bottom.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QFileDevice;

namespace pliki {

// The modes of what the programs create: only the owner may read and write
// a file, and enter and list a folder.
constexpr unsigned kTrybPliku = 0600;
constexpr unsigned kTrybFolderu = 0700;

// Makes `folder` with mode 0700 together with every folder above it that is
// missing (each of them 0700 as well). An existing folder of this user that
// others may read or enter is tightened to 0700; folders above it are left as
// they are. False, with `powod` saying why, when it cannot be made, is not a
// folder, or belongs to another user (whom its files would then belong to).
bool FolderPrywatny(const QString& folder, QString* powod = nullptr);

// Gives the open file `plik` (a new file, or the temporary file of a
// QSaveFile that is to become one) the mode 0600.
bool TylkoDlaWlasciciela(QFileDevice& plik, QString* powod = nullptr);

// Writes out what `plik` buffers and has the system put the file on the disk
// (fsync). False with the system's reason when either fails: a full disk, an
// I/O error, a storage that lost the write.
bool NaDysk(QFileDevice& plik, QString* powod = nullptr);

// Replaces `path` with `bytes` as a whole: a temporary file beside it, on the
// disk, then renamed into place. A new file is 0600; an existing one keeps
// its mode. On failure the old file stays as it was and `powod` says why.
bool ZapiszCaly(const QString& path, const QByteArray& bytes, QString* powod = nullptr);

// Creates `path` as a new file, exclusively: never over a name that is taken
// (a file, a folder, a symbolic link, even one that points nowhere), so never
// through a link. The file is 0600, holds `bytes` and is on the disk when
// this returns Utworzono; when the write fails the file is removed again.
enum class TUtworzenie { Utworzono, NazwaZajeta, Blad };
TUtworzenie UtworzNowy(const QString& path, const QByteArray& bytes, QString* powod = nullptr);

// Whether `path` itself (a link is not followed) is a regular file owned by
// the user the program runs as: what the programs may remove of their own.
bool WlasnyZwyklyPlik(const QString& path);

// A file read whole, within a limit.
struct TOdczyt {
  enum TStan {
    Przeczytany,  // Bajty hold the file
    Brak,         // no file of that name
    NieZwykly,    // a folder, a device, a pipe, a socket: not read
    ZaDuzy,       // more than the limit: not read
    Blad          // it could not be opened or read
  } Stan = Blad;
  QByteArray Bajty;
  QString Powod;  // the reason, for every state but Przeczytany
};

// Reads `path` (a link is followed) when it is a regular file of at most
// `limit` bytes. The test comes before anything is read, and it never waits:
// a pipe nobody writes to or a device that never ends is refused at once.
TOdczyt CzytajZwykly(const QString& path, qint64 limit);

}  // namespace pliki
