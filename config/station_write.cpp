#include "config/station_write.h"

#include "config/panel_exchange.h"
#include "config/station_backup.h"
#include "link/ftdi.h"
#include "link/protocol.h"

TWynikZapisuStacji ZapiszKonfiguracjeStacji(TQAVFTDI& link, const TZlecenieZapisu& z) {
  TWynikZapisuStacji w;
  if (!MoznaZapisac(z.K)) return w;
  if (z.ZKopia) {
    TKonfiguracja byla = KonfiguracjaStartowa();
    if (!OdczytajKonfiguracje(link, z.Haslo, byla)) {
      w.Kopia = TWynikZapisuStacji::TKopia::NieOdczytana;
      return w;
    }
    w.SciezkaKopii = ZachowajKopieStacji(z.FolderKopii, byla, z.Kiedy, &w.BladKopii);
    if (w.SciezkaKopii.isEmpty()) {
      w.Kopia = TWynikZapisuStacji::TKopia::NieZapisana;
      return w;
    }
    w.Kopia = TWynikZapisuStacji::TKopia::Zachowana;
  }
  w.Zapisano =
      ZapiszUstawienia(link, z.Haslo, z.K) && ZapiszKody(link, z.Haslo, z.K) && ZapiszKarty(link, z.Haslo, z.K);
  return w;
}

TWynikZmianyHasla ZmienHasloStacji(TQAVFTDI& link, const QString& stare, const QString& nowe) {
  TWynikZmianyHasla w;
  w.Wyslano = link.ZapiszHaslo(stare, nowe);
  if (!w.Wyslano) return w;
  // The write is not answered: the station's acceptance of the new password
  // proves it. Closing and opening the link again drops whatever the station
  // sent meanwhile.
  link.Close();
  w.Potwierdzono = link.Open() && link.ReadRow(protokol::kWierszUstawien, nowe);
  return w;
}
