// A cable that is plugged in but that the system will not let this user open:
// the monitor shows it as no cable, like any failed open; the user is also told
// once per run which device it is and what to do about it.
#include <QDir>
#include <QTimer>

#include "app/main_window.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"

void TMain::ZglosOdmoweOtwarcia(const TOpenReport& opis) {
  if (opis.Error != TOpenError::NoPermission || OdmowaZgloszona) return;
  OdmowaZgloszona = true;
  const QString urzadzenie = QDir::toNativeSeparators(opis.Device);
  // After the tick (or exchange) that found it has ended and released the link.
  QTimer::singleShot(0, this, [this, urzadzenie] {
    QString tekst = Komunikat(kom::BrakUprawnienDoKabla);
    tekst.replace(QStringLiteral("%s"), urzadzenie);
    MessageBox(tekst, QString(), PrzyciskiOk, mtWarning);
  });
}
