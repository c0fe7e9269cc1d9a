// The write of the configuration into the station and the change of its
// installer password, each one function on an open link.
#pragma once

#include <QDateTime>
#include <QString>

#include "config/configuration.h"

class TQAVFTDI;

struct TZlecenieZapisu {
  TKonfiguracja K;      // what the station is to hold
  QString Haslo;        // the installer password in use
  bool ZKopia = true;   // read the station and keep a copy before writing
  QString FolderKopii;  // where the copy goes (ZKopia)
  QDateTime Kiedy;      // the copy's moment (ZKopia)
};

struct TWynikZapisuStacji {
  enum class TKopia { Bez, Zachowana, NieOdczytana, NieZapisana };
  TKopia Kopia = TKopia::Bez;
  QString SciezkaKopii;  // Zachowana: where the copy is
  QString BladKopii;     // NieZapisana: why not
  bool Zapisano = false;
};

// The whole write on an open link: a configuration that cannot be written
// whole sends nothing; with ZKopia what the station holds is read and kept
// first, and nothing is written when that fails.
TWynikZapisuStacji ZapiszKonfiguracjeStacji(TQAVFTDI& link, const TZlecenieZapisu& z);

struct TWynikZmianyHasla {
  bool Wyslano = false;       // the station took the old password and the new row went out
  bool Potwierdzono = false;  // a read under the new password succeeded
};
// The password change on an open link, confirmed by a read under the new password.
TWynikZmianyHasla ZmienHasloStacji(TQAVFTDI& link, const QString& stare, const QString& nowe);
