#include "link/file_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <optional>

namespace pliki {

namespace {

QString Systemowy(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

bool Blad(QString* powod, const QString& tekst) {
  if (powod) *powod = tekst;
  return false;
}

// "1 MiB", "300 KiB", "17 bytes": a limit as a user reads it.
QString Rozmiar(qint64 n) {
  if (n >= (1 << 20) && n % (1 << 20) == 0) return QStringLiteral("%1 MiB").arg(n >> 20);
  if (n >= 1024 && n % 1024 == 0) return QStringLiteral("%1 KiB").arg(n >> 10);
  return QStringLiteral("%1 bytes").arg(n);
}

// Writes all of `bytes` to `fd`; false with errno set when the system refuses.
bool PiszWszystko(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qint64 zostalo = bytes.size();
  while (zostalo > 0) {
    const ssize_t n = ::write(fd, p, static_cast<size_t>(zostalo));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    zostalo -= n;
  }
  return true;
}

// The new name in `folder` stays after a crash only once the folder itself
// has been written out. Storage that cannot do that for a folder (EINVAL)
// keeps names at once.
void FolderNaDysk(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool FolderPrywatny(const QString& folder, QString* powod) {
  if (folder.isEmpty()) return Blad(powod, QStringLiteral("no folder was given"));
  const QString sciezka = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  const QString nazwa = QDir::toNativeSeparators(sciezka);
  // Every missing folder on the way is made 0700, whatever the umask says.
  const QStringList czesci = sciezka.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString biezacy;
  for (const QString& c : czesci) {
    biezacy += QLatin1Char('/') + c;
    const QByteArray b = QFile::encodeName(biezacy);
    if (::mkdir(b.constData(), kTrybFolderu) == 0) {
      if (::chmod(b.constData(), kTrybFolderu) != 0)
        return Blad(powod, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(biezacy), Systemowy(errno)));
    } else if (errno != EEXIST) {
      return Blad(
          powod,
          QStringLiteral("%1 cannot be made: %2").arg(QDir::toNativeSeparators(biezacy), Systemowy(errno)));
    }
  }
  struct stat st {};
  const QByteArray b = QFile::encodeName(sciezka);
  if (::stat(b.constData(), &st) != 0)
    return Blad(powod, QStringLiteral("%1: %2").arg(nazwa, Systemowy(errno)));
  if (!S_ISDIR(st.st_mode)) return Blad(powod, QStringLiteral("%1 is not a folder").arg(nazwa));
  if (st.st_uid != ::geteuid()) return Blad(powod, QStringLiteral("%1 belongs to another user").arg(nazwa));
  // An existing folder others may read or enter is closed to them; what the
  // owner may do stays.
  if ((st.st_mode & 077) != 0 && ::chmod(b.constData(), st.st_mode & 07700) != 0)
    return Blad(powod, QStringLiteral("%1 cannot be closed to other users: %2").arg(nazwa, Systemowy(errno)));
  return true;
}

bool TylkoDlaWlasciciela(QFileDevice& plik, QString* powod) {
  const int fd = plik.handle();
  if (fd < 0) return Blad(powod, QStringLiteral("the file is not open"));
  if (::fchmod(fd, kTrybPliku) != 0) return Blad(powod, Systemowy(errno));
  return true;
}

bool NaDysk(QFileDevice& plik, QString* powod) {
  if (!plik.flush()) return Blad(powod, plik.errorString());
  const int fd = plik.handle();
  if (fd < 0) return Blad(powod, QStringLiteral("the file is not open"));
  int wynik;
  do {
    wynik = ::fsync(fd);
  } while (wynik != 0 && errno == EINTR);
  if (wynik != 0) return Blad(powod, Systemowy(errno));
  return true;
}

bool ZapiszCaly(const QString& path, const QByteArray& bytes, QString* powod) {
  const bool nowy = !QFileInfo::exists(path);
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return Blad(powod, out.errorString());
  QString dlaczego;
  // A new file is the user's alone from its first byte on (QSaveFile gives
  // an existing file's mode to its replacement by itself).
  if ((nowy && !TylkoDlaWlasciciela(out, &dlaczego)) || out.write(bytes) != bytes.size() ||
      !NaDysk(out, &dlaczego)) {
    if (dlaczego.isEmpty()) dlaczego = out.errorString();
    out.cancelWriting();
    return Blad(powod, dlaczego);
  }
  if (!out.commit()) return Blad(powod, out.errorString());
  return true;
}

TUtworzenie UtworzNowy(const QString& path, const QByteArray& bytes, QString* powod) {
  const QByteArray b = QFile::encodeName(path);
  // O_EXCL fails on any name that is taken, a symbolic link included.
  const int fd = ::open(b.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kTrybPliku);
  if (fd < 0) {
    if (errno == EEXIST) return TUtworzenie::NazwaZajeta;
    Blad(powod, Systemowy(errno));
    return TUtworzenie::Blad;
  }
  int blad = 0;
  if (::fchmod(fd, kTrybPliku) != 0 || !PiszWszystko(fd, bytes)) blad = errno;
  if (blad == 0) {
    int wynik;
    do {
      wynik = ::fsync(fd);
    } while (wynik != 0 && errno == EINTR);
    if (wynik != 0) blad = errno;
  }
  if (::close(fd) != 0 && blad == 0) blad = errno;
  if (blad != 0) {
    Blad(powod, Systemowy(blad));
    ::unlink(b.constData());  // the file this call made, never a part of one
    return TUtworzenie::Blad;
  }
  FolderNaDysk(QFileInfo(path).absolutePath());
  return TUtworzenie::Utworzono;
}

bool WlasnyZwyklyPlik(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

TOdczyt CzytajZwykly(const QString& path, qint64 limit) {
  TOdczyt w;
  const QByteArray b = QFile::encodeName(path);
  auto stan = [&w](TOdczyt::TStan s, const QString& powod) {
    w.Stan = s;
    w.Powod = powod;
    w.Bajty.clear();
    return w;
  };
  auto test = [&](const struct stat& st) -> std::optional<TOdczyt> {
    if (!S_ISREG(st.st_mode)) return stan(TOdczyt::NieZwykly, QStringLiteral("it is not a regular file"));
    if (st.st_size > limit)
      return stan(TOdczyt::ZaDuzy, QStringLiteral("it is larger than %1").arg(Rozmiar(limit)));
    return std::nullopt;
  };
  // Judged by its name first, so that a device is not even opened; then by
  // what was opened, which is what is read.
  struct stat st {};
  if (::stat(b.constData(), &st) != 0)
    return stan(errno == ENOENT ? TOdczyt::Brak : TOdczyt::Blad, Systemowy(errno));
  if (auto odmowa = test(st)) return *odmowa;
  // Not blocking: should a pipe have taken the file's place meanwhile, its
  // open does not wait for a writer.
  const int fd = ::open(b.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return stan(errno == ENOENT ? TOdczyt::Brak : TOdczyt::Blad, Systemowy(errno));
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return stan(TOdczyt::Blad, Systemowy(e));
  }
  if (auto odmowa = test(st)) {
    ::close(fd);
    return *odmowa;
  }
  // One byte beyond the limit tells a file that grew since it was measured.
  QByteArray bajty(static_cast<qsizetype>(st.st_size) + 1, Qt::Uninitialized);
  qint64 mam = 0;
  while (true) {
    if (mam == bajty.size()) {
      if (mam > limit) break;
      bajty.resize(qMin<qint64>(limit + 1, 2 * mam + 4096));
    }
    const ssize_t n = ::read(fd, bajty.data() + mam, static_cast<size_t>(bajty.size() - mam));
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      return stan(TOdczyt::Blad, Systemowy(e));
    }
    if (n == 0) break;
    mam += n;
  }
  ::close(fd);
  if (mam > limit) return stan(TOdczyt::ZaDuzy, QStringLiteral("it is larger than %1").arg(Rozmiar(limit)));
  bajty.truncate(static_cast<qsizetype>(mam));
  w.Stan = TOdczyt::Przeczytany;
  w.Bajty = std::move(bajty);
  w.Powod.clear();
  return w;
}

}  // namespace pliki
